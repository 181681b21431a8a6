#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFNAgent : public TPage {
  Q_OBJECT
public:
  explicit TfmFNAgent(QWidget* owner = nullptr);
};

} // namespace bench
