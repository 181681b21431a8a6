#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmTestReceipt : public TPage {
  Q_OBJECT
public:
  explicit TfmTestReceipt(QWidget* owner = nullptr);
};

} // namespace bench
