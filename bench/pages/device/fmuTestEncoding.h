#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmTestEncoding : public TPage {
  Q_OBJECT
public:
  explicit TfmTestEncoding(QWidget* owner = nullptr);
};

} // namespace bench
