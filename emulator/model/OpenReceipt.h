#pragma once
// The receipt under way: its lines, discounts and charges, operation count and running sum, the
// rules its commands check, what it comes to at its close, and its stored form. The device holds
// one, prints what it takes, makes its documents and marks the change for the store; so a change
// here rebuilds the receipt's own files and the device's receipt commands only.
#include "emulator/model/DeviceTypes.h"
#include "emulator/model/FiscalStorage.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

namespace emulator {

class TDeviceTables;

struct TReceiptLine {
    TItem Item;
    qint64 Sum = 0;
    qint64 Tax = 0;
    bool Storno = false;
    QVector<TFNTag> Tags; // sent to this item, in order
};

// What a receipt or a correction comes to, as its document and the registers take it
// (OpenReceiptSettlement.cpp).
struct TSettlement {
    TReceiptKind Kind = TReceiptKind::Sale;
    bool Correction = false;
    qint64 ReceiptDiscount = 0; // the discount on the whole receipt at its close
    qint64 Total = 0;
    qint64 Change = 0;
    // Each payment type's sum, cash as the drawer keeps it (the change given back taken off).
    qint64 Payments[16] = {};
    int TaxSystem = 0; // 0: the document names none
    // By line of the open receipt: whether it is an item of the document (a storno and a
    // sale it takes back whole are not), and its quantity and sum there, what the stornos
    // took back taken off and the receipt's discounts, charges and rounding spread over the items.
    QVector<bool> Items;
    QVector<qint64> ItemQuantities;
    QVector<qint64> ItemSums;
    QVector<qint64> ItemTaxes;
    // By tax rate 1 to 10: whether the document names it, and its VAT (its turnover for the
    // rates without VAT).
    bool Rated[10] = {};
    qint64 TaxSums[10] = {};

    // The registers it adds to: payments, the VAT sums, the shift's and the non-clearable totals
    // (a correction's apart); false past a register's limit.
    bool Book(TDeviceRegisters& next) const;
};

// The device's own flags that the receipt's stored part carries beside the receipt.
struct TReceiptPartExtras {
    bool NonFiscalOpen = false;
    bool DatePending = false;
    QDate PendingDate;
};

// Each command comes in two steps around the device's check of the shift: its own limits
// (`...Error`), then what the receipt so far allows, after which the receipt takes it (`Add...`).
class TOpenReceipt {
public:
    bool Open() const { return FOpen; }
    TReceiptKind Kind() const { return FKind; }
    bool Correction() const { return FCorrection; }
    int Operations() const { return FOperations; }
    const QVector<TReceiptLine>& Lines() const { return FLines; }
    // The lines' sums with the discounts and charges.
    qint64 Total() const { return FCharges - FDiscounts + FLinesSum; }
    // The most any register takes of the receipt: its sales' sums and its charges, no storno or
    // discount taken off.
    qint64 Gross() const { return FSalesSum + FCharges; }

    void Begin(TReceiptKind kind, bool correction);
    void Clear() { *this = TOpenReceipt(); }

    // Ok or the code that refuses the item, and its sum (given, or its price by its quantity).
    int ItemError(const TItem& item, const TDeviceTables& tables, qint64& sum) const;
    int AddItem(const TItem& item, qint64 sum, const TDeviceTables& tables);
    int StornoError(const TItem& item, qint64& sum) const;
    // The sum is what the storno takes back of the sale it finds.
    int AddStorno(const TItem& item, qint64& sum, const TDeviceTables& tables);
    // The sum rounded to kopecks.
    int AdjustmentError(qint64& sum) const;
    int AddAdjustment(bool charge, bool storno, qint64 sum);
    // A tag sent to the last item (OpenReceiptTags.cpp).
    int AddItemTag(const TFNTag& tag);
    QVector<TFNTag> LastItemTags() const;
    void SetLastItemTags(const QVector<TFNTag>& tags);

