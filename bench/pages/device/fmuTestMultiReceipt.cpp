/*
 * Builds the inputs of a receipt load run and drives TReceiptLoadGenerator from them. Each value
 * list has a mode list beside it, and each count has a "random" box. OnUpdatePage enables or
 * disables inputs to match those modes and boxes. A start resets FState, reads every input into
 * TTestReceiptParams and runs the generator on the GUI thread. The generator hands back its state
 * after each receipt, and UpdatePage paints it. Page events are processed between receipts.
 */
#include "bench/pages/device/fmuTestMultiReceipt.h"

#include "bench/frame/PageWidgets.h"
#include "common/LangUtils.h"
#include "common/forms/WhenShown.h"
#include "common/InputValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace bench {


namespace {

// Both ends are included. For example, Numbers(0, 15) gives the 16 items "0" to "15", so a
// department list index equals its number.
QStringList Numbers(int first, int last)
{
    QStringList items;
    for (int n = first; n <= last; ++n)
        items << QString::number(n);
    return items;
}

// Sixteen items in all, in code order. ReadParams adds 1 to the index: index 13, "14 - аванс",
// gives PaymentType 14.
QStringList PaymentTypes()
{
    QStringList items{QStringLiteral("1 - наличные"), QStringLiteral("2 - безналичные")};
    for (int n = 3; n <= 13; ++n)
        items << QStringLiteral("%1 - иной тип оплаты").arg(n);
    items << QStringLiteral("14 - аванс") << QStringLiteral("15 - кредит") << QStringLiteral("16 - встречн. предост.");
    return items;
}

} // namespace

