#pragma once
// The code of a marked item as both product code pages take it: the code memo in the box
// "Код товара", under a line that says what to type, and whether the text is read as ASCII or
// as hex bytes.
#include <QString>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace bench {

struct TMarkingCodeInputs {
    QGroupBox* Box;
    QLabel* Info;
    QRadioButton* ASCII;
    QRadioButton* HEX;
};

// Lays memo out in the box as memBarcode, named for assistive technology by the box's title;
// ASCII is checked. The inputs are made on parent in the order they are tabbed through.
TMarkingCodeInputs NewMarkingCodeInputs(QWidget* parent, QPlainTextEdit* memo, const QString& info);

} // namespace bench
