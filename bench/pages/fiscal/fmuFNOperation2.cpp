/*
 * Builds FFD 1.05 correction receipts through the driver: the v2 path sends the 16 sums of the
 * Summs table plus correction type, calculation sign and tax system. The "with tags" path runs the
 * steps in order: begin the receipt, send the base document's number and date as tags, then build
 * it. The older v1 path sends only the first sum and the calculation sign as CheckType. A
 * successful build writes the receipt number, document number and fiscal sign to the memo.
 */
#include "bench/pages/fiscal/fmuFNOperation2.h"

#include "bench/frame/PageWidgets.h"
#include "bench/frame/untReportWriter.h"
#include "common/LangUtils.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/FN.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TReceiptsMembers, driver::TPrintingMembers, driver::TFNMembers>(); }

// Pairs each label with the number of the driver's Summ property it fills. Numbers 13 to 16 are
// skipped, so the entry at index 12 fills Summ17.
const struct {
    const char* label;
    int summ;
} Summs[] = {
    {"Сумма расчета:", 1},
    {"Сумма по чеку нал:", 2},
    {"Сумма по чеку безналичн.:", 3},
    {"Сумма по чеку предопл:", 4},
    {"Сумма по чеку постопл.:", 5},
    {"Сумма по чеку встречн. предост.:", 6},
    {"Сумма НДС 20%:", 7},
    {"Сумма НДС 10%:", 8},
    {"Сумма расч. по ставке 0%:", 9},
    {"Сумма расч. по чеку без НДС:", 10},
    {"Сумма расч. по расч. ст.20/120:", 11},
    {"Сумма расч. по расч. ст.10/110:", 12},
    {"Сумма НДС 5%", 17},
    {"Сумма НДС 7%", 18},
    {"Сумма  рас. рпл расч. ст. 5/105", 19},
    {"Сумма  рас. рпл расч. ст. 7/107", 20},
};

} // namespace

