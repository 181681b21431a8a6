#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmCashTotalizer : public TPage {
  Q_OBJECT
public:
  explicit TfmCashTotalizer(QWidget* owner = nullptr);
};

} // namespace bench
