#pragma once
// The devices' store: one SQLite database that several processes share. Each device is a row
// of parts (its state, its open receipt, its last document, and its tables and registers, each
// with the revision it was last written at), its fiscal documents and its printed tape. A command
// runs in one write transaction (a query in a read transaction, writing nothing): the device's
// copy is brought up to its row, the command applies, and what it changed is written back (a
// part, or a member of the state, that equals what was last written is not), so a crash leaves
// the device as before or after the command.
// Not thread-safe: the caller serializes the calls.
#include "emulator/model/StoreJournal.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;

namespace emulator {

class TVirtualDevice;
class TLatestLines;
struct TFNDocument;
struct TDocumentsSummary;

class TDeviceStore {
public:
    TDeviceStore() = default;
    ~TDeviceStore();
    TDeviceStore(const TDeviceStore&) = delete;
    TDeviceStore& operator=(const TDeviceStore&) = delete;

    // Opens the store at the path, first creating it with these devices when there is none.
    // A store that cannot be opened or read is left as it is: false, and Error() says why.
    bool Open(const QString& path, const QVector<TVirtualDevice*>& initial);
    void Close();
    bool IsOpen() const { return FDb != nullptr; }
    // "<file>: <reason>" of the last failure.
    const QString& Error() const { return FError; }
    // Whether a device's parts did not read at its last reading: the store is then kept as it is.
    bool Damaged() const { return !FDamagedIds.isEmpty(); }
    // Whether the failure is damage to the store's contents, which setting the file aside mends;
    // a full disk, a folder without permission or a newer layout is not.
    bool ContentsDamaged() const { return FContentsDamaged || Damaged(); }
    // Whether the last Begin waited its whole time for other programs' commands: the store is busy,
    // not failing, and the command may be tried again.
    bool Busy() const { return FBusy; }
    // Whether the last Begin found the file at the path no longer the one this connection has
    // open: another program set it aside or replaced it. The store is then to be opened again.
    bool Replaced() const { return FReplaced; }
    // The layout this build writes, as the database's user_version; a newer one is refused, an
    // earlier one read and written whole at this one. 1: a layout of its own; 2: the last
    // document's lines and the journal in parts of their own; 3: every member of the state
    // written, whatever its value (StoreLayout.cpp lists the members each layout holds), and the
    // parts that grow with a document in pieces; 4: the storage's summary of its unconfirmed
    // documents, which a build that does not keep it would leave false, and pieces that fit a
    // page (PieceBytes); 5: each command's lines kept with its row of the tape, the latest lines
    // read back from there (DeviceStoreShared.h), not written a second time, and the state's
    // configuration in a part of its own.
    static constexpr int Layout = 5;
    // The size of the pieces a store of the layout keeps a growing part in (DeviceStoreShared.h).
    // From layout 4 on a piece's row stays within the 989 bytes a row keeps on the store's page of
    // 1 KB: a longer one spills into pages of its own, all written again whenever its length
    // changes, as a growing piece's does at every line. Smaller pieces save no page more and cost
    // a statement for each piece a line reaches.
    static constexpr qsizetype PieceBytes(int layout) { return layout >= 4 ? 960 : 4096; }
    // How long Begin waits for other programs' transactions before the store counts as busy.
    static constexpr int DefaultBusyWaitMs = 10000;
    // The wait of the connections opened from now on; tests shorten it.
    static void SetBusyWaitMs(int ms);
    static int BusyWaitMs();

    // A write transaction (waits while another process holds one), or a read transaction.
    bool Begin(bool write = true);
    // False also when the file at the path was replaced while the transaction ran: what it
    // committed is in the file replaced, not in the one at the path (Replaced()).
    bool Commit();
    void Rollback();

