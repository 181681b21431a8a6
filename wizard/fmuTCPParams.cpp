/*
 * Constructs the TCP connection parameters page, setting only its object name and title.
 */
#include "wizard/fmuTCPParams.h"

namespace wizard {

TfmTCPParams::TfmTCPParams(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmTCPParams"));
    setWindowTitle(QStringLiteral("Параметры подключения по TCP"));
}

} // namespace wizard
