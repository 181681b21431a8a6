#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFindDevice : public TPage {
  Q_OBJECT
public:
  explicit TfmFindDevice(QWidget* owner = nullptr);
};

} // namespace bench