TfmTestMultiReceipt::TfmTestMultiReceipt(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmTestMultiReceipt"));

    cbReceiptType = NewList(this, "cbReceiptType",
        {QStringLiteral("приход"), QStringLiteral("возврат прихода"), QStringLiteral("расход"),
            QStringLiteral("возврат расхода")});
    // Each value list is followed by its own mode list. OnUpdatePage pairs them by these members,
    // not by their place in the grid.
    cbReceiptTypeApplyType = NewApplyTypeList("cbReceiptTypeApplyType");
    cbDepartment = NewList(this, "cbDepartment", Numbers(0, 15));
    cbDepartmentApplyType = NewApplyTypeList("cbDepartmentApplyType");
    edtQuantity = NewEdit(this, "edtQuantity", QStringLiteral("1"));
    chbRandomQuantity = NewCheckBox(this, "chbRandomQuantity", QStringLiteral("Случайное количество"));
    edtPrice = NewEdit(this, "edtPrice", QStringLiteral("100"));
    chbRandomPrice = NewCheckBox(this, "chbRandomPrice", QStringLiteral("Случайная цена"));
    // The three counts start at 1 and cannot go below it.
    seOperationCount = NewSpinEdit(this, "seOperationCount", 1, 1, INT_MAX);
    chbRandomOperationCount
        = NewCheckBox(this, "chbRandomOperationCount", QStringLiteral("Случайное количество операций"));
    seReceiptCount = NewSpinEdit(this, "seReceiptCount", 1, 1, INT_MAX);
    chbRandomReceiptCount = NewCheckBox(this, "chbRandomReceiptCount", QStringLiteral("Случайное количество чеков"));
    chbCloseDay = NewCheckBox(this, "chbCloseDay", QStringLiteral("Закрывать смену"));
    seDayCount = NewSpinEdit(this, "seDayCount", 1, 1, INT_MAX);
    chbUnlimitedDayCount = NewCheckBox(this, "chbUnlimitedDayCount", QStringLiteral("Бесконечное количество смен"));
    cbPaymentType = NewList(this, "cbPaymentType", PaymentTypes());
    cbPaymentApplyType = NewApplyTypeList("cbPaymentApplyType");
    cbSNO = NewList(this, "cbSNO",
        {QStringLiteral("ОСН"), QStringLiteral("УСН доход"), QStringLiteral("УСН доход - расход"),
            QStringLiteral("ЕНВД"), QStringLiteral("ЕСХН"), QStringLiteral("Патент")});
    cbSNOApplyType = NewApplyTypeList("cbSNOApplyType");
    edtPositionName = NewEdit(this, "edtPositionName", GetRes("Товар"), 128);
    chbPositionAddNumber = NewCheckBox(this, "chbPositionAddNumber", QStringLiteral("Добавить номер"), true);
    cbTax = NewList(this, "cbTax",
        {QStringLiteral("НДС 20%"), QStringLiteral("НДС 10%"), QStringLiteral("НДС 0%"), QStringLiteral("БЕЗ НДС"),
            QStringLiteral("НДС 20/120"), QStringLiteral("НДС 10/110")});
    cbTaxApplyType = NewApplyTypeList("cbTaxApplyType");
    cbItemType = NewList(this, "cbItemType",
        {QStringLiteral("1. Предоплата 100%"), QStringLiteral("2. Частичная предоплата"), QStringLiteral("3. Аванс"),
            QStringLiteral("4. Полный расчет"), QStringLiteral("5. Частичный расчет и кредит"),
            QStringLiteral("6. Передача в кредит"), QStringLiteral("7. Оплата кредита")});
    cbItemTypeApplyType = NewApplyTypeList("cbItemTypeApplyType");
    cbItemSign = NewList(this, "cbItemSign");
    cbItemSignApplyType = NewApplyTypeList("cbItemSignApplyType");
    chbRequestDocumentStatus
        = NewCheckBox(this, "chbRequestDocumentStatus", QStringLiteral("Запрашивать док. и статус обмена"));
    edtTimeElapsed = NewOutput(this, "edtTimeElapsed");
    edtReceiptCount = NewOutput(this, "edtReceiptCount");
    edtDayCount = NewOutput(this, "edtDayCount");
    btnStart = NewButton(this, "btnStart", QStringLiteral("Начать"));
    btnStop = NewButton(this, "btnStop", QStringLiteral("Прервать"));

    // The lists may be narrower than their longest item: the drop-down shows it in full.
    for (QComboBox* list : findChildren<QComboBox*>()) {
        // Runs over every list built so far. cbItemSign is still empty here, which is fine,
        // because only the width policy is set in this pass.
        list->setMinimumContentsLength(14);
        SetNarrowComboPolicy(list);
    }

    // The inputs scroll above the run's status and buttons: beside them they would not fit the
    // window's width.
    auto* inputsPanel = new QWidget(this);
    auto* inputs = new QGridLayout(inputsPanel);
    inputs->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // A mode list has no label in sight: it is named after its row. A list's name is its current
    // item where screen readers take the name from the label related to it, so a label stands
    // for the row there too, out of sight.
    auto addRow = [&](const QString& label, QWidget* value, QWidget* mode) {
        inputs->addWidget(NewBuddyLabel(inputsPanel, label, value), row, 0);
        inputs->addWidget(value, row, 1);
        if (qobject_cast<QComboBox*>(mode)) {
            mode->setAccessibleName(label);
            NewBuddyLabel(inputsPanel, label, mode)->hide();
        }
        if (mode)
            inputs->addWidget(mode, row, 2);
        ++row;
    };
    addRow(QStringLiteral("Тип чека:"), cbReceiptType, cbReceiptTypeApplyType);
    addRow(QStringLiteral("Отдел:"), cbDepartment, cbDepartmentApplyType);
    addRow(QStringLiteral("Количество:"), edtQuantity, chbRandomQuantity);
    addRow(QStringLiteral("Цена:"), edtPrice, chbRandomPrice);
    addRow(QStringLiteral("Операций в чеке:"), seOperationCount, chbRandomOperationCount);
    addRow(QStringLiteral("Количество чеков:"), seReceiptCount, chbRandomReceiptCount);
    addRow(QStringLiteral("Количество смен:"), seDayCount, chbCloseDay);
    // The unlimited box takes the mode column of a row of its own, under the shift count it
    // overrides.
    inputs->addWidget(chbUnlimitedDayCount, row++, 2);
    addRow(QStringLiteral("Тип оплаты:"), cbPaymentType, cbPaymentApplyType);
    addRow(QStringLiteral("СНО:"), cbSNO, cbSNOApplyType);
    addRow(QStringLiteral("НДС:"), cbTax, cbTaxApplyType);
    addRow(QStringLiteral("Способ. расч.:"), cbItemType, cbItemTypeApplyType);
    addRow(QStringLiteral("Предм. расч.:"), cbItemSign, cbItemSignApplyType);
    addRow(QStringLiteral("Наименов. позиции:"), edtPositionName, chbPositionAddNumber);
    inputs->addWidget(chbRequestDocumentStatus, row++, 1, 1, 2);
    inputs->setColumnStretch(1, 1);
    // The empty row under the last input takes the extra height, so the rows stay packed at the
    // top of the scroll area.
    inputs->setRowStretch(row, 1);

    auto* status = new QGroupBox(this);
    auto* statusLayout = new QGridLayout(status);
    statusLayout->addWidget(NewBuddyLabel(status, QStringLiteral("Прошло:"), edtTimeElapsed), 0, 0);
    statusLayout->addWidget(edtTimeElapsed, 0, 1);
    statusLayout->addWidget(NewBuddyLabel(status, QStringLiteral("Количество чеков:"), edtReceiptCount), 1, 0);
    statusLayout->addWidget(edtReceiptCount, 1, 1);
    statusLayout->addWidget(NewBuddyLabel(status, QStringLiteral("Количество смен:"), edtDayCount), 2, 0);
    statusLayout->addWidget(edtDayCount, 2, 1);

    auto* buttons = NewButtonColumn({btnStart, btnStop});
    auto* run = new QHBoxLayout;
    run->addWidget(status, 1);
    run->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    // The scroll area gets the stretch, and the status and buttons keep their natural height below
    // it.
    layout->addWidget(new TInputsScrollArea(this, inputsPanel), 1);
    layout->addLayout(run);

    // FormCreate
    for (const TItemSign& sign : ItemSignCodes())
        cbItemSign->addItem(QString::fromUtf8(sign.Text), sign.Code);
    cbItemSign->setCurrentIndex(0);

    // Drop-down widths are set only after cbItemSign is filled, so its widest sign text counts.
    for (QComboBox* list : findChildren<QComboBox*>())
        SetComboDropDownWidth(list);
    for (QLineEdit* output : {edtTimeElapsed, edtReceiptCount, edtDayCount})
        output->setMinimumWidth(output->fontMetrics().horizontalAdvance(QStringLiteral("00 д. 00:00:00")) + 12);
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, &TfmTestMultiReceipt::OnUpdatePage);
    ConnectButton(btnStart, &TfmTestMultiReceipt::btnStartClick);
    ConnectStopButton(btnStop);
    // Sets the enabled states once, since none of the connected signals has fired yet.
    OnUpdatePage();
}

