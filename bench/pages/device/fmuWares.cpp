/*
 * Edits one record of the device's ware base by its code and lists that ware's cash registers.
 * Each handler copies the page's inputs into the driver's properties and calls one driver method.
 * The read calls copy results back only when the method returns 0. Every handler sets WareCode
 * from its spin box first, since each driver call here works on the ware with that code.
 */
#include "bench/pages/device/fmuWares.h"

#include "bench/frame/PageWidgets.h"
#include "common/LangUtils.h"
#include "common/InputValues.h"
#include "driver/DriverView.h"
#include "driver/members/Printing.h"
#include "driver/members/Receipts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bench {

namespace {
// The driver view with the receipt and printing members; each handler sets its properties through
// this before calling the method that uses them.
auto& Driver() { return driver::DriverWith<driver::TReceiptsMembers, driver::TPrintingMembers>(); }
} // namespace

TfmWares::TfmWares(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmWares"));

    edtWareCode = NewSpinEdit(this, "edtWareCode");
    edtDepartment = NewSpinEdit(this, "edtDepartment");
    edtPrice = NewEdit(this, "edtPrice", QStringLiteral("0"), 100);
    edtStringForPrinting = NewEdit(this, "edtStringForPrinting", QString());
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Код товара:"), edtWareCode);
    form->addRow(QStringLiteral("Отдел:"), edtDepartment);
    form->addRow(QStringLiteral("Цена:"), edtPrice);
    form->addRow(QStringLiteral("Текст:"), edtStringForPrinting);
    // Combo index 0 is no tax and 1 to 4 are the groups, so the index goes to Tax1..Tax4 as it
    // stands and comes back from them the same way in btnReadWareClick.
    for (int i = 0; i < 4; ++i) {
        cbTax[i] = new QComboBox(this);
        cbTax[i]->setObjectName(QStringLiteral("cbTax%1").arg(i + 1));
        cbTax[i]->addItems({QStringLiteral("нет"), QStringLiteral("1 группа"), QStringLiteral("2 группа"),
            QStringLiteral("3 группа"), QStringLiteral("4 группа")});
        form->addRow(QStringLiteral("Налог %1:").arg(i + 1), cbTax[i]);
    }
    auto* btnReadWare = NewButton(this, "btnReadWare", QStringLiteral("Считать товар из базы товаров"));
    auto* btnUpdateWare = NewButton(this, "btnUpdateWare", QStringLiteral("Обновить товар в базе товаров"));
    auto* btnRemoveWare = NewButton(this, "btnRemoveWare", QStringLiteral("Удалить товар"));
    auto* btnGetWareBaseCashRegs = NewButton(this, "btnGetWareBaseCashRegs", QStringLiteral("Прочитать регистры"));
    auto* buttons = NewButtonColumn({btnReadWare, btnUpdateWare, btnRemoveWare, btnGetWareBaseCashRegs});
    // Made after the buttons, as it is shown below them: Tab reaches it last.
    memOut = new QPlainTextEdit(this);
    memOut->setObjectName(QStringLiteral("memOut"));
    memOut->setReadOnly(true);
    // The page's one memo, named after the page.
    memOut->setAccessibleName(QStringLiteral("Товары"));

    auto* grid = new QGridLayout(this);
    grid->addLayout(form, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(memOut, 1, 0, 1, 2);
    grid->setRowStretch(1, 1);

    ConnectButton(btnReadWare, &TfmWares::btnReadWareClick);
    ConnectButton(btnUpdateWare, &TfmWares::btnUpdateWareClick);
    ConnectButton(btnRemoveWare, &TfmWares::btnRemoveWareClick);
    ConnectButton(btnGetWareBaseCashRegs, &TfmWares::btnGetWareBaseCashRegsClick);
}

void TfmWares::btnReadWareClick()
{
    Driver().WareCode = edtWareCode->value();
    // On a non-zero result, the fields keep what they showed before.
    if (Driver().ReadWare() != 0)
        return;
    edtDepartment->setValue(Driver().Department);
    edtPrice->setText(Driver().AmountToStr(Driver().Price));
    edtStringForPrinting->setText(Driver().StringForPrinting);
    // The four tax properties in order, so combo i shows Tax(i+1).
    const int taxes[4] = {Driver().Tax1, Driver().Tax2, Driver().Tax3, Driver().Tax4};
    for (int i = 0; i < 4; ++i)
        cbTax[i]->setCurrentIndex(taxes[i]);
}

void TfmWares::btnUpdateWareClick()
{
    // The price text is turned into an integer amount before any driver property is set.
    const qint64 price = GetSumm(edtPrice->text(), QStringLiteral("Price"));
    Driver().WareCode = edtWareCode->value();
    Driver().Department = edtDepartment->value();
    Driver().Price = price;
    Driver().StringForPrinting = edtStringForPrinting->text();
    Driver().Tax1 = cbTax[0]->currentIndex();
    Driver().Tax2 = cbTax[1]->currentIndex();
    Driver().Tax3 = cbTax[2]->currentIndex();
    Driver().Tax4 = cbTax[3]->currentIndex();
    // The whole record is sent: the department, text and all four tax groups go along with the
    // price, so they must hold the wanted values too.
    Driver().UpdateWare();
}

void TfmWares::btnRemoveWareClick()
{
    Driver().WareCode = edtWareCode->value();
    Driver().RemoveWare();
}

void TfmWares::btnGetWareBaseCashRegsClick()
{
    // The memo is cleared before the request, so a failed request leaves it empty rather than
    // showing another ware's registers.
    memOut->clear();
    Driver().WareCode = edtWareCode->value();
    if (Driver().GetWareBaseCashRegs() != 0)
        return;
    memOut->appendPlainText(QStringLiteral("%1: %2")
                                .arg(GetRes("Запрос денежных регистров по коду товара"))
                                .arg(static_cast<int>(Driver().WareCode)));
    memOut->appendPlainText(QString());
    // Label and value pairs are read once, right after the call; each label goes through GetRes
    // when printed, and CurrToStr formats the amounts.
    const struct {
        const char* label;
        qint64 value;
    } registers[] = {
        {"Регистр продаж по данному товару в чеке", Driver().RegSaleRec},
        {"Регистр покупок по данному товару в чеке", Driver().RegBuyRec},
        {"Регистр возврата продаж по данному товару в чеке", Driver().RegSaleReturnRec},
        {"Регистр возврата покупок по данному товару в чеке", Driver().RegBuyReturnRec},
        {"Регистр продаж по данному товару за смену", Driver().RegSaleSession},
        {"Регистр покупок по данному товару за смену", Driver().RegBuySession},
        {"Регистр возврата продаж по данному товару за смену", Driver().RegSaleReturnSession},
        {"Регистр возврата покупок по данному товару за смену", Driver().RegBuyReturnSession},
    };
    for (const auto& reg : registers)
        memOut->appendPlainText(QStringLiteral("%1: %2").arg(GetRes(reg.label)).arg(CurrToStr(reg.value)));
}

} // namespace bench
