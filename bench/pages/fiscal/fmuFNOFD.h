#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFNOFD : public TPage {
  Q_OBJECT
public:
  explicit TfmFNOFD(QWidget* owner = nullptr);
};

} // namespace bench
