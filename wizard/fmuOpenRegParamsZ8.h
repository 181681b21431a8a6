#pragma once
// Customer mode: opens the registration parameters file the head office prepared.
#include "wizard/ParamPage.h"

namespace wizard {

class TfmOpenRegParamsZ8 : public TParamPage {
    Q_OBJECT

public:
    explicit TfmOpenRegParamsZ8(QWidget* parent = nullptr);

    void Next() override;
    // The folder of the parameters file read; the reports are proposed there.
    QString OpenedFolder() const { return FOpenedFolder; }

private:
    QString FOpenedFolder;
};

} // namespace wizard
