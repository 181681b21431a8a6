/*
 * Each button handler copies the page's fields into properties of the one driver object that
 * Driver() returns, then calls a single driver method, so every call sees whatever an earlier
 * handler left in properties it does not set itself. A receipt takes the usual order: open it, add
 * items with SetItemParams and FNOperation, then close it with FNCloseCheckEx. The item fields are
 * read again on every item click, and the closing sums on every close click. Results go through
 * FReport into memResult, and the report is cleared at the start of only some handlers.
 */
#include "bench/pages/fiscal/fmuFNOperation.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/fmuExpayments.h"
#include "bench/pages/fiscal/ItemAgentTags.h"
#include "bench/pages/fiscal/MeasureUnits.h"
#include "bench/frame/untReportWriter.h"
#include "common/LangUtils.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Marking.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"
#include "driver/members/Slip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <stdexcept>

namespace bench {

namespace {
// One accessor over the receipt, printing, slip, FN and marking member groups, so all handlers
// here set and read the same property values.
auto& Driver()
{
    return driver::DriverWith<driver::TReceiptsMembers, driver::TPrintingMembers, driver::TSlipMembers,
        driver::TFNMembers, driver::TMarkingMembers>();
}

// A list entry: the text shown, and the value stored as the item's data, which handlers read back
// through currentData().
struct TValueItem {
    const char* text;
    int value;
};

// The values are the ones sent as TaxType on close (1, 2, 4, 16, 32), not list positions.
const TValueItem TaxSystems[] = {{"ОСН", 1}, {"УСНД", 2}, {"УСНДМР", 4}, {"ЕСХН", 16}, {"ПСН", 32}};

// Each item's data is its sign number, not its position, because 28 and 29 are missing: the entry
// at index 27 is "30. АТНМ", with value 30.
const TValueItem PaymentItems[] = {
    {"1. Товар", 1},
    {"2. Подакцизный товар", 2},
    {"3. Работа", 3},
    {"4. Услуга", 4},
    {"5. Ставка азартной игры", 5},
    {"6. Выигрыш азартной игры", 6},
    {"7. Лотерейный билет", 7},
    {"8. Выигрыш лотереи", 8},
    {"9. Предоставление РИД", 9},
    {"10. Платеж", 10},
    {"11. Агентское вознаграждение", 11},
    {"12. Выплата", 12},
    {"13. Иной предмет расчета", 13},
    {"14. Имущественное право", 14},
    {"15. Внереализационный доход", 15},
    {"16. Страховые взносы", 16},
    {"17. Торговый сбор", 17},
    {"18. Туристический налог", 18},
    {"19. Залог", 19},
    {"20. Расход", 20},
    {"21. Взносы на ОПС ИП", 21},
    {"22. Взносы на ОПС", 22},
    {"23. Взносы на ОМС ИП", 23},
    {"24. Взносы на ОМС", 24},
    {"25. Взносы на ОСС", 25},
    {"26. Платеж казино", 26},
    {"27. Выдача ДС", 27},
    {"30. АТНМ", 30},
    {"31. АТМ", 31},
    {"32. ТНМ", 32},
    {"33. ТМ", 33},
};

// 255 sits right after 6, so here too only the item data gives the status, not the index.
const TValueItem AssignedStatuses[] = {
    {"0. Автоматический выбор", 0},
    {"1. Штучный товар реализован", 1},
    {"2. Мерный товар в стадии реализации", 2},
    {"3. Штучный товар возвращен", 3},
    {"4. Часть товара возвращена", 4},
    {"5. Штучный товар, в стадии реализации", 5},
    {"6. Мерный товар, реализован", 6},
    {"255. Статус товара не изменился", 255},
};

// With translate set the text goes through GetRes, otherwise it is shown as its UTF-8 text. The
// first entry is then selected, so every filled list starts with a valid currentData().
template <size_t N> void FillList(QComboBox* list, const TValueItem (&items)[N], bool translate)
{
    for (const TValueItem& item : items)
        list->addItem(translate ? GetRes(item.text) : QString::fromUtf8(item.text), item.value);
    list->setCurrentIndex(0);
}

// Builds the captions for NewList from UTF-8 literals.
QStringList Texts(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Item signs 30 to 33 (goods with a marking code) carry an assigned status.
bool TakesAssignedStatus(int itemSign) { return itemSign >= 30 && itemSign <= 33; }

} // namespace

// Maps the four entries of cbCheckType, in list order, to the type used when opening. An index
// outside 0..3, such as -1 for an empty selection, gives 0.
int GetCheckType(int listIndex)
{
    // "Расход" at index 2 opens as type 1, and "Возврат прихода" at index 1 opens as type 2.
    static const int types[] = {0, 2, 1, 3};
    return listIndex >= 0 && listIndex < 4 ? types[listIndex] : 0;
}

TfmFNOperation::TfmFNOperation(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFNOperation"));
    QFormLayout* item = CreateItemRows();
    // Made here and not in CreateCloseRows because that method adds the last four tax rows to it,
    // and the grid places it as its own row below the closing rows.
    auto* taxes = new QFormLayout;
    QFormLayout* close = CreateCloseRows(taxes);
    QGridLayout* buttons = CreateButtons();

    memResult = NewReportMemo(this, "memResult");
    // The page's result memo, named after the page.
    memResult->setAccessibleName(QStringLiteral("Операции ФН"));
    memResult->setMinimumHeight(120);
    // FReport writes into memResult, so the memo must exist before the writer is built.
    FReport = std::make_unique<TReportWriter>(memResult);

    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->addLayout(item, 0, 0);
    grid->addLayout(close, 1, 0);
    grid->addLayout(taxes, 2, 0);
    grid->addLayout(buttons, 3, 0);
    grid->addWidget(memResult, 4, 0);
    // Only the memo row stretches, so extra height goes to the result text and not to the form
    // rows.
    grid->setRowStretch(4, 1);
    NewScrollBox(this, content);

    // Runs after every widget exists, because FillLists resizes every combo box the page owns.
    FillLists();
    connect(chkDivisionalQuantity, &QCheckBox::toggled, this, &TfmFNOperation::UpdateForm);
    connect(cbPaymentItemSign, &QComboBox::currentIndexChanged, this, &TfmFNOperation::UpdateAssignedStatus);
    // Sets the starting enabled state: quantity on, numerator and denominator off, and the status
    // list off, because the first item sign is 1.
    UpdateForm();
}

QFormLayout* TfmFNOperation::CreateItemRows()
{
    edtName = NewEdit(this, "edtName", GetRes("Товар"), 4096);
    edtPrice = NewEdit(this, "edtPrice", QStringLiteral("100"), 16);
    edtQuantity = NewEdit(this, "edtQuantity", QStringLiteral("1"), 25);
    chkSumm1EnabledPosition = NewCheckBox(this, "chkSumm1EnabledPosition", QStringLiteral("Сумма:"));
    edtSumm1Position = NewEdit(this, "edtSumm1Position", QStringLiteral("0"), 16);
    chbTaxValue = NewCheckBox(this, "chbTaxValue", QStringLiteral("Налог:"));
    edtTaxValue = NewEdit(this, "edtTaxValue", QStringLiteral("0"), 16);
    cbPaymentTypeSign = NewList(this, "cbPaymentTypeSign",
        Texts({"1. Предоплата 100%", "2. Частичная предоплата", "3. Аванс", "4. Полный расчет",
            "5. Частичный расчет и кредит", "6. Передача в кредит", "7. Оплата кредита"}));
    cbPaymentItemSign = NewList(this, "cbPaymentItemSign");
    cbProductAssignedStatus = NewList(this, "cbProductAssignedStatus");
    cbMeasureUnit = NewList(this, "cbMeasureUnit");
    chkDivisionalQuantity = NewCheckBox(this, "chkDivisionalQuantity", QString());
    edtNumerator = NewEdit(this, "edtNumerator", QStringLiteral("1"), 25);
    edtDenominator = NewEdit(this, "edtDenominator", QStringLiteral("1"), 25);
    for (QLineEdit* edit : {edtNumerator, edtDenominator})
        AcceptNumberChars(edit, TNumberChars::Digits);
    cbTax1 = NewList(this, "cbTax1",
        Texts({"1. НДС 20%", "2. НДС 10%", "3. НДС 0%", "4. БЕЗ НДС", "5. НДС 20/120", "6. НДС 10/110", "7. НДС 5%",
            "8. НДС 7%", "9. НДС 5/105", "10.НДС 7/107"}));
    cbDepartment = NewList(this, "cbDepartment");
    // 17 departments, 0 to 16. SetItemParams sends the index, which is also the number shown.
    for (int i = 0; i <= 16; ++i)
        cbDepartment->addItem(QStringLiteral("%1 отдел").arg(i));
    cbCheckType = NewList(this, "cbCheckType", Texts({"Приход", "Возврат прихода", "Расход", "Возврат расхода"}));

    auto* item = new QFormLayout;
    item->addRow(QStringLiteral("Наименов.:"), edtName);
    item->addRow(QStringLiteral("Цена:"), edtPrice);
    // A check box heads these rows: it names the edit beside it.
    item->addRow(QStringLiteral("Кол-во:"), edtQuantity);
    // A check box heads these rows: it names the edit beside it.
    edtSumm1Position->setAccessibleName(chkSumm1EnabledPosition->text());
    edtTaxValue->setAccessibleName(chbTaxValue->text());
    item->addRow(chkSumm1EnabledPosition, edtSumm1Position);
    item->addRow(chbTaxValue, edtTaxValue);
    item->addRow(QStringLiteral("Призн. способа расч.:"), cbPaymentTypeSign);
    item->addRow(QStringLiteral("Призн. предм. расч.:"), cbPaymentItemSign);
    item->addRow(QStringLiteral("Присв. статус товара:"), cbProductAssignedStatus);
    item->addRow(QStringLiteral("Мера кол-ва (ФФД 1.2):"), cbMeasureUnit);
    item->addRow(QStringLiteral("Дробное кол-во (ФФД 1.2):"), chkDivisionalQuantity);
    item->addRow(QStringLiteral("Числитель:"), edtNumerator);
    item->addRow(QStringLiteral("Знаменатель:"), edtDenominator);
    item->addRow(QStringLiteral("Налог:"), cbTax1);
    item->addRow(QStringLiteral("Отдел:"), cbDepartment);
    item->addRow(QStringLiteral("Тип:"), cbCheckType);
    return item;
}

QFormLayout* TfmFNOperation::CreateCloseRows(QFormLayout* taxes)
{
    edtStringForPrint = NewEdit(this, "edtStringForPrint", QStringLiteral("Строка для печати"), 4096);
    edtSumm1 = NewEdit(this, "edtSumm1", QStringLiteral("0"), 16);
    edtSumm2 = NewEdit(this, "edtSumm2", QStringLiteral("0"), 16);
    edtSumm14 = NewEdit(this, "edtSumm14", QStringLiteral("0"), 16);
    edtSumm15 = NewEdit(this, "edtSumm15", QStringLiteral("0"), 16);
    edtSumm16 = NewEdit(this, "edtSumm16", QStringLiteral("0"), 16);
    chkAddTaxes = NewCheckBox(this, "chkAddTaxes", QStringLiteral("Передавать НДС: 5%, 7%, 5/105, 7/107  "));
    edtRoundingSumm = NewEdit(this, "edtRoundingSumm", QStringLiteral("0"), 100);
    cbTaxSystem = NewList(this, "cbTaxSystem");

    // The labels follow the order of TaxValue1..TaxValue10, the same order as the cbTax1 rates.
    const char* taxLabels[]
        = {"НДС 20%, сумма:", "НДС 10%, сумма:", "НДС 0%, сумма:", "БЕЗ НДС, сумма:", "НДС 20/120, сумма:",
            "НДС 10/110, сумма:", "НДС 5%, сумма:", "НДС 7%, сумма:", "НДС 5/105, сумма:", "НДС 7/107, сумма:"};
    auto* close = new QFormLayout;
    close->addRow(QStringLiteral("Текст:"), edtStringForPrint);
    close->addRow(QStringLiteral("Наличн.:"), edtSumm1);
    close->addRow(QStringLiteral("Безнал.:"), edtSumm2);
    close->addRow(QStringLiteral("Аванс:"), edtSumm14);
    close->addRow(QStringLiteral("Кредит:"), edtSumm15);
    close->addRow(QStringLiteral("ВП:"), edtSumm16);
    // Edits 1 to 6 go under the payment sums. Edits 7 to 10 (5%, 7%, 5/105, 7/107) go to the taxes
    // block, next to chkAddTaxes, which sets whether they are sent.
    for (int i = 0; i < 10; ++i) {
        // Named edtTaxValue1..10, apart from the item's own edtTaxValue.
        edtTaxValues[i]
            = NewEdit(this, QStringLiteral("edtTaxValue%1").arg(i + 1).toLatin1().constData(), QStringLiteral("0"), 16);
        (i < 6 ? close : taxes)->addRow(QString::fromUtf8(taxLabels[i]), edtTaxValues[i]);
    }
    taxes->addRow(chkAddTaxes);
    taxes->addRow(QStringLiteral("Округление до рубля, коп.:"), edtRoundingSumm);
    taxes->addRow(QStringLiteral("СНО:"), cbTaxSystem);
    return close;
}

QGridLayout* TfmFNOperation::CreateButtons()
{
    auto* buttons = new QGridLayout;
    int index = 0;
    // Places buttons two per row, left then right: the fifth button (index 4) goes to row 2,
    // column 0.
    auto add = [&](const char* name, const char* caption) {
        QPushButton* button = NewButton(this, name, QString::fromUtf8(caption));
        buttons->addWidget(button, index / 2, index % 2);
        ++index;
        return button;
    };
    ConnectButton(add("btnOpenCheck", "Открыть чек"), &TfmFNOperation::btnOpenCheckClick);
    ConnectButton(
        add("btnFNOpenCorrectionReceipt", "Открыть чек коррекции"), &TfmFNOperation::btnFNOpenCorrectionReceiptClick);
    ConnectButton(add("btnFNOperation", "Добавить позицию v2"), &TfmFNOperation::btnFNOperationClick);
    ConnectButton(
        add("btnFNOperationAgent", "Добавить позицию v2 + Агент*"), &TfmFNOperation::btnFNOperationAgentClick);
    ConnectButton(add("btnFNCloseCheckEx", "Закрытие чека расширенное v2"), &TfmFNOperation::btnFNCloseCheckExClick);
    QPushButton* btnSummEx = add("btnSummEx", "Расширен. типы оплат...");
    // btnSummEx is the only button wired through ConnectGuarded and not ConnectButton.
    ConnectGuarded(btnSummEx, &TfmFNOperation::btnSummExClick);
    ConnectButton(add("btnSubtotal", "Подытог чека"), &TfmFNOperation::btnSubtotalClick);
    ConnectButton(
        add("btnFNGetClearableSumm", "Запрос необнуляемых сумм"), &TfmFNOperation::btnFNGetClearableSummClick);
    ConnectButton(add("btnCashIncome", "Внесение"), &TfmFNOperation::btnCashIncomeClick);
    ConnectButton(add("btnCashOutcome", "Выплата"), &TfmFNOperation::btnCashOutcomeClick);
    ConnectButton(add("btnContinuePrint", "Продолжить печать"), &TfmFNOperation::btnContinuePrintClick);
    ConnectButton(
        add("btnRepeatDocument", "Печать копии последнего документа"), &TfmFNOperation::btnRepeatDocumentClick);
    ConnectButton(add("btnCancelCheck", "Адм. отмена чека"), &TfmFNOperation::btnCancelCheckClick);
    auto* agentNote
        = new QLabel(QStringLiteral("%1 \"%2\"")
                         .arg(QStringLiteral("*Данные агента указываются на закладке"), QStringLiteral("Агент")),
            this);
    agentNote->setObjectName(QStringLiteral("lblAgentNote"));
    // After the 13 buttons index is 13, so the note goes to row 13/2+1 = 7, just below the last
    // row (6), and spans both columns.
    buttons->addWidget(agentNote, index / 2 + 1, 0, 1, 2);
    return buttons;
}

void TfmFNOperation::FillLists()
{
    FillList(cbTaxSystem, TaxSystems, true);
    FillList(cbPaymentItemSign, PaymentItems, false);
    FillMeasureUnits(cbMeasureUnit);
    FillList(cbProductAssignedStatus, AssignedStatuses, false);
    // Applies to every combo box on the page, including the ones filled in CreateItemRows, so each
    // needs room for only 14 characters plus an icon.
    for (QComboBox* list : findChildren<QComboBox*>()) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(14);
    }
}

TfmFNOperation::~TfmFNOperation() = default;

// Brings the enabled state back in line with the check boxes each time the page is shown.
void TfmFNOperation::FormShow() { UpdateForm(); }

void TfmFNOperation::UpdateForm()
{
    const bool divisional = chkDivisionalQuantity->isChecked();
    // A fractional quantity takes numerator and denominator in place of the quantity, so only one
    // of the two inputs can be edited.
    edtQuantity->setEnabled(!divisional);
    edtNumerator->setEnabled(divisional);
    edtDenominator->setEnabled(divisional);
    UpdateAssignedStatus();
}

void TfmFNOperation::UpdateAssignedStatus()
{
    // The list is enabled only for item signs 30 to 33. SetItemParams relies on this to decide
    // whether a status is sent.
    cbProductAssignedStatus->setEnabled(TakesAssignedStatus(cbPaymentItemSign->currentData().toInt()));
}

void TfmFNOperation::SetItemParams()
{
    Driver().TaxValueEnabled = chbTaxValue->isChecked();
    Driver().Summ1Enabled = chkSumm1EnabledPosition->isChecked();
    // The item's CheckType is the list index plus one (1..4), which differs from the GetCheckType
    // mapping used when opening: "Расход" is 3 here but opens as 1.
    Driver().CheckType = cbCheckType->currentIndex() + 1;
    // The quantity text goes through CheckIntStr before any property is assigned.
    CheckIntStr(edtQuantity->text(), GetRes("Количество"));
    Driver().TaxValue = GetSumm(edtTaxValue->text(), QStringLiteral("TaxValue"));
    // The rate lists begin with "1.", so index plus one gives the rate number, and the same holds
    // for PaymentTypeSign below.
    Driver().Tax1 = cbTax1->currentIndex() + 1;
    Driver().Summ1 = GetSumm(edtSumm1Position->text(), QStringLiteral("Summ1"));
    Driver().PaymentTypeSign = cbPaymentTypeSign->currentIndex() + 1;
    Driver().PaymentItemSign = cbPaymentItemSign->currentData().toInt();
    // Example: item sign 4 ("4. Услуга") leaves the list disabled, so status 0 is sent whatever
    // entry is selected.
    Driver().ProductAssignedStatus
        = cbProductAssignedStatus->isEnabled() ? cbProductAssignedStatus->currentData().toInt() : 0;
    Driver().Department = cbDepartment->currentIndex();
    Driver().Price = GetSumm(edtPrice->text(), QStringLiteral("Price"));
    Driver().Quantity = GetQuantity(edtQuantity->text(), GetRes("Количество"));
    Driver().StringForPrinting = edtName->text();
    Driver().MeasureUnit = cbMeasureUnit->currentData().toInt();
    // Both Quantity and Numerator/Denominator are always set. The flag tells which of them the
    // item uses.
    Driver().DivisionalQuantity = chkDivisionalQuantity->isChecked();
    Driver().Numerator = edtNumerator->text();
    Driver().Denominator = edtDenominator->text();
}

void TfmFNOperation::btnOpenCheckClick()
{
    Driver().CheckType = GetCheckType(cbCheckType->currentIndex());
    Driver().OpenCheck();
}

void TfmFNOperation::btnFNOpenCorrectionReceiptClick()
{
    Driver().CheckType = GetCheckType(cbCheckType->currentIndex());
    Driver().FNOpenCheckCorrection();
}

void TfmFNOperation::btnFNOperationClick()
{
    SetItemParams();
    Driver().FNOperation();
}

void TfmFNOperation::btnFNOperationAgentClick()
{
    SetItemParams();
    // The item is added and its result passed to Check before the agent tags are looked at, so
    // when the agent page is missing the item is already in the receipt when the error is thrown.
    Check(Driver().FNOperation());
    // The agent tags come from the page of class TItemAgentTags on the same owner.
    auto* agent = Owner() ? Owner()->PageByClass<TItemAgentTags>() : nullptr;
    if (!agent)
        throw std::runtime_error("Cannot find Agent page");
    agent->SendItemTags();
}

void TfmFNOperation::UpdateExPayments()
{
    // With no dialog, FSumm keeps what it held before: zeros at first, or the last sums read.
    if (!fmExPayments)
        return;
    // Payment type 3 goes to FSumm[0], and so on up to type 13 in FSumm[10]. The close handler
    // sends them as Summ3..Summ13.
    for (int type = 3; type <= 13; ++type)
        FSumm[type - 3] = fmExPayments->Summ(type);
}

void TfmFNOperation::btnFNCloseCheckExClick()
{
    FReport->Clear();
    UpdateExPayments();
    Driver().Summ1 = GetSumm(edtSumm1->text(), QStringLiteral("Summ1"));
    Driver().Summ2 = GetSumm(edtSumm2->text(), QStringLiteral("Summ2"));
    Driver().Summ3 = FSumm[0];
    Driver().Summ4 = FSumm[1];
    Driver().Summ5 = FSumm[2];
    Driver().Summ6 = FSumm[3];
    Driver().Summ7 = FSumm[4];
    Driver().Summ8 = FSumm[5];
    Driver().Summ9 = FSumm[6];
    Driver().Summ10 = FSumm[7];
    Driver().Summ11 = FSumm[8];
    Driver().Summ12 = FSumm[9];
    Driver().Summ13 = FSumm[10];
    Driver().Summ14 = GetSumm(edtSumm14->text(), QStringLiteral("Summ14"));
    Driver().Summ15 = GetSumm(edtSumm15->text(), QStringLiteral("Summ15"));
    Driver().Summ16 = GetSumm(edtSumm16->text(), QStringLiteral("Summ16"));
    Driver().TaxValue1 = GetSumm(edtTaxValues[0]->text(), QStringLiteral("TaxValue1"));
    Driver().TaxValue2 = GetSumm(edtTaxValues[1]->text(), QStringLiteral("TaxValue2"));
    Driver().TaxValue3 = GetSumm(edtTaxValues[2]->text(), QStringLiteral("TaxValue3"));
    Driver().TaxValue4 = GetSumm(edtTaxValues[3]->text(), QStringLiteral("TaxValue4"));
    Driver().TaxValue5 = GetSumm(edtTaxValues[4]->text(), QStringLiteral("TaxValue5"));
    Driver().TaxValue6 = GetSumm(edtTaxValues[5]->text(), QStringLiteral("TaxValue6"));
    Driver().TaxValue7 = GetSumm(edtTaxValues[6]->text(), QStringLiteral("TaxValue7"));
    Driver().TaxValue8 = GetSumm(edtTaxValues[7]->text(), QStringLiteral("TaxValue8"));
    Driver().TaxValue9 = GetSumm(edtTaxValues[8]->text(), QStringLiteral("TaxValue9"));
    Driver().TaxValue10 = GetSumm(edtTaxValues[9]->text(), QStringLiteral("TaxValue10"));
    Driver().AddTaxesEnabled = chkAddTaxes->isChecked();
    // Read as a plain integer with StrToInt, not through GetSumm like the other amounts; the label
    // gives it in kopecks.
    Driver().RoundingSumm = StrToInt(edtRoundingSumm->text());
    // The selected entry's value, for example "УСНДМР" sends 4.
    Driver().TaxType = cbTaxSystem->currentData().toInt();
    Driver().StringForPrinting = edtStringForPrint->text();
    // Change, document number and fiscal sign are read only after a zero result. On failure the
    // report stays empty after the clear.
    if (Driver().FNCloseCheckEx() != 0)
        return;
    FReport->AddRawLine(GetRes("Сдача: ") + Driver().AmountToStr(Driver().Change));
    FReport->AddRawLine(GetRes("№ ФД : ") + QString::number(Driver().DocumentNumber));
    // The cast to quint32 shows the fiscal sign as an unsigned number.
    FReport->AddRawLine(GetRes("ФП   : ") + QString::number(quint32(Driver().FiscalSign)));
}

void TfmFNOperation::btnSummExClick()
{
    // Only shows the dialog. Its sums are taken by UpdateExPayments on the next close.
    if (fmExPayments)
        fmExPayments->exec();
}

void TfmFNOperation::btnSubtotalClick()
{
    FReport->Clear();
    Check(Driver().CheckSubTotal());
    // After CheckSubTotal the driver returns the subtotal in Summ1.
    FReport->AddRawLine(GetRes("Подытог чека: ") + Driver().AmountToStr(Driver().Summ1));
}

// Shown only when the request succeeded: after a failure the sums are whatever was there before.
void TfmFNOperation::btnFNGetClearableSummClick()
{
    FReport->Clear();
    Check(Driver().FNGetNonClearableSumm());
    // The four sums are read from the same Summ1..Summ4 properties that other handlers use as
    // inputs.
    const qint64 summs[] = {Driver().Summ1, Driver().Summ2, Driver().Summ3, Driver().Summ4};
    for (int i = 0; i < 4; ++i)
        FReport->AddRawLine(GetRes("Сумма %1: ").arg(i + 1) + CurrToStr2(summs[i]));
}

void TfmFNOperation::btnCashIncomeClick()
{
    // Deposit and payout both take their amount from the cash field of the closing rows, edtSumm1,
    // not from the item's sum.
    CheckIntStr(edtSumm1->text(), GetRes("Сумма 1"));
    Driver().Summ1 = GetSumm(edtSumm1->text(), QStringLiteral("Summ1"));
    Driver().CashIncome();
}

void TfmFNOperation::btnCashOutcomeClick()
{
    CheckIntStr(edtSumm1->text(), GetRes("Сумма 1"));
    Driver().Summ1 = GetSumm(edtSumm1->text(), QStringLiteral("Summ1"));
    Driver().CashOutcome();
}

void TfmFNOperation::btnContinuePrintClick() { Driver().ContinuePrint(); }

void TfmFNOperation::btnRepeatDocumentClick() { Driver().RepeatDocument(); }

void TfmFNOperation::btnCancelCheckClick()
{
    Driver().SysAdminCancelCheck();
    // Reset after the cancel call whatever its result, since no check is made on it.
    Driver().OperationBlockFirstString = 0;
}

} // namespace bench
