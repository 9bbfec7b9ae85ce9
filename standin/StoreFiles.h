#pragma once
// The file layer the store's connections open the database through: the
// system's own files (SQLite's unix layer) with two changes.
// - The write-ahead log collects the pages a commit appends and writes them
//   with one call instead of two per page. They reach the system before the
//   commit is made visible to the readers and before the commit returns, so
//   an acknowledged write outlives a killed server as before.
// - A read connection may read the database file in large pieces during a
//   long walk (ReadAheadOn): a page it asks for is then copied from the
//   piece read last when it lies there. Only within one read transaction:
//   while it lasts, no page a reader reads from the file changes (a
//   checkpoint copies into the file only what every reader sees alike).

// The layer's name for sqlite3_open_v2 (registered on the first call).
const char* StoreFilesVfs();

// File controls of the database file (sqlite3_file_control on "main"):
// large reads on, and off again (the piece is dropped).
inline constexpr int kStoreReadAheadOn = 0x42524D01;
inline constexpr int kStoreReadAheadOff = 0x42524D02;
