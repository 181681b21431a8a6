#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPrintBuffer : public TPage {
  Q_OBJECT
public:
  explicit TfmPrintBuffer(QWidget* owner = nullptr);
};

} // namespace bench
