#pragma once
// Agent and supplier tags of a receipt, sent as tags of the current item or of the document.
#include "bench/pages/fiscal/ItemAgentTags.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bench {

// The pieces of a phone field: split at commas, each trimmed of blanks.
QStringList SplitPhones(const QString& text);

class TfmFNAgent : public TItemAgentTags {
    Q_OBJECT
public:
    explicit TfmFNAgent(QWidget* owner = nullptr);

    void FormShow() override;
    void SendItemTags() override;

    // Bit n for each ticked agent box n.
    quint8 GetAgentSign() const;

private:
    void SendAgentSignPosition();
    void SendAgentSignDocument();
    void SendAgentDataPosition();
    void SendAgentDataDocument();
    void SendSupplierINN();
    void SendSupplierDataPosition();
    void SendSupplierDataDocument();
    struct TTagField {
        int Tag;
        QLineEdit* Edit;
        QCheckBox* Use;
        bool Phones;
    };

    void UpdateView();
    bool AgentDataUsed() const;
    void btnFNSendAgentSignClick();
    void btnSendAgentDataClick();
    void btnSendSupplierINNClick();
    void btnSendSupplierDataClick();
    // Inside the open STLV, or as a document tag.
    static void AddField(const TTagField& field);
    static void SendField(const TTagField& field);

    QCheckBox* chkAgent[7];
    QVector<TTagField> FAgentData; // in the order 1075, 1044, 1073, 1074, 1026, 1005, 1016
    TTagField F1171;
    TTagField F1225;
    QLineEdit* edtSupplierINN;
    QCheckBox* chkUse1226;
    QPushButton* btnSendSupplierINN;
    QRadioButton* rbTagsPosition;
    QRadioButton* rbTagsDocument;
};

} // namespace bench
