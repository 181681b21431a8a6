#pragma once
#include "bench/frame/untPages.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace bench {

// One listed document, as a document search gives it.
struct TDocumentRec {
    quint32 DocNumber = 0;
    QDateTime DocDate;
    int DocType = 0;
    int CheckType = 0;
    qint64 DocSum = 0; // ten-thousandths; receipts and their corrections only
    int SessionNumber = 0;
    QString DocFS;
    bool HasOFDTicket = false;
};

QString FNDocumentTypeToStr(const TDocumentRec& document);
// The document's row of the list: number, date, type, sum, fiscal sign.
QStringList DocumentRowTexts(const TDocumentRec& document);

// Fiscal documents exchanged as TLV, shown and printed as text, and listed by number range.
class TfmFNData : public TPage {
    Q_OBJECT
public:
    explicit TfmFNData(QWidget* owner = nullptr);

private:
    void btnFNSendTLVClick();
    void btnFNSendTLVOperationClick();
    void btnFNRequestFiscalDocumentTLVClick();
    void btnReadFiscalDocumentTLVClick();
    void btnReadTLVDocClick();
    void btnReadLastDocumentClick();
    void btnPrintTextClick();
    void btnReadAndPrintLastDocumentClick();
    void btnSaveClick();
    void btnUpdateDocumentsClick();
    void lvDocumentsSelectItem();

    // TLVData from the memo's hex text; a text with a bad pair is refused whole.
    void SetTLVData();
    void ReadTLVDoc();
    void PrintDocument(int number);
    void ShowDocumentText();
    void ThreadReadingDocumentsProc();
    void FinishReadingDocumentsProc();
    void UpdateReadingState(const QString& number = {});

    QVector<TDocumentRec> FDocuments;
    int FFirstDocumentNumber = 0;
    int FLastDocumentNumber = 0;
    // The failing search that ended the reading: its code and text.
    int FReadErrorCode = 0;
    QString FReadErrorText;

    QLineEdit* edtDocumentNumber;
    QCheckBox* chbShowTag;
    QPlainTextEdit* Memo;
    QLabel* lblDocs;
    QTreeWidget* lvDocuments;
    QPushButton* btnUpdateDocuments;
    // The list is read by a worker; its one button starts and stops it.
    std::unique_ptr<TPageWorker> FWorker;
};

} // namespace bench
