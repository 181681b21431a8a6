#pragma once
// SQLite finds a database's journal files ("-wal", "-shm") by its name, not by its file: a store
// moved or copied over the path while a program runs meets the journal of the file it replaced,
// which SQLite would apply to it. A record beside them ("-owner") names the file they belong to.
#include <QString>

namespace emulator {

// Before the store at the path is opened: journal files there that belong to another file are
// removed (programs still at that file keep theirs open), and the record made to name the file at
// the path. A store without a record, as an earlier build left it, keeps its journal. False, with
// error saying why, when the record cannot be read or written.
bool ClaimStoreJournal(const QString& path, QString& error);

} // namespace emulator
