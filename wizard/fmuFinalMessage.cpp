/*
 * Constructs the wizard's completion page, setting its object name and title.
 */
#include "wizard/fmuFinalMessage.h"

namespace wizard {

TfmFinalMessage::TfmFinalMessage(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmFinalMessage"));
    setWindowTitle(QStringLiteral("Завершение"));
}

} // namespace wizard
