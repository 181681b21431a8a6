#pragma once
// One fiscal-document tag of any value type, sent to the open document or bound to the current
// item, and a tag's description, type and length as the driver knows them.
#include "bench/frame/untPages.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

namespace bench {

class TfmFNTag : public TPage {
    Q_OBJECT
public:
    explicit TfmFNTag(QWidget* owner = nullptr);

    void FormShow() override;

    int GetTagType() const;
    void SetTagType(int type);

private:
    void UpdateControls();
    void UpdateDrvObject();
    void btnFNSendTagClick();
    void btnSendTagOperationClick();
    void btnFNGetTagDescriptionClick();
    void btnSetCurrentClick();

    QLineEdit* edtTagNumber;
    QComboBox* cbTagType;
    QLineEdit* edtTagDescription;
    QLineEdit* edtTagValueInt;
    QLineEdit* edtTagValueStr;
    QDateEdit* dtPickerDate;
    QTimeEdit* dtPickerTime;
    QLineEdit* edtTagVAlueFVLN;
    QLineEdit* edtTagValueBin;
    QLineEdit* edtTagValueLength;
};

} // namespace bench
