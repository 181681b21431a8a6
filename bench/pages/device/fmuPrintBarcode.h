#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPrintBarcode : public TPage {
  Q_OBJECT
public:
  explicit TfmPrintBarcode(QWidget* owner = nullptr);
};

} // namespace bench
