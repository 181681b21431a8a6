/*
 * Qt forms of dialog and window helpers. TBrowseFolderDlg asks for a computer name as text, or for
 * a folder, through the current Dialogs, and BrowseComputer wraps the computer case. The other
 * functions fit or center rectangles on the screen that holds them, or on the primary screen.
 */
#include "platform/widgets/CompName.h"

#include "platform/widgets/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

namespace platform {

namespace {

QRect ScreenOf(const QPoint& point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    // A point outside every screen uses the primary screen; with no screen at all, the result is
    // an empty rect.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace

bool TBrowseFolderDlg::Execute()
{
    if (BrowseKind == TBrowseKind::bfComputers) {
        const auto typed
            = Dialogs::Current().InputText(FParent, ApplicationTitle(), DialogText, FolderName);
        // Cancel and blank input both return false and leave the fields as they were.
        if (!typed || typed->trimmed().isEmpty())
            return false;
        FolderName = typed->trimmed();
        FDisplayName = FolderName;
        FSelectedName = FolderName;
        return true;
    }
    QString start = FolderName;
    // A missing start folder is replaced by the desktop when DesktopRoot is set, and otherwise by
    // the file system root.
    if (!DirExists(start))
        start = DesktopRoot ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) : QDir::rootPath();
    const auto chosen = Dialogs::Current().SelectFolder(FParent, DialogText, start);
    if (!chosen || chosen->isEmpty())
        return false;
    FolderName = QDir::cleanPath(*chosen);
    FSelectedName = FolderName;
    const QString name = QFileInfo(FolderName).fileName();
    // For a root such as "/", fileName is empty, so the whole path is shown.
    FDisplayName = name.isEmpty() ? FolderName : name;
    return true;
}

bool BrowseComputer(QWidget* parentWindow, QString& computerName, const QString& prompt, int helpContext)
{
    Q_UNUSED(helpContext); // the help button has no action
    TBrowseFolderDlg dialog(parentWindow);
    dialog.BrowseKind = TBrowseKind::bfComputers;
    dialog.DialogText = prompt;
    dialog.FolderName = computerName;
    if (!dialog.Execute())
        return false;
    computerName = dialog.DisplayName();
    return true;
}

QString RemoveBackSlash(const QString& path)
{
    // Works on backslash paths. A drive root such as "C:\" keeps its backslash, as does a lone
    // "\"; "C:\a\" becomes "C:\a".
    const bool driveRoot = path.size() == 3 && path[0].isLetter() && path[1] == ':' && path[2] == '\\';
    if (path.size() < 2 || driveRoot || !path.endsWith('\\'))
        return path;
    return path.chopped(1);
}

bool DirExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QRect FitRectToScreen(const QRect& rect, const QRect& screen)
{
    QRect r = rect;
    // Moves but never resizes. Right and bottom come first, then left and top, so a rect larger
    // than the screen ends with its top-left at the screen's.
    if (r.right() > screen.right())
        r.moveRight(screen.right());
    if (r.bottom() > screen.bottom())
        r.moveBottom(screen.bottom());
    if (r.left() < screen.left())
        r.moveLeft(screen.left());
    if (r.top() < screen.top())
        r.moveTop(screen.top());
    return r;
}

void FitRectToScreen(QRect& rect) { rect = FitRectToScreen(rect, ScreenOf(rect.center())); }

QPoint CenteredPosition(const QSize& size, const QRect& screen)
{
    // A side larger than the screen starts at the screen's edge rather than going negative. For
    // example, width 800 on a 1920-wide screen gives x 560.
    const int x = size.width() > screen.width() ? 0 : (screen.width() - size.width()) / 2;
    const int y = size.height() > screen.height() ? 0 : (screen.height() - size.height()) / 2;
    return screen.topLeft() + QPoint(x, y);
}

void CenterWindow(QWidget* window)
{
    // Uses the window's own screen, or else the screen under its center.
    CenterWindow(window, window->screen() ? window->screen()->geometry() : ScreenOf(window->geometry().center()));
}

void CenterWindow(QWidget* window, const QRect& area)
{
    // frameGeometry includes the window frame, so the decorated window is what gets centered.
    window->move(CenteredPosition(window->frameGeometry().size(), area));
}

} // namespace platform
