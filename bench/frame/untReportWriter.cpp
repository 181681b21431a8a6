/*
 * Builds the fixed-pitch report memo and appends report lines to it. NewReportMemo makes a
 * TReportMemo that hands its font to the document only at its first paint. TReportWriter formats
 * label-value lines, separators and headings, all through AddRawLine, the one method that touches
 * the document and counts lines.
 */
#include "bench/frame/untReportWriter.h"

#include "common/ValueTexts.h"
#include "platform/widgets/FixedFont.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace bench {

namespace {

// The memo's font is its own from the start (font() gives it), but its document takes it when the
// memo is first painted: laying the document out in it loads the font, which can wait until the
// window shows.
class TReportMemo : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void changeEvent(QEvent* event) override
    {
        // Before the first paint the change goes to QAbstractScrollArea, skipping QPlainTextEdit's
        // handling that would pass the font to the document now.
        if (event->type() == QEvent::FontChange && !FPainted)
            QAbstractScrollArea::changeEvent(event);
        else
            QPlainTextEdit::changeEvent(event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        if (!FPainted) {
            FPainted = true;
            // The document takes the font once; later font changes go through QPlainTextEdit as
            // usual.
            document()->setDefaultFont(font());
        }
        QPlainTextEdit::paintEvent(event);
    }

private:
    bool FPainted = false;
};

} // namespace

QPlainTextEdit* NewReportMemo(QWidget* parent, const char* name)
{
    auto* memo = new TReportMemo(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // This setFont is one of the changes held back until the first paint.
    memo->setFont(platform::FixedPitchFont(QStringLiteral("Courier New")));
    return memo;
}

TReportWriter::TReportWriter(QPlainTextEdit* memo, TReportWidths widths) : FMemo(memo), FWidths(widths) {}

void TReportWriter::Clear()
{
    FMemo->clear();
    FLineCount = 0;
}

void TReportWriter::AddRawLine(const QString& text)
{
    QTextCursor cursor(FMemo->document());
    cursor.movePosition(QTextCursor::End);
    // No new block for the first line of an empty memo. An empty first line leaves the document
    // empty, so FLineCount decides: AddRawLine("") then AddRawLine("x") gives two lines because
    // FLineCount is 1.
    if (FLineCount > 0 || !FMemo->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text);
    ++FLineCount;
}

void TReportWriter::AddMemoLine(const QString& text) { AddRawLine(QLatin1Char(' ') + text); }

void TReportWriter::AddLineWidth(const QString& label, const QString& value, int width)
{
    // leftJustified pads with blanks and never cuts: label "Sum", width 6, value 12 gives " Sum
    // : 12".
    AddMemoLine(QStringLiteral("%1: %2").arg(label.leftJustified(width), value));
}

void TReportWriter::AddLine(const QString& label, const QString& value) { AddLineWidth(label, value, FWidths.Line); }

void TReportWriter::AddBool(const QString& label, bool flag) { AddLineWidth(label, BoolToYesNo(flag), FWidths.Bool); }

// With the default width 40: one blank and 40 minus signs.
void TReportWriter::AddSeparator() { AddMemoLine(QString(FWidths.Separator, QLatin1Char('-'))); }

void TReportWriter::AddHeading(const QString& heading)
{
    AddRawLine(QString());
    AddSeparator();
    AddRawLine(heading);
    AddSeparator();
}

void TReportWriter::CaretToStart() { FMemo->moveCursor(QTextCursor::Start); }

void TReportWriter::CaretToEnd() { FMemo->moveCursor(QTextCursor::End); }

} // namespace bench
