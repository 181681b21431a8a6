#include "common/LangUtils.h"
#include "common/LogSettings.h"
#include "common/forms/StopWhenAsked.h"
#include "desktop/DesktopProgram.h"
#include "emulator/dialogs/VirtualKKTDialogs.h"
#include "emulator/frontends/VirtualKKTRegistration.h"
#include "wizard/fmuMain.h"
#include "wizard/fmuReasonCodes.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Mervalo"));
    SetUpDesktopProgram(WizardProgram);
    ApplyLogSettings(WizardLogKey, QStringLiteral("Mervalo"));
    // The wizard's texts and Qt's own in the same language.
    InitTranslation(QStringLiteral("Mervalo"));
    InstallQtTranslations(GetLanguage());
    // The built-in driver control, so the wizard works where no device driver is installed.
    emulator::RegisterVirtualKKT();
    emulator::RegisterVirtualKKTDialogs();
    wizard::TfmMain mainForm;
    wizard::TfmReasonCodes reasonCodes;
    mainForm.show();
    // Told to stop by the system, the wizard closes as by its user.
    StopWhenAsked(&mainForm, [&mainForm] { mainForm.close(); });
    // Saved from the event loop, so the window is not kept waiting for the disk.
    QTimer::singleShot(0, &mainForm, [] { WriteMissingLogDefaults(WizardLogKey, QStringLiteral("Mervalo")); });
    ExitWhenShown(mainForm, "MERVALO_EXIT_WHEN_SHOWN");
    return app.exec();
}
