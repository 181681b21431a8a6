#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPrintImage2 : public TPage {
  Q_OBJECT
public:
  explicit TfmPrintImage2(QWidget* owner = nullptr);
};

} // namespace bench
