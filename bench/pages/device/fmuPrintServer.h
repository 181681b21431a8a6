#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPrintServer : public TPage {
  Q_OBJECT
public:
  explicit TfmPrintServer(QWidget* owner = nullptr);
};

} // namespace bench
