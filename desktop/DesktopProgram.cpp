/*
 * Gives a window program its window icon and desktop file name. When a chosen environment variable
 * is set, it also adds a one-shot report that prints the main window's state and closes it once
 * the event loop runs.
 */
#include "desktop/DesktopProgram.h"

#include "common/LangUtils.h"
#include "desktop/PictureFilesIcon.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>

QIcon ProgramIcon(const QString& program)
{
    // The icon's PNG files sit in the resource folder named after the program, one file for each
    // side listed by KKT_ICON_SIZES.
    return PictureFilesIcon(QStringLiteral(":/icons/") + program, {KKT_ICON_SIZES});
}

void SetUpDesktopProgram(const QString& program)
{
    QGuiApplication::setWindowIcon(ProgramIcon(program));
    QGuiApplication::setDesktopFileName(program);
}

void ExitWhenShown(QWidget& mainWindow, const char* variable)
{
    if (!qEnvironmentVariableIsSet(variable))
        return;
    // A zero-time single shot fires only once the event loop runs, after the window is shown; with
    // the window as context, it does not fire if the window is destroyed first.
    QTimer::singleShot(0, &mainWindow, [&mainWindow] {
        QStringList buttons;
        // Only buttons visible at that moment are listed, in findChildren order.
        for (const QPushButton* button : mainWindow.findChildren<QPushButton*>())
            if (button->isVisible())
                buttons << button->text();
        const QString line = QStringLiteral("shown\t%1\t%2\t%3\n")
                                 .arg(mainWindow.windowTitle(), TranslationFolder(), buttons.join(QLatin1Char('|')));
        std::fputs(line.toUtf8().constData(), stdout);
        // The line is flushed before the window closes, so it is out even if the process ends
        // right after.
        std::fflush(stdout);
        mainWindow.close();
    });
}
