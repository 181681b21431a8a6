/*
 * Constructs the archive-closing page, setting its object name and window title.
 */
#include "wizard/fmuBeforeCloseFN.h"

namespace wizard {

TfmBeforeCloseFN::TfmBeforeCloseFN(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmBeforeCloseFN"));
    setWindowTitle(QStringLiteral("Закрытие архива ФН"));
}

} // namespace wizard
