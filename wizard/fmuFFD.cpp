/*
 * Constructs the FFD version page, setting its name and title.
 */
#include "wizard/fmuFFD.h"

namespace wizard {

TfmFFD::TfmFFD(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmFFD"));
    setWindowTitle(QStringLiteral("Версия ФФД"));
}

} // namespace wizard
