#include "wizard/fmuSelectPortType.h"

namespace wizard {

TfmSelectPortType::TfmSelectPortType(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSelectPortType"));
    setWindowTitle(QStringLiteral("Выберите тип подключения к ККТ"));
}

} // namespace wizard
