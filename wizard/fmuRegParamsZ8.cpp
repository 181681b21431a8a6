/*
 * Constructs the Z8 registration parameters page, setting only its object name and title.
 */
#include "wizard/fmuRegParamsZ8.h"

namespace wizard {

TfmRegParamsZ8::TfmRegParamsZ8(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmRegParamsZ8"));
    setWindowTitle(QStringLiteral("Параметры регистрации (Z8)"));
}

} // namespace wizard
