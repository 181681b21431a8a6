#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmNonClearableSumm : public TPage {
  Q_OBJECT
public:
  explicit TfmNonClearableSumm(QWidget* owner = nullptr);
};

} // namespace bench
