// The child of the crash-consistency test: runs one stop-table update in the
// app home it is given and stops dead at a chosen point so that the test can
// kill it there with SIGKILL.
//
//   crash_update_child <home> <query url> <point>
//
// Points count the file operations SQLite makes on the database and its
// journal (writes, syncs, truncations, deletions): at point k > 0 the child
// stops just before the k-th of them; at point 0 it makes them all and stops
// once the update has returned. Stopping means printing "stopped <k>" on
// standard output and waiting to be killed. A run that never stops prints
// "done <number of operations>" and exits.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/CityManager.h"
#include "data/ConstData.h"
#include "platform/core/AppFolders.h"
#include "platform/core/Console.h"

namespace {

long g_stopAt = 0;
long g_operations = 0;

[[noreturn]] void stopHere(long k) {
  std::printf("stopped %ld\n", k);
  std::fflush(stdout);
  for (;;) pause();
}

// Counts one file operation and stops before it when it is the chosen one.
void operation() {
  ++g_operations;
  if (g_operations == g_stopAt) stopHere(g_stopAt);
}

// A VFS that forwards everything to the system's and counts the operations
// that change files.
sqlite3_vfs* g_real = nullptr;

struct CountingFile {
  sqlite3_file base;
  sqlite3_file* real;  // follows this struct in the same allocation
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }

int xClose(sqlite3_file* f) {
  sqlite3_file* r = realOf(f);
  return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), p, n, o); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
  operation();
  return realOf(f)->pMethods->xWrite(realOf(f), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
  operation();
  return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags) {
  operation();
  return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return realOf(f)->pMethods->xFileSize(realOf(f), s); }
int xLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int xUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// Version 1 methods only: no shared memory (the app does not use WAL) and
// no memory mapping, so SQLite reads and writes through the calls above.
const sqlite3_io_methods kMethods = {1,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics};

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* counting = reinterpret_cast<CountingFile*>(file);
  counting->real = reinterpret_cast<sqlite3_file*>(counting + 1);
  const int rc = g_real->xOpen(g_real, name, counting->real, flags, outFlags);
  (void)vfs;
  counting->base.pMethods = rc == SQLITE_OK ? &kMethods : nullptr;
  return rc;
}
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
  operation();
  return g_real->xDelete(g_real, name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* n, int f, int* r) { return g_real->xAccess(g_real, n, f, r); }
int vfsFullPathname(sqlite3_vfs*, const char* n, int size, char* out) {
  return g_real->xFullPathname(g_real, n, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* n) { return g_real->xDlOpen(g_real, n); }
void vfsDlError(sqlite3_vfs*, int n, char* m) { g_real->xDlError(g_real, n, m); }
void (*vfsDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return g_real->xDlSym(g_real, h, s); }
void vfsDlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int vfsSleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int vfsCurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int vfsGetLastError(sqlite3_vfs*, int n, char* m) { return g_real->xGetLastError(g_real, n, m); }

void installCountingVfs() {
  g_real = sqlite3_vfs_find(nullptr);
  static sqlite3_vfs vfs;
  vfs.iVersion = 1;
  vfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + g_real->szOsFile;
  vfs.mxPathname = g_real->mxPathname;
  vfs.zName = "counting";
  vfs.xOpen = vfsOpen;
  vfs.xDelete = vfsDelete;
  vfs.xAccess = vfsAccess;
  vfs.xFullPathname = vfsFullPathname;
  vfs.xDlOpen = vfsDlOpen;
  vfs.xDlError = vfsDlError;
  vfs.xDlSym = vfsDlSym;
  vfs.xDlClose = vfsDlClose;
  vfs.xRandomness = vfsRandomness;
  vfs.xSleep = vfsSleep;
  vfs.xCurrentTime = vfsCurrentTime;
  vfs.xGetLastError = vfsGetLastError;
  sqlite3_vfs_register(&vfs, 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: crash_update_child <home> <query url> <point>\n");
    return 2;
  }
  platform::AppFolders::setHome(argv[1]);
  data::ConstData::setQueryUrl(argv[2]);
  g_stopAt = std::strtol(argv[3], nullptr, 10);
  platform::ConsoleCapture quiet;  // standard output carries only the protocol
  installCountingVfs();
  auto cm = data::CityManager::getInstance();
  // A small page cache, so that changed pages reach the file (and the
  // journal) while the statements still run, not only at the commit.
  cm->getDBHelper()->getDB()->exec("PRAGMA cache_size = 16");
  // Opening made its own operations (creating missing tables is none here):
  // the count starts with the update.
  g_operations = 0;
  const bool ok = cm->updateCityServer(false);
  if (g_stopAt == 0) stopHere(0);
  std::printf("done %ld %s\n", g_operations, ok ? "stored" : "failed");
  return ok ? 0 : 1;
}
