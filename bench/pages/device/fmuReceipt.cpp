/*
 * Builds the receipt page: a scrolling column of inputs beside a grid of buttons, each button tied
 * to one receipt method of the driver. Handlers validate the relevant text, copy the inputs into
 * the shared driver's properties in a fixed order, and then make the call. The closing and
 * subtotal handlers show the resulting change, subtotal or KPK string on a zero result, or clear
 * those outputs on any other result. UpdatePage renames four buttons for models that correct
 * rather than cancel.
 */
#include "bench/pages/device/fmuReceipt.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/fmuExpayments2.h"
#include "common/LangUtils.h"
#include "common/forms/WhenShown.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/Connection.h"
#include "driver/members/FiscalMemory.h"
#include "driver/members/Graphics.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Settings.h"
#include "driver/members/Slip.h"
#include "driver/members/Status.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace bench {

namespace {
// Every driver member group the page uses, viewed as one object; the handlers call it afresh for
// each property they set or read.
auto& Driver()
{
    return driver::DriverWith<driver::TConnectionMembers, driver::TSettingsMembers, driver::TStatusMembers,
        driver::TReceiptsMembers, driver::TPrintingMembers, driver::TGraphicsMembers, driver::TFiscalMemoryMembers,
        driver::TSlipMembers>();
}
} // namespace
using driver::DriverExists;

namespace {

// The caption is passed through GetRes, and the code is stored as the combo item's data, which the
// handlers read back as CheckType or OperationType.
struct TTypeItem {
    const char* text;
    int code;
};

// The first four are receipt types as well as operation types.
const TTypeItem TypeItems[] = {
    {"Продажа", 0},
    {"Покупка", 1},
    {"Возврат продажи", 2},
    {"Возврат покупки", 3},
    {"Сторно продажи", 16},
    {"Сторно покупки", 17},
    {"Сторно возврата продажи", 18},
    {"Сторно возврата покупки", 19},
};
constexpr int ReceiptTypeCount = 4;

// A model whose parameter 31 is 3 corrects instead of cancelling.
constexpr int CorrectionModel = 3;

// Refills the list from the first count entries of TypeItems, translating the captions and storing
// the codes as item data, then selects the first entry; count must not exceed the table's eight
// entries.
void FillTypes(QComboBox* list, int count)
{
    list->clear();
    for (int i = 0; i < count; ++i)
        list->addItem(GetRes(TypeItems[i].text), TypeItems[i].code);
    list->setCurrentIndex(0);
}

} // namespace

