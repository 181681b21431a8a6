/*
 * Shows the closing text of a run. Next passes control on through GoOn like any other page, and
 * the route decides where it leads.
 */
#include "wizard/steps/fmuFinalMessage.h"

#include "wizard/Road.h"
#include "common/LangUtils.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wizard {

TfmFinalMessage::TfmFinalMessage(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmFinalMessage"));
    setWindowTitle(GetRes("Завершение"));
    auto* lblInfo = new QLabel(GetRes("Все шаги выполнены. \r\nНажмите \"Далее\" для возврата в начало"), this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->addWidget(lblInfo);
    layout->addStretch();
}

// Has no checks and no device calls, so Next always moves on.
void TfmFinalMessage::Next() { GoOn(this); }

} // namespace wizard
