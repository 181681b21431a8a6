#pragma once
#include "bench/frame/SharedForm.h"
#include "bench/frame/ExPaymentsForm.h"

namespace bench {

// Amounts of the payment types 3 to 13.
class TfmExPayments : public TExPaymentsForm {
    Q_OBJECT
public:
    explicit TfmExPayments(QWidget* owner = nullptr);
};

// The one instance, made when a page first uses it.
inline TSharedForm<TfmExPayments> fmExPayments;

} // namespace bench
