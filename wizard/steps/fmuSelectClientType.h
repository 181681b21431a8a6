#pragma once
// Whether the user is a legal entity or an individual entrepreneur.
#include "wizard/ParamPage.h"

class QListWidget;

namespace wizard {

class TfmSelectClientType : public TParamPage {
    Q_OBJECT

public:
    explicit TfmSelectClientType(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

private:
    QListWidget* listBox;
};

} // namespace wizard
