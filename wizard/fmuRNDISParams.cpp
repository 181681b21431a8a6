/*
 * Constructs the RNDIS connection settings page, setting only its object name and title.
 */
#include "wizard/fmuRNDISParams.h"

namespace wizard {

TfmRNDISParams::TfmRNDISParams(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmRNDISParams"));
    setWindowTitle(QStringLiteral("Настройки подключения RNDIS"));
}

} // namespace wizard
