#pragma once
// Text reports of the status, register and fiscal storage pages: lines written into a read-only
// fixed-pitch memo, each beginning with one blank, label-value lines as " %-*s: %s".
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace bench {

// The memo a report page shows: read-only, fixed-pitch, both scroll bars, no word wrap.
QPlainTextEdit* NewReportMemo(QWidget* parent, const char* name = "Memo");

// The widths of a page's report columns.
struct TReportWidths {
    int Line = 26; // label width of AddLine
    int Bool = 33; // label width of AddBool
    int Separator = 40; // minus signs of AddSeparator
};

// Writes lines at the end of a memo as they come, so a long report grows while it runs.
class TReportWriter {
public:
    explicit TReportWriter(QPlainTextEdit* memo, TReportWidths widths = {});

    QPlainTextEdit* Memo() const { return FMemo; }
    const TReportWidths& Widths() const { return FWidths; }

    // Empties the memo.
    void Clear();
    // Adds the text unchanged as a new line; an empty text is an empty line.
    void AddRawLine(const QString& text);
    // Adds one blank and the text.
    void AddMemoLine(const QString& text);
    // " %-*s: %s": the label padded to width (a longer label is not cut), a colon, a blank, the value.
    void AddLineWidth(const QString& label, const QString& value, int width);
    void AddLine(const QString& label, const QString& value);
    // The value is "[да]" or "[нет]".
    void AddBool(const QString& label, bool flag);
    void AddSeparator();
    // An empty line, a separator, the heading unchanged (it begins with its own blank), a separator.
    void AddHeading(const QString& heading);
    void CaretToStart();
    void CaretToEnd();

private:
    QPlainTextEdit* FMemo;
    TReportWidths FWidths;
    // Lines written since the memo was last empty: an empty first line leaves the document
    // empty, so the document alone cannot tell whether the next line needs a new block.
    int FLineCount = 0;
};

} // namespace bench
