#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPrintAttribute : public TPage {
  Q_OBJECT
public:
  explicit TfmPrintAttribute(QWidget* owner = nullptr);
};

} // namespace bench
