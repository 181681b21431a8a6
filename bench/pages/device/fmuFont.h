#pragma once
#include "bench/frame/untPages.h"

#include <QString>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace bench {

class TReportWriter;

// The user font file shipped with the program: its folder, then "../Fonts/font_9.spf" as is.
QString GetSmallFontFileName();

// Font metrics, a character table printed in a font, and loading, checking and resetting the
// user font.
class TfmFont : public TPage {
    Q_OBJECT
public:
    explicit TfmFont(QWidget* owner = nullptr);
    ~TfmFont() override;

private:
    void btnGetFontMetricsClick();
    void btnGetFontsMetricsClick();
    void btnTestPrintClick();
    void btnLoadFontClick();
    void btnLoadSmallFontClick();
    void btnReadFontHashClick();
    void btnResetFontClick();
    void LoadFont(const QString& fileName);
    void AddLine(const QString& label, int value);

    QSpinBox* seFontType;
    QPlainTextEdit* Memo;
    std::unique_ptr<TReportWriter> FReport;
    QPushButton* btnGetFontMetrics;
    QPushButton* btnGetFontsMetrics;
    QPushButton* btnTestPrint;
    QPushButton* btnLoadFont;
    QPushButton* btnLoadSmallFont;
    QPushButton* btnReadFontHash;
    QPushButton* btnResetFont;
};

} // namespace bench
