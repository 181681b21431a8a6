#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFullStatus : public TPage {
  Q_OBJECT
public:
  explicit TfmFullStatus(QWidget* owner = nullptr);
};

} // namespace bench
