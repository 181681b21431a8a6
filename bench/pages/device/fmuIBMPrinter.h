#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmIBMPrinter : public TPage {
  Q_OBJECT
public:
  explicit TfmIBMPrinter(QWidget* owner = nullptr);
};

} // namespace bench
