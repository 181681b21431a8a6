/*
 * Checks a receipt item member by member in a fixed order and names the first one outside its
 * limits, so a caller gets one reason even when several members are wrong.
 */
#include "emulator/model/ItemLimits.h"

#include "emulator/model/DeviceFormat.h"

namespace emulator {

const char* ItemOutOfRange(const TItem& item)
{
    if (int(item.Kind) < 0 || int(item.Kind) > 3)
        return "kind";
    if (item.Department < 1 || item.Department > LastDepartment)
        return "department";
    for (int group : item.TaxGroups)
        if (group < 0 || group > LastTaxGroup)
            return "taxGroups";
    if (item.TaxRate < 0 || item.TaxRate > LastTaxRate)
        return "taxRate";
    if (item.QuantityMilli <= 0)
        return "quantity";
    if (!AmountInRange(item.Price))
        return "price";
    // The tax value is checked only when the item gives one; otherwise whatever it holds is
    // ignored.
    if (item.TaxGiven && !AmountInRange(item.TaxValue))
        return "taxValue";
    return nullptr;
}

} // namespace emulator
