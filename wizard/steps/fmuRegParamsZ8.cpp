/*
 * Collects in customer mode what the parameters file lacks and stores it in TRegParams on Next.
 * FormShow shows the reason row only for a re-registration that keeps the fiscal storage, judged
 * from FirstTime and NewFN. Next checks the required names, the optional cashier INN and the text
 * lengths against table 18 before writing anything.
 */
#include "wizard/steps/fmuRegParamsZ8.h"

#include "wizard/PageTools.h"
#include "wizard/Z8File.h"
#include "wizard/Road.h"
#include "wizard/slip.h"
#include "common/LangUtils.h"
#include "common/ReasonCodes.h"
#include "common/forms/ReasonCodeList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace wizard {

TfmRegParamsZ8::TfmRegParamsZ8(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmRegParamsZ8"));
    setWindowTitle(GetRes("Параметры регистрации (Z8)"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 12, 24, 8);
    // Adds a captioned edit in the grid's next row, prefilled with text when one is given.
    auto addEdit = [this, grid](const QString& caption, const char* name, const QString& text = {}) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QLatin1String(name));
        AddLabelledRow(grid, caption, edit);
        return edit;
    };
    edtCashierName = addEdit(GetRes("ФИО кассира:"), "edtCashierName");
    edtCashierPosition = addEdit(GetRes("Должность кассира:"), "edtCashierPosition");
    edtCashierINN = addEdit(GetRes("ИНН кассира:"), "edtCashierINN");
    // At most 12 characters; an empty INN is allowed and is not validated.
    edtCashierINN->setMaxLength(12);
    edtFNSSite = addEdit(GetRes("Сайт ФНС:"), "edtFNSSite", TaxOfficeSite);
    edtSenderEmail = addEdit(GetRes("Адрес отправителя:"), "edtSenderEmail", Z8SenderEmail);
    cbbFFD = new QComboBox(this);
    cbbFFD->setObjectName(QStringLiteral("cbbFFD"));
    // Each label gives its own version's code.
    cbbFFD->addItem(QStringLiteral("1.0"), int(ffd10New));
    cbbFFD->addItem(QStringLiteral("1.0 beta"), int(ffd10Beta));
    cbbFFD->addItem(QStringLiteral("1.05"), int(ffd105));
    cbbFFD->addItem(QStringLiteral("1.1"), int(ffd11));
    AddLabelledRow(grid, GetRes("Версия ФФД:"), cbbFFD);
    lblReasonCode = new QLabel(GetRes("Причина перерегистрации:"), this);
    lblReasonCode->setObjectName(QStringLiteral("lblReasonCode"));
    cbbReasonCode = new QComboBox(this);
    cbbReasonCode->setObjectName(QStringLiteral("cbbReasonCode"));
    // Shown only when the fiscal storage stays: its replacement is not a reason offered.
    AddReasonCodeItems(cbbReasonCode, FirstReasonCode + 1, TReasonCaption::Name);
    lblReasonCode->setBuddy(cbbReasonCode);
    const int row = NextRow(grid);
    grid->addWidget(lblReasonCode, row, 0);
    grid->addWidget(cbbReasonCode, row, 1);
    grid->setColumnStretch(1, 1);
    // The empty row past the last one takes the spare height, which keeps the fields at the top.
    grid->setRowStretch(grid->rowCount(), 1);
}

void TfmRegParamsZ8::FormShow()
{
    const TRegParams& p = Controller().RegParams;
    // Visible only for a re-registration (not FirstTime) that keeps the storage (not NewFN).
    const bool reason = !p.FirstTime && !p.NewFN;
    lblReasonCode->setVisible(reason);
    cbbReasonCode->setVisible(reason);
}

void TfmRegParamsZ8::Next()
{
    if (edtCashierName->text().isEmpty())
        Refuse(GetRes("Введите ФИО кассира!"));
    if (edtCashierPosition->text().isEmpty())
        Refuse(GetRes("Введите должность кассира!"));
    if (!edtCashierINN->text().isEmpty() && !IsValidINN(edtCashierINN->text()))
        Refuse(GetRes("Некорректный ИНН кассира!"));
    // Position first, then name, with one space between: position "P" and name "N" give "P N",
    // which is checked against field 8 as one text.
    const QString cashier = edtCashierPosition->text() + QLatin1Char(' ') + edtCashierName->text();
    {
        TDisconnectOnExit disconnect;
        CheckTextField(cashier, 18, 1, 8, GetRes("Должность и ФИО кассира"));
        CheckTextField(edtFNSSite->text(), 18, 1, 13, GetRes("Сайт ФНС"));
        CheckTextField(edtSenderEmail->text(), 18, 1, 15, GetRes("Адрес отправителя"));
    }
    TRegParams& p = Controller().RegParams;
    p.Cashier = cashier;
    p.CashierINN = edtCashierINN->text();
    p.TaxOfficeURL = edtFNSSite->text();
    p.SenderEmail = edtSenderEmail->text();
    p.FFD = cbbFFD->currentData().toInt();
    // The chosen reason is stored even when its row is hidden.
    p.ReasonCode = ChosenReasonCode(cbbReasonCode);
    GoOn(this);
}

} // namespace wizard
