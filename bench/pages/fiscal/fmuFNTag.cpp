/*
 * Builds a page that sends one fiscal-document tag, or asks the driver to describe one. The chosen
 * tag type decides which value edits are enabled, through the TagTypes table. UpdateDrvObject
 * copies the tag number, the type and only the enabled values into the driver, checking each
 * against its type's range first. The send buttons run it before the driver call, while the
 * description request fills the type, length and description back in from the driver.
 */
#include "bench/pages/fiscal/fmuFNTag.h"

#include "bench/frame/PageWidgets.h"
#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "common/StringUtils.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace bench {

namespace {
// The driver view with the fiscal-storage members; every handler reads and writes the driver's
// properties through it.
auto& Driver() { return driver::DriverWith<driver::TFNMembers>(); }

// Bit flags, combined per tag type, naming the value edits that type uses.
enum TInput { InInt = 1, InStr = 2, InDate = 4, InFVLN = 8, InBin = 16, InLength = 32 };

// One entry per combo item, in item order: UpdateControls looks an entry up by the combo's index,
// so the table and the items must stay in the same order.
const struct {
    const char* text;
    int type;
    int inputs;
} TagTypes[] = {
    {"0. Тип Byte", 0, InInt},
    {"1. Тип Uint16", 1, InInt},
    {"2. Тип UInt32", 2, InInt},
    {"3. Тип VLN", 3, InBin | InLength},
    {"11. Тип FVLN", 11, InFVLN | InLength},
    {"5. Тип \"битовое поле\"", 5, InBin | InLength},
    {"6. Тип UnixTime\"", 6, InDate},
    {"7. Тип \"строка\"\"", 7, InStr},
    {"8. Тип STLV", 8, 0},
    {"9. Тип ByteArray", 9, 0},
};

// Enables or disables an edit and gives its background the application's colour for that state.
void SetEnabledLook(QLineEdit* edit, bool enabled)
{
    edit->setEnabled(enabled);
    QPalette palette = edit->palette();
    // An enabled edit has the edits' background: the form's grey would make it look disabled.
    const QPalette edits = QApplication::palette(edit);
    // Enabled takes the Base colour and disabled the Button colour, both from the application
    // palette for this widget.
    palette.setColor(QPalette::Base, edits.color(enabled ? QPalette::Base : QPalette::Button));
    edit->setPalette(palette);
}

} // namespace

