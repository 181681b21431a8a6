#pragma once
// The pages that edit one integer field of table 17, row 1, as a set of bits, one check box per bit.
#include "bench/frame/untPages.h"

class QCheckBox;
class QLineEdit;

namespace bench {

struct TBitBox {
    const char* Name;
    int Bit;
    const char* Caption;
    const char* Hint; // nullptr: none
};

class TBitMaskPage : public TPage {
    Q_OBJECT
public:
    // The value the boxes stand for, with the bits that have no box as the device last gave them.
    quint32 Value() const;
    // Shows a value read from the device: the edit and every box, without the boxes' handler.
    void SetValue(quint32 value);

protected:
    TBitMaskPage(QWidget* owner, const char* name, const QString& caption, int field, const QString& valueLabel,
        std::initializer_list<TBitBox> boxes);

    // A click on a box's caption toggles the box.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnReadValueClick();
    void btnWriteValueClick();
    void BoxClicked();
    // The bits of the checked boxes, matched by their Tag.
    quint32 BoxValue() const;
    quint32 BoxMask() const;
    QList<QCheckBox*> Boxes() const;

    int FField;
    quint32 FReadValue = 0;
    QLineEdit* edtValue;
};

} // namespace bench
