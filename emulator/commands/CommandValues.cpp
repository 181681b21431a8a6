/*
 * Stateless helpers that move values between the property store and the device model: quantities
 * into thousandths, a device time into separate date and time values, CheckType codes into receipt
 * kinds, the payment sums, the check of print targets, a document's number and sign, the firmware
 * update's progress, and an FN tag built from the value property that matches its type. Each
 * function stands alone and keeps no state between calls.
 */
#include "emulator/commands/CommandValues.h"

#include "common/BinUtils.h"
#include "common/StringUtils.h"
#include "emulator/model/DeviceErrors.h"
#include "emulator/model/FNTagValues.h"
#include "emulator/model/FirmwareUpdate.h"

#include <algorithm>
#include <cmath>

namespace emulator {

qint64 Milli(double value)
{
    // Beyond what llround can hold the quantity is no quantity: -1 is refused as one.
    const double milli = value * 1000.0;
    // NaN, infinity and anything at or beyond 9e18 thousandths are refused before llround; 1.5
    // gives 1500.
    if (!std::isfinite(milli) || std::fabs(milli) >= 9e18)
        return -1;
    return std::llround(milli);
}

// The time of day is set to midnight, so only the date remains.
QDateTime DatePart(const QDateTime& t) { return QDateTime(t.date(), QTime(0, 0)); }
// The date is a fixed one, so two values differ only by their time of day.
QDateTime TimePart(const QDateTime& t) { return QDateTime(QDate(1899, 12, 30), t.time()); }

// Out-of-range codes are clamped rather than refused: 7 gives kind 3, -1 gives kind 0.
TReceiptKind KindOfCheckType(int checkType) { return TReceiptKind(std::clamp(checkType, 0, 3)); }

bool KindOfFNCheckType(int checkType, TReceiptKind& kind)
{
    static const TReceiptKind kinds[]
        = {TReceiptKind::Sale, TReceiptKind::ReturnSale, TReceiptKind::Buy, TReceiptKind::ReturnBuy};
    // Out of range, kind is left untouched and false tells the caller to refuse.
    if (checkType < 1 || checkType > 4)
        return false;
    kind = kinds[checkType - 1];
    return true;
}

int PrintTarget(const TPropertyValues& v)
{
    if (v.UseReceiptRibbon)
        return Err::Ok;
    // Without the receipt ribbon: journal or slip gives NotSupportedByModel, and no target at all
    // gives BadParameters.
    return v.UseJournalRibbon || v.UseSlipDocument ? Err::NotSupportedByModel : Err::BadParameters;
}

void TakePayments(const TPropertyValues& v, qint64 (&payments)[16], int count)
{
    const qint64 summs[16] = {v.Summ1, v.Summ2, v.Summ3, v.Summ4, v.Summ5, v.Summ6, v.Summ7, v.Summ8, v.Summ9, v.Summ10,
        v.Summ11, v.Summ12, v.Summ13, v.Summ14, v.Summ15, v.Summ16};
    // Only the first count entries are written; the rest of payments keeps what the caller put
    // there.
    for (int p = 0; p < count; ++p)
        payments[p] = summs[p];
}

void PutSign(TPropertyValues& v, const TFNDocument& document)
{
    v.DocumentNumber = document.Number;
    // FiscalSign gets the sign as a qint32, while FiscalSignAsString is formatted from the
    // document's own value.
    v.FiscalSign = qint32(document.FiscalSign);
    v.FiscalSignAsString = QString::number(document.FiscalSign);
}

void PutFirmwareUpdate(TPropertyValues& v, const TFirmwareUpdate& update)
{
    const TFirmwareUpdate::TProgress progress = update.Progress();
    v.UpdateFirmwareStatus = progress.Status;
    v.UpdateFirmwareStatusMessage = progress.Message;
}

bool TagOfValues(const TPropertyValues& v, TFNTag& tag)
{
    tag.Number = v.TagNumber;
    tag.Type = v.TagType;
    // Byte values come as ANSI text, one character per byte.
    const QString bytes = QString::fromLatin1(EncodeCP1251(v.TagValueBin));
    switch (v.TagType) {
    case FNTagType::Byte:
    case FNTagType::UInt16:
        tag.Value = v.TagValueInt;
        return true;
    case FNTagType::UInt32:
        // The signed property carries the unsigned value's bits.
        tag.Value = qint64(quint32(v.TagValueInt));
        return true;
    case FNTagType::VLN:
        // The decimal text when given, else the value's bytes, least significant first.
        tag.Value = !v.TagValueVLN.isEmpty() ? v.TagValueVLN
                                             : QString::number(BinToInt(bytes.toLatin1(), 1, int(bytes.size())));
        return true;
    case FNTagType::FVLNCurrency:
        tag.Value = CurrencyDecimal(v.TagValueFVLN);
        return true;
    case FNTagType::FVLN:
        // Six decimals always: 1.5 gives "1.500000".
        tag.Value = QString::number(v.TagValueFVLND, 'f', 6);
        return true;
    case FNTagType::UnixTime:
        tag.Value = v.TagValueDateTime.toString(Qt::ISODate);
        return true;
    case FNTagType::String:
        tag.Value = v.TagValueStr;
        return true;
    case FNTagType::Bits:
    case FNTagType::STLV:
    case FNTagType::ByteArray:
        tag.Value = bytes;
        return true;
    default:
        return false;
    }
}

} // namespace emulator
