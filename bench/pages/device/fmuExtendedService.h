#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmExtendedService : public TPage {
  Q_OBJECT
public:
  explicit TfmExtendedService(QWidget* owner = nullptr);
};

} // namespace bench
