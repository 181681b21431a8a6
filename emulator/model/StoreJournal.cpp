#include "emulator/model/StoreJournal.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emulator {

namespace {

QString SystemReason(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// The files the journals of this process's connections belong to, by device and inode, with how
// many connections hold each. SQLite shares one journal index among a process's connections to
// a file: one opened after the journal files were removed would take the removed index over.
std::mutex HeldLock;
QHash<QPair<quint64, quint64>, int> Held;

void Lock(int file, int operation)
{
    while (::flock(file, operation) != 0 && errno == EINTR) {}
}

} // namespace

struct TStoreJournal::TRecord {
    // None: no record, or none this system wrote; Placed: an earlier build's, naming the file by
    // its device and inode only.
    enum TState { None, Placed, Sound, Unchecked, Folding };
    TState State = None;
    qint64 Generation = 0;
    quint64 Device = 0;
    quint64 Node = 0;
    qint64 ChangeSeconds = 0;
    qint64 ChangeNanoseconds = 0;
    qint64 Size = 0;
    // The journal file, by its inode and its birth: this system never removes its own, so another
    // one was begun by a program that folded the last into the file and removed it.
    QByteArray Journal = "0";
    // The journal's restarts as this system last wrote the file (the first salt of its header, one
    // more at each restart, which follows a checkpoint that folded every frame), and whether that
    // writing folded every frame: "0" while the journal has no header. A restart no checkpoint of
    // this system's explains shows another SQLite program's, which wrote the file.
    QByteArray Restarts = "0";

