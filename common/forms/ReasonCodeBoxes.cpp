#include "common/forms/ReasonCodeBoxes.h"

#include "common/LangUtils.h"
#include "common/ReasonCodes.h"
#include "platform/widgets/CompName.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A check box whose long caption wraps to the width it is given; the whole box is clickable.
class TWrappingCheckBox : public QCheckBox {
public:
    TWrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    // Layouts ask for the same width many times while the dialog is laid out; laying the text out
    // anew each time is what showing the dialog would spend its time on.
    int heightForWidth(int width) const override
    {
        if (width != FCachedWidth || text() != FCachedText || font() != FCachedFont) {
            const QRect bounds
                = fontMetrics().boundingRect(QRect(0, 0, qMax(1, width - TextLeft()), 0), TextFlags, text());
            FCachedHeight = qMax(bounds.height() + Margin, IndicatorRect().bottom() + 1) + Margin;
            FCachedWidth = width;
            FCachedText = text();
            FCachedFont = font();
        }
        return FCachedHeight;
    }
    QSize sizeHint() const override
    {
        const int width = TextLeft() + fontMetrics().averageCharWidth() * 60;
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override
    {
        return QSize(TextLeft() + fontMetrics().averageCharWidth() * 20, IndicatorRect().bottom() + 1 + Margin);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.rect = IndicatorRect();
        painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);
        const QRect textRect = rect().adjusted(TextLeft(), Margin, 0, -Margin);
        painter.drawText(textRect, TextFlags, text());
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = textRect;
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    static constexpr int Margin = 1;
    static constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    mutable int FCachedWidth = -1;
    mutable int FCachedHeight = 0;
    mutable QString FCachedText;
    mutable QFont FCachedFont;

    // Level with the caption's first line, however many lines it wraps to.
    QRect IndicatorRect() const
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        indicator.moveTop(Margin + qMax(0, (fontMetrics().height() - indicator.height()) / 2));
        return indicator;
    }
    int TextLeft() const { return IndicatorRect().right() + 1 + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing); }
};

} // namespace

TReasonCodeBoxes::TReasonCodeBoxes(QDialog* form)
    : QObject(form),
      scrlbx(new QScrollArea(form)),
      pnlBotton(new QWidget(form)),
      btnOk(new QPushButton(QStringLiteral("OK"), pnlBotton)),
      FForm(form)
{
    form->setObjectName(QStringLiteral("fmReasonCodes"));
    form->setWindowTitle(GetRes("Коды причин изменения сведений о ККТ"));
    form->setWindowFlag(Qt::Tool);
    form->resize(730, 519);
    form->setMinimumWidth(736);

    scrlbx->setObjectName(QStringLiteral("scrlbx"));
    // Tab goes to the boxes, which the area scrolls into view.
    scrlbx->setFocusPolicy(Qt::NoFocus);
    scrlbx->setFrameShape(QFrame::NoFrame);
    scrlbx->setWidgetResizable(true);
    auto* boxes = new QWidget;
    auto* boxesLayout = new QVBoxLayout(boxes);
    // The box goes into the scroll area before its check boxes: so their captions are first laid
    // out when the dialog is shown, not while it is built at the program's start.
    scrlbx->setWidget(boxes);
    int index = 0;
    for (int bit = 0; bit < ReasonCodeExBits; ++bit) {
        const QString name = ReasonCodeExName(bit);
        if (name.isEmpty())
            continue;
        auto* box = new TWrappingCheckBox(QStringLiteral("%1. %2").arg(bit + 1).arg(name), boxes);
        box->setObjectName(QStringLiteral("chk%1").arg(index++));
        box->setProperty("Tag", bit);
        boxesLayout->addWidget(box);
    }
    boxesLayout->addStretch();

    pnlBotton->setObjectName(QStringLiteral("pnlBotton"));
    pnlBotton->setFixedHeight(41);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto* bottomLayout = new QHBoxLayout(pnlBotton);
    bottomLayout->addStretch();
    bottomLayout->addWidget(btnOk);

    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrlbx, 1);
    layout->addWidget(pnlBotton);

    // The scroll area's viewport takes the wheel before the dialog would see it.
    scrlbx->viewport()->installEventFilter(this);
    form->installEventFilter(this);
}

QList<QCheckBox*> TReasonCodeBoxes::CheckBoxes() const
{
    return scrlbx->widget()->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
}

quint32 TReasonCodeBoxes::GetCode() const
{
    quint32 code = 0;
    for (const QCheckBox* box : CheckBoxes()) {
        if (box->isChecked())
            code |= quint32(1) << box->property("Tag").toInt();
    }
    return code;
}

void TReasonCodeBoxes::SetCode(quint32 value)
{
    for (int bit = 0; bit < ReasonCodeExBits; ++bit) {
        if (QCheckBox* box = FindCheckBox(bit))
            box->setChecked((value >> bit) & 1u);
    }
}

QCheckBox* TReasonCodeBoxes::FindCheckBox(int tag) const
{
    for (QCheckBox* box : CheckBoxes()) {
        if (box->property("Tag").toInt() == tag)
            return box;
    }
    return nullptr;
}

void TReasonCodeBoxes::FormMouseWheel(const QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    QScrollBar* bar
        = (event->modifiers() & Qt::ShiftModifier) ? scrlbx->horizontalScrollBar() : scrlbx->verticalScrollBar();
    bar->setValue(bar->value() - (delta.y() != 0 ? delta.y() : delta.x()));
}

bool TReasonCodeBoxes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FForm && event->type() == QEvent::Show)
        platform::CenterWindow(FForm);
    // The scroll area would scroll by its own steps; the dialog scrolls by the raw wheel delta.
    if ((watched == scrlbx->viewport() || watched == FForm) && event->type() == QEvent::Wheel) {
        FormMouseWheel(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QObject::eventFilter(watched, event);
}
