#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmReceipt : public TPage {
  Q_OBJECT
public:
  explicit TfmReceipt(QWidget* owner = nullptr);
};

} // namespace bench
