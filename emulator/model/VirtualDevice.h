#pragma once
// One virtual cash register with its fiscal storage: identity, status and modes, clock,
// passwords, tables, registers, shifts and receipts, reports, printing and the fiscal storage's
// life. Plain C++: the driver control turns properties into these calls and back. Not
// thread-safe by itself: callers hold Lock() for each whole command. Each subsystem's members
// live in their own file (named beside each section); DeviceState.cpp keeps every field that
// outlives a command, so a new field is added there to StateMembers() and FromJson, and to the
// store's layout (StoreLayout.cpp; the open receipt is a class of its own, TOpenReceipt, whose
// stored form is OpenReceiptState.cpp). A change that touches the receipt alone marks it with
// TouchReceipt(), any other with Touch().
#include "emulator/model/DeviceFormat.h"
#include "emulator/model/DeviceRegisters.h"
#include "emulator/model/DeviceTables.h"
#include "emulator/model/DeviceTypes.h"
#include "emulator/model/FNNotifications.h"
#include "emulator/model/FiscalStorage.h"
#include "emulator/model/PaymentProcessing.h"
#include "emulator/model/MarkingCheck.h"
#include "emulator/model/PrintJournal.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <tuple>

namespace emulator {

// The open receipt and what it comes to (OpenReceipt.h): held by pointer and named only here, so
// that its header stays out of the device's users.
class TOpenReceipt;
struct TSettlement;

// The store's bookkeeping for one copy of a device: the stored revisions it holds, and its tables
// and registers as last written (implicitly shared, so an unchanged part compares at no cost).
struct TStoreSync {
    qint64 Revision = -1; // -1: nothing held, read everything
    qint64 TablesRevision = -1;
    qint64 RegistersRevision = -1;
    qint64 DocumentsGeneration = -1;
    // The store connection the revisions belong to (TDeviceStore); 0 for none.
    quint64 Connection = 0;
    TDeviceTables Tables;
    TDeviceRegisters Registers;
    // The state as stored: what a later build added to it is written back with the device's own.
    QJsonObject State;
    // The state's members (TVirtualDevice::StateMembers) as this build last wrote or read them: a
    // member equal to its value here is not written again.
    QVector<QJsonValue> Written;
    // Each member's text in the stored state, made once and kept until the member changes.
    QHash<QString, QByteArray> Texts;
    // The open receipt's part as last written or read; empty when there is none.
    QByteArray Receipt;
    // The texts of the parts of the state's own members (TVirtualDevice::OwnParts) as last written
    // or read, by the name's entry in OwnPartNames; a part missing here is written at the state's next change.
    QHash<const char*, QByteArray> Parts;
    // Read everything again: what the copy holds in memory was not stored.
    void Forget() { Revision = TablesRevision = RegistersRevision = DocumentsGeneration = -1; }
};

class TVirtualDevice {
public:
    explicit TVirtualDevice(const TDeviceConfig& config);
    ~TVirtualDevice();

    std::recursive_mutex& Lock() { return FLock; }

    // Factory state: settings, registers, documents and journal as delivered.
    void ResetToFactory();
    // A new, unregistered fiscal storage (the tables keep their values).
    void ReplaceFiscalStorage();
    // Every table as delivered, but for the registration data the storage holds.
    void InitTables();
    // The technological reset: registers, the device's documents and tables as delivered; the
    // fiscal storage and its registration stay. Refused in a shift or with a document open.
    int TechnologicalReset();

    const TDeviceConfig& Config() const { return FConfig; }
    void SetConfig(const TDeviceConfig& config);

    // Connection (VirtualDevice.cpp)
    // A restart: the device answers TCP at the address and port its network tables name now.
    int Reboot();
    bool AnswersSerial(int comNumber) const { return comNumber == FConfig.ComNumber; }
    bool AnswersAt(int comNumber, int baudCode) const;
    bool AnswersTcp(const QString& host, int port) const;
    int GetExchangeParams(int portInterface, TExchangeParams& params) const;
    int SetExchangeParams(int portInterface, const TExchangeParams& params);

