#pragma once
// The reasons for changing a cash register's registration data: one check box per bit of a
// 32-bit mask, the box's Tag being the bit number.
#include "bench/frame/SharedForm.h"
#include "common/forms/BaseForm.h"

class QCheckBox;
class TReasonCodeBoxes;

namespace bench {

class TfmReasonCodes : public TBaseForm {
    Q_OBJECT
public:
    explicit TfmReasonCodes(QWidget* owner = nullptr);
    ~TfmReasonCodes() override;

    quint32 GetCode() const;
    void SetCode(quint32 value);
    QCheckBox* FindCheckBox(int tag) const;
    // The caption of a bit's check box without its leading number; empty for a bit without one.
    QString ReasonText(int bit) const;
    void UpdateObject() {}

private:
    void btnOkClick();
    void LoadParams();
    void SaveParams();

    TReasonCodeBoxes* const FBoxes;
};

// The one instance, made when a page first uses it.
inline TSharedForm<TfmReasonCodes> fmReasonCodes;

} // namespace bench
