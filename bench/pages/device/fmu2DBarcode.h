#pragma once
#include "bench/untPages.h"

namespace bench {

class Tfm2DBarcode : public TPage {
  Q_OBJECT
public:
  explicit Tfm2DBarcode(QWidget* owner = nullptr);
};

} // namespace bench
