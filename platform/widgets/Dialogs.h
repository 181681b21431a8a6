#pragma once
// Every message box and file, folder, font or text prompt of the programs goes through
// Dialogs::Current(), so tests can put a scripted double in its place (tests/fixtures/ScriptedDialogs.h).
// Call it from the window thread only.
//
//     if (platform::MessageBox(this, "Вы уверены ?", platform::ApplicationTitle(),
//                              QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
//         ...
//     platform::TFileDialogParams p;
//     p.Filter = "Текстовый файл (*.txt)|*.txt";
//     p.DefaultExt = "txt";
//     p.OverwritePrompt = true;
//     if (auto name = platform::Dialogs::Current().SaveFile(this, p))
//         WriteTo(*name);
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace platform {

struct TFileDialogParams {
    QString Title; // empty: the platform's own title
    QString InitialDir; // empty: the folder last used in this run, else the user's documents
    QString FileName; // initial file name
    QString Filter; // "description|pattern|description|pattern", patterns joined by ';'
    int FilterIndex = 1; // 1-based, as in Filter
    QString DefaultExt; // appended when the typed name has none; with or without the dot
    bool OverwritePrompt = false; // save: ask before replacing an existing file
};

struct TMessageParams {
    QString Text;
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton; // none: the first button
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The button the user chose; closing the box answers its Cancel, No or only button.
    virtual QMessageBox::StandardButton Message(QWidget* parent, const TMessageParams& params) = 0;
    // The chosen names; nothing when the user cancelled.
    virtual std::optional<QString> OpenFile(QWidget* parent, const TFileDialogParams& params) = 0;
    virtual std::optional<QStringList> OpenFiles(QWidget* parent, const TFileDialogParams& params) = 0;
    virtual std::optional<QString> SaveFile(QWidget* parent, const TFileDialogParams& params) = 0;
    virtual std::optional<QString> SelectFolder(QWidget* parent, const QString& title, const QString& initialDir) = 0;
    virtual std::optional<QFont> SelectFont(QWidget* parent, const QFont& initial) = 0;
    // A one-line text prompt.
    virtual std::optional<QString> InputText(
        QWidget* parent, const QString& caption, const QString& prompt, const QString& initial)
        = 0;

    // The instance in use: the one installed by SetCurrent, else the real Qt dialogs.
    static Dialogs& Current();
    // Installs dialogs for the whole process; nullptr goes back to the real ones. Returns the
    // instance that was installed before (nullptr when that was the real one).
    static Dialogs* SetCurrent(Dialogs* dialogs);
};

// The real dialogs.
class TQtDialogs : public Dialogs {
public:
    QMessageBox::StandardButton Message(QWidget* parent, const TMessageParams& params) override;
    std::optional<QString> OpenFile(QWidget* parent, const TFileDialogParams& params) override;
    std::optional<QStringList> OpenFiles(QWidget* parent, const TFileDialogParams& params) override;
    std::optional<QString> SaveFile(QWidget* parent, const TFileDialogParams& params) override;
    std::optional<QString> SelectFolder(QWidget* parent, const QString& title, const QString& initialDir) override;
    std::optional<QFont> SelectFont(QWidget* parent, const QFont& initial) override;
    std::optional<QString> InputText(
        QWidget* parent, const QString& caption, const QString& prompt, const QString& initial) override;
};

// Shorthands over Dialogs::Current().
QMessageBox::StandardButton MessageBox(QWidget* parent, const QString& text, const QString& caption,
    QMessageBox::Icon icon = QMessageBox::NoIcon, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// The application's title, which captions its message boxes: the one set, else the application's
// display name. Kept apart from the display name, which Qt would add to every window's title, and
// from the application name, which names the program's windows to the desktop and must not change
// with the language.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// A plain box captioned with the application's title.
void ShowMessage(const QString& text);
// An error's text in a box captioned with the application's title and the error icon, the way
// an exception reaches the user.
void ShowError(QWidget* parent, const QString& text);

// "Текстовый файл (*.txt)|*.txt|Все файлы|*.*" as Qt name filters: "Текстовый файл (*.txt)",
// "Все файлы (*.*)"; a description that already shows its patterns is kept as it is.
QStringList QtNameFilters(const QString& filter);

} // namespace platform
