/*
 * Constructs the archive-closing page, setting only its object name and title.
 */
#include "wizard/fmuCloseFN.h"

namespace wizard {

TfmCloseFN::TfmCloseFN(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmCloseFN"));
    setWindowTitle(QStringLiteral("Закрытие архива ФН"));
}

} // namespace wizard
