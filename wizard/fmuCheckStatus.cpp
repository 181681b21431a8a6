/*
 * Constructs the state-check page and its three variants. Each variant keeps the title set by the
 * base constructor and replaces only the object name, so the wizard can tell the pages apart by
 * name while the user sees the same title.
 */
#include "wizard/fmuCheckStatus.h"

namespace wizard {

TfmCheckStatus::TfmCheckStatus(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmCheckStatus"));
    setWindowTitle(QStringLiteral("Проверка состояния"));
}

TFmCheckStatusBeforeCloseFN::TFmCheckStatusBeforeCloseFN(QWidget* parent)
    : TfmCheckStatus(parent)
{
    setObjectName(QStringLiteral("FmCheckStatusBeforeCloseFN"));
}

TFmCheckStatusBeforeRegistration::TFmCheckStatusBeforeRegistration(QWidget* parent)
    : TfmCheckStatus(parent)
{
    setObjectName(QStringLiteral("FmCheckStatusBeforeRegistration"));
}

TFmCheckStatusBeforeReRegistration::TFmCheckStatusBeforeReRegistration(QWidget* parent)
    : TfmCheckStatus(parent)
{
    setObjectName(QStringLiteral("FmCheckStatusBeforeReRegistration"));
}

} // namespace wizard
