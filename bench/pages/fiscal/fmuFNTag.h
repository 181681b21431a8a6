#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFNTag : public TPage {
  Q_OBJECT
public:
  explicit TfmFNTag(QWidget* owner = nullptr);
};

} // namespace bench
