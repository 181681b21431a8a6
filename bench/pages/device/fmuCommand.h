#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmCommand : public TPage {
  Q_OBJECT
public:
  explicit TfmCommand(QWidget* owner = nullptr);
};

} // namespace bench
