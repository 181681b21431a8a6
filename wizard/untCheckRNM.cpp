/*
 * Validates an INN and a registration number: form and presence first, then the device's stored
 * values and serial, read while it is connected, and last a mismatch with the generated number,
 * which the user may overrule.
 */
#include "wizard/untCheckRNM.h"

#include "wizard/PageTools.h"
#include "wizard/slip.h"
#include "wizard/untController.h"

#include "common/RegistrationNumbers.h"
#include "common/Abort.h"
#include "driver/ZelvikView.h"
#include "driver/members/Status.h"
#include "common/LangUtils.h"

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TStatusMembers>(GlobalDriver()); }
} // namespace

bool CheckRNM(const QString& rnm, const QString& inn, const QString& serial)
{
    return GenerateRNM(rnm.left(10), inn, serial) == rnm;
}

void CheckINNAndRNM(QWidget* parent, const QString& inn, const QString& rnm)
{
    if (!IsValidINN(inn))
        Refuse(GetRes("Введен некорректный ИНН!"));
    if (rnm.isEmpty())
        Refuse(GetRes("Введите РНМ!"));
    const TRegParams& p = Controller().RegParams;
    auto d = Driver();
    QString serial;
    {
        // The inner block bounds this guard's scope, so it ends before the warning dialog below is
        // shown.
        TDisconnectOnExit disconnect;
        // Only a re-registration keeping the storage compares the INN and number held in row 1 of
        // table 18, fields 2 and 3, trimmed on both sides.
        if (!p.FirstTime && !p.NewFN
            && (ReadTableString(18, 1, 2).trimmed() != inn.trimmed()
                || ReadTableString(18, 1, 3).trimmed() != rnm.trimmed()))
            Refuse(GetRes("Внимание! Менять ИНН и РНМ при перерегистрации без замены ФН нельзя!"));
        CheckResult(d.ReadSerialNumber());
        serial = QString(d.SerialNumber).trimmed();
    }
    if (!CheckRNM(rnm.trimmed(), inn.trimmed(), serial)
        && !AskWarning(parent, GetRes("Введен некорректный РНМ для данной ККТ\r\nВсе равно продолжить?"),
            GetRes("Внимание!"), true))
        throw EAbort();
}

} // namespace wizard