TfmReceipt::TfmReceipt(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmReceipt"));

    // The index in this list is the tax group number SetTaxes sends to the driver: 0 for none, 1
    // to 6 for the groups.
    const QStringList taxes{QStringLiteral("нет"), QStringLiteral("1 группа"), QStringLiteral("2 группа"),
        QStringLiteral("3 группа"), QStringLiteral("4 группа"), QStringLiteral("5 группа"), QStringLiteral("6 группа")};
    // Made in the order they are shown, which is the order Tab takes.
    edtPrice = NewEdit(this, "edtPrice", QStringLiteral("100"), 16);
    edtQuantity = NewEdit(this, "edtQuantity", QStringLiteral("1"), 25);
    seDepartment = NewSpinEdit(this, "seDepartment", 1);
    cbCheckType = NewList(this, "cbCheckType");
    const char* taxNames[] = {"cbTax1", "cbTax2", "cbTax3", "cbTax4"};
    const char* summNames[] = {"edtSumm1", "edtSumm2", "edtSumm3", "edtSumm4"};
    for (int i = 0; i < 4; ++i)
        cbTax[i] = NewList(this, taxNames[i], taxes);
    for (int i = 0; i < 4; ++i)
        edtSumm[i] = NewEdit(this, summNames[i], QStringLiteral("0"), 16);
    edtDiscountOnCheck = NewEdit(this, "edtDiscountOnCheck", QStringLiteral("0"), 100);
    edtCheckSubTotal = NewOutput(this, "edtCheckSubTotal");
    edtChange = NewOutput(this, "edtChange");
    edtKPKStr = NewOutput(this, "edtKPKStr");
    edtName = NewEdit(this, "edtName", QStringLiteral("Булка"), 4096);
    edtStringForPrint = NewEdit(this, "edtStringForPrint", QStringLiteral("Строка для печати"), 4096);
    cbNumber
        = NewList(this, "cbNumber", {QStringLiteral("без номера"), QStringLiteral("№ ТРК"), QStringLiteral("№ счета")});
    seNumber = NewSpinEdit(this, "seNumber", 1);
    edtBarcode = NewEdit(this, "edtBarcode", QStringLiteral("0"));
    cbOperationType = NewList(this, "cbOperationType");
    seExciseCode = NewSpinEdit(this, "seExciseCode", 1);
    edtWareCode = NewSpinEdit(this, "edtWareCode", 1);
    cbUseWareCode = NewCheckBox(this, "cbUseWareCode", QStringLiteral("Исп. код товара"));
    edtDiscountValue = NewEdit(this, "edtDiscountValue", QStringLiteral("0"), 25);
    edtChargeValue = NewEdit(this, "edtChargeValue", QStringLiteral("0"), 25);

    // The inputs are one column that scrolls beside the buttons: side by side they would not fit
    // the window's width.
    auto* inputsPanel = new QWidget(this);
    auto* inputs = new QFormLayout(inputsPanel);
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->addRow(QStringLiteral("Цена:"), edtPrice);
    inputs->addRow(QStringLiteral("Кол-во:"), edtQuantity);
    inputs->addRow(QStringLiteral("Отдел:"), seDepartment);
    inputs->addRow(QStringLiteral("Тип:"), cbCheckType);
    for (int i = 0; i < 4; ++i)
        inputs->addRow(QStringLiteral("Налог%1:").arg(i + 1), cbTax[i]);
    for (int i = 0; i < 4; ++i)
        inputs->addRow(QStringLiteral("Сумма%1:").arg(i + 1), edtSumm[i]);
    inputs->addRow(QStringLiteral("Скидка на чек,%"), edtDiscountOnCheck);
    inputs->addRow(QStringLiteral("Подытог:"), edtCheckSubTotal);
    inputs->addRow(QStringLiteral("Сдача"), edtChange);
    inputs->addRow(QStringLiteral("КПК:"), edtKPKStr);

    inputs->addRow(QStringLiteral("Название:"), edtName);
    inputs->addRow(QStringLiteral("Строка:"), edtStringForPrint);
    inputs->addRow(QStringLiteral("Исп. номер:"), cbNumber);
    inputs->addRow(QStringLiteral("Номер:"), seNumber);
    inputs->addRow(QStringLiteral("Штрихкод:"), edtBarcode);
    inputs->addRow(QStringLiteral("Операция:"), cbOperationType);
    inputs->addRow(QStringLiteral("Акциз:"), seExciseCode);
    inputs->addRow(QStringLiteral("Код товара:"), edtWareCode);
    inputs->addRow(QString(), cbUseWareCode);
    inputs->addRow(QStringLiteral("Абс. скидка (Бел.):"), edtDiscountValue);
    inputs->addRow(QStringLiteral("Абс. надбавка (Бел.):"), edtChargeValue);

    auto* buttons = new QGridLayout;
    int index = 0;
    // Fills the button grid column by column, 13 rows each: the 14th button starts column 1, so
    // the 25 buttons take 13 rows in column 0 and 12 rows in column 1.
    auto add = [&](const char* name, const char* caption) {
        QPushButton* button = NewButton(this, name, QString::fromUtf8(caption));
        buttons->addWidget(button, index % 13, index / 13);
        ++index;
        return button;
    };
    // Each item operation is the same template instantiated with another receipts method, so all
    // ten share SetParams and differ only in the driver call.
    ConnectButton(add("btnSale", "Продажа"), &TfmReceipt::ItemOperation<&driver::TReceiptsMembers::Sale>);
    ConnectButton(add("btnBuy", "Покупка"), &TfmReceipt::ItemOperation<&driver::TReceiptsMembers::Buy>);
    ConnectButton(add("btnReturnSale", "Возврат продажи"), &TfmReceipt::ItemOperation<&driver::TReceiptsMembers::ReturnSale>);
    ConnectButton(add("btnReturnBuy", "Возврат покупки"), &TfmReceipt::ItemOperation<&driver::TReceiptsMembers::ReturnBuy>);
    // The three storno buttons and the cancel button are kept in fields because UpdatePage renames
    // them later.
    btnStorno = add("btnStorno", "Сторно");
    ConnectButton(btnStorno, &TfmReceipt::ItemOperation<&driver::TReceiptsMembers::Storno>);
    ConnectButton(add("btnCharge", "Надбавка"), &TfmReceipt::ItemOperation<&driver::TReceiptsMembers::Charge>);
    btnStornoCharge = add("btnStornoCharge", "Сторно надбавки");
    ConnectButton(btnStornoCharge, &TfmReceipt::ItemOperation<&driver::TReceiptsMembers::StornoCharge>);
    ConnectButton(add("btnDiscount", "Скидка"), &TfmReceipt::ItemOperation<&driver::TReceiptsMembers::Discount>);
    btnStornoDiscount = add("btnStornoDiscount", "Сторно скидки");
    ConnectButton(btnStornoDiscount, &TfmReceipt::ItemOperation<&driver::TReceiptsMembers::StornoDiscount>);
    ConnectButton(add("btnSaleEx", "Продажа (Точно)"), &TfmReceipt::ItemOperation<&driver::TReceiptsMembers::SaleEx>);
    ConnectButton(add("btnCheckSubTotal", "Подытог чека"), &TfmReceipt::btnCheckSubTotalClick);
    ConnectButton(add("btnCashInCome", "Внесение"), &TfmReceipt::btnCashInComeClick);
    ConnectButton(add("btnCashOutCome", "Выплата"), &TfmReceipt::btnCashOutComeClick);
    ConnectButton(add("btnOpenCheck", "Открыть чек"), &TfmReceipt::btnOpenCheckClick);
    ConnectButton(add("btnCloseCheck", "Закрыть чек"), &TfmReceipt::btnCloseCheckClick);
    ConnectButton(add("btnCloseCheckKPK", "Закр. чека c КПК"), &TfmReceipt::btnCloseCheckKPKClick);
    ConnectButton(add("btnCloseCheckEx", "Закрыть чек расш."), &TfmReceipt::btnCloseCheckExClick);
    ConnectButton(add("btnCloseCheckBel", "Закрыть чек Бел."), &TfmReceipt::btnCloseCheckBelClick);
    btnCancelCheck = add("btnCancelCheck", "Аннулировать");
    ConnectButton(btnCancelCheck, &TfmReceipt::btnCancelCheckClick);
    ConnectButton(add("btnSysAdminCancelCheck", "Адм. отмена чека"), &TfmReceipt::btnSysAdminCancelCheckClick);
    ConnectButton(add("btnRepeatDocument", "Печать копии чека"), &TfmReceipt::btnRepeatDocumentClick);
    ConnectButton(add("btnContinuePrint", "Продолжить печать"), &TfmReceipt::btnContinuePrintClick);
    ConnectButton(add("btnBeep", "Гудок"), &TfmReceipt::btnBeepClick);
    ConnectButton(add("btnExciseOperation", "Подакцизн. операция"), &TfmReceipt::btnExciseOperationClick);
    QPushButton* btnSummEx = add("btnSummEx", "Сумма5 – Сумма16...");
    ConnectGuarded(btnSummEx, &TfmReceipt::btnSummExClick);

    auto* layout = new QGridLayout(this);
    // The scroll area spans both grid rows in column 0; row 1 takes the vertical stretch, so the
    // buttons stay at the top of column 1, and column 0 takes the extra width.
    layout->addWidget(new TInputsScrollArea(this, inputsPanel), 0, 0, 2, 1);
    layout->addLayout(buttons, 0, 1);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(0, 1);

    connect(cbNumber, &QComboBox::currentIndexChanged, this, &TfmReceipt::cbNumberChange);
    FormCreate();
}

