#pragma once
// Asks for the range of stored documents to list.
#include "common/forms/BaseForm.h"

class QLabel;
class QSpinBox;

namespace bench {

class TfmSelectFNDocumentRange : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmSelectFNDocumentRange(QWidget* owner = nullptr);

    QLabel* lblInfo;
    QSpinBox* udFirstDocumentNumber;
    QSpinBox* udLastDocumentNumber;

private:
    // Neither number can pass the other, so the last is never below the first.
    void UpdateLimits();
};

// Last holds the storage's last document number on entry; both come back only on "OK".
bool QuerySelectFNDocumentRange(QWidget* parent, int& first, int& last);

} // namespace bench
