#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFN : public TPage {
  Q_OBJECT
public:
  explicit TfmFN(QWidget* owner = nullptr);
};

} // namespace bench