void TfmReceipt::FormCreate()
{
    // Receipt types take the first four entries and operation types all eight; both lists start on
    // the entry with code 0.
    FillTypes(cbCheckType, ReceiptTypeCount);
    FillTypes(cbOperationType, static_cast<int>(std::size(TypeItems)));
    for (QComboBox* list : {cbCheckType, cbOperationType})
        SetComboDropDownWidth(list);
    // The lists may be narrower than their longest item: the drop-down shows it in full.
    for (QComboBox* list : findChildren<QComboBox*>()) {
        list->setMinimumContentsLength(6);
        SetNarrowComboPolicy(list);
    }
    cbNumber->setCurrentIndex(0);
    // setCurrentIndex emits no signal when the index is already 0, so the handler is called
    // directly to give the number field its initial state.
    cbNumberChange();
}

void TfmReceipt::cbNumberChange()
{
    // Index 0 means no number; any other choice enables seNumber.
    const bool numbered = cbNumber->currentIndex() != 0;
    seNumber->setEnabled(numbered);
    QPalette palette = seNumber->palette();
    // When disabled, the field's base colour is replaced by the button colour so it looks greyed;
    // when enabled, an empty palette returns it to the inherited colours.
    palette.setColor(QPalette::Base, palette.color(numbered ? QPalette::Base : QPalette::Button));
    seNumber->setPalette(numbered ? QPalette() : palette);
}

