// The failing file system: every file call forwarded to the default one,
// writes counted and refused with SQLite's disk-full or write-error codes.
#include "failing_vfs.h"

#include <sqlite3.h>

#include <cstring>

namespace rf::quality {
namespace {

// The state is shared by the callbacks and FailingVfs, since SQLite's callbacks are plain
// functions. It therefore serves one FailingVfs at a time. A negative fail_at means that nothing
// is refused.
struct State {
  sqlite3_vfs* real = nullptr;
  sqlite3_vfs vfs{};
  long seen = 0, refused = 0;
  long fail_at = -1;
  bool and_later = false;
} g;

// SQLite knows only the sqlite3_file at the start, so base must stay the first member for the
// casts between the two types to hold.
struct File {
  sqlite3_file base;
  sqlite3_file* real;  // the default file system's file, allocated right after this one
};

sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// Numbers the call, then decides, so refused calls count as seen too. With fail_at 2, calls 0 and
// 1 pass and call 2 is refused; call 3 passes unless and_later is set.
bool refuse() {
  const long n = g.seen++;
  const bool no = g.fail_at >= 0 && (n == g.fail_at || (g.and_later && n > g.fail_at));
  g.refused += no;
  return no;
}

int x_close(sqlite3_file* f) { return real_of(f)->pMethods->xClose(real_of(f)); }
int x_read(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return real_of(f)->pMethods->xRead(real_of(f), p, n, off); }
// A refused write never reaches the default file system, so the file keeps its old bytes rather
// than part of the new ones.
int x_write(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
  if (refuse()) return SQLITE_FULL;
  return real_of(f)->pMethods->xWrite(real_of(f), p, n, off);
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (refuse()) return SQLITE_IOERR_TRUNCATE;
  return real_of(f)->pMethods->xTruncate(real_of(f), size);
}
int x_sync(sqlite3_file* f, int flags) {
  if (refuse()) return SQLITE_IOERR_FSYNC;
  return real_of(f)->pMethods->xSync(real_of(f), flags);
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size) { return real_of(f)->pMethods->xFileSize(real_of(f), size); }
int x_lock(sqlite3_file* f, int l) { return real_of(f)->pMethods->xLock(real_of(f), l); }
int x_unlock(sqlite3_file* f, int l) { return real_of(f)->pMethods->xUnlock(real_of(f), l); }
int x_check_reserved(sqlite3_file* f, int* out) { return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out); }
int x_file_control(sqlite3_file* f, int op, void* arg) { return real_of(f)->pMethods->xFileControl(real_of(f), op, arg); }
int x_sector_size(sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); }
int x_device(sqlite3_file* f) { return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f)); }
int x_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
  return real_of(f)->pMethods->xShmMap(real_of(f), page, size, extend, p);
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
  return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); }
int x_shm_unmap(sqlite3_file* f, int del) { return real_of(f)->pMethods->xShmUnmap(real_of(f), del); }
int x_fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
  return real_of(f)->pMethods->xFetch(real_of(f), off, n, p);
}
int x_unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return real_of(f)->pMethods->xUnfetch(real_of(f), off, p); }

// Version 3 tells SQLite that the shared-memory and fetch methods are present, so write-ahead
// logging and memory mapping go through this table as well.
const sqlite3_io_methods kMethods = {3,           x_close,          x_read,          x_write,         x_truncate,
                                     x_sync,      x_file_size,      x_lock,          x_unlock,        x_check_reserved,
                                     x_file_control, x_sector_size, x_device,        x_shm_map,       x_shm_lock,
                                     x_shm_barrier, x_shm_unmap,    x_fetch,         x_unfetch};

// The default's file object lives directly behind File, in the room that szOsFile reserves. SQLite
// calls xClose after a failed open if pMethods is set, so it starts null and is filled in only
// when the default set its own.
int x_open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out_flags) {
  File* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->base.pMethods = nullptr;
  const int rc = g.real->xOpen(g.real, name, file->real, flags, out_flags);
  if (file->real->pMethods) file->base.pMethods = &kMethods;
  return rc;
}

// The default gets its own structure, not the one SQLite passed in. Deletions are not counted as
// writes and cannot be refused.
int x_delete(sqlite3_vfs*, const char* name, int sync) { return g.real->xDelete(g.real, name, sync); }
int x_access(sqlite3_vfs*, const char* name, int flags, int* out) { return g.real->xAccess(g.real, name, flags, out); }
int x_full_pathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return g.real->xFullPathname(g.real, name, n, out);
}

}  // namespace

// The default must be looked up before registering, or the lookup could return this one. Copying
// its structure keeps its other functions, such as time and randomness, in use unchanged. szOsFile
// covers both file objects, because SQLite allocates them as one block.
FailingVfs::FailingVfs() {
  g.real = sqlite3_vfs_find(nullptr);
  g.vfs = *g.real;
  g.vfs.zName = "rf_failing";
  g.vfs.szOsFile = static_cast<int>(sizeof(File)) + g.real->szOsFile;
  g.vfs.pNext = nullptr;
  g.vfs.xOpen = x_open;
  g.vfs.xDelete = x_delete;
  g.vfs.xAccess = x_access;
  g.vfs.xFullPathname = x_full_pathname;
  g.seen = g.refused = 0;
  g.fail_at = -1;
  sqlite3_vfs_register(&g.vfs, 1);
}

// The default was never unregistered; registering it again with 1 only makes it the default once
// more.
FailingVfs::~FailingVfs() {
  sqlite3_vfs_unregister(&g.vfs);
  sqlite3_vfs_register(g.real, 1);
}

// Restarting the count makes n relative to this call, whatever was written before.
void FailingVfs::fail_at(long n, bool and_later) {
  g.seen = g.refused = 0;
  g.fail_at = n;
  g.and_later = and_later;
}

// This is enough even with and_later still set, since refuse() checks fail_at first.
void FailingVfs::heal() { g.fail_at = -1; }
long FailingVfs::writes() const { return g.seen; }
long FailingVfs::refused() const { return g.refused; }

}  // namespace rf::quality