QComboBox* TfmTestMultiReceipt::NewApplyTypeList(const char* name)
{
    QComboBox* list = NewList(this, name,
        {QStringLiteral("Точное значение"), QStringLiteral("Случайное значение"), QStringLiteral("Перебирать до")});
    // The connection is made after NewList returns, so no signal raised while the list is built
    // reaches OnUpdatePage, which reads widgets that may not exist yet.
    connect(list, &QComboBox::currentIndexChanged, this, &TfmTestMultiReceipt::OnUpdatePage);
    return list;
}

void TfmTestMultiReceipt::FormShow() { OnUpdatePage(); }

void TfmTestMultiReceipt::OnUpdatePage()
{
    // Only lists that have a mode list appear here. The quantity, price and count inputs follow
    // their check boxes below.
    const std::pair<QComboBox*, QComboBox*> lists[] = {
        {cbReceiptType, cbReceiptTypeApplyType},
        {cbDepartment, cbDepartmentApplyType},
        {cbTax, cbTaxApplyType},
        {cbSNO, cbSNOApplyType},
        {cbPaymentType, cbPaymentApplyType},
        {cbItemType, cbItemTypeApplyType},
        {cbItemSign, cbItemSignApplyType},
    };
    for (const auto& [list, applyType] : lists)
        list->setEnabled(applyType->currentIndex() != atRandom);
    edtQuantity->setEnabled(!chbRandomQuantity->isChecked());
    edtPrice->setEnabled(!chbRandomPrice->isChecked());
    seOperationCount->setEnabled(!chbRandomOperationCount->isChecked());
    seReceiptCount->setEnabled(!chbRandomReceiptCount->isChecked());
    // The shift count matters only when shifts are closed and their number is limited. Both boxes
    // are connected, so either one reenables it.
    seDayCount->setEnabled(chbCloseDay->isChecked() && !chbUnlimitedDayCount->isChecked());
    chbUnlimitedDayCount->setEnabled(chbCloseDay->isChecked());
}

