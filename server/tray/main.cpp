// The KKT server: its class factory, the registration switches, then the window behind the
// notification-area icon until "&Закрыть".
#include "common/LangUtils.h"
#include "common/LogSettings.h"
#include "common/forms/StopWhenAsked.h"
#include "desktop/DesktopProgram.h"
#include "platform/widgets/Dialogs.h"
#include "server/tray/fmuMain.h"
#include "server/untDcom.h"
#include <QApplication>

namespace {

bool HasSwitch(const QStringList& arguments, const QString& name)
{
    for (const QString& argument : arguments)
        if ((argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-')))
            && argument.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    server::TDcomFactory factory;
    QApplication app(argc, argv);
    // No display name apart: Qt would add it to the window's title, which already starts with it.
    // Message boxes take the application name as their caption.
    app.setApplicationName(QStringLiteral("Hubrik"));
    app.setQuitOnLastWindowClosed(false);
    SetUpDesktopProgram(ServerProgram);
    try {
        const QStringList arguments = app.arguments().mid(1);
        if (HasSwitch(arguments, QStringLiteral("regserver")) || HasSwitch(arguments, QStringLiteral("unregserver"))) {
            server::TDcomFactory::UpdateRegistry(
                HasSwitch(arguments, QStringLiteral("regserver")), QCoreApplication::applicationFilePath());
            return 0;
        }
        ApplyLogSettings(ServerLogKey, QStringLiteral("Hubrik"));
        WriteMissingLogDefaults(ServerLogKey, QStringLiteral("Hubrik"));
        InitTranslation(QStringLiteral("Hubrik"));
        InstallQtTranslations(GetLanguage());
        hubrik::TfmMain mainForm(arguments);
        // Told to stop by the system, the server ends as by "&Закрыть".
        StopWhenAsked(&mainForm, [&mainForm] { mainForm.close(); });
        ExitWhenShown(mainForm, "HUBRIK_EXIT_WHEN_SHOWN");
        return app.exec();
    } catch (const std::exception& e) {
        platform::MessageBox(nullptr, QString::fromUtf8(e.what()), QStringLiteral("Hubrik"), QMessageBox::Critical);
        return 1;
    }
}
