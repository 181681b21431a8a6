#pragma once
// Work that only matters once a widget is on screen (a list box's drop-down, its width policy)
// waits until the widget is first shown. The widgets of the pages no one opens then cost
// nothing for it at the program's start; polishing does not help there, as showing the main
// window polishes every page in it.
#include <functional>

class QComboBox;
class QWidget;

void WhenShown(QWidget* widget, std::function<void()> work);

// The closed box as wide as its minimum contents length, however long its items. Setting the
// policy makes the box's drop-down, so it is set when the box is first shown; the layout then
// takes the new size before anything is painted.
void SetNarrowComboPolicy(QComboBox* combo);
