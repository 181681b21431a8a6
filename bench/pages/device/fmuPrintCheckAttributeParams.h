#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPrintCheckAttributeParams : public TPage {
  Q_OBJECT
public:
  explicit TfmPrintCheckAttributeParams(QWidget* owner = nullptr);
};

} // namespace bench
