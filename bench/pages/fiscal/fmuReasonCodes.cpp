#include "bench/pages/fiscal/fmuReasonCodes.h"

#include "common/forms/untUtil.h"
#include "platform/Registry.h"
#include "platform/widgets/Dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace bench {

namespace {

struct TReason {
  int bit;
  const char* caption;
};

const TReason Reasons[] = {
  {0, "1. Замена фискального накопителя"},
  {1, "2. Замена оператора фискальных данных"},
  {2, "3. Изменение наименования пользователя контрольно-кассовой техники"},
  {3, "4. Изменение адреса и (или) места установки (применения) контрольно-кассовой техники"},
  {4, "5. Перевод ККТ из автономного режима в режим передачи данных"},
  {5, "6. Перевод ККТ из режима передачи данных в автономный режим"},
  {6, "7. Изменение версии модели ККТ"},
  {7, "8. Изменение перечня систем налогообложения, применяемых при осуществлении расчетов"},
  {8, "9. Изменение номера автоматического устройства для расчетов, в составе которого применяется ККТ"},
  {9, "10. Перевод ККТ из автоматического режима в неавтоматический режим (осуществление расчетов кассиром)"},
  {10, "11. Перевод ККТ из неавтоматического режима (осуществление расчетов кассиром) в автоматический режим"},
  {11, "12. Перевод ККТ из режима, не позволяющего формировать БСО, в режим, позволяющий формировать БСО"},
  {12, "13. Перевод ККТ из режима, позволяющего формировать БСО, в режим, не позволяющий формировать БСО"},
  {13, "14. Перевод ККТ из режима расчетов в сети Интернет (позволяющего не печатать кассовый чек и БСО) в режим, "
       "позволяющий печатать кассовый чек и БСО"},
  {14, "15. Перевод ККТ из режима, позволяющего печатать кассовый чек и БСО, в режим расчетов в сети Интернет "
       "(позволяющего не печатать кассовый чек и БСО)"},
  {15, "16. Перевод ККТ из режима, позволяющего оказывать услуги платежного агента (субагента) или банковского "
       "платежного агента, в режим, не позволяющий оказывать услуги платежного агента (субагента) или банковского "
       "платежного агента"},
  {16, "17. Перевод ККТ из режима, не позволяющего оказывать услуги платежного агента (субагента) или банковского "
       "платежного агента в режим, позволяющий оказывать услуги платежного агента (субагента) или банковского "
       "платежного агента"},
  {17, "18. Перевод ККТ из режима, позволяющего применять ККТ при приеме ставок и выплате денежных средств в виде "
       "выигрыша при осуществлении деятельности по проведению азартных игр, в режим, не позволяющий применять ККТ при "
       "приеме ставок и выплате денежных средств в виде выигрыша при осуществлении деятельности по проведению "
       "азартных игр"},
  {18, "19. Перевод ККТ из режима, не позволяющего применять ККТ при приеме ставок и выплате денежных средств в виде "
       "выигрыша при осуществлении деятельности по проведению азартных игр, в режим, позволяющий применять ККТ при "
       "приеме ставок и выплате денежных средств в виде выигрыша при осуществлении деятельности по проведению "
       "азартных игр"},
  {19, "20. Перевод ККТ из режима, позволяющего применять ККТ при приеме денежных средств при реализации "
       "лотерейных билетов, электронных лотерейных билетов, приеме лотерейных ставок и выплате денежных средств в "
       "виде выигрыша при осуществлении деятельности по проведению лотерей, в режим, не позволяющий применять ККТ "
       "при приеме денежных средств при реализации лотерейных билетов, электронных лотерейных билетов, приеме "
       "лотерейных ставок и выплате денежных средств в виде выигрыша при осуществлении деятельности по проведению "
       "лотерей"},
  {20, "21. Перевод ККТ из режима, не позволяющего применять ККТ при приеме денежных средств при реализации "
       "лотерейных билетов, электронных лотерейных билетов, приеме лотерейных ставок и выплате денежных средств в "
       "виде выигрыша при осуществлении деятельности по проведению лотерей, в режим, позволяющий применять ККТ при "
       "приеме денежных средств при реализации лотерейных билетов, электронных лотерейных билетов, приеме "
       "лотерейных ставок и выплате денежных средств в виде выигрыша при осуществлении деятельности по проведению "
       "лотерей"},
  {21, "22. Изменение версии ФФД"},
  {31, "32. Иные причины"},
};

// A check box whose long caption wraps to the width it is given.
class TWrappingCheckBox : public QCheckBox {
public:
  TWrappingCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
  {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  bool hasHeightForWidth() const override { return true; }
  // Layouts ask for the same width many times while the dialog is built; laying the text out
  // anew each time was a third of the test bench's start-up.
  int heightForWidth(int width) const override
  {
    if (width != FCachedWidth || text() != FCachedText || font() != FCachedFont) {
      QRect bounds = fontMetrics().boundingRect(QRect(0, 0, qMax(1, width - TextLeft()), 0), TextFlags, text());
      FCachedHeight = qMax(bounds.height(), IndicatorRect().height()) + 2;
      FCachedWidth = width;
      FCachedText = text();
      FCachedFont = font();
    }
    return FCachedHeight;
  }
  QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }
  QSize minimumSizeHint() const override { return QSize(IndicatorRect().width() * 4, IndicatorRect().height()); }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = IndicatorRect();
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);
    painter.drawText(rect().adjusted(TextLeft(), 0, 0, 0), TextFlags, text());
  }
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
  static constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  mutable int FCachedWidth = -1;
  mutable int FCachedHeight = 0;
  mutable QString FCachedText;
  mutable QFont FCachedFont;

  QRect IndicatorRect() const
  {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
  }
  int TextLeft() const { return IndicatorRect().right() + 1 + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing); }
};

} // namespace

