#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFNKTN2 : public TPage {
  Q_OBJECT
public:
  explicit TfmFNKTN2(QWidget* owner = nullptr);
};

} // namespace bench
