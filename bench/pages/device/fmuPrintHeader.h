/*
 * The document header page: its constructor, one click handler per button and the widgets those
 * handlers read.
 */
#pragma once
#include "bench/frame/untPages.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bench {

// Document title, cliche, trailer and the end of a document.
class TfmPrintHeader : public TPage {
    Q_OBJECT
public:
    explicit TfmPrintHeader(QWidget* owner = nullptr);

private:
    void btnPrintDocumentTitleClick();
    void btnPrintDocumentTitle2Click();
    void btnPrintClicheClick();
    void btnPrintTrailerClick();
    void btnFinishDocumentClick();

    QLineEdit* edtDocumentName;
    QSpinBox* seDocumentNumber;
    QCheckBox* chkFinishDocumentMode;
    // Shows the open document number after a successful title and is empty otherwise.
    QLineEdit* edtOpenDocumentNumber;
    QPushButton* btnPrintDocumentTitle;
    QPushButton* btnPrintDocumentTitle2;
    QPushButton* btnPrintCliche;
    QPushButton* btnPrintTrailer;
    QPushButton* btnFinishDocument;
};

} // namespace bench
