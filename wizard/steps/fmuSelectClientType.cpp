/*
 * Offers a choice between a legal entity and an individual entrepreneur; FormShow preselects the
 * first, and Next stores in Controller().Yur whether row 0 is chosen.
 */
#include "wizard/steps/fmuSelectClientType.h"

#include "wizard/PageTools.h"
#include "wizard/Road.h"
#include "common/LangUtils.h"

#include <QListWidget>

namespace wizard {

TfmSelectClientType::TfmSelectClientType(QWidget* parent) : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmSelectClientType"));
    setWindowTitle(GetRes("Выберите тип работы"));
    listBox = AddChoiceList(this, {GetRes("Юридическое лицо"), GetRes("Индивидуальный предприниматель")});
}

void TfmSelectClientType::FormShow()
{
    listBox->setCurrentRow(0);
    listBox->setFocus();
}

void TfmSelectClientType::Next()
{
    // Any row other than 0, including none (-1), sets Yur to false.
    Controller().Yur = listBox->currentRow() == 0;
    GoOn(this);
}

} // namespace wizard
