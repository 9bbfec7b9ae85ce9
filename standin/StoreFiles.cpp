#include "standin/StoreFiles.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace store_files {
namespace {

// The most log bytes held back before they are written anyway, and the
// size of a large read.
constexpr std::size_t kMaxHeldLog = 4 * 1024 * 1024;
constexpr std::size_t kReadPiece = 256 * 1024;
constexpr std::size_t kWritePiece = 64 * 1024;
// A log frame's header: the page's number, and for the last frame of a
// commit the database's size in pages after it (zero in the others).
constexpr int kFrameHeader = 24;

sqlite3_vfs* gSystem = nullptr;
sqlite3_vfs gLayer;

struct TFile {
  sqlite3_file Base;     // our methods
  sqlite3_file* System;  // the system layer's file, right after this one
  bool Log;              // the write-ahead log
  bool Main;             // the database file
  // Log bytes not yet written, from HeldAt on.
  std::vector<char>* Held;
  sqlite3_int64 HeldAt;
  // The next write is the page of a commit's last frame.
  bool CommitNext;
  // The database file's last large read: Piece holds PieceLen bytes from
  // PieceAt on; ReadAhead says whether large reads are on.
  std::vector<char>* Piece;
  sqlite3_int64 PieceAt;
  std::size_t PieceLen;
  sqlite3_int64 FileSize;
  bool ReadAhead;
};
static_assert(sizeof(TFile) % 8 == 0);

// The log whose bytes this thread holds back (the connection that writes
// is used by one thread during a transaction).
thread_local TFile* tlHeld = nullptr;

sqlite3_file* Sys(sqlite3_file* f) { return reinterpret_cast<TFile*>(f)->System; }

int WriteHeld(TFile* f) {
  if (tlHeld == f) tlHeld = nullptr;
  if (!f->Held || f->Held->empty()) return SQLITE_OK;
  // In pieces the system layer writes whole (it writes less than 128 KB
  // at a time).
  int rc = SQLITE_OK;
  for (std::size_t at = 0; at < f->Held->size() && rc == SQLITE_OK; at += kWritePiece) {
    const std::size_t n = std::min(kWritePiece, f->Held->size() - at);
    rc = f->System->pMethods->xWrite(f->System, f->Held->data() + at, static_cast<int>(n),
                                     f->HeldAt + static_cast<sqlite3_int64>(at));
  }
  f->Held->clear();
  return rc;
}

void DropPiece(TFile* f) {
  f->PieceLen = 0;
  f->PieceAt = 0;
}

int xClose(sqlite3_file* file) {
  auto* f = reinterpret_cast<TFile*>(file);
  int rc = WriteHeld(f);
  delete f->Held;
  delete f->Piece;
  f->Held = nullptr;
  f->Piece = nullptr;
  const int closed = f->System->pMethods->xClose(f->System);
  return rc != SQLITE_OK ? rc : closed;
}

int xRead(sqlite3_file* file, void* buf, int amt, sqlite3_int64 offset) {
  auto* f = reinterpret_cast<TFile*>(file);
  if (f->Log) {
    const int rc = WriteHeld(f);
    if (rc != SQLITE_OK) return rc;
  }
  if (f->ReadAhead && f->Piece && amt > 0 && static_cast<std::size_t>(amt) <= kReadPiece &&
      offset >= 0 && offset + amt <= f->FileSize) {
    const bool inPiece = offset >= f->PieceAt &&
                         offset + amt <= f->PieceAt + static_cast<sqlite3_int64>(f->PieceLen);
    if (!inPiece) {
      const auto len = static_cast<std::size_t>(
          std::min<sqlite3_int64>(static_cast<sqlite3_int64>(kReadPiece), f->FileSize - offset));
      DropPiece(f);
      const int rc = f->System->pMethods->xRead(f->System, f->Piece->data(), static_cast<int>(len),
                                                offset);
      if (rc != SQLITE_OK) return f->System->pMethods->xRead(f->System, buf, amt, offset);
      f->PieceAt = offset;
      f->PieceLen = len;
    }
    std::memcpy(buf, f->Piece->data() + (offset - f->PieceAt), static_cast<std::size_t>(amt));
    return SQLITE_OK;
  }
  return f->System->pMethods->xRead(f->System, buf, amt, offset);
}

int xWrite(sqlite3_file* file, const void* buf, int amt, sqlite3_int64 offset) {
  auto* f = reinterpret_cast<TFile*>(file);
  if (f->Log && f->Held && amt > 0) {
    // Appended to the bytes held back when it follows them; anything else
    // writes them first.
    if (!f->Held->empty() &&
        (offset != f->HeldAt + static_cast<sqlite3_int64>(f->Held->size()) ||
         f->Held->size() + static_cast<std::size_t>(amt) > kMaxHeldLog)) {
      const int rc = WriteHeld(f);
      if (rc != SQLITE_OK) return rc;
    }
    if (tlHeld && tlHeld != f) {
      const int rc = WriteHeld(tlHeld);
      if (rc != SQLITE_OK) return rc;
    }
    if (f->Held->empty()) f->HeldAt = offset;
    const auto* p = static_cast<const unsigned char*>(buf);
    f->Held->insert(f->Held->end(), p, p + amt);
    tlHeld = f;
    // A commit's pages are written as soon as its last frame is complete,
    // so that a failure is the commit's own (the barrier before it is made
    // visible writes whatever is left).
    if (amt == kFrameHeader) {
      f->CommitNext = (p[4] | p[5] | p[6] | p[7]) != 0;
    } else if (f->CommitNext) {
      f->CommitNext = false;
      return WriteHeld(f);
    }
    return SQLITE_OK;
  }
  if (f->Main) DropPiece(f);
  return f->System->pMethods->xWrite(f->System, buf, amt, offset);
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
  auto* f = reinterpret_cast<TFile*>(file);
  const int rc = WriteHeld(f);
  if (rc != SQLITE_OK) return rc;
  if (f->Main) DropPiece(f);
  return f->System->pMethods->xTruncate(f->System, size);
}

int xSync(sqlite3_file* file, int flags) {
  auto* f = reinterpret_cast<TFile*>(file);
  const int rc = WriteHeld(f);
  if (rc != SQLITE_OK) return rc;
  return f->System->pMethods->xSync(f->System, flags);
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
  auto* f = reinterpret_cast<TFile*>(file);
  const int rc = WriteHeld(f);
  if (rc != SQLITE_OK) return rc;
  return f->System->pMethods->xFileSize(f->System, size);
}

int xLock(sqlite3_file* file, int lock) { return Sys(file)->pMethods->xLock(Sys(file), lock); }
int xUnlock(sqlite3_file* file, int lock) { return Sys(file)->pMethods->xUnlock(Sys(file), lock); }
int xCheckReservedLock(sqlite3_file* file, int* out) {
  return Sys(file)->pMethods->xCheckReservedLock(Sys(file), out);
}

int xFileControl(sqlite3_file* file, int op, void* arg) {
  auto* f = reinterpret_cast<TFile*>(file);
  if (op == kStoreReadAheadOn && f->Main) {
    sqlite3_int64 size = 0;
    if (f->System->pMethods->xFileSize(f->System, &size) != SQLITE_OK) return SQLITE_OK;
    if (!f->Piece) f->Piece = new std::vector<char>(kReadPiece);
    DropPiece(f);
    f->FileSize = size;
    f->ReadAhead = true;
    return SQLITE_OK;
  }
  if (op == kStoreReadAheadOff && f->Main) {
    f->ReadAhead = false;
    DropPiece(f);
    delete f->Piece;
    f->Piece = nullptr;
    return SQLITE_OK;
  }
  return f->System->pMethods->xFileControl(f->System, op, arg);
}

int xSectorSize(sqlite3_file* file) { return Sys(file)->pMethods->xSectorSize(Sys(file)); }
int xDeviceCharacteristics(sqlite3_file* file) {
  return Sys(file)->pMethods->xDeviceCharacteristics(Sys(file));
}
int xShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
  return Sys(file)->pMethods->xShmMap(Sys(file), page, size, extend, out);
}
int xShmLock(sqlite3_file* file, int offset, int n, int flags) {
  // The log's bytes are written before any lock of the log changes.
  if (tlHeld) {
    const int rc = WriteHeld(tlHeld);
    if (rc != SQLITE_OK) return rc;
  }
  return Sys(file)->pMethods->xShmLock(Sys(file), offset, n, flags);
}
void xShmBarrier(sqlite3_file* file) {
  // A commit is made visible to the readers after this barrier: the pages
  // it appended to the log are written first.
  if (tlHeld) WriteHeld(tlHeld);
  Sys(file)->pMethods->xShmBarrier(Sys(file));
}
int xShmUnmap(sqlite3_file* file, int deleteFlag) {
  return Sys(file)->pMethods->xShmUnmap(Sys(file), deleteFlag);
}
int xFetch(sqlite3_file* file, sqlite3_int64 offset, int amt, void** out) {
  return Sys(file)->pMethods->xFetch(Sys(file), offset, amt, out);
}
int xUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* p) {
  return Sys(file)->pMethods->xUnfetch(Sys(file), offset, p);
}

