#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmDB : public TPage {
  Q_OBJECT
public:
  explicit TfmDB(QWidget* owner = nullptr);
};

} // namespace bench
