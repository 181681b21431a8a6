#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFNOperation2 : public TPage {
  Q_OBJECT
public:
  explicit TfmFNOperation2(QWidget* owner = nullptr);
};

} // namespace bench
