/*
 * Constructs the page for entering the INN and RNM, naming and titling it.
 */
#include "wizard/fmuINN.h"

namespace wizard {

TfmINN::TfmINN(QWidget* parent)
    : TParamPage(parent)
{
    setObjectName(QStringLiteral("fmINN"));
    setWindowTitle(QStringLiteral("Введите ИНН и РНМ ККТ"));
}

} // namespace wizard
