#pragma once
// Folder and computer pickers and a few window and path helpers. There is no browser of network
// computers here: a computer is picked by typing its name.
#include <QRect>
#include <QString>

class QWidget;

namespace platform {

enum class TBrowseKind { bfFolders, bfComputers };

class TBrowseFolderDlg {
public:
    explicit TBrowseFolderDlg(QWidget* parent = nullptr) : FParent(parent) {}

    TBrowseKind BrowseKind = TBrowseKind::bfFolders;
    // Folders: start at the desktop folder, else at the file-system root.
    bool DesktopRoot = true;
    QString DialogText;
    // The initial selection before Execute and the choice after a confirmed one.
    QString FolderName;

    QString DisplayName() const { return FDisplayName; }
    QString SelectedName() const { return FSelectedName; }

    // Runs the picker modally through Dialogs; true when the user confirmed a choice.
    bool Execute();

private:
    QWidget* FParent;
    QString FDisplayName;
    QString FSelectedName;
};

// Asks for a computer name with prompt, offering computerName; on confirmation stores the name
// typed (trimmed, not empty) and returns true, otherwise leaves computerName as it was.
bool BrowseComputer(QWidget* parentWindow, QString& computerName, const QString& prompt, int helpContext);

// Removes one trailing "\" unless the path is shorter than 2 characters or a drive root ("C:\").
QString RemoveBackSlash(const QString& path);
bool DirExists(const QString& path);

// Moves rect, keeping its size, into screen; the left and top edges win when it is larger.
QRect FitRectToScreen(const QRect& rect, const QRect& screen);
// The same against the screen the rectangle lies on.
void FitRectToScreen(QRect& rect);

// Where a window of size lands when centred on screen: half of the free space on each side,
// rounded toward zero; the screen's origin when the window is larger.
QPoint CenteredPosition(const QSize& size, const QRect& screen);
// Centres the window on its screen; only its position changes.
void CenterWindow(QWidget* window);
// The same within area, such as a monitor's work area.
void CenterWindow(QWidget* window, const QRect& area);

} // namespace platform
