/*
 * Builds the product code box around a memo the caller made. The box holds an info line, the memo
 * and a row with the two interpretation buttons, and ASCII starts chosen. The caller still has to
 * place the returned box in its own layout.
 */
#include "bench/pages/fiscal/MarkingCodeInputs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bench {

TMarkingCodeInputs NewMarkingCodeInputs(QWidget* parent, QPlainTextEdit* memo, const QString& info)
{
    TMarkingCodeInputs inputs{};
    memo->setObjectName(QStringLiteral("memBarcode"));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setMaximumHeight(70);
    inputs.Info = new QLabel(info, parent);
    inputs.Info->setWordWrap(true);
    inputs.ASCII = new QRadioButton(QStringLiteral("Интерпретировать как ASCII"), parent);
    inputs.ASCII->setObjectName(QStringLiteral("rbASCII"));
    inputs.ASCII->setChecked(true);
    inputs.HEX = new QRadioButton(QStringLiteral("Интерпретировать как HEX"), parent);
    inputs.HEX->setObjectName(QStringLiteral("rbHEX"));

    inputs.Box = new QGroupBox(QStringLiteral("Код товара"), parent);
    // The box holds the interpretation buttons too: its title names only the memo.
    memo->setAccessibleName(inputs.Box->title());
    // The layout reparents the label, the memo and the buttons into the box. This makes the two
    // buttons siblings, so Qt's auto-exclusivity keeps exactly one of them checked.
    auto* layout = new QVBoxLayout(inputs.Box);
    layout->addWidget(inputs.Info);
    layout->addWidget(memo);
    auto* radios = new QHBoxLayout;
    radios->addWidget(inputs.ASCII);
    radios->addWidget(inputs.HEX);
    // The stretch keeps both buttons at the left end of their row.
    radios->addStretch(1);
    layout->addLayout(radios);
    return inputs;
}

} // namespace bench
