#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmConnectionTest : public TPage {
  Q_OBJECT
public:
  explicit TfmConnectionTest(QWidget* owner = nullptr);
};

} // namespace bench
