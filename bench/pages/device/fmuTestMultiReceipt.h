#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmTestMultiReceipt : public TPage {
  Q_OBJECT
public:
  explicit TfmTestMultiReceipt(QWidget* owner = nullptr);
};

} // namespace bench
