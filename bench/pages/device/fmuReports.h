#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmReports : public TPage {
  Q_OBJECT
public:
  explicit TfmReports(QWidget* owner = nullptr);
};

} // namespace bench
