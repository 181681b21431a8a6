#pragma once
#include "bench/frame/untPages.h"

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace bench {

// One document attribute, or every attribute number with a blank value.
class TfmPrintAttribute : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintAttribute(QWidget* owner = nullptr);

private:
    void btnPrintAttributeClick();
    void btnPrintAttributesClick();

    QSpinBox* seAttributeNumber;
    QPlainTextEdit* memAttribute;
    QPushButton* btnPrintAttribute;
    QPushButton* btnPrintAttributes;
};

} // namespace bench
