#pragma once
// Closes the fiscal storage's archive when asked to and shows the outcome; in customer mode it
// offers the customer's report of the closing.
#include "wizard/ParamPage.h"
#include "wizard/Z8File.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace wizard {

class TReadAgainRow;

class TfmCloseFN : public TParamPage {
    Q_OBJECT

public:
    explicit TfmCloseFN(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;
    bool FollowsIrreversibleStep() const override { return true; }

private:
    void CloseArchive();
    // Reads the customer report's data of the closing; a failure shows on the page with the way
    // to read again, the customer controls appear once the data is read.
    void ShowZ8Params();
    void ReadZ8Params();
    void btnSaveZ8Click();

    QLabel* lblStatus;
    QPushButton* btnSaveZ8;
    QLabel* lblZ8FactoryCode;
    QLineEdit* edtZ8FactoryCode;
    TReadAgainRow* rowReadAgain;
    TZ8CloseFNRec FZ8Params;
};

} // namespace wizard
