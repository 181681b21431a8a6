#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmPDF417 : public TPage {
  Q_OBJECT
public:
  explicit TfmPDF417(QWidget* owner = nullptr);
};

} // namespace bench
