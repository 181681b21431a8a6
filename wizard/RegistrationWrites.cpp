/*
 * Builds the ordered lists of device table writes for a registration and for the OFD link, and
 * checks and performs them. Each builder picks table and field numbers from the layout, the FFD
 * version and the work mode, and wraps each value in a TFieldWrite through a local helper.
 * CheckFields asks the device for each field's structure and tests every value without writing.
 * WriteFields then writes them in list order, so the whole list is meant to pass CheckFields
 * before WriteFields is called.
 */
#include "wizard/RegistrationWrites.h"

#include "wizard/PageTools.h"

#include "common/BinUtils.h"
#include "common/LangUtils.h"
#include "driver/ZelvikView.h"
#include "driver/members/Tables.h"

namespace wizard {

namespace {
// The wizard's driver object through the parts of it this unit calls.
auto Driver() { return driver::TZelvikView<driver::TTablesMembers>(GlobalDriver()); }

// Every write built here targets row 1. An empty caption makes CheckFields fall back on the
// device's own field name.
TFieldWrite Write(TFieldWrite::TKind kind, int table, int field, const QVariant& value, const QString& caption = {})
{
    return TFieldWrite{kind, table, 1, field, value, caption};
}

} // namespace

QList<TFieldWrite> FFDVersionWrites(bool altLayout, int ffd)
{
    const QString caption = GetRes("Версия ФФД");
    if (altLayout)
        return {Write(TFieldWrite::Integer, 10, 29, ffd == ffd10New ? 0 : ffd, caption)};
    QList<TFieldWrite> writes{Write(TFieldWrite::Integer, 17, 17, ffd, caption)};
    // Above ffd10Beta a second write stores 2 in field 3 of the same table. It carries no caption,
    // so a refusal of it is named by the device's field name.
    if (ffd > ffd10Beta)
        writes.append(Write(TFieldWrite::Integer, 17, 3, 2));
    return writes;
}

QList<TFieldWrite> OFDServerWrites(const TRegParams& params)
{
    QList<TFieldWrite> writes;
    // The two pairs are chosen independently. The server pair depends only on OFDEnabled, and the
    // KM pair only on FFD being ffd12, so the result may hold both, either or neither (an empty
    // list).
    if (params.OFDEnabled) {
        writes.append(Write(TFieldWrite::Text, 19, 1, params.OFDServer, GetRes("Сервер ОФД")));
        writes.append(Write(TFieldWrite::Integer, 19, 2, params.OFDPort, GetRes("Порт сервера ОФД")));
    }
    if (params.FFD == ffd12) {
        writes.append(Write(TFieldWrite::Text, 19, 5, params.ServerKM, GetRes("Сервер KM")));
        writes.append(Write(TFieldWrite::Integer, 19, 6, params.PortKM, GetRes("Порт сервера KM")));
    }
    return writes;
}

QList<TFieldWrite> RegistrationWrites(const TRegParams& params, bool altLayout)
{
    QList<TFieldWrite> writes;
    if (altLayout)
        writes.append(Write(TFieldWrite::Integer, 10, 32, 1));
    writes.append(FFDVersionWrites(altLayout, params.FFD));

    // Each entry is a field of table 18, a pointer to the text in params, and the resource key of
    // its caption. The pointers are used only within this call, while params is alive.
    const std::tuple<int, const QString*, const char*> requisites[] = {
        {7, &params.User, "Наименование организации"},
        {8, &params.Cashier, "Имя оператора"},
        {9, &params.Address, "Адрес расчетов"},
        {10, &params.OFDName, "Имя ОФД"},
        {11, &params.OFDUrl, "URL ОФД"},
        {12, &params.OFDINN, "ИНН ОФД"},
        {13, &params.TaxOfficeURL, "URL налог. органа"},
        {14, &params.PayPlace, "Место расчетов"},
        {15, &params.SenderEmail, "E-mail отправителя"},
    };
    for (const auto& [field, text, caption] : requisites)
        writes.append(Write(TFieldWrite::Text, 18, field, *text, GetRes(caption)));

    const bool automatic = TestBit(params.WorkMode, wmAutomatic);
    const QString automatCaption = GetRes("Номер автомата");
    // The agent sign is only written in the plain layout at ffd105. Both layouts write the
    // extended work mode and, in automatic mode, the automat number, but to different tables (18
    // and 24 here, 13 and 16 in the alt layout).
    if (!altLayout) {
        if (params.FFD == ffd105)
            writes.append(Write(TFieldWrite::Integer, 18, 16, params.Agent, GetRes("Признак агента")));
        writes.append(Write(TFieldWrite::Integer, 18, 21, params.WorkModeEx, GetRes("Режим работы")));
        if (automatic)
            writes.append(Write(TFieldWrite::Text, 24, 1, params.AutomatNumber, automatCaption));
    } else {
        writes.append(Write(TFieldWrite::Integer, 13, 21, params.WorkModeEx, GetRes("Режим работы")));
        if (automatic)
            writes.append(Write(TFieldWrite::Text, 16, 1, params.AutomatNumber, automatCaption));
    }
    // The OFD server and KM server writes come last, after all requisites and mode fields.
    writes.append(OFDServerWrites(params));
    return writes;
}

std::optional<TFieldWrite> ReasonMaskWrite(const TRegParams& params, bool altLayout)
{
    // There is no write on a first registration or at ffd105 and below. For example, FirstTime
    // false with an FFD above ffd105 yields one Raw write of ReasonCodesEx to field 22 of table 13
    // or 18.
    if (params.FirstTime || params.FFD <= ffd105)
        return std::nullopt;
    return Write(TFieldWrite::Raw, altLayout ? 13 : 18, 22, qint64(params.ReasonCodesEx),
        GetRes("Расширенные коды причин"));
}

void CheckFields(const QList<TFieldWrite>& writes)
{
    auto d = Driver();
    for (const TFieldWrite& w : writes) {
        // The write's table goes through GetTableNumber before the driver is asked, and the
        // driver's answer passes through CheckResult before any field property is read.
        d.TableNumber = GetTableNumber(w.Table);
        d.RowNumber = w.Row;
        d.FieldNumber = w.Field;
        CheckResult(d.GetFieldStruct());
        const QString caption = w.Caption.isEmpty() ? QString(d.FieldName).trimmed() : w.Caption;
        // A nonzero FieldType is treated as a text field, whose value is checked against
        // FieldSize. Every other field gets a numeric range check.
        const bool textField = d.FieldType;
        if (textField) {
            CheckTextFits(w.Value.toString(), d.FieldSize, caption);
            continue;
        }
        // The device gives the bounds of its unsigned fields as 32-bit patterns.
        const qint64 value = w.Value.toLongLong();
        // Each bound is reread as an unsigned 32-bit pattern and widened to qint64: a
        // MAXValueOfField of -1 becomes 4294967295, so a large value in an unsigned field passes.
        const qint64 low = quint32(qint32(d.MINValueOfField));
        const qint64 high = quint32(qint32(d.MAXValueOfField));
        CheckRange(value, low, high, caption);
    }
}

void WriteField(const TFieldWrite& w)
{
    // Text and Integer writes pass the write's row. Raw passes only table and field, and converts
    // through toLongLong, so ReasonCodesEx reaches the device with 64 bits.
    switch (w.Kind) {
    case TFieldWrite::Text:
        WriteTableString(w.Table, w.Row, w.Field, w.Value.toString());
        break;
    case TFieldWrite::Integer:
        WriteTableInteger(w.Table, w.Row, w.Field, w.Value.toInt());
        break;
    case TFieldWrite::Raw:
        WriteTableValue(w.Table, w.Field, w.Value.toLongLong());
        break;
    }
}

void WriteFields(const QList<TFieldWrite>& writes)
{
    // There are no checks here; the values are written in list order as they stand.
    for (const TFieldWrite& w : writes)
        WriteField(w);
}

} // namespace wizard
