#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFNData : public TPage {
  Q_OBJECT
public:
  explicit TfmFNData(QWidget* owner = nullptr);
};

} // namespace bench
