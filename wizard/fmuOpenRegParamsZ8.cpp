#include "wizard/fmuOpenRegParamsZ8.h"

namespace wizard {

TfmOpenRegParamsZ8::TfmOpenRegParamsZ8(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmOpenRegParamsZ8"));
    setWindowTitle(QStringLiteral("Открыть файл с парметрами (Z8)"));
}

} // namespace wizard
