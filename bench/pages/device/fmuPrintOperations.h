/*
 * Declares a page with one private handler per button, plus the spin boxes, check boxes and combo
 * boxes beside those buttons. Only the constructor is public, so the page is driven entirely
 * through its button clicks.
 */
#pragma once
#include "bench/frame/untPages.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace bench {

// Paper feed, the device's test run, the cut, continued printing and the journal operations.
class TfmPrintOperations : public TPage {
    Q_OBJECT
public:
    // The owner defaults to null, so the page can be built without a parent and placed in a layout
    // later.
    explicit TfmPrintOperations(QWidget* owner = nullptr);

private:
    void btnFeedDocumentClick();
    void btnStartTechTestClick();
    void btnStopTechTestClick();
    void btnCutCheckClick();
    void btnContinuePrintClick();
    void btnJournalOperationClick();

    QSpinBox* seStringQuantity;
    QCheckBox* chbUseReceiptRibbon2;
    QCheckBox* chbUseJournalRibbon2;
    QCheckBox* chkUseSlipDocument;
    QSpinBox* sePeriod;
    QComboBox* cbCutType;
    QComboBox* cbJrnOperationType;
    QPushButton* btnFeedDocument;
    QPushButton* btnStartTechTest;
    QPushButton* btnStopTechTest;
    QPushButton* btnCutCheck;
    QPushButton* btnContinuePrint;
    QPushButton* btnJournalOperation;
};

} // namespace bench
