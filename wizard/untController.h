#pragma once
// The wizard's shared state: where "Далее >" leads, how the device is connected, and the
// registration parameters that the pages collect step by step.
#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace driver {
class TZelvik;
}

namespace wizard {

class TParamPage;
class TfmMain;

// The roads of Road.h.
enum class TRoad : int;

// A page class is named by its meta-object, so that "of this class or derived from it" is a
// question the meta-object answers.
using TParamPageClass = const QMetaObject*;

// Bits of TRegParams::TaxSystem.
enum TaxSystemBit : int {
    tsOSN = 0,
    tsUSNIncome = 1,
    tsUSNIncomeMinusExpense = 2,
    tsENVD = 3,
    tsESHN = 4,
    tsPSN = 5,
};

// Bits of TRegParams::WorkMode.
enum WorkModeBit : int {
    wmEncryption = 0,
    wmAutonomous = 1,
    wmAutomatic = 2,
    wmServices = 3,
    wmBSO = 4,
    wmInternet = 5,
    wmCatering = 6,
    wmWholesale = 7,
};

// Bits of TRegParams::WorkModeEx.
enum WorkModeExBit : int {
    wmxExcise = 0,
    wmxGambling = 1,
    wmxLottery = 2,
    wmxPrinterInAutomat = 3,
    wmxMarking = 4,
    wmxPawnshop = 5,
    wmxInsurance = 6,
    wmxVendingMachine = 7,
};

// Bits of TRegParams::Agent.
enum AgentBit : int {
    agBankPaymentAgent = 0,
    agBankPaymentSubagent = 1,
    agPaymentAgent = 2,
    agPaymentSubagent = 3,
    agAttorney = 4,
    agCommissionAgent = 5,
    agAgent = 6,
};

// FFD codes of TRegParams::FFD.
enum FFDCode : int {
    ffd10Beta = 0,
    ffd10New = 1,
    ffd105 = 2,
    ffd11 = 3,
    ffd12 = 4,
};

struct TRegParams {
    bool FirstTime = false;
    bool OFDEnabled = false;
    bool NewFN = false;
    QString INN;
    QString RNM;
    QString User;
    QString Cashier;
    QString Address;
    quint8 TaxSystem = 0;
    quint8 Agent = 0;
    quint8 WorkMode = 0;
    quint8 WorkModeEx = 0;
    QString AutomatNumber;
    int ReasonCode = 0;
    int FFD = 0;
    QString TaxOfficeURL;
    QString SenderEmail;
    QString PayPlace;
    QString OFDName;
    QString OFDUrl;
    QString OFDINN;
    QString OFDServer;
    int OFDPort = 0;
    QString CashierINN;
    QString Z8FactoryCode;
    int DocType = 0;
    bool PrinterInAutomat = false;
    QString FNSerial;
    QString KKTSerial;
    QDateTime DateTime;
    int DocNumber = 0;
    QString FiscalSign;
    QString VersionKKT;
    bool LotterySign = false;
    bool GameSign = false;
    bool ExciseSign = false;
    bool DeliveryTradeSign = false;
    bool PayTerminalSign = false;
    quint32 ReasonCodesEx = 0;
    QString ServerKM;
    int PortKM = 0;
};

// The kinds of work the work-type page offers that change the registration flags.
enum class TRegistrationKind { NewDevice, KeepFN, ReplaceFN };

// The works that end in a fiscal storage document.
enum class TDocumentWork { Registration, Reregistration, ReregistrationNewFN, CloseArchive, CalculationReport };

// A fiscal storage and the number of its last document.
struct TFNLastDocument {
    QString FNSerial;
    int Number = 0;
};

// A document whose answer failed while the storage could not be read to tell whether it was made:
// the storage's last document before the work's writes, and the answer that came.
struct TDocumentAsked {
    TDocumentWork Work = TDocumentWork::Registration;
    TFNLastDocument Before;
    int Code = 0;
    QString Description;
};

// What a step leaves for a later one; each window starts without it.
struct TStepNotes {
    // The close step sends the closing request on its next show.
    bool CloseArchive = false;
    // Customer mode: where the device's parameters file was saved, and the folder of the
    // registration parameters file read.
    QString Z8SavedFolder;
    QString Z8OpenedFolder;
    // The next attempt of its work looks for this document before it writes anything.
    std::optional<TDocumentAsked> DocumentAsked;
};

class TController {
public:
    TParamPageClass NextPageClass = nullptr;
    // The roads of this run, in the order taken (Road.h).
    QList<TRoad> RoadsTaken;
    TStepNotes StepNotes;
    TParamPage* CurrentPage = nullptr;
    bool IsOFDSettingMode = false;
    QString IP;
    bool DHCP = false;
    int TCPPort = 0;
    QString KKTName;
    QString KKTSN;
    bool Yur = false;
    bool IsRNDIS = false;
    int NetType = 0;
    bool IsComConnection = false;
    TRegParams RegParams;
    bool Z8Mode = false;

    // Empties what a new run of the wizard must enter again; the flags, serial numbers and
    // document data stay.
    void ClearRegParams();
    // Sets FirstTime and NewFN together, so that no flag of an earlier run survives the choice.
    void SetRegistrationKind(TRegistrationKind kind);

