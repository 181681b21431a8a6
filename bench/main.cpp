#include "bench/fmuMain.h"
#include "bench/frame/fmuExpayments.h"
#include "bench/pages/device/fmuExpayments2.h"
#include "bench/pages/fiscal/fmuReasonCodes.h"
#include "common/LangUtils.h"
#include "common/LogSettings.h"
#include "common/forms/StopWhenAsked.h"
#include "desktop/DesktopProgram.h"
#include "emulator/dialogs/VirtualKKTDialogs.h"
#include "emulator/frontends/VirtualKKTRegistration.h"
#include "platform/widgets/DeferredIconStyle.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QTimer>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(new platform::TDeferredIconStyle);
    // The name, which names the windows to the desktop, stays as it is in every language; the
    // title of the message boxes is the window's caption once it is made.
    QCoreApplication::setApplicationName(QStringLiteral("LumeqTst"));
    platform::SetApplicationTitle(QStringLiteral("QZ: LumeqTst"));
    SetUpDesktopProgram(BenchProgram);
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
    StopWhenAsked(mainWindow.get(), [&] { mainWindow->close(); });
    ExitWhenShown(*mainWindow, "LUMEQTST_EXIT_WHEN_SHOWN");
    int result = app.exec();

    bench::fmExPayments.Release();
    bench::fmExPayments2.Release();
    bench::fmReasonCodes.Release();
    mainWindow.reset();
    return result;
}