const sqlite3_io_methods kMethods = {3,           xClose,           xRead,
                                     xWrite,      xTruncate,        xSync,
                                     xFileSize,   xLock,            xUnlock,
                                     xCheckReservedLock, xFileControl, xSectorSize,
                                     xDeviceCharacteristics, xShmMap, xShmLock,
                                     xShmBarrier, xShmUnmap,        xFetch,
                                     xUnfetch};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<TFile*>(file);
  std::memset(f, 0, sizeof *f);
  f->System = reinterpret_cast<sqlite3_file*>(f + 1);
  const int rc = gSystem->xOpen(gSystem, name, f->System, flags, outFlags);
  if (rc != SQLITE_OK || !f->System->pMethods) {
    f->Base.pMethods = nullptr;
    return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
  }
  f->Log = (flags & SQLITE_OPEN_WAL) != 0;
  f->Main = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  if (f->Log) f->Held = new std::vector<char>();
  // Every file goes through our methods, which pass on to the system's
  // file behind ours.
  f->Base.pMethods = f->System->pMethods->iVersion >= 3 ? &kMethods : f->System->pMethods;
  if (f->Base.pMethods != &kMethods) {
    // A system layer without shared memory or mappings is not expected;
    // its own methods would be handed the wrong file.
    f->System->pMethods->xClose(f->System);
    delete f->Held;
    f->Held = nullptr;
    f->Base.pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  return SQLITE_OK;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
  return gSystem->xDelete(gSystem, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return gSystem->xAccess(gSystem, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return gSystem->xFullPathname(gSystem, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return gSystem->xDlOpen(gSystem, name); }
void xDlError(sqlite3_vfs*, int n, char* out) { gSystem->xDlError(gSystem, n, out); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
  return gSystem->xDlSym(gSystem, h, sym);
}
void xDlClose(sqlite3_vfs*, void* h) { gSystem->xDlClose(gSystem, h); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return gSystem->xRandomness(gSystem, n, out); }
int xSleep(sqlite3_vfs*, int us) { return gSystem->xSleep(gSystem, us); }
int xCurrentTime(sqlite3_vfs*, double* t) { return gSystem->xCurrentTime(gSystem, t); }
int xGetLastError(sqlite3_vfs*, int n, char* out) {
  return gSystem->xGetLastError ? gSystem->xGetLastError(gSystem, n, out) : 0;
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) {
  if (gSystem->iVersion >= 2 && gSystem->xCurrentTimeInt64)
    return gSystem->xCurrentTimeInt64(gSystem, t);
  double d = 0;
  const int rc = gSystem->xCurrentTime(gSystem, &d);
  *t = static_cast<sqlite3_int64>(d * 86400000.0);
  return rc;
}

}  // namespace
}  // namespace store_files

const char* StoreFilesVfs() {
  using namespace store_files;
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    sqlite3_initialize();
    gSystem = sqlite3_vfs_find(nullptr);
    if (!gSystem) return;
    std::memset(&gLayer, 0, sizeof gLayer);
    gLayer.iVersion = 2;
    gLayer.szOsFile = static_cast<int>(sizeof(TFile)) + gSystem->szOsFile;
    gLayer.mxPathname = gSystem->mxPathname;
    gLayer.zName = "brimvalden-store";
    gLayer.xOpen = xOpen;
    gLayer.xDelete = xDelete;
    gLayer.xAccess = xAccess;
    gLayer.xFullPathname = xFullPathname;
    gLayer.xDlOpen = xDlOpen;
    gLayer.xDlError = xDlError;
    gLayer.xDlSym = xDlSym;
    gLayer.xDlClose = xDlClose;
    gLayer.xRandomness = xRandomness;
    gLayer.xSleep = xSleep;
    gLayer.xCurrentTime = xCurrentTime;
    gLayer.xGetLastError = xGetLastError;
    gLayer.xCurrentTimeInt64 = xCurrentTimeInt64;
    ok = sqlite3_vfs_register(&gLayer, 0) == SQLITE_OK;
  });
  return ok ? gLayer.zName : nullptr;
}