    // Identity and status (VirtualDevice.cpp)
    QString SerialNumber() const { return FSerial; }
    int SetSerialNumber(const QString& serial);
    TDeviceStatus Status() const;
    // The mode Status gives.
    int Mode() const;
    // Whether the open shift has lasted more than a day.
    bool ShiftOverDay() const;
    // After each command: remembers the mode it left behind, so that a change of mode keeps
    // the one before it.
    void NoteMode();
    static QString ModeDescription(int mode);
    static QString AdvancedModeDescription(int mode);
    QDateTime Now() const;
    static QString Description();
    QString SoftVersion() const;
    static int SoftBuild();
    static QDate SoftDate();

    // Passwords (VirtualDevice.cpp): the operator (1 to 30) whose password this is, or 0.
    int OperatorOf(int password) const;
    // WrongPassword unless the password is an operator's (or the system administrator's).
    int CheckPassword(int password, bool administrator, int& operatorNumber) const;

    // Clock (VirtualDevice.cpp)
    int SetDate(const QDate& date);
    int ConfirmDate(const QDate& date);
    int SetTime(const QTime& time);
    void AdvanceClock(int seconds);

    // Tables (DeviceTables.cpp)
    TDeviceTables& Tables()
    {
        Touch();
        return FTables;
    }
    const TDeviceTables& Tables() const { return FTables; }

    // Registers (DeviceRegisters.cpp)
    const TDeviceRegisters& Registers() const { return FRegisters; }

    // Shifts and reports (DeviceShifts.cpp)
    int OpenSession();
    int CloseSession(bool toBuffer);
    int PrintBufferedCloseSession();
    int PrintReport(const QString& title);
    int BeginSession(bool opening);

    // Receipts (DeviceReceipts.cpp; their rules and state in TOpenReceipt)
    bool ReceiptOpen() const;
    int OpenReceipt(TReceiptKind kind, bool correction);
    int RegisterItem(const TItem& item);
    int StornoItem(const TItem& item);
    int Adjust(bool charge, bool storno, qint64 sum, const QString& text);
    int SubTotal(qint64& total) const;
    int CloseReceipt(const TCloseParams& params, TClosedReceipt& closed);
    int CancelReceipt();
    int CashInOut(bool income, qint64 sum);
    // The register the last refusal for want of room named (RegisterOverflow).
    const QString& FullRegister() const { return FFullRegister; }
    int RepeatDocument();
    int ContinuePrint() const;
    // Correction receipts built at once from a sum
    int FNBeginCorrection();
    int FNBuildCorrection(const TCorrectionInput& input, const TFNDocument*& document);

    // Printing (DevicePrinting.cpp)
    static int FontCount() { return 7; }
    static int CharWidth(int font);
    static int CharHeight(int font);
    static int CharsPerLine(int font);
    int PrintLine(const QString& text, int font);
    int PrintWrapped(const QString& text, int font);
    // A document title: it takes the next through document number.
    int PrintDocumentTitle(const QString& title, int& documentNumber);
    int Feed(int lines);
    int Cut(bool partial);
    int OpenNonFiscal();
    int CloseNonFiscal();
    const TPrintJournal& Journal() const { return FJournal; }
    TPrintJournal& Journal() { return FJournal; }
    // What was printed since the last take, for the stored tape.
    QByteArray TakeTape() { return FJournal.TakeTape(); }

    // Print buffer, attributes, cliche and trailer, the user font (DeviceDocuments.cpp). The
    // buffer holds the text lines printed since it was last cleared; the user font
    // (DeviceFormat.h) prints in the cell of font 1 once loaded.
    bool HasFont(int font) const;
    // The font whose metrics a font prints with.
    int CellFont(int font) const { return font == UserFont && HasFont(font) ? 1 : font; }
    int PrintBufferLineCount() const { return int(FPrintBuffer.size()); }
    int PrintedLineCount() const { return FPrintedLines; }
    // Format 0 the line as printed, 1 its text without control characters, 2 control characters as [hex].
    int PrintBufferLine(int index, int format, QString& line) const;
    void ClearPrintBuffer();
    int PrintAttribute(int number, const QString& value);
    int LoadUserFont(const QByteArray& font);
    int ResetUserFont();
    QByteArray FontHash() const;
    int PrintCliche();
    int PrintTrailer();
    int FinishDocument(bool withTrailer);

