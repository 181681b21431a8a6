#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPresenter : public TPage {
  Q_OBJECT
public:
  explicit TfmPresenter(QWidget* owner = nullptr);
};

} // namespace bench
