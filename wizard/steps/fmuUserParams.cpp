/*
 * A page for the registration requisites. FormShow fills the edits from the controller's
 * RegParams; the first four fall back to row 1 of device table 18 when RegParams has no value.
 * Next validates the entries, checks each against its table field, stores them in RegParams and
 * moves on. The cashier's taxpayer number is neither filled on showing nor checked against the
 * table.
 */
#include "wizard/steps/fmuUserParams.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"
#include "wizard/slip.h"
#include "common/LangUtils.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace wizard {

namespace {

// Each call adds a label and an edit on a new row below the last, so the fields appear in call
// order. A maxLength of 0 or less leaves the edit's default limit.
QLineEdit* AddField(QGridLayout* grid, const QString& caption, const char* name, int maxLength, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(edit);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// An empty parameter is read from row 1 of table 18 at the given field, so a value from an earlier
// visit takes precedence over the device.
QString ParamOrTable(const QString& param, int field)
{
    return !param.isEmpty() ? param : ReadTableString(18, 1, field);
}

} // namespace

TfmUserParams::TfmUserParams(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmUserParams"));
    setWindowTitle(GetRes("Настройки места установки ККТ"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 16, 24, 16);
    edtUser = AddField(grid, GetRes("Наименование организации:"), "edtUser", 0, this);
    edtOperator = AddField(grid, GetRes("Имя оператора:"), "edtOperator", 0, this);
    edtAddress = AddField(grid, GetRes("Адрес расчетов:"), "edtAddress", 0, this);
    edtPaymentPlace = AddField(grid, GetRes("Место расчетов:"), "edtPaymentPlace", 256, this);
    edtSenderEmail = AddField(grid, GetRes("E-mail отправителя:"), "edtSenderEmail", 64, this);
    edtCashierINN = AddField(grid, GetRes("ИНН кассира*:"), "edtCashierINN", 64, this);
    auto* note
        = new QLabel(GetRes("* Если нет необходимости передавать ИНН кассира, поле можно оставить пустым"), this);
    note->setWordWrap(true);
    grid->addWidget(note, grid->rowCount(), 0, 1, 2);
    grid->setRowStretch(grid->rowCount(), 1);
}

void TfmUserParams::FormShow()
{
    TDisconnectOnExit disconnect;
    const TRegParams& p = Controller().RegParams;
    edtUser->setText(ParamOrTable(p.User, 7));
    edtOperator->setText(ParamOrTable(p.Cashier, 8));
    edtAddress->setText(ParamOrTable(p.Address, 9));
    edtPaymentPlace->setText(!p.PayPlace.isEmpty() ? p.PayPlace : ReadTableStringDef(18, 1, 14));
    // The e-mail comes only from RegParams, never from the table.
    edtSenderEmail->setText(p.SenderEmail);
}

void TfmUserParams::Next()
{
    TRegParams& p = Controller().RegParams;
    // When both address and place are empty, neither is required and the place warning is skipped.
    const bool noPlace = edtAddress->text().isEmpty() && edtPaymentPlace->text().isEmpty();
    RequireValue(edtUser->text(), GetRes("Наименование организации"));
    RequireValue(edtOperator->text(), GetRes("Имя оператора"));
    if (!noPlace)
        RequireValue(edtAddress->text(), GetRes("Адрес организации"));
    // The place warning and the e-mail check apply only to FFD versions above ffd10New.
    if (p.FFD > ffd10New) {
        // Declining the warning refuses by requiring an empty value under the place's field name.
        if (!noPlace && edtPaymentPlace->text().isEmpty()
            && !AskWarning(this, GetRes("Не введено место расчета\r\nПродолжить?\r\n"), GetRes("Внимание"), false))
            RequireValue({}, GetRes("Место расчетов"));
        CheckSenderEmail(edtSenderEmail->text());
    }
    if (!edtCashierINN->text().isEmpty() && !IsValidINN(edtCashierINN->text()))
        Refuse(GetRes("Введен невалидный \"ИНН кассира\" !"));
    {
        // The table checks share one TDisconnectOnExit scoped to this block, which closes before
        // RegParams is changed.
        TDisconnectOnExit disconnect;
        CheckTextField(edtUser->text(), 18, 1, 7, GetRes("Наименование организации"));
        CheckTextField(edtOperator->text(), 18, 1, 8, GetRes("Имя оператора"));
        CheckTextField(edtAddress->text(), 18, 1, 9, GetRes("Адрес расчетов"));
        CheckTextField(edtPaymentPlace->text(), 18, 1, 14, GetRes("Место расчетов"));
        CheckTextField(edtSenderEmail->text(), 18, 1, 15, GetRes("E-mail отправителя"));
    }
    p.User = edtUser->text();
    p.Cashier = edtOperator->text();
    p.Address = edtAddress->text();
    p.PayPlace = edtPaymentPlace->text();
    p.SenderEmail = edtSenderEmail->text();
    p.CashierINN = edtCashierINN->text();
    GoOn(this);
}

} // namespace wizard
