/*
 * Asks before the tax inspector's password is sent. The question is skipped when the lock is
 * checked and the model has none, or when the entered password already equals the driver's
 * password.
 */
#include "bench/pages/device/TaxOfficerShared.h"

#include "common/LangUtils.h"
#include "driver/DriverView.h"
#include "driver/members/Settings.h"
#include "platform/widgets/Dialogs.h"

namespace bench {

namespace {
auto& Driver() { return driver::DriverWith<driver::TSettingsMembers>(); }
} // namespace

bool ConfirmNI(QWidget* parent, bool checkLock)
{
    // With checkLock false the lock capability is not consulted, and only the password comparison
    // or the user decides.
    if (checkLock && !Driver().CapTaxPasswordLock())
        return true;
    if (static_cast<int>(Driver().EnteredTaxPassword) == static_cast<int>(Driver().Password))
        return true;
    const QString text = GetRes("Будет введен пароль налогового инспектора") + QStringLiteral("\r\n")
        + GetRes("В случае ошибки принтер будет заблокирован до ввода правильного пароля.") + QStringLiteral("\r\n")
        + GetRes("Продолжить?");
    // Only Yes gives true; No or closing the box gives false.
    return platform::MessageBox(
               parent, text, GetRes("Внимание!"), QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace bench
