#pragma once
#include "bench/pages/fiscal/FNReport.h"
#include "bench/frame/untPages.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;

namespace bench {

QString FNDocumentDataToStr(int value);
QString FNSessionStateToStr(int value);
QString FNVersionTypeToStr(int value);
QString OSUSupportStatusToStr(int value);
// The answer of the OKP key update by its first byte.
QString OKPKeyUpdateResultToStr(quint8 answer);
// The parameter the device needs to accept the OKP key update: a setting of the test bench,
// with this default when it is not set.
QByteArray OKPKeyUpdateParameter();
inline const char* const OKPKeyUpdateParameterName = "OKPKeyUpdateParameter";

// Reports of the fiscal storage from the driver's properties, after the request named.
void AddFNStatusReport(TReportWriter& report); // FNGetStatus
void AddFNDocumentReport(TReportWriter& report); // FNFindDocument

// The fiscal storage's state and its service operations.
class TfmFN : public TPage {
    Q_OBJECT
public:
    explicit TfmFN(QWidget* owner = nullptr);

private:
    void btnFNGetStatusClick();
    void btnFNGetSerialClick();
    void btnFNGetExpirationTimeClick();
    void btnFNGetVersionClick();
    void btnFNGetImplementationClick();
    void btnFNGetDocumentSizeClick();
    void btnFNGetOSUSupportStatusClick();
    void btnFNGetFreeMemoryResourceClick();
    void btnFNCountersSyncClick();
    void btnFNResetStateClick();
    void btnFNBeginOpenSessioinClick();
    void btnFNOpenSessionClick();
    void btnFNBeginCloseSessionClick();
    void btnFNCloseSessionClick();
    void btnBeginCalculationStateReportClick();
    void btnBuildCalculationStateReportClick();
    void btnFNCancelDocumentClick();
    void btnFNGetCurrentSessionParamsClick();
    void btnFNBeginCloseFiscalModeClick();
    void btnFNCloseFiscalModeClick();
    void btnFNFindDocumentClick();
    void btnFNReadFiscalBarcodeClick();
    void btnFNUpdateOKPKeysClick();
    void btnSaveAsClick();

    // Clears the memo and runs the report.
    void Report(const std::function<void()>& body);

    std::unique_ptr<TReportWriter> FReport;
    QLineEdit* edtRequestType;
    QLineEdit* edtDocumentNumber;
    QPlainTextEdit* Memo;
};

} // namespace bench
