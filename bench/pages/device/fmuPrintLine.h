#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPrintLine : public TPage {
  Q_OBJECT
public:
  explicit TfmPrintLine(QWidget* owner = nullptr);
};

} // namespace bench
