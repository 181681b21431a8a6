#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmRNM : public TPage {
  Q_OBJECT
public:
  explicit TfmRNM(QWidget* owner = nullptr);
};

} // namespace bench
