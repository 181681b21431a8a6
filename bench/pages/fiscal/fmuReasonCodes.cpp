/*
 * Runs the dialog for the reasons a registration changes, with the check boxes kept in
 * TReasonCodeBoxes. The code is read and written as a 32-bit mask. The box states are loaded from
 * the bench's saved parameters when the dialog is made, and saved when it is destroyed.
 */
#include "bench/pages/fiscal/fmuReasonCodes.h"

#include "common/forms/ReasonCodeBoxes.h"
#include "common/forms/ControlParams.h"
#include "platform/Registry.h"
#include "platform/widgets/Dialogs.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>

namespace bench {

TfmReasonCodes::TfmReasonCodes(QWidget* owner) : TBaseForm(owner), FBoxes(new TReasonCodeBoxes(this))
{
    connect(FBoxes->btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });

    // Translated before loading, so the saved parameters are applied to the finished controls.
    TranslateForm();
    try {
        LoadParams();
    } catch (const std::exception& e) {
        platform::ShowError(this, QString::fromStdString(e.what()));
    }
}

TfmReasonCodes::~TfmReasonCodes()
{
    // Saving on destruction must not let an exception leave the destructor, so failures are
    // reported instead.
    try {
        SaveParams();
    } catch (const std::exception& e) {
        // No parent is passed, because the window is being torn down.
        platform::ShowError(nullptr, QString::fromUtf8(e.what()));
    }
}

quint32 TfmReasonCodes::GetCode() const { return FBoxes->GetCode(); }

void TfmReasonCodes::SetCode(quint32 value) { FBoxes->SetCode(value); }

QCheckBox* TfmReasonCodes::FindCheckBox(int tag) const { return FBoxes->FindCheckBox(tag); }

QString TfmReasonCodes::ReasonText(int bit) const
{
    QCheckBox* box = FindCheckBox(bit);
    if (!box)
        return QString();
    // Strips a leading number such as "5. ", keeping the rest of the caption.
    static const QRegularExpression number(QStringLiteral("^\\d+\\. "));
    return box->text().remove(number);
}

void TfmReasonCodes::btnOkClick()
{
    UpdateObject();
    // Closes the dialog with the accepted result.
    done(QDialog::Accepted);
}

void TfmReasonCodes::LoadParams()
{
    platform::TRegistry reg;
    // With no saved key the controls keep their defaults.
    if (reg.OpenKeyReadOnly(BenchParamsKey))
        LoadControlParams(objectName(), this, reg);
}

void TfmReasonCodes::SaveParams()
{
    platform::TRegistry reg;
    // If the key cannot be opened, nothing is saved.
    if (!reg.OpenKey(BenchParamsKey, true))
        return;
    SaveControlParams(objectName(), this, reg);
    reg.CloseKey();
}

} // namespace bench
