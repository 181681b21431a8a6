#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmLoader : public TPage {
  Q_OBJECT
public:
  explicit TfmLoader(QWidget* owner = nullptr);
};

} // namespace bench
