#pragma once
// Attributes of the receipt open in the fiscal storage: customer and sender contacts, a user
// attribute, correction data and the FFD 1.2 containers, one group per button.
#include "bench/frame/untPages.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QScrollArea;
class QTimeEdit;

namespace bench {

// A cashless sum typed with ',' or '.', in kopecks, halves to the even neighbour; EInputError
// naming the field for a text that is no amount or above the limit.
qint64 CashlessSummKopecks(const QString& text);

class TfmFNCheckAttributes : public TPage {
    Q_OBJECT
public:
    explicit TfmFNCheckAttributes(QWidget* owner = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TMember {
        int Tag;
        QCheckBox* Use;
    };

    void cbCorrectionTypeChange();
    void btnFnSendCustomerEmailClick();
    void btnSendSenderEmailClick();
    void btnSendUserAttributeClick();
    void btnSendCorrectionDataClick();
    void btnSendCustomerDataClick();
    void btnSendOperationRequisiteClick();
    void btnSendIndustryRequisiteClick();
    void btnSendIndustryRequisiteOperationClick();
    void btnSendCashlessPaymentInfoClick();
    // The industry requisite's members that are ticked, in order, as tag and text.
    QList<QPair<int, QString>> IndustryMembers() const;

    QScrollArea* ScrollBox1;
    QLineEdit* edtCustomerEmail;
    QLineEdit* edtSenderEmail;
    QLineEdit* edtUserAttributeName;
    QLineEdit* edtUserAttributeValue;
    QComboBox* cbCorrectionType;
    QLineEdit* edtDocNumber;
    QDateEdit* dtpDate;
    QLineEdit* edtCustomer;
    QCheckBox* chkCustomer;
    QLineEdit* edtCustomerINN;
    QCheckBox* chkCustomerINN;
    QDateEdit* dtCustomerBirthday;
    QCheckBox* chkCustomerBirthday;
    QLineEdit* edtCustomerOrigin;
    QCheckBox* chkCustomerOrigin;
    QComboBox* cbCustomerDocumentType;
    QCheckBox* chkCustomerDocumentType;
    QLineEdit* edtCustomerDocumentData;
    QCheckBox* chkCustomerDocumentData;
    QLineEdit* edtCustomerAddress;
    QCheckBox* chkCustomerAddress;
    QLineEdit* edtOperationID;
    QCheckBox* chkOperationID;
    QLineEdit* edtOperationData;
    QCheckBox* chkOperationData;
    QDateEdit* dtOperationDate;
    QTimeEdit* dtOperationTime;
    QCheckBox* chkOperationDateTime;
    QLineEdit* edtFOIV;
    QCheckBox* chkFOIV;
    QDateEdit* dtIndustryDocDate;
    QCheckBox* chkIndustryDocDate;
    QLineEdit* edtIndustryDocNumber;
    QCheckBox* chkIndustryDocNumber;
    QLineEdit* edtIndustryReqValue;
    QCheckBox* chkIndustryReqValue;
    QLineEdit* edtCashlessSumm;
    QLineEdit* edtCashlessPaymentSign;
    QLineEdit* edtCashlessID;
    QLineEdit* edtCashlessDet;
    QCheckBox* chCashlessDet;
};

} // namespace bench
