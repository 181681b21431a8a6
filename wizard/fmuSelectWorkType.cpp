#include "wizard/fmuSelectWorkType.h"

namespace wizard {

TfmSelectWorkType::TfmSelectWorkType(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSelectWorkType"));
    setWindowTitle(QStringLiteral("Выберите тип работы"));
}

} // namespace wizard
