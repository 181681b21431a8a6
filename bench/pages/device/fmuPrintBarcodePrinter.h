#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPrintBarcodePrinter : public TPage {
  Q_OBJECT
public:
  explicit TfmPrintBarcodePrinter(QWidget* owner = nullptr);
};

} // namespace bench
