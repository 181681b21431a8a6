#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmCashDrawer : public TPage {
  Q_OBJECT
public:
  explicit TfmCashDrawer(QWidget* owner = nullptr);
};

} // namespace bench
