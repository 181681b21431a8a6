/*
 * Constructs the page for printing the registration receipt, setting its name and title.
 */
#include "wizard/fmuFiscalizationInfo.h"

namespace wizard {

TfmFiscalizationInfo::TfmFiscalizationInfo(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmFiscalizationInfo"));
    setWindowTitle(QStringLiteral("Печать чека о фискализации"));
}

} // namespace wizard