TfmFNOperation2::TfmFNOperation2(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmFNOperation2"));

    cbCorrectionType = NewList(
        this, "cbCorrectionType", {QStringLiteral("0. Cамостоятельно "), QStringLiteral("1. По предписанию")});
    cbCalculationSign = NewList(
        this, "cbCalculationSign", {QStringLiteral("1. Коррекция прихода"), QStringLiteral("3. Коррекция расхода")});
    cbTaxSystem = NewList(this, "cbTaxSystem",
        {QStringLiteral("Общая"), QStringLiteral("УСН доход"), QStringLiteral("УСН доход - расход"),
            QStringLiteral("ЕНВД"), QStringLiteral("ЕСН"), QStringLiteral("ПСН")});
    for (QComboBox* list : {cbCorrectionType, cbCalculationSign, cbTaxSystem})
        list->setCurrentIndex(0);
    chkAddTaxes = NewCheckBox(this, "chkAddTaxes", QStringLiteral("Передавать суммы НДС: 5%, 7%, 5/105, 7/107  "));
    edtDocNumber = NewEdit(this, "edtDocNumber", QStringLiteral("0"));
    dtpDate = new QDateEdit(QDate::currentDate(), this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpDate->setCalendarPopup(true);

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Тип коррекции:"), cbCorrectionType);
    left->addRow(QStringLiteral("Признак расчета:"), cbCalculationSign);
    left->addRow(QStringLiteral("Сист. налогообл.:"), cbTaxSystem);
    auto* right = new QFormLayout;
    // The first six sums (payment totals) go on the left and the tax sums on the right. Edits are
    // named after the Summ number, for example edtSumm17 for index 12.
    for (size_t i = 0; i < std::size(Summs); ++i) {
        edtSumm[i]
            = NewEdit(this, QStringLiteral("edtSumm%1").arg(Summs[i].summ).toLatin1().constData(), QStringLiteral("0"));
        (i < 6 ? left : right)->addRow(QString::fromUtf8(Summs[i].label), edtSumm[i]);
    }
    right->addRow(chkAddTaxes);
    // Added after the loop so the base document's number and date come below the six sums on the
    // left.
    left->addRow(QStringLiteral("Номер док-та основания:"), edtDocNumber);
    left->addRow(QStringLiteral("Дата док-та основания корр.:"), dtpDate);

    auto* buttons = new QVBoxLayout;
    auto add = [&](const char* name, const char* caption, void (TfmFNOperation2::*handler)()) {
        QPushButton* button = NewButton(this, name, QString::fromUtf8(caption));
        ConnectButton(button, handler);
        buttons->addWidget(button);
    };
    add("btnFNBeginCorrectionReceipt", "Начать форм. чека коррекции (ФФД 1.05)",
        &TfmFNOperation2::btnFNBeginCorrectionReceiptClick);
    add("btnFNBuildCorrectionReceipt2", "Сформировать чек коррекции v2 (ФФД 1.05)",
        &TfmFNOperation2::btnFNBuildCorrectionReceipt2Click);
    add("btnCorrectionReceiptWithTags", "Сформировать чек коррекции с основанием (ФФД 1.05)",
        &TfmFNOperation2::btnCorrectionReceiptWithTagsClick);
    add("btnFNBuildCorrectionReceipt", "Сформировать чек коррекции v1 (устаревш.)",
        &TfmFNOperation2::btnFNBuildCorrectionReceiptClick);

    Memo = NewReportMemo(this, "Memo");
    // The page's result memo, named after the page.
    Memo->setAccessibleName(QStringLiteral("Чек коррекции (ФФД 1.05)"));
    FReport = std::make_unique<TReportWriter>(Memo, TReportWidths{24, 33, 40});

    auto* content = new QWidget;
    auto* layout = new QGridLayout(content);
    layout->addLayout(left, 0, 0);
    layout->addLayout(right, 1, 0);
    layout->addLayout(buttons, 2, 0);
    layout->addWidget(Memo, 3, 0);
    layout->setRowStretch(3, 1);
    NewScrollBox(this, content);
}

TfmFNOperation2::~TfmFNOperation2() = default;

// Index 1 ("3. Коррекция расхода") gives 3, and any other index gives 1, matching the numbers in
// the labels.
int TfmFNOperation2::CalculationSign() const { return cbCalculationSign->currentIndex() == 1 ? 3 : 1; }

void TfmFNOperation2::AddResult()
{
    FReport->AddLine(GetRes("Номер чека"), QString::number(quint32(Driver().ReceiptNumber)));
    FReport->AddLine(GetRes("Номер ФД"), QString::number(quint32(Driver().DocumentNumber)));
    FReport->AddLine(GetRes("Фискальный признак"), QString::number(quint32(Driver().FiscalSign)));
}

void TfmFNOperation2::BuildCorrection2()
{
    // Index i is read as property Summ<Summs[i].summ>, so the name given to GetSumm matches the
    // property it fills.
    auto summ = [this](int i) { return GetSumm(edtSumm[i]->text(), QStringLiteral("Summ%1").arg(Summs[i].summ)); };
    Driver().Summ1 = summ(0);
    Driver().Summ2 = summ(1);
    Driver().Summ3 = summ(2);
    Driver().Summ4 = summ(3);
    Driver().Summ5 = summ(4);
    Driver().Summ6 = summ(5);
    Driver().Summ7 = summ(6);
    Driver().Summ8 = summ(7);
    Driver().Summ9 = summ(8);
    Driver().Summ10 = summ(9);
    Driver().Summ11 = summ(10);
    Driver().Summ12 = summ(11);
    Driver().Summ17 = summ(12);
    Driver().Summ18 = summ(13);
    Driver().Summ19 = summ(14);
    Driver().Summ20 = summ(15);
    Driver().AddTaxesEnabled = chkAddTaxes->isChecked();
    Driver().CorrectionType = cbCorrectionType->currentIndex();
    Driver().CalculationSign = CalculationSign();
    // The tax system is sent as a bit: index 0 ("Общая") gives 1, index 3 ("ЕНВД") gives 8, index
    // 5 ("ПСН") gives 32.
    Driver().TaxType = 1 << cbTaxSystem->currentIndex();
    Check(Driver().FNBuildCorrectionReceipt2());
    // Reached only when the build's result passes Check.
    AddResult();
}

void TfmFNOperation2::SendTags()
{
    // The document number is sent as a string-valued tag (TagValueStr).
    Driver().TagNumber = 1179;
    Driver().TagType = 7;
    Driver().TagValueStr = edtDocNumber->text();
    Check(Driver().FNSendTag());
    Driver().TagNumber = 1178;
    Driver().TagType = 6;
    // The date goes out as a date-time value at midnight, because the edit holds only a date.
    Driver().TagValueDateTime = QDateTime(dtpDate->date(), QTime(0, 0));
    Check(Driver().FNSendTag());
}

void TfmFNOperation2::btnFNBeginCorrectionReceiptClick()
{
    FReport->Clear();
    Check(Driver().FNBeginCorrectionReceipt());
}

void TfmFNOperation2::btnFNBuildCorrectionReceipt2Click()
{
    FReport->Clear();
    BuildCorrection2();
}

void TfmFNOperation2::btnCorrectionReceiptWithTagsClick()
{
    FReport->Clear();
    // The tags can be sent only into a receipt that has been begun and not yet built, hence this
    // order.
    Check(Driver().FNBeginCorrectionReceipt());
    SendTags();
    BuildCorrection2();
}

void TfmFNOperation2::btnFNBuildCorrectionReceiptClick()
{
    FReport->Clear();
    Driver().Summ1 = GetSumm(edtSumm[0]->text(), QStringLiteral("Summ1"));
    // v1 takes the calculation sign as CheckType and uses only the first sum; the other fields are
    // not sent.
    Driver().CheckType = CalculationSign();
    Check(Driver().FNBuildCorrectionReceipt());
    AddResult();
}

} // namespace bench
