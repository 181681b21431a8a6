#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmWorkTotalizer : public TPage {
  Q_OBJECT
public:
  explicit TfmWorkTotalizer(QWidget* owner = nullptr);
};

} // namespace bench
