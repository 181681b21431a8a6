#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmAuthKey : public TPage {
  Q_OBJECT
public:
  explicit TfmAuthKey(QWidget* owner = nullptr);
};

} // namespace bench
