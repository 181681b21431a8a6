#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPrintImage : public TPage {
  Q_OBJECT
public:
  explicit TfmPrintImage(QWidget* owner = nullptr);
};

} // namespace bench
