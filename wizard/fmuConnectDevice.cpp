/*
 * Constructs the page that asks for the device to be connected, setting its name and title.
 */
#include "wizard/fmuConnectDevice.h"

namespace wizard {

TfmConnectDevice::TfmConnectDevice(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmConnectDevice"));
    setWindowTitle(QStringLiteral("Подключите устройство"));
}

} // namespace wizard
