#pragma once
#include "bench/pages/device/ExPaymentsForm.h"

namespace bench {

// Amounts of the payment types 3 to 13.
class TfmExPayments : public TExPaymentsForm {
  Q_OBJECT
public:
  explicit TfmExPayments(QWidget* owner = nullptr);
};

// The one instance, created at start-up.
inline TfmExPayments* fmExPayments = nullptr;

} // namespace bench
