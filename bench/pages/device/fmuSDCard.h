#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmSDCard : public TPage {
  Q_OBJECT
public:
  explicit TfmSDCard(QWidget* owner = nullptr);
};

} // namespace bench
