/*
 * Builds a page that shows one integer of settings table 17, row 1, as a decimal edit above a
 * scrolled column of check boxes. Each box stands for the bit stored in its "Tag" property.
 * Reading the field goes through SetValue, which keeps the whole value in FReadValue and sets the
 * boxes quietly. Toggling a box then rebuilds the edit from Value(), which merges the boxes' bits
 * into FReadValue. Writing sends Value(), so bits that have no box go back as they were read.
 */
#include "bench/pages/device/BitMaskPage.h"

#include "bench/frame/PageWidgets.h"
#include "driver/DriverView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<>(); }

// The table both buttons address, always at row 1 and in column FField.
const int SettingsTable = 17;

// The remainder keeps the shift in BoxValue and BoxMask below 32: a Tag of 33 stands for bit 1.
int TagOf(const QCheckBox* box) { return box->property("Tag").toInt() % 32; }

} // namespace

TBitMaskPage::TBitMaskPage(QWidget* owner, const char* name, const QString& caption, int field,
    const QString& valueLabel, std::initializer_list<TBitBox> boxes)
    : TPage(owner),
      FField(field)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);

    edtValue = NewOutput(this, "edtValue");
    auto* btnReadValue = NewButton(this, "btnReadValue", QStringLiteral("Прочитать"));
    auto* btnWriteValue = NewButton(this, "btnWriteValue", QStringLiteral("Записать"));
    auto* top = new QHBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(valueLabel, edtValue);
    top->addLayout(form);
    top->addWidget(btnReadValue);
    top->addWidget(btnWriteValue);
    top->addStretch();

    // The boxes scroll up and down; their captions wrap at the page's width.
    auto* sbBoxes = new QScrollArea(this);
    sbBoxes->setObjectName(QStringLiteral("sbBoxes"));
    // Tab goes to the boxes, which the area scrolls into view.
    sbBoxes->setFocusPolicy(Qt::NoFocus);
    sbBoxes->setWidgetResizable(true);
    sbBoxes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* pnlBoxes = new QWidget(sbBoxes);
    pnlBoxes->setObjectName(QStringLiteral("pnlBoxes"));
    auto* boxLayout = new QVBoxLayout(pnlBoxes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sbBoxes, 1);
    for (const TBitBox& item : boxes) {
        // A check box's own text cannot wrap: the caption is a label beside it that toggles it.
        const QString caption = QString::fromUtf8(item.Caption);
        auto* box = NewCheckBox(pnlBoxes, item.Name, QString());
        box->setProperty("Tag", item.Bit);
        box->setAccessibleName(caption);
        auto* label = NewBuddyLabel(pnlBoxes, caption, box);
        label->setObjectName(QStringLiteral("lbl") + box->objectName());
        label->setWordWrap(true);
        // The page filters the label's events, so eventFilter turns a left click on the caption
        // into a click on its box.
        label->installEventFilter(this);
        if (item.Hint) {
            box->setToolTip(QString::fromUtf8(item.Hint));
            label->setToolTip(box->toolTip());
        }
        // Restoring a saved state toggles the box too, so the value follows it.
        connect(box, &QCheckBox::toggled, this, &TBitMaskPage::BoxClicked);
        auto* row = new QHBoxLayout;
        row->addWidget(box, 0, Qt::AlignTop);
        row->addWidget(label, 1);
        boxLayout->addLayout(row);
    }
    boxLayout->addStretch();
    sbBoxes->setWidget(pnlBoxes);

    ConnectButton(btnReadValue, &TBitMaskPage::btnReadValueClick);
    ConnectButton(btnWriteValue, &TBitMaskPage::btnWriteValueClick);
}

bool TBitMaskPage::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Only a left-button release on a label counts. click() emits toggled, so BoxClicked
        // refreshes the edit as it does for a direct click. The release is consumed even when the
        // box is disabled.
        if (auto* box = qobject_cast<QCheckBox*>(label->buddy()); box && box->isEnabled())
            box->click();
        return true;
    }
    return TPage::eventFilter(watched, event);
}

// findChildren searches recursively, so it reaches the boxes inside the scroll area's panel.
QList<QCheckBox*> TBitMaskPage::Boxes() const { return findChildren<QCheckBox*>(); }

quint32 TBitMaskPage::BoxValue() const
{
    quint32 value = 0;
    for (const QCheckBox* box : Boxes())
        if (box->isChecked())
            value |= 1u << TagOf(box);
    return value;
}

quint32 TBitMaskPage::BoxMask() const
{
    quint32 mask = 0;
    for (const QCheckBox* box : Boxes())
        mask |= 1u << TagOf(box);
    return mask;
}

// Example: FReadValue 0xF0, boxes for bits 0 and 4, bit 0 checked and bit 4 not. The mask is 0x11,
// 0xF0 & ~0x11 is 0xE0, and with bit 0 added the result is 0xE1 (225).
quint32 TBitMaskPage::Value() const { return (FReadValue & ~BoxMask()) | BoxValue(); }

void TBitMaskPage::SetValue(quint32 value)
{
    FReadValue = value;
    edtValue->setText(QString::number(value));
    for (QCheckBox* box : Boxes()) {
        // Blocking each box's toggled keeps BoxClicked from recomputing the edit once per box
        // while the boxes still disagree with value.
        const QSignalBlocker blocker(box);
        box->setChecked((value >> TagOf(box) & 1u) != 0);
    }
}

void TBitMaskPage::BoxClicked() { edtValue->setText(QString::number(Value())); }

void TBitMaskPage::btnReadValueClick()
{
    // A negative field reads back as its two's-complement bits, so -1 becomes 4294967295 and
    // checks every box.
    SetValue(static_cast<quint32>(Driver().ReadTableInt(SettingsTable, 1, FField)));
}

void TBitMaskPage::btnWriteValueClick() { Driver().WriteTableInt(SettingsTable, 1, FField, static_cast<int>(Value())); }

} // namespace bench