TfmReasonCodes::TfmReasonCodes(QWidget* owner)
  : TBaseForm(owner)
{
  setObjectName(QStringLiteral("fmReasonCodes"));
  setWindowTitle(QStringLiteral("Коды причин изменения сведений о ККТ"));
  setWindowFlag(Qt::Tool);
  resize(730, 519);
  setMinimumWidth(736);

  scrlbx = new QScrollArea(this);
  scrlbx->setObjectName(QStringLiteral("scrlbx"));
  scrlbx->setFrameShape(QFrame::NoFrame);
  scrlbx->setWidgetResizable(true);
  FBoxes = new QWidget;
  auto* boxes = new QVBoxLayout(FBoxes);
  int index = 0;
  for (const TReason& reason : Reasons) {
    auto* box = new TWrappingCheckBox(QString::fromUtf8(reason.caption), FBoxes);
    box->setObjectName(QStringLiteral("chk%1").arg(index++));
    box->setProperty("Tag", reason.bit);
    boxes->addWidget(box);
  }
  boxes->addStretch();
  scrlbx->setWidget(FBoxes);
  scrlbx->viewport()->installEventFilter(this);

  pnlBotton = new QWidget(this);
  pnlBotton->setObjectName(QStringLiteral("pnlBotton"));
  pnlBotton->setFixedHeight(41);
  btnOk = new QPushButton(QStringLiteral("OK"), pnlBotton);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  auto* bottom = new QHBoxLayout(pnlBotton);
  bottom->addStretch();
  bottom->addWidget(btnOk);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scrlbx, 1);
  layout->addWidget(pnlBotton);

  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });

  TranslateForm();
  try {
    LoadParams();
  } catch (const std::exception& e) {
    platform::ShowError(this, QString::fromStdString(e.what()));
  }
}

TfmReasonCodes::~TfmReasonCodes()
{
  try {
    SaveParams();
  } catch (const std::exception&) {
  }
}

QList<QCheckBox*> TfmReasonCodes::CheckBoxes() const
{
  return FBoxes->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
}

quint32 TfmReasonCodes::GetCode() const
{
  quint32 code = 0;
  for (QCheckBox* box : CheckBoxes()) {
    if (box->isChecked())
      code |= 1u << box->property("Tag").toInt();
  }
  return code;
}

void TfmReasonCodes::SetCode(quint32 value)
{
  for (int bit = 0; bit < 32; ++bit) {
    if (QCheckBox* box = FindCheckBox(bit))
      box->setChecked((value >> bit) & 1u);
  }
}

QCheckBox* TfmReasonCodes::FindCheckBox(int tag) const
{
  for (QCheckBox* box : CheckBoxes()) {
    if (box->property("Tag").toInt() == tag)
      return box;
  }
  return nullptr;
}

QString TfmReasonCodes::ReasonText(int bit) const
{
  QCheckBox* box = FindCheckBox(bit);
  if (!box)
    return QString();
  static const QRegularExpression number(QStringLiteral("^\\d+\\. "));
  return box->text().remove(number);
}

void TfmReasonCodes::btnOkClick()
{
  UpdateObject();
  done(QDialog::Accepted);
}

void TfmReasonCodes::FormMouseWheel(QWheelEvent* event)
{
  int delta = event->angleDelta().y();
  if (delta == 0)
    delta = event->angleDelta().x();
  QScrollBar* bar = (event->modifiers() & Qt::ShiftModifier) ? scrlbx->horizontalScrollBar()
                                                              : scrlbx->verticalScrollBar();
  bar->setValue(bar->value() - delta);
}

void TfmReasonCodes::wheelEvent(QWheelEvent* event)
{
  FormMouseWheel(event);
}

bool TfmReasonCodes::eventFilter(QObject* watched, QEvent* event)
{
  // The scroll area would scroll by its own steps; the dialog scrolls by the raw wheel delta.
  if (watched == scrlbx->viewport() && event->type() == QEvent::Wheel) {
    FormMouseWheel(static_cast<QWheelEvent*>(event));
    return true;
  }
  return TBaseForm::eventFilter(watched, event);
}

void TfmReasonCodes::LoadParams()
{
  platform::TRegistry reg;
  if (reg.OpenKeyReadOnly(BenchParamsKey))
    LoadControlParams(objectName(), this, reg);
}

void TfmReasonCodes::SaveParams()
{
  platform::TRegistry reg;
  if (reg.OpenKey(BenchParamsKey, true))
    SaveControlParams(objectName(), this, reg);
}

} // namespace bench