    // The main window registers itself, which starts a run with no road taken and no notes;
    // without one the calls below do nothing.
    void SetMainForm(TfmMain* form);
    void Next();
    void Prev();
    void Home();
    void EnableNext(bool enable);
    void EnablePrev(bool enable);
    void EnableHome(bool enable);
    void EnableSettings(bool enable);
    TParamPage* FindPageByClass(TParamPageClass pageClass) const;

private:
    TfmMain* FMainForm = nullptr;
};

// The single controller, created on first use and kept until the process ends.
TController& Controller();

// A driver call answered with a code other than 0.
class EDriverResult : public std::runtime_error {
public:
    EDriverResult(int code, const QString& message, const QString& description = {})
        : std::runtime_error(message.toStdString()),
          FCode(code),
          FDescription(description)
    {}
    int Code() const { return FCode; }
    QString Message() const { return QString::fromStdString(what()); }
    // The driver's description of the code.
    QString Description() const { return FDescription; }

private:
    int FCode;
    QString FDescription;
};

// The driver object of the pages. CreateGlobalDriver makes it (with the OFD exchange suspended)
// unless it exists, and raises when the driver cannot be created; GlobalDriver creates it on
// first use in the same way.
void CreateGlobalDriver();
void FreeGlobalDriver();
driver::TZelvik& GlobalDriver();

// Nothing for 0; otherwise raises EDriverResult "Ошибка <code>, <description>".
void CheckResult(int code);

// Answers 80 and 75 mean the device is still busy with what it prints.
inline constexpr int BusyRetryCount = 100;
inline constexpr std::chrono::milliseconds BusyRetryPause{50};
// Calls again after a pause while the answer is 80 or 75, at most maxTries calls in all, so a
// device that stays busy cannot hang the window; returns the last answer. The window keeps
// painting during the pauses, while the user's input waits.
int RepeatWhileBusy(
    const std::function<int()>& call, int maxTries = BusyRetryCount, std::chrono::milliseconds pause = BusyRetryPause);

// A model parameter's value as an integer; a failed read raises.
int ReadModelParamInt(int number);

// Tables 18, 19 and 24 have numbers of the model's own (model parameters 72, 73 and 75).
int GetTableNumber(int table);
void WriteTableString(int table, int row, int field, const QString& text);
// Writes the value as decimal text into a string field, as a number otherwise.
void WriteTableInteger(int table, int row, int field, int value);
// Row 1, as a number, without asking the field's structure.
void WriteTableValue(int table, int field, qint64 value);
QString ReadTableString(int table, int row, int field);
// The number of characters a text field holds, from the field's structure.
int TableFieldSize(int table, int row, int field);
int ReadTableInteger(int table, int row, int field);
// As above, but a field the model does not have (answer 93) reads as empty or 0.
QString ReadTableStringDef(int table, int row, int field);
int ReadTableIntegerDef(int table, int row, int field);

// Models of the alternative layout keep some settings in tables 10, 13 and 16.
bool ReadModelParam28();
bool IsAltTableModel();
bool IsModel19();
int ReadFFDVersion();
void WriteFFDVersion(int ffd);

void SendTagString(int tag, const QString& text);
void SendTagByte(int tag, int value);
void SendTag();
void BeginRegistrationReport();
void BuildRegistrationReport();
void BuildReregistrationReport();

// The OFD server and port when the model has the OFD link settings, and the marking-code server
// and port of FFD 1.2, into table 19.
void WriteOFDServers(const TRegParams& params);

// After a status request with the password of the port-type page: empty when it is an
// administrator's (operators 29 and 30), else the message naming the cashier's password.
QString CashierPasswordMessage();

// Reads the fiscal storage's phase, open document, shift and free registrations, and refuses
// with the reason a registration of params' kind that the storage would not take. Writes nothing.
// Returns the storage and its last document.
TFNLastDocument CheckFNTakesRegistration(const TRegParams& params);

// The types the fiscal storage gives its documents.
inline constexpr int FNDocRegistration = 1;
inline constexpr int FNDocCloseFiscalMode = 6;
inline constexpr int FNDocReregistration = 11;
inline constexpr int FNDocCalculationReport = 21;

struct TFNDocumentMade {
    int Number = 0;
    int Type = 0;
    QString FiscalSign;
    // The answer that came in place of the device's.
    int LostCode = 0;
    QString LostDescription;
};

// The fiscal storage's status, asked again while the device is busy (80, 75); raises when it
// cannot be read.
void ReadFNStatus();
// The storage's exchange with the OFD, read as above.
void ReadFNExchangeStatus();
// The storage and its last document, read as above.
TFNLastDocument FNLastDocument();

// Runs make, the call that makes work's document; before is the storage as it was before the
// work's writes. Nothing when the answer came. A failed answer with the document on the storage
// was lost on its way back: the document. Else the failure goes on; when the storage could not be
// read, the document stays asked for, and the next attempt of the work finds it first.
std::optional<TFNDocumentMade> MakeDocument(
    TDocumentWork work, const TFNLastDocument& before, const std::function<void()>& make);
// The document of work asked for in this run whose outcome was not read: the document when the
// storage now shows it made (after the last document before, closed, of the work's types, on the
// same storage); nothing when it is not made or none is asked for. Either ends the asking; raises
// when the storage cannot be read, and the document stays asked for.
std::optional<TFNDocumentMade> AskedDocumentMade(TDocumentWork work);

// Whether the answer to the document's last command came back, or the fiscal storage shows the
// document made although the answer was lost.
enum class TDocumentAnswer { Received, Lost };

// Checks that the fiscal storage takes the registration and that the device takes every value,
// writes the registration parameters into the device tables and builds the registration or
// re-registration report in the fiscal storage; a failure once the document is open cancels it,
// unless the storage shows the report made.
TDocumentAnswer RegisterKKT(const TRegParams& params);
// Whether a registration report of params' kind asked for in this run, whose answer was lost, is
// made, as AskedDocumentMade tells.
bool AskedRegistrationMade(const TRegParams& params);
// What the user is told of a registration or re-registration report the storage shows made
// although its answer was lost.
QString LostReportMessage(const TRegParams& params);

} // namespace wizard
