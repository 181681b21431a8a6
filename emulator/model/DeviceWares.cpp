// The device's ware base: a record of department, price, text and tax groups per ware code.
#include "emulator/model/VirtualDevice.h"

#include "emulator/model/DeviceErrors.h"
#include "emulator/model/DeviceFormat.h"

#include <QJsonArray>

namespace emulator {

namespace {

// Ware codes run from 1 to 9999; read, update and remove check the code with this first, so code 0
// or 10000 gives BadParameters.
bool ValidCode(int code) { return code >= 1 && code <= 9999; }

} // namespace

// A code in range with no record gives FNNoData rather than BadParameters; on either failure the
// ware argument is left as it was.
int TVirtualDevice::ReadWare(int code, TWare& ware) const
{
    if (!ValidCode(code))
        return Err::BadParameters;
    const auto it = FWares.constFind(code);
    if (it == FWares.constEnd())
        return Err::FNNoData;
    ware = *it;
    return Err::Ok;
}

// Nothing is stored unless every check passes: department 1..16, price within AmountInRange, text
// of at most 48 characters the code page can hold, and each tax group 0..4. The insert replaces
// any record the code already had, so one call both adds and changes a ware.
int TVirtualDevice::UpdateWare(int code, const TWare& ware)
{
    if (!ValidCode(code) || ware.Department < 1 || ware.Department > 16 || !AmountInRange(ware.Price)
        || ware.Text.size() > 48 || !FitsCodePage(ware.Text))
        return Err::BadParameters;
    for (int tax : ware.Taxes)
        if (tax < 0 || tax > 4)
            return Err::BadParameters;
    FWares.insert(code, ware);
    Touch();
    return Err::Ok;
}

int TVirtualDevice::RemoveWare(int code)
{
    if (!ValidCode(code))
        return Err::BadParameters;
    if (FWares.remove(code) == 0)
        return Err::FNNoData;
    Touch();
    return Err::Ok;
}

QJsonObject TVirtualDevice::WaresToJson() const
{
    QJsonObject json;
    // Keys are the codes in decimal; the price goes as a decimal string so that all 64 bits
    // survive JSON's double numbers.
    for (auto it = FWares.cbegin(); it != FWares.cend(); ++it)
        json.insert(QString::number(it.key()),
            QJsonObject{{"department", it->Department}, {"price", QString::number(it->Price)}, {"text", it->Text},
                {"taxes", QJsonArray{it->Taxes[0], it->Taxes[1], it->Taxes[2], it->Taxes[3]}}});
    return json;
}

void TVirtualDevice::WaresFromJson(const QJsonObject& json)
{
    FWares.clear();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        TWare ware;
        ware.Department = o.value("department").toInt(1);
        ware.Price = o.value("price").toString().toLongLong();
        ware.Text = o.value("text").toString();
        const QJsonArray taxes = o.value("taxes").toArray();
        for (int t = 0; t < 4 && t < taxes.size(); ++t)
            ware.Taxes[t] = taxes[t].toInt();
        FWares.insert(it.key().toInt(), ware);
    }
}

} // namespace emulator
