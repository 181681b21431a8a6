#include "wizard/fmuSelectNetType.h"

namespace wizard {

TfmSelectNetType::TfmSelectNetType(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSelectNetType"));
    setWindowTitle(QStringLiteral("Выберите тип подключения к ОФД"));
}

} // namespace wizard
