#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFirmwareUpdate : public TPage {
  Q_OBJECT
public:
  explicit TfmFirmwareUpdate(QWidget* owner = nullptr);
};

} // namespace bench
