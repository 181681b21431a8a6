#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmTaxOfficer : public TPage {
  Q_OBJECT
public:
  explicit TfmTaxOfficer(QWidget* owner = nullptr);
};

} // namespace bench