void TfmReceipt::UpdatePage()
{
    // Without a driver, or with model index 0, the captions stay as they are.
    if (!DriverExists() || Driver().ModelIndex == 0)
        return;
    Driver().ModelParamNumber = 31;
    // A failed read of the parameter also leaves the captions unchanged.
    if (Driver().ReadModelParamValue() != 0)
        return;
    // The value goes through QVariant, string and int, so a non-numeric value converts to 0 and
    // keeps the storno captions.
    const bool correction = QVariant(Driver().ModelParamValue).toString().toInt() == CorrectionModel;
    btnStorno->setText(GetRes(correction ? "Коррекция" : "Сторно"));
    btnStornoCharge->setText(GetRes(correction ? "Коррекция надбавки" : "Сторно надбавки"));
    btnStornoDiscount->setText(GetRes(correction ? "Коррекция скидки" : "Сторно скидки"));
    btnCancelCheck->setText(GetRes(correction ? "Отменить чек" : "Аннулировать"));
}

void TfmReceipt::SetTaxes()
{
    Driver().Tax1 = cbTax[0]->currentIndex();
    Driver().Tax2 = cbTax[1]->currentIndex();
    Driver().Tax3 = cbTax[2]->currentIndex();
    Driver().Tax4 = cbTax[3]->currentIndex();
}

void TfmReceipt::SetParams()
{
    // The quantity text is checked first; Summ1 and Price go straight through GetSumm.
    CheckIntStr(edtQuantity->text(), GetRes("Количество"));
    Driver().Summ1 = GetSumm(edtSumm[0]->text(), QStringLiteral("Summ1"));
    Driver().Price = GetSumm(edtPrice->text(), QStringLiteral("Price"));
    Driver().Quantity = GetQuantity(edtQuantity->text(), GetRes("Количество"));
    Driver().Department = seDepartment->value();
    SetTaxes();
    Driver().UseWareCode = cbUseWareCode->isChecked();
    Driver().WareCode = edtWareCode->value();
    // Connect is called after the numeric properties and before StringForPrinting, which here
    // carries the item name rather than the print line.
    Driver().Connect();
    Driver().StringForPrinting = edtName->text();
}

