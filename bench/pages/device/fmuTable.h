#pragma once
#include "bench/untPages.h"

namespace bench {

class TfmTable : public TPage {
  Q_OBJECT
public:
  explicit TfmTable(QWidget* owner = nullptr);
};

} // namespace bench
