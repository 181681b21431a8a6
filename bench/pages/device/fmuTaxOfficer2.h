#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmTaxOfficer2 : public TPage {
  Q_OBJECT
public:
  explicit TfmTaxOfficer2(QWidget* owner = nullptr);
};

} // namespace bench
