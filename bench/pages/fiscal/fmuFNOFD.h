#pragma once
#include "bench/pages/fiscal/FNReport.h"
#include "bench/frame/untPages.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;

namespace bench {

QString OFDErrorToStr(int flag, int code);
// The OFD proxy service's state line, from the service manager.
QString ProxyServiceStateText();
inline const char* const OFDProxyServiceName = "Tarvik";

// The exchange block after FNGetInfoExchangeStatus.
void AddInfoExchangeStatus(TReportWriter& report);

// The fiscal storage's exchange with the fiscal data operator.
class TfmFNOFD : public TPage {
    Q_OBJECT
public:
    explicit TfmFNOFD(QWidget* owner = nullptr);

private:
    void btnFNGetOFDTicketByDocNumberClick();
    void btnFNGetInfoExchangeStatusClick();
    void btnFNGetInfoExchangeStatusExClick();
    void btnFNGetUnconfirmedDocCountClick();
    void btnFNGetKMServerExchangeStatusClick();
    void btnFNPrintOperatorConfirmClick();
    void btnPrintClick();
    void btnSaveAsClick();

    // The device's exchange log and network settings from its tables, and the proxy service.
    void AddExchangeSettings();

    std::unique_ptr<TReportWriter> FReport;
    QLineEdit* edtDocumentNumber;
    QPlainTextEdit* Memo;
};

} // namespace bench
