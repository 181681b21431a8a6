#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmOlvaro : public TPage {
  Q_OBJECT
public:
  explicit TfmOlvaro(QWidget* owner = nullptr);
};

} // namespace bench