    // Graphics, barcodes and data blocks (DeviceGraphics.cpp). Graphics memory 0 holds lines of
    // 80 bytes (more than the paper's 72, as the pages' full-width steps send), memory 1 (the
    // 512-dot graphics) lines of 64; lines are numbered from 1. Like the device's RAM they are
    // not kept across a restart.
    static int GraphicsLineBytes(int memory) { return memory == 1 ? 64 : 80; }
    // The most times the printer widens a dot or repeats a line.
    static constexpr int MaxGraphicsScale = 255;
    // Lines of lineBytes each (at most the memory's width) into lines first, first + 1, ...
    int LoadGraphics(int memory, int first, const QByteArray& data, int lineBytes);
    QByteArray GraphicsLine(int memory, int line) const;
    // Prints lines first .. last of the memory, each dot widened and each line repeated by the scales.
    int DrawGraphics(int memory, int first, int last, int vertScale, int horizScale);
    // One raster row printed count times; it must fit the print width.
    int PrintRaster(const QByteArray& row, int count);
    // A barcode the symbology cannot encode, wider than the paper or higher than the graphics
    // memory's lines, is refused.
    int PrintBarcode(const TBarcodePrint& barcode);
    // Blocks of 2D barcode data, numbered from 0, at most 64 bytes each.
    int LoadDataBlock(int number, const QByteArray& data);
    // length bytes of the blocks from the first one on.
    int BlockData(int firstBlock, int length, QByteArray& data) const;

    // Fiscal storage (DeviceFNLifeCycle.cpp; its documents in FiscalStorage.cpp)
    const TFiscalStorage& FN() const { return FFN; }
    int FNSendTag(const TFNTag& tag);
    // Tags of the receipt's last item and STLV containers (DeviceFNTags.cpp)
    int FNSendTagOperation(const TFNTag& tag);
    int FNBeginSTLV(int number);
    int FNAddSTLVMember(const TFNTag& tag);
    // Sends the open container to the document or to the last item.
    int FNSendSTLV(int number, bool operation);
    // TLV items, each read by its tag's dictionary type, to the document or to the last item: all
    // of them, or none when one is refused.
    int FNSendTLV(const QByteArray& items, bool operation);
    // The container being filled, or null; dropping it ends it unsent.
    const TFNTag* FNOpenSTLV() const { return FFN.STLVOpen ? &FFN.OpenSTLV : nullptr; }
    void FNDropSTLV();
    // Marking codes (DeviceMarking.cpp): a check leaves its result pending until the code is
    // accepted (kept in the buffer) or declined; sending one binds it to the last item.
    int CheckMarking(const QByteArray& code, const TMarkingCheck*& result);
    int SendItemMarking(const QByteArray& code, const TMarkingCheck*& result);
    int AcceptMarking(int& serverStatus);
    int DeclineMarking(int& serverStatus);
    int ClearMarkingBuffer();
    int MarkingBufferCount() const { return int(FMarkingBuffer.size()); }
    bool MarkingPending() const { return FMarkingPending; }
    int FNBeginRegistration(int reportType);
    int FNBuildRegistration(const TRegistrationInput& input, bool reregistration, const TFNDocument*& document);
    int FNBeginCloseFiscalMode();
    int FNCloseFiscalMode(const TFNDocument*& document);
    int FNBeginCalculationState();
    int FNBuildCalculationState(const TFNDocument*& document);
    int FNCancelDocument();
    // What the request code asks: 0x16 takes the storage back to its state as delivered.
    int FNResetState(int requestType);
    // The exchange with the virtual operator (DeviceOFD.cpp): the tickets that have arrived by
    // now, the configured delay after their documents; a command that looks calls it.
    void ExchangeWithOFD();
    // The tickets ExchangeWithOFD would take now, and a document as they leave it: what a query
    // shows without writing the device.
    int TicketsDue() const;
    TFNDocument AsTicketsLeave(const TFNDocument& document, int tickets) const;
    // The OKP key update: the answer byte of the raw command, and the state a short status shows.
    int UpdateOKPKeys(const QByteArray& parameter, quint8& answer);
    void KeyUpdateState(int& resultCode, int& status) const;
    // The notifications about sold marked goods the storage keeps until they are confirmed.
    const TFNNotifications& Notifications() const { return FNotifications; }
    // FNBadParameters unless the notification is kept and the checksum is its own.
    int ConfirmNotification(int number, quint16 checkSum);
    // The fast-payment processing of the device's terminal; using it counts as a change.
    TPaymentProcessing& Payments()
    {
        Touch();
        return FPayments;
    }
    // Documents appended since the last call, for the append-only documents file.
    QVector<TFNDocument> TakeNewDocuments();
    // Whether the documents were dropped (a new or reset fiscal storage) since the last take.
    bool TakeDocumentsRewritten();