    void Name(const struct stat& file, const QByteArray& store, bool foldedAll = false)
    {
        Device = quint64(file.st_dev);
        Node = quint64(file.st_ino);
        ChangeSeconds = qint64(file.st_ctim.tv_sec);
        ChangeNanoseconds = qint64(file.st_ctim.tv_nsec);
        Size = qint64(file.st_size);
        Journal = JournalOf(store);
        Restarts = RestartsOf(store, foldedAll);
    }
    // An inode is soon given to the next file: with the birth, it names one.
    static QByteArray JournalOf(const QByteArray& store)
    {
        struct statx journal {};
        if (::statx(AT_FDCWD, (store + "-wal").constData(), 0, STATX_INO | STATX_BTIME, &journal) != 0)
            return "0";
        QByteArray name = QByteArray::number(quint64(journal.stx_ino));
        if (journal.stx_mask & STATX_BTIME)
            name += ':' + QByteArray::number(qint64(journal.stx_btime.tv_sec)) + ':'
                + QByteArray::number(quint64(journal.stx_btime.tv_nsec));
        return name;
    }
    // Read from the journal's header, as SQLite lays it out. Never from the "-shm" file: closing a
    // descriptor of it would drop the locks SQLite's connections of this process hold on it.
    static QByteArray RestartsOf(const QByteArray& store, bool foldedAll = false)
    {
        const int file = ::open((store + "-wal").constData(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return "0";
        uchar header[20] = {};
        const bool read = ::pread(file, header, sizeof header, 0) == ssize_t(sizeof header);
        ::close(file);
        const auto word = [&](int at) {
            return quint32(header[at]) << 24 | quint32(header[at + 1]) << 16 | quint32(header[at + 2]) << 8
                | header[at + 3];
        };
        if (!read || (word(0) & ~1U) != 0x377f0682U)
            return "0";
        return QByteArray::number(word(16)) + (foldedAll ? ":1" : ":0");
    }
    // Whether a checkpoint the record does not know of folded the journal into the file.
    bool FoldedSince(const QByteArray& store) const
    {
        const QList<QByteArray> before = Restarts.split(':');
        const QList<QByteArray> now = RestartsOf(store).split(':');
        if (before.size() != 2 || now.size() != 2)
            return false;
        const quint32 restarts = now[0].toUInt() - before[0].toUInt();
        return restarts == 1 ? before[1] != "1" : restarts != 0 && restarts < (1U << 31);
    }
    bool SameFile(const struct stat& file) const
    {
        return State != None && Device == quint64(file.st_dev) && Node == quint64(file.st_ino);
    }
    // The file as this system left it: not written by anyone else since.
    bool AsLeft(const struct stat& file) const
    {
        return (State == Sound || State == Unchecked) && SameFile(file) && ChangeSeconds == qint64(file.st_ctim.tv_sec)
            && ChangeNanoseconds == qint64(file.st_ctim.tv_nsec) && Size == qint64(file.st_size);
    }
};

bool TStoreJournal::ReadRecord(TRecord& record) const
{
    record = {};
    char text[RecordBytes + 1] = {};
    const ssize_t read = ::pread(FRecord, text, RecordBytes, 0);
    const QList<QByteArray> fields = QByteArray(text, read > 0 ? int(read) : 0).simplified().split(' ');
    bool ok = true;
    const auto number = [&](int i) { return ok ? fields[i].toLongLong(&ok) : 0; };
    if (fields.size() == 2) {
        record.Device = quint64(number(0));
        record.Node = quint64(number(1));
        record.State = ok ? TRecord::Placed : TRecord::None;
        return ok;
    }
    if (fields.size() != 9)
        return false;
    record.Generation = number(0);
    record.Device = quint64(number(1));
    record.Node = quint64(number(2));
    record.ChangeSeconds = number(3);
    record.ChangeNanoseconds = number(4);
    record.Size = number(5);
    record.Journal = fields[6];
    record.Restarts = fields[7];
    const QByteArray& state = fields[8];
    record.State = !ok         ? TRecord::None
        : state == "sound"     ? TRecord::Sound
        : state == "unchecked" ? TRecord::Unchecked
        : state == "folding"   ? TRecord::Folding
                               : TRecord::None;
    return record.State != TRecord::None;
}

bool TStoreJournal::WriteRecord(const TRecord& record, bool synced)
{
    const char* state = record.State == TRecord::Sound ? "sound"
        : record.State == TRecord::Folding             ? "folding"
                                                       : "unchecked";
    QByteArray text = QByteArray::number(record.Generation) + ' ' + QByteArray::number(record.Device) + ' '
        + QByteArray::number(record.Node) + ' ' + QByteArray::number(record.ChangeSeconds) + ' '
        + QByteArray::number(record.ChangeNanoseconds) + ' ' + QByteArray::number(record.Size) + ' ' + record.Journal
        + ' ' + record.Restarts + ' ' + state;
    // Always the same length, written over the last: never a moment without a whole record.
    text = text.leftJustified(RecordBytes - 1, ' ', true) + '\n';
    return ::pwrite(FRecord, text.constData(), size_t(text.size()), 0) == text.size()
        && (!synced || ::fdatasync(FRecord) == 0);
}

bool TStoreJournal::Claim(const QString& path, bool& checkNeeded, QString& error)
{
    Close();
    FStore = QFile::encodeName(path);
    checkNeeded = FCheckNeeded = true;
    struct stat file {};
    if (::stat(FStore.constData(), &file) != 0)
        return true; // nothing to claim: the opening names what is missing
    FDevice = quint64(file.st_dev);
    FNode = quint64(file.st_ino);
    const QByteArray recordPath = FStore + "-owner";
    bool writable = true;
    FRecord = ::open(recordPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FRecord < 0 && (errno == EACCES || errno == EROFS)) {
        // A folder or disk that takes no writes: the journal is as the last program that could
        // left it, and nothing is folded into the file.
        writable = false;
        FRecord = ::open(recordPath.constData(), O_RDONLY | O_CLOEXEC);
        if (FRecord < 0)
            return true;
    }
    if (FRecord < 0) {
        error = SystemReason("cannot open the journal's record");
        return false;
    }
    Lock(FRecord, LOCK_EX);
    FLocked = true;
    // Looked at again under the lock: the stat above may have caught another program's checkpoint
    // writing the file, which the record names only once it is done.
    if (::stat(FStore.constData(), &file) != 0) {
        Lock(FRecord, LOCK_UN);
        ::close(FRecord);
        FRecord = -1;
        FLocked = false;
        return true;
    }
    FDevice = quint64(file.st_dev);
    FNode = quint64(file.st_ino);
    TRecord record;
    ReadRecord(record);
    bool foreign = false;
    switch (record.State) {
    case TRecord::None:
        break;
    case TRecord::Placed:
    case TRecord::Folding:
        foreign = !record.SameFile(file);
        break;
    case TRecord::Sound:
    case TRecord::Unchecked:
        // The file written by someone else: the journal this system wrote is not its own, unless
        // the writing was a checkpoint of that journal; one begun since was begun on the file.
        foreign = !record.SameFile(file)
            || (!record.AsLeft(file) && record.Journal != "0" && TRecord::JournalOf(FStore) == record.Journal
                && !record.FoldedSince(FStore));
        break;
    }
    checkNeeded = FCheckNeeded = !(record.State == TRecord::Sound && record.AsLeft(file));
    FGeneration = record.Generation;
    std::lock_guard held(HeldLock);
    if (foreign && Held.value({FDevice, FNode}) > 0) {
        error = QStringLiteral("the store was replaced by another program while this program still has the file it "
                               "replaced open: try again once it has closed it");
        Close();
        return false;
    }
    if (foreign) {
        for (const char* suffix : {"-wal", "-shm"})
            if (::unlink((FStore + suffix).constData()) != 0 && errno != ENOENT) {
                error = SystemReason("cannot remove the journal of the file the store replaced");
                Close();
                return false;
            }
        TRecord claimed;
        claimed.Name(file, FStore);
        claimed.Generation = FGeneration = record.Generation + 1;
        claimed.State = TRecord::Unchecked;
        if (!writable || !WriteRecord(claimed)) {
            error = SystemReason("cannot write the journal's record");
            Close();
            return false;
        }
    }
    FKept = writable;
    ++Held[{FDevice, FNode}];
    FHeld = true;
    Found(file);
    return true;
}

bool TStoreJournal::Settle(bool sound, QString& error)
{
    if (!FLocked)
        return true;
    struct stat file {};
    bool settled = ::stat(FStore.constData(), &file) == 0 && quint64(file.st_dev) == FDevice
        && quint64(file.st_ino) == FNode
        // A file that needed no check is taken only as it was claimed; one checked may have been
        // raised to the journal's mode by the opening.
        && (FCheckNeeded || Unchanged(file));
    if (!settled)
        error = QStringLiteral("the store was replaced by another program while it was opened: try again");
    if (settled && FKept) {
        TRecord record;
        record.Name(file, FStore);
        record.Generation = FGeneration;
        record.State = sound ? TRecord::Sound : TRecord::Unchecked;
        if (!WriteRecord(record)) {
            error = SystemReason("cannot write the journal's record");
            settled = false;
        }
        Found(file);
    }
    if (!settled)
        FKept = false;
    Lock(FRecord, LOCK_UN);
    FLocked = false;
    return settled;
}

bool TStoreJournal::Current()
{
    // Nothing claimed: a file of this connection's own, not yet where others find it.
    if (FStore.isEmpty())
        return true;
    struct stat file {};
    if (::stat(FStore.constData(), &file) != 0 || quint64(file.st_dev) != FDevice || quint64(file.st_ino) != FNode)
        return false;
    // Unwritten since this connection last found it as this system left it: the record, which
    // changes its journal only for a file written since, is as it was then.
    if (!FKept || Unchanged(file))
        return true;
    TRecord record;
    Lock(FRecord, LOCK_SH);
    ReadRecord(record);
    // Looked at again under the lock: the stat above may have caught another program's checkpoint
    // writing the file, which the record names only once it is done.
    const bool looked = ::stat(FStore.constData(), &file) == 0;
    Lock(FRecord, LOCK_UN);
    // A checkpoint found under way with the lock free was cut short: the file is to be checked.
    if (!looked || quint64(file.st_dev) != FDevice || quint64(file.st_ino) != FNode
        || record.Generation != FGeneration || !record.AsLeft(file))
        return false;
    Found(file);
    return true;
}

bool TStoreJournal::Unchanged(const struct stat& file) const
{
    return qint64(file.st_ctim.tv_sec) == FChangeSeconds && qint64(file.st_ctim.tv_nsec) == FChangeNanoseconds
        && qint64(file.st_size) == FSize;
}

void TStoreJournal::Found(const struct stat& file)
{
    FChangeSeconds = qint64(file.st_ctim.tv_sec);
    FChangeNanoseconds = qint64(file.st_ctim.tv_nsec);
    FSize = qint64(file.st_size);
}

void TStoreJournal::Fold(const std::function<bool()>& checkpoint, bool durable)
{
    if (FRecord < 0) {
        // No record could be made: none judges the file, which takes its journal as SQLite folds it.
        if (FStore.isEmpty() || (::access((FStore + "-owner").constData(), F_OK) != 0 && errno == ENOENT))
            checkpoint();
        return;
    }
    // Not while the opening holds the record: it has not named the file yet.
    if (!FKept || FLocked)
        return;
    Lock(FRecord, LOCK_EX);
    TRecord record;
    struct stat file {};
    if (ReadRecord(record) && record.Generation == FGeneration && ::stat(FStore.constData(), &file) == 0
        && record.AsLeft(file)) {
        TRecord folding = record;
        folding.State = TRecord::Folding;
        // Before the file is written: a checkpoint cut short is never taken for a foreign write,
        // whose journal would go.
        if (WriteRecord(folding, durable)) {
            const bool foldedAll = checkpoint();
            if (::stat(FStore.constData(), &file) == 0) {
                record.Name(file, FStore, foldedAll);
                WriteRecord(record);
            }
        }
    }
    Lock(FRecord, LOCK_UN);
}

void TStoreJournal::Committed()
{
    // Once named, the restarts stay named while this connection holds the journal: only a journal
    // removed, or folded whole and removed by the last connection, has none.
    if (!FKept || FLocked || FRestartsNamed)
        return;
    TRecord record;
    struct stat file {};
    Lock(FRecord, LOCK_EX);
    if (ReadRecord(record) && record.Generation == FGeneration && ::stat(FStore.constData(), &file) == 0
        && record.AsLeft(file)) {
        if (record.Restarts == "0")
            record.Restarts = TRecord::RestartsOf(FStore);
        FRestartsNamed = record.Restarts != "0" && WriteRecord(record);
    }
    Lock(FRecord, LOCK_UN);
}

void TStoreJournal::Close()
{
    if (FHeld) {
        std::lock_guard held(HeldLock);
        if (--Held[{FDevice, FNode}] == 0)
            Held.remove({FDevice, FNode});
    }
    FHeld = false;
    if (FRecord >= 0) {
        if (FLocked)
            Lock(FRecord, LOCK_UN);
        ::close(FRecord);
    }
    FRecord = -1;
    FLocked = false;
    FKept = false;
    FRestartsNamed = false;
    FGeneration = 0;
    FDevice = FNode = 0;
    FStore.clear();
}

} // namespace emulator
