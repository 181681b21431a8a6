/*
 * Constructs the device registration page, setting its object name and window title.
 */
#include "wizard/fmuFiscalizationBefore.h"

namespace wizard {

TfmFiscalizationBefore::TfmFiscalizationBefore(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmFiscalizationBefore"));
    setWindowTitle(QStringLiteral("Регистрация ККТ"));
}

} // namespace wizard
