/*
 * Constructs the WiFi connection settings page, setting only its object name and title.
 */
#include "wizard/fmuWiFiParams.h"

namespace wizard {

TfmWiFiParams::TfmWiFiParams(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmWiFiParams"));
    setWindowTitle(QStringLiteral("Настройки подключения WiFi"));
}

} // namespace wizard
