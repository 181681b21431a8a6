/*
 * Constructs the device search page, setting only its object name and window title.
 */
#include "wizard/fmuSearchDevice.h"

namespace wizard {

TfmSearchDevice::TfmSearchDevice(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSearchDevice"));
    setWindowTitle(QStringLiteral("Поиск устройств"));
}

} // namespace wizard
