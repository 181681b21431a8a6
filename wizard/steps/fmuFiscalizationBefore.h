#pragma once
// Shows every parameter the registration will send and runs it on "Далее >".
#include "wizard/ParamPage.h"
#include "wizard/slip.h"

class QLabel;
class QPlainTextEdit;

namespace wizard {

class TfmFiscalizationBefore : public TParamPage {
    Q_OBJECT

public:
    explicit TfmFiscalizationBefore(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

private:
    QLabel* lbl1;
    QPlainTextEdit* Memo;
    TSlip FSlip{80};
};

} // namespace wizard
