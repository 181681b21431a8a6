#include "bench/fmuMain.h"
#include "bench/frame/fmuExpayments.h"
#include "bench/pages/device/fmuExpayments2.h"
#include "bench/pages/fiscal/fmuReasonCodes.h"
#include "common/LangUtils.h"
#include "common/LogSettings.h"
#include "emulator/dialogs/VirtualKKTDialogs.h"
#include "emulator/frontends/VirtualKKTRegistration.h"
#include "platform/StopSignals.h"
#include "platform/widgets/DeferredIconStyle.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(new platform::TDeferredIconStyle);
    QCoreApplication::setApplicationName(QStringLiteral("QZ: LumeqTst"));
    ApplyLogSettings(BenchLogKey, QStringLiteral("LumeqTst"));
    InstallQtTranslations(GetLanguage());
    emulator::RegisterVirtualKKT();
    emulator::RegisterVirtualKKTDialogs();

    auto mainWindow = std::make_unique<bench::TfmMain>();
    bench::fmReasonCodes.MakeOnFirstUse();
    bench::fmExPayments2.MakeOnFirstUse();
    bench::fmExPayments.MakeOnFirstUse();

    mainWindow->show();
    // Saved from the event loop, so the window is not kept waiting for the disk.
    QTimer::singleShot(0, mainWindow.get(), [] { WriteMissingLogDefaults(BenchLogKey, QStringLiteral("LumeqTst")); });
    // Told to stop by the system, the bench closes as by "Закрыть": its inputs are saved.
    platform::OnStopSignal(mainWindow.get(), [&] { mainWindow->close(); });
    // The start-up benchmark times the start up to here, told by a line on the standard output.
    if (qEnvironmentVariableIsSet("LUMEQTST_EXIT_WHEN_SHOWN")) {
        QTimer::singleShot(0, mainWindow.get(), [&] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            mainWindow->close();
        });
    }
    int result = app.exec();

    bench::fmExPayments.Release();
    bench::fmExPayments2.Release();
    bench::fmReasonCodes.Release();
    mainWindow.reset();
    return result;
}
