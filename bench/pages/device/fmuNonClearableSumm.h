#pragma once
#include "bench/frame/untPages.h"
#include "bench/frame/untReportWriter.h"

#include <array>

class QComboBox;
class QPlainTextEdit;

namespace bench {

// The word of an operation sign: 1 "прихода" … 5 "коррекции", else empty.
QString CheckTypeToStr(int checkType);
// The block of one operation sign's extended sums: heading, the sixteen payment types with their
// total, or the four correction sums for type 5.
QStringList NonClearableSummExLines(int checkType, const std::array<qint64, 16>& summs);

// The fiscal storage's non-clearable sums.
class TfmNonClearableSumm : public TPage {
    Q_OBJECT
public:
    explicit TfmNonClearableSumm(QWidget* owner = nullptr);

private:
    void btnFNGetNonClearableSummClick();
    void btnFNGetNonClearableSummExClick();
    void btnReadAllNonClearableSummClick();
    void ReadNonClearableSummEx(int checkType);

    QComboBox* cbCheckType;
    QPlainTextEdit* Memo;
    TReportWriter FReport;
};

} // namespace bench
