#pragma once
#include "bench/pages/fiscal/FNReport.h"
#include "bench/frame/untPages.h"

#include <memory>

#include <QValidator>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace bench {

QString ReasonCodeToStr(int code);
// The mask of the checked boxes, each box's bit in its "Bit" property.
int CheckBoxMask(const QVector<QCheckBox*>& boxes);

// Digits and '.', at most so many of them as typed; a longer text that is already there stays,
// and may be shortened, so that a report refuses it rather than sending a cut INN.
class TINNValidator : public QValidator {
public:
    explicit TINNValidator(QLineEdit* edit);
    void SetMaxLength(int length) { FMaxLength = length; }
    State validate(QString& input, int& pos) const override;

private:
    QString FText;
    int FMaxLength = 12;
};

// Registers and re-registers the cash register with its fiscal storage and reads the
// registration back.
class TfmFNFiscalization : public TPage {
    Q_OBJECT
public:
    explicit TfmFNFiscalization(QWidget* owner = nullptr);

    void FormShow() override;

private:
    void btnFNBeginFiscalizationClick();
    void btnFNFiscalizationClick();
    void btnFNBuildReregistrationReportClick();
    void btnFNGetFiscalizationResultClick();
    void btnFNGetFiscalizationResultByNumberClick();
    void btnReadRegistrationDocClick();
    void btnReadRegistrationTagClick();
    void btn1Click();

    void TaxSystemClick();
    void WorkModeClick();
    void UpdateForm();
    void cbTimeZoneChange();

    // False when the user chose not to go on with modes the storage may not support.
    bool CheckAndQueryforOSU();
    void CheckINNLength();
    // The steps the registration and re-registration reports share, after the header line.
    void BuildReport(bool reregistration);
    // The results after a registration query; the storage's table fills in what the current
    // results leave empty.
    void AddResults(bool byNumber, int fsTable);
    void AddWorkModes(int workMode, int workModeEx);
    void Report(const std::function<void()>& body);

    std::unique_ptr<TReportWriter> FReport;
    QComboBox* cbReportTypeInt;
    QLineEdit* edtINN;
    TINNValidator* FINNValidator;
    QComboBox* cbINNType;
    QLineEdit* edtKKTRegistrationNumber;
    QComboBox* cbTimeZone;
    QLineEdit* edtTaxType;
    QVector<QCheckBox*> FTaxBoxes;
    QLineEdit* edtWorkMode;
    QVector<QCheckBox*> FWorkModeBoxes;
    QLineEdit* edtWorkModeEx;
    QVector<QCheckBox*> FWorkModeExBoxes;
    QLineEdit* edtAutomatNumber;
    QComboBox* cbReasonCode;
    QLineEdit* edtReasonCodeEx;
    QLineEdit* edtRegistrationNumber;
    QLineEdit* edtTagNumber;
    QPlainTextEdit* Memo;
};

} // namespace bench
