#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmFNArchive : public TPage {
  Q_OBJECT
public:
  explicit TfmFNArchive(QWidget* owner = nullptr);
};

} // namespace bench
