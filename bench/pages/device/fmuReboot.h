#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmReboot : public TPage {
  Q_OBJECT
public:
  explicit TfmReboot(QWidget* owner = nullptr);
};

} // namespace bench
