#pragma once
#include "bench/frame/SharedForm.h"
#include "bench/frame/ExPaymentsForm.h"

namespace bench {

// Amounts of the payment types 5 to 16.
class TfmExPayments2 : public TExPaymentsForm {
    Q_OBJECT
public:
    explicit TfmExPayments2(QWidget* owner = nullptr);
};

// The one instance, made when a page first uses it.
inline TSharedForm<TfmExPayments2> fmExPayments2;

} // namespace bench
