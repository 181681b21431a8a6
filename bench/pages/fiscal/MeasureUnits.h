#pragma once
// The measure units of an item's quantity (FFD 1.2), each with its code as the item's data.
class QComboBox;

namespace bench {

// Fills the list and selects the first unit.
void FillMeasureUnits(QComboBox* list);

} // namespace bench