TfmFNTag::TfmFNTag(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFNTag"));

    edtTagNumber = NewEdit(this, "edtTagNumber", QStringLiteral("0"));
    cbTagType = NewList(this, "cbTagType");
    // Each item carries its type number as data, so GetTagType and SetTagType work by number, not
    // by position: "11. Тип FVLN" is the fifth item but has type 11.
    for (const auto& type : TagTypes)
        cbTagType->addItem(QString::fromUtf8(type.text), type.type);
    cbTagType->setCurrentIndex(0);
    edtTagDescription = NewEdit(this, "edtTagDescription", QString());
    edtTagValueInt = NewEdit(this, "edtTagValueInt", QStringLiteral("0"));
    edtTagValueStr = NewEdit(this, "edtTagValueStr", QStringLiteral(" "));
    dtPickerDate = new QDateEdit(QDate::currentDate(), this);
    dtPickerDate->setObjectName(QStringLiteral("dtPickerDate"));
    dtPickerDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtPickerDate->setCalendarPopup(true);
    dtPickerTime = new QTimeEdit(QTime::currentTime(), this);
    dtPickerTime->setObjectName(QStringLiteral("dtPickerTime"));
    dtPickerTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edtTagVAlueFVLN = NewEdit(this, "edtTagVAlueFVLN", QStringLiteral("0"));
    edtTagValueBin = NewEdit(this, "edtTagValueBin", QStringLiteral("0"));
    edtTagValueLength = NewEdit(this, "edtTagValueLength", QStringLiteral("0"));

    auto* dateTime = new QHBoxLayout;
    dateTime->addWidget(dtPickerDate);
    dateTime->addWidget(dtPickerTime);
    QPushButton* btnSetCurrent = NewButton(this, "btnSetCurrent", QStringLiteral("Текущие дата и время"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Номер тега:"), edtTagNumber);
    form->addRow(QStringLiteral("Тип тега:"), cbTagType);
    form->addRow(QStringLiteral("Описание:"), edtTagDescription);
    form->addRow(QStringLiteral("Значение тега целое:"), edtTagValueInt);
    form->addRow(QStringLiteral("Значение тега строка:"), edtTagValueStr);
    // A label of a row of two edits names neither: each is named after the row.
    dtPickerDate->setAccessibleName(QStringLiteral("Значение тега дата и время:"));
    dtPickerTime->setAccessibleName(dtPickerDate->accessibleName());
    form->addRow(QStringLiteral("Значение тега дата и время:"), dateTime);
    form->addRow(QStringLiteral("Значение тега FVLN:"), edtTagVAlueFVLN);
    form->addRow(QStringLiteral("Значение тега BIN:"), edtTagValueBin);
    form->addRow(QStringLiteral("Длина значеня тега, байт:"), edtTagValueLength);

    QPushButton* btnSend = NewButton(this, "btnFNSendTag", QStringLiteral("Отправить тег"));
    QPushButton* btnSendOperation
        = NewButton(this, "btnSendTagOperation", QStringLiteral("Отпр. тег привязанный к операции"));
    QPushButton* btnDescription = NewButton(this, "btnFNGetTagDescription", QStringLiteral("Получить описание тега"));
    ConnectButton(btnSend, &TfmFNTag::btnFNSendTagClick);
    ConnectButton(btnSendOperation, &TfmFNTag::btnSendTagOperationClick);
    ConnectButton(btnDescription, &TfmFNTag::btnFNGetTagDescriptionClick);
    connect(btnSetCurrent, &QPushButton::clicked, this, &TfmFNTag::btnSetCurrentClick);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {btnSend, btnSendOperation, btnDescription, btnSetCurrent})
        buttons->addWidget(button);
    buttons->addStretch(1);

    auto* content = new QWidget;
    auto* layout = new QGridLayout(content);
    layout->addLayout(form, 0, 0);
    layout->addLayout(buttons, 1, 0);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 1);

    // Activated fires when the user picks the item already shown, which currentIndexChanged does
    // not, so the controls are refreshed either way.
    connect(cbTagType, &QComboBox::currentIndexChanged, this, &TfmFNTag::UpdateControls);
    connect(cbTagType, &QComboBox::activated, this, &TfmFNTag::UpdateControls);
    // Sets the enabled state for the first item, Byte, before the page is shown.
    UpdateControls();
    NewScrollBox(this, content);
}

void TfmFNTag::FormShow() { UpdateControls(); }

int TfmFNTag::GetTagType() const { return cbTagType->currentData().toInt(); }

// findData returns -1 for a type with no item, which leaves the combo with no current item.
void TfmFNTag::SetTagType(int type) { cbTagType->setCurrentIndex(cbTagType->findData(type)); }

// A type without an item enables no value input.
void TfmFNTag::UpdateControls()
{
    const int index = cbTagType->currentIndex();
    // Index -1, meaning no current item, maps to no inputs instead of reading outside the table.
    const int inputs = index >= 0 ? TagTypes[index].inputs : 0;
    SetEnabledLook(edtTagValueInt, inputs & InInt);
    SetEnabledLook(edtTagValueStr, inputs & InStr);
    SetEnabledLook(edtTagVAlueFVLN, inputs & InFVLN);
    SetEnabledLook(edtTagValueBin, inputs & InBin);
    SetEnabledLook(edtTagValueLength, inputs & InLength);
    dtPickerDate->setEnabled(inputs & InDate);
    dtPickerTime->setEnabled(inputs & InDate);
}

