#pragma once
// The values the virtual device's commands take and give: where it answers, its status, an item,
// a receipt's closing, a registration.
#include "emulator/model/DeviceRegisters.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace emulator {

// The operator never sends tickets, so documents stay unsent.
constexpr int OFDNever = -1;

// Where the device answers: a serial port at one baud-rate code, and a TCP address.
struct TDeviceConfig {
    int Id = 1;
    int ComNumber = 1;
    int BaudCode = 6; // the driver's code: 6 is 115200
    QString Host = QStringLiteral("127.0.0.1");
    int TcpPort = 7778;
    bool FactoryRegistered = true; // the factory state has a registered fiscal storage
    bool AltTableLayout = false; // a model of the alternative table layout (model parameter 28)
    // Seconds after which the virtual operator's ticket for a document arrives; OFDNever: none.
    int OFDTicketDelay = 2;
    bool Announce = true; // a TCP device announces itself by UDP
    QString FirmwareVersion; // what the device reports as its firmware; empty: the model's own

    QJsonObject ToJson() const;
    static TDeviceConfig FromJson(const QJsonObject& json);
    bool operator==(const TDeviceConfig&) const = default;
};

struct TExchangeParams {
    int BaudCode = 6;
    int Timeout = 100;
    int TcpPort = 7778;
    bool operator==(const TExchangeParams&) const = default;
};

struct TDeviceStatus {
    int Mode = 4;
    int PreviousMode = 0; // the mode the device was in before it came into this one
    int ModeStatus = 0;
    int AdvancedMode = 0;
    int OperationsInReceipt = 0;
    int DocumentNumber = 0;
    int LastClosedSession = 0;
    int LogicalNumber = 1;
    int Flags = 0;
    QDateTime Now;
    QString SerialNumber;
    QString INN;
};

struct TItem {
    TReceiptKind Kind = TReceiptKind::Sale;
    qint64 Price = 0; // ten-thousandths
    qint64 QuantityMilli = 1000;
    bool SumGiven = false; // FN items may give their sum
    qint64 Sum = 0;
    int Department = 1; // 1..16
    int TaxGroups[4] = {0, 0, 0, 0}; // classic items: groups 0..6
    int TaxRate = 0; // FN items: 1..10
    QString Text;
    // FN item attributes
    bool TaxGiven = false;
    qint64 TaxValue = 0;
    int PaymentTypeSign = 4;
    int PaymentItemSign = 1;
    int ProductAssignedStatus = 0;
    int MeasureUnit = 0;
    bool Divisional = false;
    QString Numerator;
    QString Denominator;

    bool operator==(const TItem&) const = default;
};

struct TCloseParams {
    qint64 Payments[16] = {}; // ten-thousandths; 0 is cash
    qint64 DiscountBasisPoints = 0; // on the receipt, hundredths of a percent
    qint64 RoundingKopecks = 0;
    int TaxType = 0; // FN receipts: one tax system bit, or 0 for the registered one
    // Ten-thousandths by tax rate 1 to 10 (the tax table's rows): the VAT of 20 %, 10 %, the
    // turnover of 0 % and of no VAT, the VAT of 20/120, 10/110, 5 %, 7 %, 5/105, 7/107; 0 where
    // the host gives none, the device then reckons it alone.
    qint64 TaxSums[10] = {};
    QString Text;
};

// The tax rate of an item (1 to 10, the tax table's row): an FN item's own, else its first tax
// group; 0 for none.
inline int RateOf(const TItem& item)
{
    if (item.TaxRate != 0)
        return item.TaxRate;
    for (int g : item.TaxGroups)
        if (g > 0)
            return g;
    return 0;
}

// The tax rate "без НДС": an item with none is not taxed, and its document says so.
constexpr int NoVatRate = 4;

// The rate of an item as its document names it: its own, else NoVatRate.
inline int DocumentRateOf(const TItem& item)
{
    const int rate = RateOf(item);
    return rate != 0 ? rate : NoVatRate;
}

// The tax rates 3 (0 %) and 4 (no VAT) name the turnover at them, the others its VAT.
constexpr bool IsTurnoverRate(int rate) { return rate == 3 || rate == 4; }

// A correction receipt of one sum: what it corrects, how it was paid and its tax sums.
struct TCorrectionInput {
    int CalculationSign = 1; // 1 приход, 2 возврат прихода, 3 расход, 4 возврат расхода
    qint64 Sum = 0; // ten-thousandths
    bool OlderForm = false; // the older form names no type of correction
    int CorrectionType = 0; // 0 on its own, 1 by order
    int TaxType = 0; // one tax system bit, or 0 for the registered one
    qint64 Payments[5] = {}; // cash, cashless, prepayment, credit, counter-provision
    qint64 TaxSums[10] = {}; // as a receipt's close gives them
};

struct TClosedReceipt {
    qint64 Change = 0;
    qint64 Total = 0;
    int FNDocumentNumber = 0;
    quint32 FiscalSign = 0;
};

struct TRegistrationInput {
    QString INN;
    QString RNM;
    int TaxType = 0;
    int WorkMode = 0;
    int ReasonCode = 0;
};

// A record of the device's ware base.
struct TWare {
    int Department = 1; // 1..16
    qint64 Price = 0; // ten-thousandths
    QString Text;
    int Taxes[4] = {0, 0, 0, 0}; // tax groups 0..4
};

} // namespace emulator
