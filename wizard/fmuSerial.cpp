/*
 * Constructs the serial number entry page, setting only its object name and title.
 */
#include "wizard/fmuSerial.h"

namespace wizard {

TfmEnterSerial::TfmEnterSerial(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmEnterSerial"));
    setWindowTitle(QStringLiteral("Введите заводской номер"));
}

} // namespace wizard
