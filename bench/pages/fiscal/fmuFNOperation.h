#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFNOperation : public TPage {
  Q_OBJECT
public:
  explicit TfmFNOperation(QWidget* owner = nullptr);
};

} // namespace bench
