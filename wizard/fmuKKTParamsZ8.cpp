/*
 * Constructs the page for saving the device parameters in Z8 form, setting its name and title.
 */
#include "wizard/fmuKKTParamsZ8.h"

namespace wizard {

TfmKKTParamsZ8::TfmKKTParamsZ8(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmKKTParamsZ8"));
    setWindowTitle(QStringLiteral("Сохранить параметры ФР (Z8)"));
}

} // namespace wizard
