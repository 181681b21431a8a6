/*
 * Builds a fixed-size tool dialog with one amount edit per payment type from first on, restores
 * the edits from the bench parameters key at creation and saves them at destruction. UpdateObject
 * parses every edit into FSumm, so Summ holds the start-up amounts until OK parses them again; a
 * parse error keeps the dialog open and shows the message.
 */
#include "bench/frame/ExPaymentsForm.h"

#include "common/forms/ControlParams.h"
#include "common/InputValues.h"
#include "platform/Registry.h"
#include "platform/widgets/Dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bench {

TExPaymentsForm::TExPaymentsForm(const QString& formName, int first, const QStringList& editNames, QWidget* owner)
    : TBaseForm(owner),
      FFirst(first),
      FSumm(editNames.size(), 0)
{
    setObjectName(formName);
    setWindowTitle(QStringLiteral("Доп. типы оплаты"));
    setWindowFlag(Qt::Tool);

    auto* rows = new QFormLayout;
    for (int i = 0; i < editNames.size(); ++i) {
        auto* edit = new QLineEdit(QStringLiteral("0"), this);
        edit->setObjectName(editNames.at(i));
        edit->setMaxLength(16);
        // The tooltip and GetSumm's field name share the same text, e.g. first 5 and i 2 give
        // Summ7.
        edit->setToolTip(QStringLiteral("Summ%1").arg(first + i));
        rows->addRow(QStringLiteral("Сумма %1:").arg(first + i), edit);
        FEdits.append(edit);
    }
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    FormCreate();
}

TExPaymentsForm::~TExPaymentsForm()
{
    try {
        // Errors are shown here rather than rethrown, since an exception leaving a destructor ends
        // the program.
        SaveParams();
    } catch (const std::exception& e) {
        platform::ShowError(nullptr, QString::fromUtf8(e.what()));
    }
}

void TExPaymentsForm::FormCreate()
{
    TranslateForm();
    try {
        LoadParams();
        UpdateObject();
    } catch (const std::exception& e) {
        platform::ShowError(this, QString::fromStdString(e.what()));
    }
}

void TExPaymentsForm::LoadParams()
{
    platform::TRegistry reg;
    // With no saved key yet the edits keep their starting "0".
    if (reg.OpenKeyReadOnly(BenchParamsKey))
        LoadControlParams(objectName(), this, reg);
}

void TExPaymentsForm::SaveParams()
{
    platform::TRegistry reg;
    if (!reg.OpenKey(BenchParamsKey, true))
        return;
    SaveControlParams(objectName(), this, reg);
    reg.CloseKey();
}

void TExPaymentsForm::UpdateObject()
{
    // If GetSumm throws for one edit, earlier types already hold their new amounts and later ones
    // keep their old ones.
    for (int i = 0; i < FEdits.size(); ++i)
        FSumm[i] = GetSumm(FEdits.at(i)->text(), QStringLiteral("Summ%1").arg(FFirst + i));
}

void TExPaymentsForm::btnOkClick()
{
    try {
        UpdateObject();
    } catch (const std::exception& e) {
        platform::ShowError(this, QString::fromStdString(e.what()));
        return;
    }
    done(QDialog::Accepted);
}

} // namespace bench
