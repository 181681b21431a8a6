#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmTotalizers : public TPage {
  Q_OBJECT
public:
  explicit TfmTotalizers(QWidget* owner = nullptr);
};

} // namespace bench
