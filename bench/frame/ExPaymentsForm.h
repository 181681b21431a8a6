#pragma once
// The form both additional-payment-sums dialogs share: one amount edit per payment type and
// the amounts of the last "OK" (or of start-up) in Summ.
#include "common/forms/BaseForm.h"

#include <QVector>

class QLineEdit;
class QPushButton;

namespace bench {

class TExPaymentsForm : public TBaseForm {
    Q_OBJECT
public:
    // Element i of Summ, for the first payment type to the last; Currency, ten-thousandths.
    qint64 Summ(int paymentType) const { return FSumm.at(paymentType - FFirst); }
    QLineEdit* Edit(int paymentType) const { return FEdits.at(paymentType - FFirst); }
    int FirstType() const { return FFirst; }
    int LastType() const { return FFirst + static_cast<int>(FSumm.size()) - 1; }

    void UpdateObject();

protected:
    // editNames[i] names the edit of payment type first + i.
    TExPaymentsForm(const QString& formName, int first, const QStringList& editNames, QWidget* owner);
    ~TExPaymentsForm() override;

private:
    void FormCreate();
    void LoadParams();
    void SaveParams();
    void btnOkClick();

    int FFirst;
    QVector<qint64> FSumm;
    QVector<QLineEdit*> FEdits;
    QPushButton* btnOk;
};

} // namespace bench
