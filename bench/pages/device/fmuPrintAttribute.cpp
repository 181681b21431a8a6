/*
 * Prints one document attribute, with its number and value taken from the controls. It can also
 * sweep every number from 0 to 255 with a one-space value. Both paths set AttributeNumber and
 * AttributeValue on the driver and then call PrintAttribute.
 */
#include "bench/pages/device/fmuPrintAttribute.h"

#include "bench/frame/PageWidgets.h"
#include "bench/pages/device/PrintPageKit.h"
#include "driver/DriverView.h"
#include "driver/members/Printing.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TPrintingMembers>(); }
} // namespace

TfmPrintAttribute::TfmPrintAttribute(QWidget* owner) : TPage(owner)
{
    setObjectName(QStringLiteral("fmPrintAttribute"));

    // The spin has no limits of its own and accepts any int; the number goes to the driver exactly
    // as entered, even though the label gives 0..255.
    seAttributeNumber = NewSpinEdit(this, "seAttributeNumber", 1, INT_MIN, INT_MAX);
    memAttribute = new QPlainTextEdit(QStringLiteral("test1"), this);
    memAttribute->setObjectName(QStringLiteral("memAttribute"));
    LimitMemo(memAttribute);
    btnPrintAttribute = NewButton(this, "btnPrintAttribute", QStringLiteral("Печать реквизита"));
    btnPrintAttributes = NewButton(this, "btnPrintAttributes", QStringLiteral("Печать реквизитов"));

    auto* inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("Номер реквизита, 0..255:"), seAttributeNumber);
    inputs->addRow(QStringLiteral("Значение реквизита:"), memAttribute);
    auto* buttons = NewButtonColumn({btnPrintAttribute, btnPrintAttributes});
    auto* grid = new QGridLayout(this);
    grid->addLayout(inputs, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);

    ConnectButton(btnPrintAttribute, &TfmPrintAttribute::btnPrintAttributeClick);
    ConnectButton(btnPrintAttributes, &TfmPrintAttribute::btnPrintAttributesClick);
}

void TfmPrintAttribute::btnPrintAttributeClick()
{
    // PrintAttribute reads the number and the value from the driver, so both are set before the
    // call.
    Driver().AttributeNumber = seAttributeNumber->value();
    Driver().AttributeValue = memAttribute->toPlainText();
    Driver().PrintAttribute();
}

void TfmPrintAttribute::btnPrintAttributesClick()
{
    // A sweep over every number: a rejected number does not stop it.
    for (int number = 0; number <= 255; ++number) {
        Driver().AttributeNumber = number;
        // The value is written again on every turn as a single space, together with the current
        // number.
        Driver().AttributeValue = QStringLiteral(" ");
        Driver().PrintAttribute();
    }
}

} // namespace bench
