#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFNKTN : public TPage {
  Q_OBJECT
public:
  explicit TfmFNKTN(QWidget* owner = nullptr);
};

} // namespace bench
