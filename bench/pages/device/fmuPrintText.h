#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPrintText : public TPage {
  Q_OBJECT
public:
  explicit TfmPrintText(QWidget* owner = nullptr);
};

} // namespace bench
