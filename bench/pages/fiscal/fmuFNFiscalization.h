#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFNFiscalization : public TPage {
  Q_OBJECT
public:
  explicit TfmFNFiscalization(QWidget* owner = nullptr);
};

} // namespace bench
