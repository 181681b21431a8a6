#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFont : public TPage {
  Q_OBJECT
public:
  explicit TfmFont(QWidget* owner = nullptr);
};

} // namespace bench