    // Service (DeviceService.cpp): the general clearing, the service centre's password, the
    // authorization key.
    int ResetSummary();
    int SetServicePassword(int password, int newPassword);
    bool HasAuthKey() const { return !FAuthKey.isEmpty(); }
    // A key of 16 bytes; writing needs no key yet, rewriting one in place.
    int WriteAuthKey(const QByteArray& key, bool rewrite);
    int ResetAuthKey();

    // Ware base (DeviceWares.cpp): records by code 1 to 9999.
    int ReadWare(int code, TWare& ware) const;
    int UpdateWare(int code, const TWare& ware);
    int RemoveWare(int code);

    // SD card (DeviceService.cpp): a loader (0) or firmware (1) file written block by block
    // from block 0; an empty block closes the file.
    int LoadCardBlock(int fileType, int blockNumber, const QByteArray& data);
    int FormatCard();
    qint64 CardFileSize(int fileType) const { return fileType == 0 || fileType == 1 ? FCardBytes[fileType] : 0; }
    bool CardFileClosed(int fileType) const { return (fileType == 0 || fileType == 1) && FCardClosed[fileType]; }

    // Persistence (DeviceState.cpp), in the parts the store keeps: the state (everything but the
    // open receipt, the tables, the registers and the documents), then those. The state is
    // restored first: its configuration picks the tables' layout. A state written by an earlier
    // build holds the receipt too; it is then taken from there and marked to move to its part.
    // The members the store keeps in parts of their own (the last document's lines and the
    // printed journal, which change with every document), left out of the state it writes.
    static constexpr const char* OwnPartNames[] = {"lastDocument", "journal"};
    QJsonObject ToJson(bool withOwnParts = true) const;
    // The members of the state but those, in one order, each as the value ToJson gives it.
    struct TStateMember {
        const char* Name;
        QJsonValue Value;
        // The value's text as the store writes it, where the device writes it straight from its
        // fields (the fiscal storage's, which changes with every receipt); empty for the others.
        QByteArray Text = {};
    };
    QVector<TStateMember> StateMembers() const;
    // Each of those members the device has (the journal once it is kept), as its part's text,
    // {"<name>":<value>}, written straight from the fields, with the bytes at its start that are
    // as the store last took them (TPrintJournal::Unchanged); the journal's only when asked for
    // (a store that reads it from its tape keeps no part of it).
    struct TOwnPart {
        const char* Name;
        QByteArray Text;
        qsizetype Unchanged = 0;
    };
    QVector<TOwnPart> OwnParts(bool withJournal = true) const;
    void FromJson(const QJsonObject& json);
    // The open receipt's part (TOpenReceipt::Bytes, which carries the non-fiscal document's and the
    // pending date's flags beside it); false when the bytes are not one, or when they hold a
    // value outside the limits its command checks (outOfRange names it, ItemLimits.h).
    QByteArray ReceiptBytes() const;
    bool RestoreReceipt(const QByteArray& bytes, QString& outOfRange);
    // The first member of the open receipt outside its limits, empty when there is none: a state
    // of an earlier layout holds the receipt in its JSON.
    QString ReceiptOutOfRange() const;
    void RestoreTables(const QJsonObject& json);
    void RestoreRegisters(const QJsonObject& json);
    // The stored documents after the last one held. False when they do not follow on.
    bool RestoreDocuments(const QVector<TFNDocument>& documents);
    // The storage's count of stored documents, the latest of them, and the reader of the rest
    // (TFiscalStorage::HoldStored).
    bool HoldStoredDocuments(int count, const QVector<TFNDocument>& latest, const TFiscalStorage::TStoredReader& reader);
    // A state of a layout that does not count the storage's documents: the stored ones are all.
    void CountStoredDocuments();
    // A state of a layout without the summary of the unconfirmed documents: made from them
    // (TFiscalStorage::DeriveSummary).
    bool DeriveSummary();
    // Which of the state and the receipt changed since the last take.
    struct TChanged {
        bool State = false;
        bool Receipt = false;
    };
    TChanged TakeChanged();
    TStoreSync& StoreSync() { return FStoreSync; }
    // Whether the last command changed anything the store keeps (it is not written yet).
    bool Unstored() const;
    // Whether a receipt or another document is open: it belongs to the connection that opened it.
    bool DocumentOpen() const;

private:
    void Touch() { FChanged = {true, true}; }
    // Most commands within a receipt change its lines and nothing else the state holds: the
    // rest of the state is then not written again.
    void TouchReceipt() { FChanged.Receipt = true; }
    // Ok or the storage's code, and the tax system of a receipt or correction: the one named
    // (one of the registration's), else (0) the registration's, which must then be only one.
    int TaxSystemOf(int taxType, int& taxSystem) const;
    void PrintClose(const TCloseParams& params, const TSettlement& settlement);
    // RegisterOverflow, naming the register (empty: the receipt's, all at once).
    int Overflow(const QString& name);
    // The receipt's document numbered, kept and ended.
    const TFNDocument& IssueSettlement(const TSettlement& settlement, int operation);
    int SettleCorrection(const TCorrectionInput& input, const TFNDocument*& document);
    // The code that stops a receipt open in a shift that has lasted more than a day.
    int OpenReceiptShiftState() const;
    // Whether the open document's TLV still fits its two-byte length with these tags added
    // (room kept for the requisites the storage adds itself).
    static constexpr int DocumentRequisitesRoom = 1024;
    bool DocumentTakes(const QVector<TFNTag>& more) const;
    int ShiftState() const; // 0 ready, or the code that stops a receipt
    int EnsureShiftForReceipt();
    int NextDocumentNumber();
    bool Fiscal() const { return FFN.LifeState == FNPhase::Fiscal; }
    void Print(const QString& left, const QString& right = {}, int font = 1);
    void PrintHeader(const QString& title);
    void PrintTotals();
    void PrintFNTrailer(const TFNDocument& document);
    void EndDocument(bool withTrailer = true);
    void PrintClicheLines();
    void PrintTrailerLines();
    void ApplyRegistrationToTables(const TRegistrationInput& input);
    void ApplyAddressToTables();
    // The table of the extended work modes and reason codes: 13 in the alternative layout.
    int RegistrationExTable() const { return FConfig.AltTableLayout ? 13 : 18; }
    // Every fiscal-storage document ends alike: stored, its trailer printed, numbered, and the
    // paper document ended.
    const TFNDocument& IssueFNDocument(TFNDocument document);
    // The code that stops a document outside a shift: an open document or an open shift.
    int BetweenShiftsState() const;
    // Every storage document keeps one order: its Begin finds no other document open, and its
    // Build finds one of the Begins it belongs to open, or none (then it begins itself, as the
    // driver's Build does); the storage's own code otherwise.
    int FNBegin(int document);
    int FNBuilding(std::initializer_list<int> begun) const;
    // The code that stops a fiscal-storage report: an open document, a storage not in fiscal
    // mode, or an open shift where the report needs it closed.
    int FNReportState(bool needsClosedShift) const;
    // A new storage: its documents replace the old one's in the documents file.
    void NewFiscalStorage(const QString& serial);
    void FactoryRegister();
    void ReceiptFromJson(const QJsonObject& json);
    QJsonObject WaresToJson() const;
    void WaresFromJson(const QJsonObject& json);
    QJsonObject MarkingToJson() const;
    void MarkingFromJson(const QJsonObject& json);

