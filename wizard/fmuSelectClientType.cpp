#include "wizard/fmuSelectClientType.h"

namespace wizard {

TfmSelectClientType::TfmSelectClientType(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSelectClientType"));
    setWindowTitle(QStringLiteral("Выберите тип работы"));
}

} // namespace wizard
