/*
 * A hidden row holding a red, word-wrapped failure label and a button whose click is forwarded as
 * the ReadAgain signal. Run shows the row with the caught message when the read fails and hides it
 * when the read succeeds.
 */
#include "wizard/ReadAgainRow.h"

#include "wizard/PageTools.h"

#include "common/LangUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <exception>

namespace wizard {

TReadAgainRow::TReadAgainRow(const QString& failureCaption, QWidget* parent)
    : QWidget(parent),
      FFailureCaption(failureCaption)
{
    setObjectName(QStringLiteral("rowReadAgain"));
    lblFailure = new QLabel(this);
    lblFailure->setObjectName(QStringLiteral("lblFailure"));
    lblFailure->setWordWrap(true);
    SetTextColor(lblFailure, Qt::red);
    btnReadAgain = NewButton(this, "btnReadAgain", GetRes("Прочитать результат снова"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblFailure, 1);
    layout->addWidget(btnReadAgain, 0, Qt::AlignTop);
    hide();
    connect(btnReadAgain, &QPushButton::clicked, this, &TReadAgainRow::ReadAgain);
}

bool TReadAgainRow::Run(const std::function<void()>& read)
{
    try {
        read();
    } catch (const std::exception& e) {
        // Only std::exception is caught; its what() text is read as UTF-8 after the caption.
        // Exceptions of other types pass on and leave the row unchanged.
        lblFailure->setText(FFailureCaption + QLatin1Char(' ') + QString::fromUtf8(e.what()));
        show();
        return false;
    }
    hide();
    return true;
}

} // namespace wizard
