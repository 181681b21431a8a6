/*
 * Builds a dialog for picking a first and a last document number out of the count in the fiscal
 * storage. UpdateLimits keeps the two spin boxes from crossing each other.
 * QuerySelectFNDocumentRange fills the dialog in, runs it modally and returns the chosen range.
 */
#include "bench/pages/fiscal/fmuSelectFNDocumentRange.h"

#include "common/LangUtils.h"
#include "platform/widgets/CompName.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace bench {

TfmSelectFNDocumentRange::TfmSelectFNDocumentRange(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("fmSelectFNDocumentRange"));
    setWindowTitle(QStringLiteral("Выберите диапазон документов"));
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    udFirstDocumentNumber = new QSpinBox(this);
    udFirstDocumentNumber->setObjectName(QStringLiteral("udFirstDocumentNumber"));
    udLastDocumentNumber = new QSpinBox(this);
    udLastDocumentNumber->setObjectName(QStringLiteral("udLastDocumentNumber"));
    auto* btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto* btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Первый документ:"), udFirstDocumentNumber);
    form->addRow(QStringLiteral("Последний документ:"), udLastDocumentNumber);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // OK and Cancel end the modal loop with their standard results.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Any change in either box sets both limits again, so the first can never exceed the last.
    connect(udFirstDocumentNumber, &QSpinBox::valueChanged, this, &TfmSelectFNDocumentRange::UpdateLimits);
    connect(udLastDocumentNumber, &QSpinBox::valueChanged, this, &TfmSelectFNDocumentRange::UpdateLimits);
}

void TfmSelectFNDocumentRange::UpdateLimits()
{
    // The first box cannot go above the last, and the last box cannot go below the first.
    udFirstDocumentNumber->setMaximum(udLastDocumentNumber->value());
    udLastDocumentNumber->setMinimum(udFirstDocumentNumber->value());
}

// On entry, last is the document count; on accept, first and last hold the chosen range. On cancel
// neither is changed.
bool QuerySelectFNDocumentRange(QWidget* parent, int& first, int& last)
{
    TfmSelectFNDocumentRange dialog(parent);
    dialog.TranslateForm();
    // The count shown is the one passed in, even 0.
    dialog.lblInfo->setText(GetRes("В ФН доступно ") + QString::number(last) + GetRes(" документов"));
    for (QSpinBox* box : {dialog.udFirstDocumentNumber, dialog.udLastDocumentNumber})
        box->setRange(1, qMax(1, last));
    dialog.udFirstDocumentNumber->setValue(1);
    // Opens on the full range, for example 1 to 250 for a count of 250. Setting the last value
    // after the first lets UpdateLimits widen the first box's maximum to the count.
    dialog.udLastDocumentNumber->setValue(qMax(1, last));
    platform::CenterWindow(&dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted) {
        first = dialog.udFirstDocumentNumber->value();
        last = dialog.udLastDocumentNumber->value();
    }
    return accepted;
}

} // namespace bench
