/*
 * Constructs the OFD data-sending check page, setting only its object name and window title.
 */
#include "wizard/fmuOFDExchangeState.h"

namespace wizard {

TfmOFDExchangeState::TfmOFDExchangeState(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmOFDExchangeState"));
    setWindowTitle(QStringLiteral("Проверка отправки данных в ОФД"));
}

} // namespace wizard
