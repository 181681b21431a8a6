#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmWriteSerial : public TPage {
  Q_OBJECT
public:
  explicit TfmWriteSerial(QWidget* owner = nullptr);
};

} // namespace bench
