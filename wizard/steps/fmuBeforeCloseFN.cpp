/*
 * A wizard page that asks for the name and position of the cashier who closes the storage's
 * archive. Next checks the text, writes it to the device table and sets the request that the close
 * page consumes when it is shown.
 */
#include "wizard/steps/fmuBeforeCloseFN.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"
#include "common/LangUtils.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace wizard {

TfmBeforeCloseFN::TfmBeforeCloseFN(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmBeforeCloseFN"));
    setWindowTitle(GetRes("Закрытие архива ФН"));
    edtCashier = new QLineEdit(this);
    edtCashier->setObjectName(QStringLiteral("edtCashier"));
    // The edit's own limit. CheckTextField then checks the text against the device field.
    edtCashier->setMaxLength(64);
    auto* label = new QLabel(GetRes("Имя и должность кассира:"), this);
    label->setBuddy(edtCashier);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(
        new QLabel(GetRes("Введите имя и должность кассира и нажмите \"Далее\", \r\nчтобы закрыть архив ФН"), this), 0,
        0, 1, 3);
    layout->addWidget(label, 1, 0);
    layout->addWidget(edtCashier, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
}

void TfmBeforeCloseFN::Next()
{
    // An empty field is turned down with a prompt for the name.
    if (edtCashier->text().isEmpty())
        Refuse(GetRes("Введите имя и должность кассира"));
    {
        // The guard's scope ends before the request is set and the road goes on.
        TDisconnectOnExit disconnect;
        // The same three numbers are used for both the check and the write, and they must stay
        // matched.
        CheckTextField(edtCashier->text(), 2, 30, 2, GetRes("Имя и должность кассира"));
        WriteTableString(2, 30, 2, edtCashier->text());
    }
    // The archive is closed once, on this step, not on every show of the close page.
    Controller().StepNotes.CloseArchive = true;
    GoOn(this);
}

} // namespace wizard