void TfmReceipt::SetSumms1To4()
{
    Driver().Summ1 = GetSumm(edtSumm[0]->text(), QStringLiteral("Summ1"));
    Driver().Summ2 = GetSumm(edtSumm[1]->text(), QStringLiteral("Summ2"));
    Driver().Summ3 = GetSumm(edtSumm[2]->text(), QStringLiteral("Summ3"));
    Driver().Summ4 = GetSumm(edtSumm[3]->text(), QStringLiteral("Summ4"));
}

void TfmReceipt::SetCloseParams()
{
    // Only the discount text is validated here; CheckCloseTexts, used by the extended and
    // Belarusian closes, validates the four sums as well.
    CheckIntStr(edtDiscountOnCheck->text(), GetRes("Скидка на чек"));
    SetSumms1To4();
    SetTaxes();
    Driver().DiscountOnCheck = StrToFloat(edtDiscountOnCheck->text());
    Driver().StringForPrinting = edtStringForPrint->text();
}

void TfmReceipt::CheckCloseTexts()
{
    for (int i = 0; i < 4; ++i)
        CheckIntStr(edtSumm[i]->text(), GetRes("Сумма %1").arg(i + 1));
    CheckIntStr(edtDiscountOnCheck->text(), GetRes("Скидка на чек"));
}

// Fills the item properties, then calls Method on the receipts view of the driver; the returned
// code is not used, so no output on the page changes.
template <int (driver::TReceiptsMembers::*Method)()> void TfmReceipt::ItemOperation()
{
    SetParams();
    driver::TReceiptsMembers& receipts = Driver();
    (receipts.*Method)();
}

void TfmReceipt::btnCheckSubTotalClick()
{
    // Summ1 is read back after CheckSubTotal succeeds, so the subtotal shown is what the driver
    // left in the property the last input wrote.
    if (Driver().CheckSubTotal() == 0)
        edtCheckSubTotal->setText(Driver().AmountToStr(Driver().Summ1));
    else
        edtCheckSubTotal->clear();
}

void TfmReceipt::btnCashInComeClick()
{
    // Income and outcome send only the first sum, checked and then converted; the other sums and
    // taxes stay as the last handler set them.
    CheckIntStr(edtSumm[0]->text(), GetRes("Сумма %1").arg(1));
    Driver().Summ1 = GetSumm(edtSumm[0]->text(), QStringLiteral("Summ1"));
    Driver().CashIncome();
}

void TfmReceipt::btnCashOutComeClick()
{
    CheckIntStr(edtSumm[0]->text(), GetRes("Сумма %1").arg(1));
    Driver().Summ1 = GetSumm(edtSumm[0]->text(), QStringLiteral("Summ1"));
    Driver().CashOutcome();
}

void TfmReceipt::btnOpenCheckClick()
{
    // The item data, not the index, is the type code sent to the driver.
    Driver().CheckType = cbCheckType->currentData().toInt();
    Driver().OpenCheck();
}

void TfmReceipt::btnCloseCheckClick()
{
    SetCloseParams();
    // Change is shown only on a zero result; any other result clears the field so no earlier
    // amount stays on screen.
    if (Driver().CloseCheck() == 0)
        edtChange->setText(Driver().AmountToStr(Driver().Change));
    else
        edtChange->clear();
}

void TfmReceipt::btnCloseCheckKPKClick()
{
    SetCloseParams();
    if (Driver().CloseCheckWithKPK() == 0) {
        edtChange->setText(Driver().AmountToStr(Driver().Change));
        // Both outputs are filled on success and both are cleared on failure, so within this
        // handler they always come from the same call.
        edtKPKStr->setText(Driver().KPKStr);
    } else {
        edtChange->clear();
        edtKPKStr->clear();
    }
}

