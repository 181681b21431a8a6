/*
 * Constructs the taxation and work mode page, setting only its object name and title.
 */
#include "wizard/fmuWorkMode.h"

namespace wizard {

TfmWorkMode::TfmWorkMode(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmWorkMode"));
    setWindowTitle(QStringLiteral("Тип налогообложения и режим работы ККТ"));
}

} // namespace wizard
