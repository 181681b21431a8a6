#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmDateTime : public TPage {
  Q_OBJECT
public:
  explicit TfmDateTime(QWidget* owner = nullptr);
};

} // namespace bench
