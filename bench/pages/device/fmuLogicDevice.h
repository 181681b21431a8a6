#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmLogicDevice : public TPage {
  Q_OBJECT
public:
  explicit TfmLogicDevice(QWidget* owner = nullptr);
};

} // namespace bench
