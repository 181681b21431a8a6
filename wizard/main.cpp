#include "common/LangUtils.h"
#include "common/LogSettings.h"
#include "emulator/dialogs/VirtualKKTDialogs.h"
#include "emulator/frontends/VirtualKKTRegistration.h"
#include "wizard/fmuMain.h"
#include "wizard/fmuReasonCodes.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Mervalo"));
    ApplyLogSettings(WizardLogKey, QStringLiteral("Mervalo"));
    InstallQtTranslations(GetLanguage());
    // The built-in driver control, so the wizard works where no device driver is installed.
    emulator::RegisterVirtualKKT();
    emulator::RegisterVirtualKKTDialogs();
    wizard::TfmMain mainForm;
    wizard::TfmReasonCodes reasonCodes;
    mainForm.show();
    return app.exec();
}
