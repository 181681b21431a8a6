#pragma once
#include "bench/frame/untPages.h"

#include <QDateTime>
#include <QStringList>
#include <array>

class QPlainTextEdit;

namespace bench {

// What the driver answers to the IBM status requests.
struct TIBMStatus {
    int OperatorNumber = 0;
    QDateTime Date;
    QDateTime Time;
    int SessionNumber = 0;
    qint64 DocumentNumber = 0;
    qint64 SaleReceipts = 0;
    qint64 BuyReceipts = 0;
    qint64 ReturnSaleReceipts = 0;
    qint64 ReturnBuyReceipts = 0;
    int SessionDay = 0, SessionMonth = 0, SessionYear = 0;
    int SessionHour = 0, SessionMin = 0, SessionSec = 0;
    QString Cash; // the amount as the driver formats it
    int Flags = 0;
    std::array<int, 8> StatusBytes{};
};

// The report lines of the long and of the short request.
QStringList LongIBMStatusLines(const TIBMStatus& status);
QStringList ShortIBMStatusLines(const TIBMStatus& status);

// The long or short IBM status of the device, with a bit-by-bit breakdown of its status bytes.
class TfmIBMPrinter : public TPage {
    Q_OBJECT
public:
    explicit TfmIBMPrinter(QWidget* owner = nullptr);

private:
    void btnGetIBMStatusClick();
    void btnGetShortIBMStatusClick();
    void Show(const QStringList& lines);

    QPlainTextEdit* Memo;
};

} // namespace bench
