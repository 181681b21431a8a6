#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmResetSettings : public TPage {
  Q_OBJECT
public:
  explicit TfmResetSettings(QWidget* owner = nullptr);
};

} // namespace bench
