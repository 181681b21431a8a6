#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPrintHeader : public TPage {
  Q_OBJECT
public:
  explicit TfmPrintHeader(QWidget* owner = nullptr);
};

} // namespace bench
