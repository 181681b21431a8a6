#pragma once
// The OFD's settings for a registration or for the OFD link set-up, prefilled from the
// parameters or the device, with templates to load and save them.
#include "wizard/OFDTemplate.h"
#include "wizard/ParamPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace wizard {

class TfmOFDParams : public TParamPage {
    Q_OBJECT

public:
    explicit TfmOFDParams(QWidget* parent = nullptr);

    void FormShow() override;
    void Next() override;

private:
    void ReadFromKKT();
    // Refuses, naming the field, a text longer than the device's table field that takes it.
    void CheckLengths() const;
    void SaveToKKT();
    TOFDTemplate Fields() const;
    void SetFields(const TOFDTemplate& fields);
    void LoadTemplate(const QString& path);
    void btnOpenFileClick();
    void btnSaveFileClick();
    void cbTemplateChange(int index);

    QLineEdit* edtOFDServer;
    QLineEdit* edtOFDPort;
    QLineEdit* edtOFDName;
    QLineEdit* edtOFDUrl;
    QLineEdit* edtINNOFD;
    QLineEdit* edtTaxOfficeURL;
    QLineEdit* edtServerKM;
    QLineEdit* edtPortKM;
    QLineEdit* edtSenderEmail;
    QLabel* lblServerKM;
    QLabel* lblPortKM;
    QComboBox* cbTemplate;
    QPushButton* btnOpenFile;
    QPushButton* btnSaveFile;
    QStringList FFileList;
    TOFDTemplate FDefRegParams;
};

} // namespace wizard
