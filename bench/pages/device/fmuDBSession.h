#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmDBSession : public TPage {
  Q_OBJECT
public:
  explicit TfmDBSession(QWidget* owner = nullptr);
};

} // namespace bench