void TfmFNTag::UpdateDrvObject()
{
    Driver().TagNumber = StrToInt(edtTagNumber->text());
    Driver().TagType = GetTagType();
    // A value its type cannot hold is refused here, never wrapped: the integer types by their
    // bytes (a UInt32 travels in the signed property with its bits), the bytes by their length.
    if (edtTagValueInt->isEnabled()) {
        // Type 0 is one byte, type 1 two and type 2 four. Any other type reaching here, which has
        // InInt off in the table, would also count as four.
        const int bytes = GetTagType() == 0 ? 1 : GetTagType() == 1 ? 2 : 4;
        const qint64 value
            = GetInteger(edtTagValueInt->text(), GetRes("Значение тега целое"), 0, (qint64(1) << (8 * bytes)) - 1);
        // The cast keeps the bits: 4294967295 becomes -1 in the signed property, and 65535 stays
        // 65535.
        Driver().TagValueInt = qint32(quint32(value));
    }
    if (edtTagValueStr->isEnabled())
        Driver().TagValueStr = edtTagValueStr->text();
    if (edtTagVAlueFVLN->isEnabled()) {
        const double value = StrToFloat(edtTagVAlueFVLN->text());
        // The range is 0 up to, but not including, 1e15. NaN and infinity are rejected too,
        // because a comparison with NaN is false and would let it through.
        if (!std::isfinite(value) || value < 0 || value >= 1e15)
            throw EInputError(InvalidFieldMessage(GetRes("Значение тега FVLN")));
        Driver().TagValueFVLND = value;
    }
    if (edtTagValueBin->isEnabled()) {
        const int length = StrToInt(edtTagValueLength->text());
        // An integer has at most eight bytes: any other length would send an empty value.
        if (length < 1 || length > 8)
            throw EInputError(InvalidFieldMessage(GetRes("Длина значеня тега, байт")));
        // For eight bytes, 1 shifted by 64 would overflow qint64, so the top is qint64's maximum.
        // For two bytes the top is 65535.
        const qint64 top = length == 8 ? std::numeric_limits<qint64>::max() : (qint64(1) << (8 * length)) - 1;
        const qint64 value = GetInteger(edtTagValueBin->text(), GetRes("Значение тега BIN"), 0, top);
        // The value is packed into length bytes and stored in the string property as CP1251 text.
        Driver().TagValueBin = DecodeCP1251(IntToBin(value, length));
    }
    if (dtPickerDate->isEnabled())
        Driver().TagValueDateTime = QDateTime(dtPickerDate->date(),
            QTime(dtPickerTime->time().hour(), dtPickerTime->time().minute(), dtPickerTime->time().second()));
    // The length is sent for VLN, FVLN and bit-field types, the ones that have InLength.
    if (edtTagValueLength->isEnabled())
        Driver().TagValueLength = StrToInt(edtTagValueLength->text());
}

void TfmFNTag::btnFNSendTagClick()
{
    // The driver's properties must be filled from the edits before the send, because the send
    // reads them.
    UpdateDrvObject();
    Driver().FNSendTag();
}

void TfmFNTag::btnSendTagOperationClick()
{
    UpdateDrvObject();
    // Same input as the plain send; only the driver method differs.
    Driver().FNSendTagOperation();
}

void TfmFNTag::btnFNGetTagDescriptionClick()
{
    // Only the number is needed for the request; the value edits are not read.
    Driver().TagNumber = StrToInt(edtTagNumber->text());
    // A failed request shows no description of an earlier tag.
    edtTagDescription->clear();
    Check(Driver().FNGetTagDescription());
    // The type the driver reports selects its item.
    SetTagType(Driver().TagType);
    // This call is explicit because setCurrentIndex emits no signal when the index does not
    // change, which would leave the inputs unrefreshed.
    UpdateControls();
    edtTagValueLength->setText(QString::number(Driver().TagValueLength));
    edtTagDescription->setText(Driver().TagDescription);
}

void TfmFNTag::btnSetCurrentClick()
{
    // Date and time are taken from one clock reading, so the two pickers cannot disagree across
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    dtPickerDate->setDate(now.date());
    dtPickerTime->setTime(now.time());
}

} // namespace bench