// Copies payment types 5 to 16 from the fmExPayments2 dialog; with no dialog, FSumm keeps its
// previous values, zeros at first.
void TfmReceipt::UpdateExPayments()
{
    if (!fmExPayments2)
        return;
    for (int type = 5; type <= 16; ++type)
        FSumm[type - 5] = fmExPayments2->Summ(type);
}

void TfmReceipt::btnCloseCheckExClick()
{
    UpdateExPayments();
    CheckCloseTexts();
    SetSumms1To4();
    // FSumm[0] holds payment type 5, so Summ5 to Summ16 take indices 0 to 11 in order.
    Driver().Summ5 = FSumm[0];
    Driver().Summ6 = FSumm[1];
    Driver().Summ7 = FSumm[2];
    Driver().Summ8 = FSumm[3];
    Driver().Summ9 = FSumm[4];
    Driver().Summ10 = FSumm[5];
    Driver().Summ11 = FSumm[6];
    Driver().Summ12 = FSumm[7];
    Driver().Summ13 = FSumm[8];
    Driver().Summ14 = FSumm[9];
    Driver().Summ15 = FSumm[10];
    Driver().Summ16 = FSumm[11];
    SetTaxes();
    Driver().DiscountOnCheck = StrToFloat(edtDiscountOnCheck->text());
    Driver().StringForPrinting = edtStringForPrint->text();
    if (Driver().CloseCheckEx() == 0)
        edtChange->setText(Driver().AmountToStr(Driver().Change));
    else
        edtChange->clear();
}

void TfmReceipt::btnCloseCheckBelClick()
{
    // The Belarusian close sends absolute discount and charge values besides the percentage, but
    // sets no taxes and no print string.
    CheckCloseTexts();
    SetSumms1To4();
    Driver().DiscountValue = GetSumm(edtDiscountValue->text(), QStringLiteral("DiscountValue"));
    Driver().ChargeValue = GetSumm(edtChargeValue->text(), QStringLiteral("ChargeValue"));
    Driver().DiscountOnCheck = StrToFloat(edtDiscountOnCheck->text());
    if (Driver().CloseCheckBel() == 0)
        edtChange->setText(Driver().AmountToStr(Driver().Change));
    else
        edtChange->clear();
}

void TfmReceipt::btnCancelCheckClick()
{
    Driver().CancelCheck();
    // OperationBlockFirstString is reset to 0 after the cancel, whatever the cancel returned.
    Driver().OperationBlockFirstString = 0;
}

void TfmReceipt::btnSysAdminCancelCheckClick()
{
    Driver().SysAdminCancelCheck();
    Driver().OperationBlockFirstString = 0;
}

void TfmReceipt::btnRepeatDocumentClick() { Driver().RepeatDocument(); }

void TfmReceipt::btnContinuePrintClick() { Driver().ContinuePrint(); }

void TfmReceipt::btnBeepClick() { Driver().Beep(); }

void TfmReceipt::btnExciseOperationClick()
{
    // Only the price is validated; the operation code comes from the item data, so the storno
    // operations send 16 to 19.
    CheckIntStr(edtPrice->text(), GetRes("Цена"));
    Driver().OperationType = cbOperationType->currentData().toInt();
    Driver().ExciseCode = seExciseCode->value();
    Driver().Department = seDepartment->value();
    Driver().Price = GetSumm(edtPrice->text(), QStringLiteral("Price"));
    SetTaxes();
    Driver().StringForPrinting = edtStringForPrint->text();
    Driver().BarCode = edtBarcode->text();
    Driver().ExcisableOperation();
}

void TfmReceipt::btnSummExClick()
{
    // The dialog runs modally; its sums reach the driver only when the extended close reads them
    // through UpdateExPayments.
    if (fmExPayments2)
        fmExPayments2->exec();
}

} // namespace bench
