/*
 * Constructs the OFD settings page, setting only its object name and window title.
 */
#include "wizard/fmuOFDParams.h"

namespace wizard {

TfmOFDParams::TfmOFDParams(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmOFDParams"));
    setWindowTitle(QStringLiteral("Настройки ОФД"));
}

} // namespace wizard
