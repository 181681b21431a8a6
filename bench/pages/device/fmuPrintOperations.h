#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPrintOperations : public TPage {
  Q_OBJECT
public:
  explicit TfmPrintOperations(QWidget* owner = nullptr);
};

} // namespace bench
