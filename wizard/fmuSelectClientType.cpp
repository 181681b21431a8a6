/*
 * Offers a two-item choice between legal entity and sole proprietor. Next records the choice in
 * the controller's Yur flag and sends the wizard to the FFD page.
 */
#include "wizard/fmuSelectClientType.h"

#include "wizard/PageTools.h"
#include "wizard/fmuFFD.h"

#include <QListWidget>

namespace wizard {

TfmSelectClientType::TfmSelectClientType(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSelectClientType"));
    setWindowTitle(QStringLiteral("Выберите тип работы"));
    listBox
        = AddChoiceList(this, {QStringLiteral("Юридическое лицо"), QStringLiteral("Индивидуальный предприниматель")});
}

void TfmSelectClientType::FormShow()
{
    // Each show resets the choice to the first row.
    listBox->setCurrentRow(0);
    listBox->setFocus();
}

void TfmSelectClientType::Next()
{
    // Yur is true only for row 0; no selection (-1) counts as sole proprietor.
    Controller().Yur = listBox->currentRow() == 0;
    Controller().NextPageClass = &TfmFFD::staticMetaObject;
}

} // namespace wizard
