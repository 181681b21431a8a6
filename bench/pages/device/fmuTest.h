#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmTest : public TPage {
  Q_OBJECT
public:
  explicit TfmTest(QWidget* owner = nullptr);
};

} // namespace bench
