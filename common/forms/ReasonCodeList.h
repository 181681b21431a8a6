#pragma once
// A list of the reasons for re-registering a cash register: one item per reason code, which is
// the item's data, so the code chosen is read back from the item whatever the list begins with.
class QComboBox;

enum class TReasonCaption { Name, NumberedName };

// Appends the reasons from firstCode to the last, each captioned by its translated name, with
// its code and a point before it for NumberedName ("2. Замена ОФД").
void AddReasonCodeItems(QComboBox* list, int firstCode, TReasonCaption caption);
// The code of the chosen item; 0 when none is chosen.
int ChosenReasonCode(const QComboBox* list);
