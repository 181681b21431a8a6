#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmReadDump : public TPage {
  Q_OBJECT
public:
  explicit TfmReadDump(QWidget* owner = nullptr);
};

} // namespace bench