    // In a transaction. The ids in the set's order, with each device's revision.
    struct TListed {
        int Id = 0;
        qint64 Revision = 0;
    };
    bool List(QVector<TListed>& devices);
    // Brings the copy up to the device's row: false when there is no row or it cannot be read.
    // holder, when given, is set to the connection that holds the device's open document
    // (DocumentHolder.h), empty for none.
    bool Sync(TVirtualDevice& device, QByteArray* holder = nullptr);
    // Writes what changed since the copy was synced; its printed lines go to the tape.
    bool Write(TVirtualDevice& device);
    // A new row, or one replaced whole, at this place in the set, at this first revision.
    bool Insert(TVirtualDevice& device, int position, qint64 revision = 1);
    bool SetPosition(int id, int position);
    bool Remove(int id);
    // The print of the device's latest commands (TapeCommands of them), in order.
    bool Tape(int id, QByteArray& text);

    // A damaged store set aside whole as a copy at aside and filled anew with these devices, in
    // one write transaction on the file at the path (opened for it when this store cannot open
    // it): another program meets the old store or the new one. False, with the file as it was and
    // the copy removed, when any step fails; Busy() when other programs' commands held it.
    bool ResetInPlace(const QString& path, const QString& aside, const QVector<TVirtualDevice*>& initial);
    // Called at each step of ResetInPlace, with the step's name, while it holds the write lock.
    using TResetStepHook = void (*)(const char* step);
    static void SetResetStepHook(TResetStepHook hook);
    bool SetHolder(int id, const QByteArray& holder);

private:
    class TQuery;
    bool Exec(const char* sql);
    bool Fail(const QString& reason);
    bool Failed(const char* what);
    bool CreateAt(const QString& path, const QVector<TVirtualDevice*>& initial);
    // In a write transaction: the tables made and the devices put in at the revision.
    bool Fill(const QVector<TVirtualDevice*>& initial, qint64 revision = 1);
    // A copy of the whole database, as this connection's transaction sees it, in a new file.
    bool CopyTo(const QString& path);
    // shared: the store at the path, which other programs open too; its file is written only by
    // the checkpoints the record keeps (FoldJournal, and the last connection's as it closes).
    bool OpenAt(const QString& path, bool shared);
    // The connection closed, its journal kept claimed.
    void CloseConnection();
    // The claimed file opened and read: false when it cannot be; sound once its contents are found
    // sound (or needed no check).
    bool OpenClaimed(const QString& path, bool checkNeeded, bool& sound);
    // SQLite's check of the whole file: O(its size), run only on a file this system did not leave.
    bool CheckContents();
    // Called after every commit with the pages the journal holds: folds it into the database.
    static int FoldJournal(void* store, sqlite3* db, const char* name, int pages);
    bool WriteDocuments(int id, const QVector<TFNDocument>& documents, bool all);
    bool ReadPart(int id, const char* name, QJsonObject& json);
    // What a state of an earlier layout lacks of the storage's members, made from its documents.
    struct TLacking {
        bool Count = false; // the count of its documents
        bool Summary = false; // the summary of its documents
    };
    // One reader per part of a device's row (DeviceStoreParts.cpp), each with the part's limits.
    // relayout: the state's tables take another layout than the copy's.
    bool ReadState(TVirtualDevice& device, bool& relayout, TLacking& lacking);
    bool ReadReceipt(TVirtualDevice& device);
    bool ReadTables(TVirtualDevice& device, qint64 revision);
    bool ReadRegisters(TVirtualDevice& device, qint64 revision);
    bool ReadDocuments(TVirtualDevice& device, qint64 generation, const TLacking& lacking);
    // The storage's latest documents read and checked, the rest left to be read when asked for;
    // summaryLacking: not checked against a summary the state lacks.
    bool ReadLatestDocuments(TVirtualDevice& device, bool summaryLacking);
    // A document's stored text read and checked as the commands that wrote it keep it.
    bool ReadDocument(int id, const QByteArray& text, TFNDocument& document);
    // The documents numbered from to to, each read and checked (against the summary when there
    // is one), in order, appended to read.
    bool ReadStoredDocuments(int id, int from, int to, const TDocumentsSummary* unsent, QVector<TFNDocument>& read);
    // The first member of the part that the stored value lacks or holds otherwise, but for the
    // members added after the store's layout.
    QString Mismatch(const char* part, const QJsonValue& written, const QJsonValue& stored) const;
    // Every device of a store of an earlier layout written whole at this one (false only when the
    // store cannot be read or written; a damaged device leaves the store at its layout).
    bool Upgrade();
    // The device's state and parts written whole at the layout, as Insert and Upgrade write them.
    bool WriteWhole(TVirtualDevice& device, int layout);
    // The latest lines read back from the device's tape, newest row first: whole says whether the
    // rows held them whole (else they are damaged), oldest is the earliest row they need.
    bool ReadLatestLines(int id, TLatestLines& latest, bool& whole, qint64& oldest);
    // A missing part is no failure here: found says whether there is one.
    bool ReadPart(int id, const char* name, QByteArray& body, bool& found);
    // The same for a part kept in pieces: every piece read, in order, into body.
    bool ReadPieces(int id, const char* name, QByteArray& body, bool& found);
    bool Unreadable(int id, const char* what);
    // Whether the holder read is empty or well formed: else the device is damaged.
    bool HolderSound(int id, const QByteArray& holder);
    // A part that reads but holds a member of the wrong type, or lacks one: damaged.
    bool Damaged(int id, const char* what, const QString& member);
    // Removes what processes killed while creating the store left beside it.
    void ClearLeftovers(const QString& path);
    bool WritePart(int id, const char* name, const QByteArray& body);
    // A command's print added to the device's tape, which keeps the latest TapeCommands.
    static constexpr int TapeCommands = 200;
    // The older commands' print removed at every this many commands of a connection: the tape
    // holds at most this many more for each program writing it.
    static constexpr int TapeBatch = 50;
    // The lines in their stored form (TPrintJournal::TakeTape); cleared: a row that begins the
    // journal before them.
    bool AppendTape(int id, const QByteArray& lines, bool cleared = false);
    // A row that begins the journal with these latest lines, printing text on the tape.
    bool BeginTapeJournal(int id, const QByteArray& lines, const QByteArray& text);
    // The statement of this text, prepared once per connection.
    sqlite3_stmt* Prepared(const char* sql);
    sqlite3* FDb = nullptr;
    QString FPath;
    QString FError;
    QSet<int> FDamagedIds;
    // Devices whose documents before the latest did not read when a command asked for them: the
    // reads of the latest ones that follow do not reach the damage, which stays named.
    QSet<int> FEarlierDocumentsDamagedIds;
    bool FReplaced = false;
    bool FBusy = false;
    int FPageSize = 4096;
    // The layout of the store as opened: what its rows must hold.
    int FLayout = Layout;
    bool FContentsDamaged = false;
    // The journal this connection holds, and the record of the file it belongs to.
    TStoreJournal FJournal;
    // Whether this connection committed since its last checkpoint: its closing folds its frames.
    bool FCommitted = false;
    // This connection among the connections the process opened: a device's copy synced through
    // another one is read whole again.
    quint64 FConnection = 0;
    QHash<const char*, sqlite3_stmt*> FStatements;
    // What a device's row held at the store's data version: a copy synced at that revision needs
    // no reading while no other connection has written since.
    struct TKnownRow {
        int Id = 0;
        qint64 Revision = -1; // -1: not known
        QByteArray Holder;
    };
    // SQLite's count of the changes this connection's pages met, its own commits included; -1
    // where not known.
    qint64 DataVersion() const;
    // The row as the write transaction now has it, null where not known.
    TKnownRow* KnownRow(int id);
    // The row as the write transaction read it.
    void Known(int id, qint64 revision, const QByteArray& holder);
    // The rows known at FKnownVersion, and those the write transaction read or wrote since, which
    // hold from its commit on. A few devices a store: looked for in order.
    QVector<TKnownRow> FKnown;
    QVector<TKnownRow> FKnownPending;
    qint64 FKnownVersion = -1;
    bool FWriting = false;
    // The commands' print this connection added to each device's tape.
    QHash<int, qint64> FTapeAppends;
};

} // namespace emulator