    // Ok, or the code that refuses the close; the settlement of the receipt but for its tax
    // system, which the registration names (OpenReceiptSettlement.cpp).
    int Settle(
        const TCloseParams& params, qint64 cashInDrawer, const TDeviceTables& tables, TSettlement& settlement) const;
    // The registers a receipt made line by line adds to besides the settlement's: departments,
    // storno, discounts and charges, the turnovers of the tax rates and groups, and the cash in
    // the drawer.
    bool BookLines(const TSettlement& settlement, TDeviceRegisters& next) const;
    // A settlement's document tags: its items of this receipt (each with its tags; a correction
    // has none), its payments (every payment type in one payment tag), its tax system when it
    // names one and its VAT sums (OpenReceiptTags.cpp).
    QVector<TFNTag> SettlementTags(const TSettlement& settlement) const;

    // The stored part (OpenReceiptState.cpp), whose binary layout keeps its order; false when the
    // bytes are not one, or when they hold a value outside the limits its command checks
    // (outOfRange names it, ItemLimits.h). Nothing changes then.
    QByteArray Bytes(const TReceiptPartExtras& extras) const;
    bool Restore(const QByteArray& bytes, TReceiptPartExtras& extras, QString& outOfRange);
    // The receipt as a state of an earlier layout holds it in its JSON.
    void FromJson(const QJsonObject& json);
    // The first member outside its limits, empty when there is none.
    QString OutOfRange() const;

private:
    struct TTakenBack {
        qint64 QuantityMilli = 0;
        qint64 Sum = 0;
    };
    void Append(TReceiptLine line);
    // Lines read, once their sums are known to lie within their limits.
    void SetLines(QVector<TReceiptLine> lines);
    // The item's VAT of the tax table's rate, which the price includes.
    static qint64 TaxOf(const TItem& item, qint64 sum, const TDeviceTables& tables);
    // Ok, or the storage's code for an item whose own tags (its name among them) do not fit
    // their types and the tag dictionary.
    static int ItemTagsError(const TItem& item, qint64 sum);
    // What the stornos take back of each sale, by line: each storno takes its quantity back from
    // the last sale before it of its department and price that still holds as much.
    QVector<TTakenBack> StornoedSales() const;
    // The line of the sale a storno before the line end takes back from, or -1 for none.
    qsizetype StornoTarget(const QVector<TTakenBack>& taken, qsizetype end, const TItem& storno) const;
    // The receipt's sums after its discounts, charges and rounding, and the VAT its items give;
    // a VAT sum the host gives is taken within the rounding of its items' VAT, refused otherwise.
    int SettleItems(const qint64 givenTaxSums[10], const TDeviceTables& tables, TSettlement& settlement) const;
    // Each item's VAT, and the VAT (or turnover) of each rate: the host's sum within the rounding,
    // else the items'.
    int SettleTaxes(const qint64 givenTaxSums[10], const TDeviceTables& tables, TSettlement& settlement) const;

    bool FOpen = false;
    TReceiptKind FKind = TReceiptKind::Sale;
    bool FCorrection = false;
    QVector<TReceiptLine> FLines;
    qint64 FDiscounts = 0;
    qint64 FCharges = 0;
    int FOperations = 0;
    // The lines' sums, a storno's taken off, kept as lines are added: a line's checks do not
    // sum the whole receipt again.
    qint64 FLinesSum = 0;
    qint64 FSalesSum = 0; // the lines' sums but the stornos'
    // The stored form of the first FEncodedCount lines, made once (OpenReceiptState.cpp): a line
    // is not changed once another follows it, only the last one takes tags.
    mutable QByteArray FEncodedLines;
    mutable qsizetype FEncodedCount = 0;
    // The line last encoded, as it was then, its index and its bytes: kept while it is the same.
    mutable TReceiptLine FLastLine;
    mutable qsizetype FLastLineIndex = -1;
    mutable QByteArray FLastLineBytes;
};

} // namespace emulator
