#pragma once
// The receipt load generator: shifts of fiscal receipts of item operations, every receipt and
// item parameter fixed, random or cycled over the receipts of a shift. It drives the driver
// object under its port lock and knows nothing of the page that shows its progress.
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <random>

namespace bench {

// How a parameter takes its value for each receipt.
enum TApplyType { atExact = 0, atRandom = 1, atCycle = 2 };

// A snapshot of the page's inputs, taken at the start.
struct TTestReceiptParams {
    int ReceiptType = 1; // 1 приход, 2 возврат прихода, 3 расход, 4 возврат расхода
    int Department = 0;
    int DepartmentApplyType = atExact;
    double Quantity = 1;
    bool RandomQuantity = false;
    qint64 Price = 100 * 10000; // Currency
    bool RandomPrice = false;
    int OperationCount = 1;
    bool RandomOperationCount = false;
    int ReceiptCount = 1;
    bool RandomReceiptCount = false;
    bool CloseDay = false;
    int DayCount = 1;
    bool UnlimitedDayCount = false;
    int PaymentApplyType = atExact;
    int PaymentType = 1; // 1..16
    int SNO = 1; // the tax-system mask
    int SNOIndex = 0; // the list position the mask came from, for the cycle
    int SNOApplyType = atExact;
    QString PositionName = QStringLiteral("Товар");
    bool PositionAddNumber = true;
    int Tax = 1; // 1..6
    int TaxApplyType = atExact;
    int ReceiptTypeApplyType = atExact;
    int ItemType = 1; // 1..7
    int ItemSign = 1; // a code of ItemSignCodes()
    int ItemTypeApplyType = atExact;
    int ItemSignApplyType = atExact;
    bool RequestDocumentStatus = false; // find each receipt's document and read its exchange status
};

struct TReceiptTestState {
    int DayCount = 0; // shifts done
    int RecCount = 0; // receipts done in the whole run
    QDateTime StartTime;
};

struct TItemSign {
    int Code;
    const char* Text;
};
// The 31 subjects of calculation in list order.
const QVector<TItemSign>& ItemSignCodes();

// ((v − 1) mod n) + 1: consecutive values run through 1..n. A count of 0 or less gives 0, so a
// cycle up to department 0 stays at department 0.
int GetCycleValue(int value, int count);
// The classic receipt type of a fiscal one: 1 → 0, 2 → 2, 3 → 1, 4 → 3, else 0.
int CheckTypeToOldType(int checkType);
// The tax-system mask with only bit v − 1 set.
int SetSNO(int value);
// "hh:mm:ss", preceded by the days when the run is longer than a day.
QString ElapsedText(qint64 milliseconds);

class TReceiptLoadGenerator {
public:
    TReceiptLoadGenerator(const TTestReceiptParams& params, quint32 seed);

    // After every receipt: the page shows the counters and lets the window work.
    std::function<void()> OnReceipt;
    // Whether "Прервать" was pressed; polled before each shift and item and while the device is busy.
    std::function<bool()> Stopped = [] { return false; };
    // Waits between busy tries; sleeps when empty.
    std::function<void(int milliseconds)> Pause;

    // The whole run. A failing call or a stop ends it with the silent abort; the port is unlocked
    // in every case.
    void Run();

    const TReceiptTestState& State() const { return FState; }
    // The fiscal document number followed during the run.
    int CurrentDocumentNumber() const { return FCurrentDocumentNumber; }

private:
    void PrintDay();
    void PrintReceipt(int receiptNumber, int receiptType);
    void PrintReceiptItem(int itemNumber, int receiptNumber, int receiptType);
    void SetPaymentType(int receiptNumber, qint64 total);
    // Calls again while the device answers busyCode, then checks the answer.
    void CallWhileBusy(const std::function<int()>& call, int busyCode);
    void StopWhenAsked();
    int Random(int low, int high);
    double Random01();
    int ByApplyType(int applyType, int exact, int randomLow, int randomHigh, int receiptNumber, int cycleCount);

    TTestReceiptParams FParams;
    TReceiptTestState FState;
    int FCurrentDocumentNumber = 0;
    std::mt19937 FRandom;
};

} // namespace bench