TTestReceiptParams TfmTestMultiReceipt::ReadParams() const
{
    TTestReceiptParams params;
    // Lists whose codes start at 1 add 1 to the index. The department keeps its index, because its
    // list starts at "0".
    params.ReceiptType = cbReceiptType->currentIndex() + 1;
    params.ReceiptTypeApplyType = cbReceiptTypeApplyType->currentIndex();
    params.Department = cbDepartment->currentIndex();
    params.DepartmentApplyType = cbDepartmentApplyType->currentIndex();
    // Reads quantity and price before the check boxes, so a text that does not convert raises even
    // when the random box would ignore it.
    params.Quantity = GetQuantity(edtQuantity->text(), GetRes("Количество"));
    params.RandomQuantity = chbRandomQuantity->isChecked();
    params.Price = GetSumm(edtPrice->text(), GetRes("Цена"));
    params.RandomPrice = chbRandomPrice->isChecked();
    params.OperationCount = seOperationCount->value();
    params.RandomOperationCount = chbRandomOperationCount->isChecked();
    params.ReceiptCount = seReceiptCount->value();
    params.RandomReceiptCount = chbRandomReceiptCount->isChecked();
    params.CloseDay = chbCloseDay->isChecked();
    params.DayCount = seDayCount->value();
    params.UnlimitedDayCount = chbUnlimitedDayCount->isChecked();
    params.PaymentApplyType = cbPaymentApplyType->currentIndex();
    params.PaymentType = cbPaymentType->currentIndex() + 1;
    // An index of -1, a list with no current item, is taken as the first system.
    params.SNOIndex = std::max(cbSNO->currentIndex(), 0);
    params.SNO = SetSNO(params.SNOIndex + 1);
    params.SNOApplyType = cbSNOApplyType->currentIndex();
    params.PositionName = edtPositionName->text();
    params.PositionAddNumber = chbPositionAddNumber->isChecked();
    params.Tax = cbTax->currentIndex() + 1;
    params.TaxApplyType = cbTaxApplyType->currentIndex();
    params.ItemType = cbItemType->currentIndex() + 1;
    params.ItemSign = cbItemSign->currentData().toInt();
    params.ItemTypeApplyType = cbItemTypeApplyType->currentIndex();
    params.ItemSignApplyType = cbItemSignApplyType->currentIndex();
    params.RequestDocumentStatus = chbRequestDocumentStatus->isChecked();
    return params;
}

void TfmTestMultiReceipt::UpdatePage()
{
    // A field is set only when its text changes: a text set again is painted again, and the time
    // and the shifts change far less often than the receipts.
    const auto show = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    // Before the generator has started, StartTime is invalid and the time field keeps its text.
    if (FState.StartTime.isValid())
        show(edtTimeElapsed, ElapsedText(FState.StartTime.msecsTo(QDateTime::currentDateTime())));
    show(edtDayCount, QString::number(FState.DayCount));
    show(edtReceiptCount, QString::number(FState.RecCount));
    // Lets pending events run between receipts, so the page repaints and its buttons answer during
    // a run on this thread.
    QCoreApplication::processEvents();
}

void TfmTestMultiReceipt::btnStartClick()
{
    // The counters are reset before ReadParams. If ReadParams raises, keep is never built, and the
    // page is not repainted with the reset state.
    FState = TReceiptTestState{};
    // The seed is the current time in milliseconds cut to 32 bits, so each start draws a different
    // sequence.
    TReceiptLoadGenerator generator(ReadParams(), static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    // The counters stay as the run left them, also when it stops on a failing call.
    struct TKeepState {
        TfmTestMultiReceipt* page;
        const TReceiptLoadGenerator& generator;
        ~TKeepState()
        {
            page->FState = generator.State();
            page->UpdatePage();
        }
    } keep{this, generator};
    generator.Stopped = [this] { return Stopped(); };
    // Copies the state after each receipt, so the counters follow the run and not only its end.
    generator.OnReceipt = [this, &generator] {
        FState = generator.State();
        UpdatePage();
    };
    generator.Run();
}

} // namespace bench
