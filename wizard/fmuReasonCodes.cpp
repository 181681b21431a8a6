/*
 * Implements the reason-codes dialog as a thin wrapper over a shared check-box panel. The panel
 * turns boxes into a mask and back. The most recently constructed dialog is kept in a file-wide
 * pointer for Instance. EditCode loads a value, runs the dialog modally, and returns the mask only
 * on OK.
 */
#include "wizard/fmuReasonCodes.h"

#include "common/forms/ReasonCodeBoxes.h"

#include <QPushButton>

namespace wizard {

namespace {

// Holds the latest dialog constructed, or null.
TfmReasonCodes* TheReasonCodes = nullptr;

} // namespace

TfmReasonCodes::TfmReasonCodes(QWidget* parent) : QDialog(parent), FBoxes(new TReasonCodeBoxes(this))
{
    // Only the panel's OK button accepts; any other way of closing the dialog counts as rejection
    // in EditCode.
    connect(FBoxes->btnOk, &QPushButton::clicked, this, &QDialog::accept);

    // A later construction replaces an earlier one here.
    TheReasonCodes = this;
}

TfmReasonCodes::~TfmReasonCodes()
{
    // Cleared only when it still points here, so destroying an older dialog leaves a newer one
    // reachable.
    if (TheReasonCodes == this)
        TheReasonCodes = nullptr;
}

TfmReasonCodes* TfmReasonCodes::Instance() { return TheReasonCodes; }

quint32 TfmReasonCodes::GetCode() const { return FBoxes->GetCode(); }

void TfmReasonCodes::SetCode(quint32 value) { FBoxes->SetCode(value); }

QCheckBox* TfmReasonCodes::FindCheckBox(int tag) const { return FBoxes->FindCheckBox(tag); }

std::optional<quint32> TfmReasonCodes::EditCode(qint64 value)
{
    // The cast keeps the low 32 bits; for example, 0x1'0000'0005 loads as 5.
    SetCode(quint32(value));
    // The dialog runs modally; any result other than Accepted returns nullopt and discards the
    // boxes' state.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return GetCode();
}

} // namespace wizard
