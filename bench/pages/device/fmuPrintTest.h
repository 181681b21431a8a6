#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPrintTest : public TPage {
  Q_OBJECT
public:
  explicit TfmPrintTest(QWidget* owner = nullptr);
};

} // namespace bench
