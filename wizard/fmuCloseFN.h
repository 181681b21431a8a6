#pragma once
// Closes the fiscal storage's archive when asked to and shows the outcome; in customer mode it
// offers the customer's report of the closing.
#include "wizard/ParamPage.h"
#include "wizard/Z8File.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace wizard {

class TfmCloseFN : public TParamPage {
    Q_OBJECT

public:
    explicit TfmCloseFN(QWidget* parent = nullptr);

    // The next show of the page sends the closing request.
    void RequestClose() { FCloseRequested = true; }
    void FormShow() override;
    void Next() override;

private:
    void CloseArchive();
    void ReadZ8Params();
    void btnSaveZ8Click();

    QLabel* lblStatus;
    QPushButton* btnSaveZ8;
    QLabel* lblZ8FactoryCode;
    QLineEdit* edtZ8FactoryCode;
    TZ8CloseFNRec FZ8Params;
    bool FCloseRequested = false;
};

} // namespace wizard