    // A member's JSON (a value, or its text) kept with the value it was made from: made again only
    // when the value differs, so no change can leave it stale.
    template <class T, class TJson = QJsonValue> struct TJsonOf {
        template <class F> TJson Of(const T& value, F make)
        {
            if (!Made || !(value == Value)) {
                Value = value;
                Json = make();
                Made = true;
            }
            return Json;
        }
        T Value{};
        TJson Json;
        bool Made = false;
    };

    std::recursive_mutex FLock;
    mutable TJsonOf<TDeviceConfig> FConfigJson;
    mutable TJsonOf<QByteArray> FFNJson;
    mutable TJsonOf<QStringList, QByteArray> FLastDocumentText;
    mutable TJsonOf<TFNNotifications> FNotificationsJson;
    mutable TJsonOf<TPaymentProcessing> FPaymentsJson;
    mutable TJsonOf<QMap<int, TExchangeParams>> FExchangeJson;
    mutable TJsonOf<std::tuple<bool, TMarkingCheck, QVector<TMarkingCheck>>> FMarkingJson;
    mutable TJsonOf<std::tuple<int, int, qint64, qint64, bool, bool>> FCardJson;
    TDeviceConfig FConfig;
    QString FSerial;
    int FDocumentNumber = 0;
    int FMode = 4;
    int FPreviousMode = 0;
    qint64 FClockOffsetMs = 0;
    // The shift's opening time as an instant, converted again once the wall clock's second turns:
    // every command asks, and each conversion reads the system's zone, which may change meanwhile.
    mutable QDateTime FSessionOpenedSeen;
    mutable qint64 FSessionOpenedMs = 0;
    mutable qint64 FSessionOpenedSecond = -1;
    bool FDatePending = false;
    QDate FPendingDate;
    TDeviceTables FTables;
    TDeviceRegisters FRegisters;
    TFiscalStorage FFN;
    TFNNotifications FNotifications;
    TPaymentProcessing FPayments;
    TPrintJournal FJournal;
    QVector<QByteArray> FGraphics[2];
    QMap<int, QByteArray> FDataBlocks;
    QStringList FPrintBuffer;
    int FPrintedLines = 0;
    QByteArray FUserFont;
    QMap<int, TExchangeParams> FExchange;
    const std::unique_ptr<TOpenReceipt> FReceipt;
    bool FMarkingPending = false;
    QString FFullRegister; // of the last refusal only: not kept
    TMarkingCheck FMarkingCheck;
    QVector<TMarkingCheck> FMarkingBuffer;
    bool FNonFiscalOpen = false;
    QStringList FLastDocument;
    QStringList FDocumentLines;
    QStringList FZBuffer;
    bool FToBuffer = false;
    int FServicePassword = 0;
    QByteArray FAuthKey;
    QMap<int, TWare> FWares;
    int FCardNextBlock[2] = {0, 0};
    qint64 FCardBytes[2] = {0, 0};
    bool FCardClosed[2] = {false, false};
    TChanged FChanged;
    QVector<TFNDocument> FNewDocuments;
    bool FDocumentsRewritten = false;
    TStoreSync FStoreSync;
};

} // namespace emulator
