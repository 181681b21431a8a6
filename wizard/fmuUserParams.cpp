/*
 * Constructs the device installation place page, setting only its object name and title.
 */
#include "wizard/fmuUserParams.h"

namespace wizard {

TfmUserParams::TfmUserParams(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmUserParams"));
    setWindowTitle(QStringLiteral("Настройки места установки ККТ"));
}

} // namespace wizard
