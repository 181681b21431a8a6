#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFNCheckAttributes : public TPage {
  Q_OBJECT
public:
  explicit TfmFNCheckAttributes(QWidget* owner = nullptr);
};

} // namespace bench
