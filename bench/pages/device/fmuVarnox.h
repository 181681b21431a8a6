#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmVarnox : public TPage {
  Q_OBJECT
public:
  explicit TfmVarnox(QWidget* owner = nullptr);
};

} // namespace bench
