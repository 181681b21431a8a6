#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmWares : public TPage {
  Q_OBJECT
public:
  explicit TfmWares(QWidget* owner = nullptr);
};

} // namespace bench
