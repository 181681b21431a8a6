#pragma once
// What the printing pages share besides the named controls of PageWidgets.h: lists,
// groups and memos built in one line each, the print-target flags several pages send, file and
// raster helpers.
#include "bench/frame/PageWidgets.h"
#include "bench/frame/untPages.h"

#include <QByteArray>
#include <QGroupBox>
#include <QImage>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace bench {

// A list kept narrow when closed, its long items shown in full when open.
QComboBox* NewCombo(QWidget* parent, const char* name, const QStringList& items, int index = 0);
QGroupBox* NewGroup(QWidget* parent, const char* name, const QString& caption);
// A memo in a fixed-pitch font.
QPlainTextEdit* NewMemo(QWidget* parent, const char* name, bool readOnly);

// The print targets: receipt, journal and slip document, and the optional further flags.
class TPrintFlags : public QGroupBox {
    Q_OBJECT
public:
    // slipCheck, carry: whether the page has "Слип-чек" and "Переносить строки".
    // columns: how many columns the check boxes take.
    TPrintFlags(QWidget* parent, bool carry, bool slipCheck, int columns = 1);

    // The receipt, journal and slip flags, "Переносить строки" when present and "Отложенная печать".
    void SendBasic() const;
    // The basic flags and "Слип-чек".
    void SendFull() const;
    QGroupBox* Box() { return this; }

    QCheckBox* chbUseReceiptRibbon = nullptr;
    QCheckBox* chbUseJournalRibbon = nullptr;
    QCheckBox* chbUseSlipDocument = nullptr;
    QCheckBox* chbCarryStrings = nullptr;
    QCheckBox* chbDelayedPrint = nullptr;
    QCheckBox* chkUseSlipCheck = nullptr;
};

// Text files of the memo pages: the filter of their dialogs, and loading and saving a memo
// through them (a file error is shown in a message box).
inline const QString TextFilesFilter = QStringLiteral("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*");
// The most a memo page loads from a text file.
constexpr qint64 MaxTextFileBytes = 1024 * 1024;
void LoadMemoFromFile(QWidget* parent, QPlainTextEdit* memo);
void SaveMemoToFile(QWidget* parent, QPlainTextEdit* memo);

// A data file chosen in a dialog that starts in the program's folder: its bytes replace data and
// the status field shows their count; a cancelled dialog, a file error or a file above maxBytes
// leaves both unchanged.
void OpenDataFile(QWidget* parent, QByteArray& data, QLineEdit* status, qint64 maxBytes);

// The most a picture file of a page may hold.
constexpr qint64 MaxPictureFileBytes = 32 * 1024 * 1024;
// The picture in the file, read whole; raises the picture error when the file is no picture or is
// cut off, and the file error when it holds more than MaxPictureFileBytes.
QImage ReadPicture(const QString& fileName);

// Keeps the memo's text to at most maxLength characters, as the user types or pastes.
void LimitMemo(QPlainTextEdit* memo, int maxLength = 4096);

// The memo's text split into lines as the user sees them; an empty memo has none.
QStringList MemoLines(const QPlainTextEdit* memo);

// Waits until strictly more than the time has passed, processing pending events meanwhile.
void Wait(int milliseconds);

// Raster data in the driver's LineData: one character per byte through the ANSI code page.
QString LineDataText(const QByteArray& bytes);

// A black line as wide as font 1 prints, ten dots high; a non-zero answer ends the handler.
void PrintMaxWidthLine();
// Ten lines of receipt feed and a full cut; a non-zero answer ends the handler.
void FeedAndCut();

} // namespace bench
