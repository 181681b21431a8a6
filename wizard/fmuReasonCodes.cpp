#include "wizard/fmuReasonCodes.h"

#include "common/BinUtils.h"
#include "wizard/slip.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace wizard {

namespace {

TfmReasonCodes* TheReasonCodes = nullptr;

// A check box whose long caption wraps to the width it is given; the whole box is clickable.
class TWrapCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        const QRect bounds = fontMetrics().boundingRect(
            QRect(0, 0, qMax(1, width - IndicatorSpace()), QWIDGETSIZE_MAX), Qt::TextWordWrap, text());
        return qMax(bounds.height(), IndicatorHeight()) + 2 * Margin;
    }

    QSize sizeHint() const override
    {
        const int width = IndicatorSpace() + fontMetrics().averageCharWidth() * 60;
        return QSize(width, heightForWidth(width));
    }

    QSize minimumSizeHint() const override
    {
        const int width = IndicatorSpace() + fontMetrics().averageCharWidth() * 20;
        return QSize(width, IndicatorHeight() + 2 * Margin);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.rect = QRect(0, Margin, style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this),
                            IndicatorHeight());
        painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);
        const QRect textRect = rect().adjusted(IndicatorSpace(), Margin, 0, -Margin);
        painter.drawText(textRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = textRect;
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    static constexpr int Margin = 2;

    int IndicatorHeight() const { return style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this); }

    int IndicatorSpace() const
    {
        return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this)
            + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    }
};

} // namespace

TfmReasonCodes::TfmReasonCodes(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("fmReasonCodes"));
    setWindowTitle(QStringLiteral("Коды причин изменения сведений о ККТ"));

    scrlbx = new QScrollArea(this);
    scrlbx->setObjectName(QStringLiteral("scrlbx"));
    scrlbx->setFrameShape(QFrame::NoFrame);
    scrlbx->setWidgetResizable(true);
    auto* boxes = new QWidget;
    auto* boxesLayout = new QVBoxLayout(boxes);
    int index = 0;
    for (int bit = 0; bit < 32; ++bit) {
        const QString name = ReasonCodeExName(bit);
        if (name.isEmpty())
            continue;
        auto* box = new TWrapCheckBox(QStringLiteral("%1. %2").arg(bit + 1).arg(name), boxes);
        box->setObjectName(QStringLiteral("chk%1").arg(index++));
        box->setProperty("Tag", bit);
        boxesLayout->addWidget(box);
    }
    boxesLayout->addStretch();
    scrlbx->setWidget(boxes);
    scrlbx->viewport()->installEventFilter(this);

    pnlBotton = new QWidget(this);
    pnlBotton->setObjectName(QStringLiteral("pnlBotton"));
    pnlBotton->setFixedHeight(41);
    btnOk = new QPushButton(QStringLiteral("OK"), pnlBotton);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto* bottomLayout = new QHBoxLayout(pnlBotton);
    bottomLayout->addStretch();
    bottomLayout->addWidget(btnOk);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrlbx, 1);
    layout->addWidget(pnlBotton);

    setMinimumWidth(730);
    resize(730, 519);
    TheReasonCodes = this;
}

TfmReasonCodes::~TfmReasonCodes()
{
    if (TheReasonCodes == this)
        TheReasonCodes = nullptr;
}

TfmReasonCodes* TfmReasonCodes::Instance()
{
    return TheReasonCodes;
}

QList<QCheckBox*> TfmReasonCodes::CheckBoxes() const
{
    return scrlbx->widget()->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
}

quint32 TfmReasonCodes::GetCode() const
{
    quint32 code = 0;
    for (const QCheckBox* box : CheckBoxes()) {
        if (box->isChecked())
            code |= quint32(1) << box->property("Tag").toInt();
    }
    return code;
}

void TfmReasonCodes::SetCode(quint32 value)
{
    for (int bit = 0; bit < 32; ++bit) {
        if (QCheckBox* box = FindCheckBox(bit))
            box->setChecked(TestBit(value, bit));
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

std::optional<quint32> TfmReasonCodes::EditCode(qint64 value)
{
    SetCode(quint32(value));
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return GetCode();
}

bool TfmReasonCodes::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel moves the box by its raw delta; with Shift held, sideways.
    if (watched == scrlbx->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const bool sideways = wheel->modifiers() & Qt::ShiftModifier;
        QScrollBar* bar = sideways ? scrlbx->horizontalScrollBar() : scrlbx->verticalScrollBar();
        const QPoint delta = wheel->angleDelta();
        bar->setValue(bar->value() - (delta.y() != 0 ? delta.y() : delta.x()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace wizard
