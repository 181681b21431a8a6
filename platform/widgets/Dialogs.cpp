#include "platform/widgets/Dialogs.h"

#include "platform/UserFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {

Dialogs* gCurrent = nullptr;
// The folder of the file or folder last chosen in this run.
QString gLastFolder;

// Never the process's working folder, which is where the program was started from: the folder
// asked for, else the one last used, else the user's documents.
QString StartFolder(const QString& initialDir)
{
    if (!initialDir.isEmpty())
        return initialDir;
    if (!gLastFolder.isEmpty())
        return gLastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

void Configure(QFileDialog& dialog, const TFileDialogParams& params)
{
    if (!params.Title.isEmpty())
        dialog.setWindowTitle(params.Title);
    dialog.setDirectory(StartFolder(params.InitialDir));
    const QStringList filters = QtNameFilters(params.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(qBound(1, params.FilterIndex, int(filters.size())) - 1));
    }
    QString ext = params.DefaultExt;
    if (ext.startsWith('.'))
        ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);
    if (!params.FileName.isEmpty())
        dialog.selectFile(params.FileName);
}

// Qt's file dialog keeps the folders visited in a settings file of its own, which it would create
// readable by all. Made private before the dialog first writes it, it stays so: Qt keeps a file's
// mode when it writes the file again.
void KeepQtDialogSettingsPrivate()
{
    const QString file = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    if (QFileInfo::exists(file))
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    else
        WriteFileAtomic(file, QByteArray());
}

std::optional<QStringList> RunFileDialog(
    QWidget* parent, const TFileDialogParams& params, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode)
{
    KeepQtDialogSettingsPrivate();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !params.OverwritePrompt);
    Configure(dialog, params);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    gLastFolder = QFileInfo(dialog.selectedFiles().front()).absolutePath();
    return dialog.selectedFiles();
}

QString gApplicationTitle;

} // namespace

QString ApplicationTitle()
{
    return gApplicationTitle.isEmpty() ? QGuiApplication::applicationDisplayName() : gApplicationTitle;
}

void SetApplicationTitle(const QString& title) { gApplicationTitle = title; }

Dialogs& Dialogs::Current()
{
    static TQtDialogs real;
    return gCurrent ? *gCurrent : real;
}

Dialogs* Dialogs::SetCurrent(Dialogs* dialogs)
{
    Dialogs* previous = gCurrent;
    gCurrent = dialogs;
    return previous;
}

QMessageBox::StandardButton TQtDialogs::Message(QWidget* parent, const TMessageParams& params)
{
    // The programs' texts end lines with "\r\n"; a label would show the "\r".
    QString text = params.Text;
    text.replace("\r\n", "\n").replace('\r', '\n');
    QMessageBox box(params.Icon, params.Caption, text, params.Buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (params.DefaultButton != QMessageBox::NoButton)
        box.setDefaultButton(params.DefaultButton);
    box.exec();
    const QMessageBox::StandardButton answer = box.standardButton(box.clickedButton());
    return answer != QMessageBox::NoButton ? answer : QMessageBox::Cancel;
}

std::optional<QString> TQtDialogs::OpenFile(QWidget* parent, const TFileDialogParams& params)
{
    const auto files = RunFileDialog(parent, params, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    return files ? std::optional<QString>(files->front()) : std::nullopt;
}

std::optional<QStringList> TQtDialogs::OpenFiles(QWidget* parent, const TFileDialogParams& params)
{
    return RunFileDialog(parent, params, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
}

std::optional<QString> TQtDialogs::SaveFile(QWidget* parent, const TFileDialogParams& params)
{
    const auto files = RunFileDialog(parent, params, QFileDialog::AcceptSave, QFileDialog::AnyFile);
    return files ? std::optional<QString>(files->front()) : std::nullopt;
}

std::optional<QString> TQtDialogs::SelectFolder(QWidget* parent, const QString& title, const QString& initialDir)
{
    const QString dir = QFileDialog::getExistingDirectory(parent, title, StartFolder(initialDir));
    if (dir.isEmpty())
        return std::nullopt;
    gLastFolder = dir;
    return dir;
}

std::optional<QFont> TQtDialogs::SelectFont(QWidget* parent, const QFont& initial)
{
    // The dialog finds a font's family and style by name, and takes its first style (often a bold
    // one) where a family calls its plain style neither "Normal" nor "Regular", or where the name
    // is a generic one: it is given the names of the font really shown.
    QFont shown = initial;
    if (initial.styleName().isEmpty()) {
        const QFontInfo info(initial);
        shown.setFamily(info.family());
        shown.setStyleName(info.styleName());
    }
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, shown, parent);
    return ok ? std::optional<QFont>(font) : std::nullopt;
}

std::optional<QString> TQtDialogs::InputText(
    QWidget* parent, const QString& caption, const QString& prompt, const QString& initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

QMessageBox::StandardButton MessageBox(QWidget* parent, const QString& text, const QString& caption,
    QMessageBox::Icon icon, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return Dialogs::Current().Message(parent, TMessageParams{text, caption, icon, buttons, defaultButton});
}

void ShowMessage(const QString& text) { MessageBox(QApplication::activeWindow(), text, ApplicationTitle()); }

void ShowError(QWidget* parent, const QString& text)
{
    MessageBox(parent, text, ApplicationTitle(), QMessageBox::Critical);
}

QStringList QtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ').trimmed();
        if (patterns.isEmpty())
            continue;
        if (description.contains('(' + patterns + ')'))
            result << description;
        else if (description.isEmpty() || description == patterns)
            result << patterns;
        else
            result << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return result;
}

} // namespace platform
