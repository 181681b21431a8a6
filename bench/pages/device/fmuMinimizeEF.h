#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmMinimizeEF : public TPage {
  Q_OBJECT
public:
  explicit TfmMinimizeEF(QWidget* owner = nullptr);
};

} // namespace bench
