#pragma once
// The fiscal data format version the registration writes.
#include "wizard/ParamPage.h"

class QComboBox;

namespace wizard {

class TfmFFD : public TParamPage {
    Q_OBJECT

public:
    explicit TfmFFD(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

private:
    QComboBox* cbbFFD;
};

} // namespace wizard
