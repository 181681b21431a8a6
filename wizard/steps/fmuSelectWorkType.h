#pragma once
// The work-type list: registration, the two re-registrations, the calculation-state report,
// closing the archive and, on models with OFD link settings, setting up that link.
#include "wizard/ParamPage.h"

class QLabel;
class QListWidget;

namespace wizard {

class TfmSelectWorkType : public TParamPage {
    Q_OBJECT

public:
    explicit TfmSelectWorkType(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

private:
    QLabel* lblDevice;
    QListWidget* listBox;
};

} // namespace wizard
