#pragma once
// The cashier who closes the fiscal storage's archive; "Далее >" writes it and asks the
// device to close the archive.
#include "wizard/ParamPage.h"

class QLineEdit;

namespace wizard {

class TfmBeforeCloseFN : public TParamPage {
    Q_OBJECT

public:
    explicit TfmBeforeCloseFN(QWidget* parent = nullptr);

    void Next() override;

private:
    QLineEdit* edtCashier;
};

} // namespace wizard
