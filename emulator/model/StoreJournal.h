#pragma once
// SQLite finds a database's journal files ("-wal", "-shm") by its name, not by its file: a store
// moved or copied over the path while a program runs meets the journal of the file it replaced,
// which SQLite would apply to it. A record beside them ("-owner") names the file they belong to as
// this system last left it: its device, inode, change time and size after this system's own last
// write to it, which only its checkpoints make. The change time cannot be set from user space and
// moves with every write, so a file whose stat differs from the record was written by someone
// else (a copy put in place, a hand edit): its journal is not its own.
//
// The record's one line: "<generation> <device> <inode> <ctime s> <ctime ns> <size> <journal's
// inode:birth s:ns> <journal's restarts:folded all> <state>", padded to RecordBytes. A file
// written by someone else keeps a journal begun since this system last wrote it (a program that
// folded this system's journal into the file removed it), and one another SQLite program folded
// into it; not the one this system wrote. The generation changes whenever a journal is removed,
// so that a program still holding the removed one knows; the state is "sound" (the contents were checked, or left
// by this system's checkpoint since), "unchecked" (to be checked at the next opening) or
// "folding" (a checkpoint is writing the file: one found so, its writer gone, was cut short and
// keeps the journal, whose frames the file now holds only in part).
// Read and changed under the record's flock: shared to read it, exclusive to change it, and held
// exclusively through a checkpoint, so that nobody judges a file a checkpoint is writing.
#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/stat.h>

namespace emulator {

// A store's journal as one connection holds it. Not thread-safe: the store serializes the calls.
class TStoreJournal {
public:
    static constexpr int RecordBytes = 256;

    TStoreJournal() = default;
    ~TStoreJournal() { Close(); }
    TStoreJournal(const TStoreJournal&) = delete;
    TStoreJournal& operator=(const TStoreJournal&) = delete;

    // Before the store at the path is opened: journal files there that belong to another file are
    // removed (programs still at that file keep theirs open, and learn it at their next
    // transaction). The record stays locked until Settle. checkNeeded: the file is not as this
    // system left it (written by someone else, a checkpoint cut short, no record, a check that
    // failed), and its contents are to be checked. A store without a record, as an earlier build
    // left it, keeps its journal. False, with error saying why, when the record cannot be read or
    // written, or a foreign journal cannot be removed.
    bool Claim(const QString& path, bool& checkNeeded, QString& error);
    // Once the opening is done: the record names the file as it is now, found sound or not, and is
    // unlocked. False when the file was replaced while it was opened.
    bool Settle(bool sound, QString& error);
    // Whether the journal this connection holds still belongs to the file at the path, and the file
    // is as this system left it: a stat and a small read. True when nothing was claimed.
    bool Current();
    // Runs the checkpoint only on the file this journal belongs to, with the record saying so
    // while the checkpoint writes it, and naming the file as it left it afterwards. The
    // checkpoint says whether it folded every frame. durable: the record reaches the disk before
    // the checkpoint runs, for one that folds frames this connection wrote; a process killed
    // mid-checkpoint leaves the record in the system's cache all the same.
    void Fold(const std::function<bool()>& checkpoint, bool durable = true);
    // After a commit: a record taken while the journal had no header names its restarts now, so
    // that another program's checkpoint of it is told from a file copied over the store.
    void Committed();
    void Close();

private:
    struct TRecord;
    bool ReadRecord(TRecord& record) const;
    bool WriteRecord(const TRecord& record, bool synced = false);
    // Whether the file's stat is the one this connection last found as this system left it.
    bool Unchanged(const struct stat& file) const;
    void Found(const struct stat& file);

    QByteArray FStore;
    int FRecord = -1;
    // Whether this connection keeps the record: it could write it, and it names the journal's file.
    bool FKept = false;
    bool FLocked = false;
    bool FCheckNeeded = false;
    bool FRestartsNamed = false;
    // Whether this connection counts among the process's holders of the file.
    bool FHeld = false;
    qint64 FGeneration = 0;
    // The file as it was claimed, then as this connection last found it as this system left it.
    quint64 FDevice = 0;
    quint64 FNode = 0;
    qint64 FChangeSeconds = 0;
    qint64 FChangeNanoseconds = 0;
    qint64 FSize = 0;
};

} // namespace emulator
