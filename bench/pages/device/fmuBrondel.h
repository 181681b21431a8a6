#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmBrondel : public TPage {
  Q_OBJECT
public:
  explicit TfmBrondel(QWidget* owner = nullptr);
};

} // namespace bench
