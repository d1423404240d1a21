// A layer over the engine's files: each call on one of its files goes down to the file beneath,
// found by `Lower`, except the few a layer handles itself.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sqlcipher/sqlite3.h>

#include "SystemErrors.h"

namespace dao {

// A layer of the engine's files over its default layer (whichever that is when each call is made:
// the system's, or a test's failing disk): `Open` opens the layer's files, of `fileSize` bytes each,
// and every other call goes down to the default. Registered once, as `name`, not as the default;
// gives the name to open a connection with.
template <int (*Open)(sqlite3_vfs *, const char *, sqlite3_file *, int, int *)>
const char *registerLayer(const char *name, int fileSize)
{
    static sqlite3_vfs vfs{};
    static std::once_flag registered;
    std::call_once(registered, [&] {
        static auto lower = [] { return sqlite3_vfs_find(nullptr); };
        vfs.iVersion = 2;
        vfs.szOsFile = fileSize;
        vfs.mxPathname = lower()->mxPathname;
        vfs.zName = name;
        vfs.xOpen = Open;
        vfs.xDelete = [](sqlite3_vfs *, const char *n, int s) { return lower()->xDelete(lower(), n, s); };
        vfs.xAccess = [](sqlite3_vfs *, const char *n, int f, int *r) { return lower()->xAccess(lower(), n, f, r); };
        vfs.xFullPathname = [](sqlite3_vfs *, const char *n, int t, char *o) {
            return lower()->xFullPathname(lower(), n, t, o);
        };
        vfs.xDlOpen = [](sqlite3_vfs *, const char *n) { return lower()->xDlOpen(lower(), n); };
        vfs.xDlError = [](sqlite3_vfs *, int n, char *m) { lower()->xDlError(lower(), n, m); };
        vfs.xDlSym = [](sqlite3_vfs *, void *h, const char *s) { return lower()->xDlSym(lower(), h, s); };
        vfs.xDlClose = [](sqlite3_vfs *, void *h) { lower()->xDlClose(lower(), h); };
        vfs.xRandomness = [](sqlite3_vfs *, int n, char *o) { return lower()->xRandomness(lower(), n, o); };
        vfs.xSleep = [](sqlite3_vfs *, int us) { return lower()->xSleep(lower(), us); };
        vfs.xCurrentTime = [](sqlite3_vfs *, double *t) { return lower()->xCurrentTime(lower(), t); };
        vfs.xGetLastError = [](sqlite3_vfs *, int n, char *m) { return lower()->xGetLastError(lower(), n, m); };
        vfs.xCurrentTimeInt64 = [](sqlite3_vfs *, sqlite3_int64 *t) { return lower()->xCurrentTimeInt64(lower(), t); };
        sqlite3_vfs_register(&vfs, 0);
    });
    return vfs.zName;
}

// Opens `name` on the layer `low` beneath, into a file allocated at that layer's size (`*real`,
// freed with sqlite3_free once closed). On failure nothing stays open or allocated.
inline int openBeneath(sqlite3_vfs *low, const char *name, sqlite3_file **real, int flags, int *outFlags)
{
    *real = static_cast<sqlite3_file *>(sqlite3_malloc(low->szOsFile));
    if (!*real) return SQLITE_NOMEM;
    std::memset(*real, 0, size_t(low->szOsFile));
    const int rc = low->xOpen(low, name, *real, flags, outFlags);
    if (rc != SQLITE_OK || !(*real)->pMethods || (*real)->pMethods->iVersion < 3) {
        if ((*real)->pMethods) (*real)->pMethods->xClose(*real);
        sqlite3_free(*real);
        *real = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    return SQLITE_OK;
}

// Closes a file opened by openBeneath and frees it; gives the close's code.
inline int closeBeneath(sqlite3_file *&real)
{
    const int rc = real->pMethods->xClose(real);
    sqlite3_free(real);
    real = nullptr;
    return rc;
}

// Reads `n` bytes from byte `at` of `file` into `b`, as its layer's read does, except for a read the
// system gives short: a read may come back with fewer bytes than asked and no error (the engine's own
// layer then fills the rest with zeros and says so), and only the file's end makes that an answer.
// While the file's size says the bytes asked are there, the read is made again, as afterNothingRead
// says; still short, it is a read the system refused (SQLITE_IOERR_READ, errno EIO), never a file cut
// short. Asked past the file's end, it gives what the file holds and zeros after it
// (SQLITE_IOERR_SHORT_READ), as the engine's layer does.
inline int readWhole(sqlite3_file *file, void *b, int n, sqlite3_int64 at)
{
    int rc = file->pMethods->xRead(file, b, n, at);
    for (int empty = 0; rc == SQLITE_IOERR_SHORT_READ;) {
        sqlite3_int64 size = 0;
        if (const int sized = file->pMethods->xFileSize(file, &size); sized != SQLITE_OK) return sized;
        const NothingRead next = afterNothingRead(at, size, empty);
        if (next == NothingRead::End) return rc;   // all past the end: zeros, as the engine's layer gave them
        if (next == NothingRead::Refused) {
            errno = EIO;
            return SQLITE_IOERR_READ;
        }
        const sqlite3_int64 there = std::min<sqlite3_int64>(n, size - at);
        rc = file->pMethods->xRead(file, b, int(there), at);
        if (rc == SQLITE_OK && there < n) {
            std::memset(static_cast<char *>(b) + there, 0, size_t(n - there));
            return SQLITE_IOERR_SHORT_READ;
        }
    }
    return rc;
}

template <sqlite3_file *(*Lower)(sqlite3_file *)>
struct FileLayer {
    using Close = int (*)(sqlite3_file *);
    using Write = int (*)(sqlite3_file *, const void *, int, sqlite3_int64);
    using Sync = int (*)(sqlite3_file *, int);
    using Read = int (*)(sqlite3_file *, void *, int, sqlite3_int64);

    // The methods of the layer's files; a null one passes down (a read through readWhole).
    static constexpr sqlite3_io_methods methods(Close close, Write write, Sync sync, Read read = nullptr)
    {
        return {3,
                close,
                read ? read : passRead,
                write ? write : passWrite,
                truncate,
                sync ? sync : passSync,
                size,
                lock,
                unlock,
                reserved,
                control,
                sector,
                device,
                shmMap,
                shmLock,
                shmBarrier,
                shmUnmap,
                fetch,
                unfetch};
    }

private:
    static int passWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
    {
        return Lower(f)->pMethods->xWrite(Lower(f), b, n, o);
    }
    static int passSync(sqlite3_file *f, int flags) { return Lower(f)->pMethods->xSync(Lower(f), flags); }
    static int passRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return readWhole(Lower(f), b, n, o); }
    static int truncate(sqlite3_file *f, sqlite3_int64 n) { return Lower(f)->pMethods->xTruncate(Lower(f), n); }
    static int size(sqlite3_file *f, sqlite3_int64 *n) { return Lower(f)->pMethods->xFileSize(Lower(f), n); }
    static int lock(sqlite3_file *f, int n) { return Lower(f)->pMethods->xLock(Lower(f), n); }
    static int unlock(sqlite3_file *f, int n) { return Lower(f)->pMethods->xUnlock(Lower(f), n); }
    static int reserved(sqlite3_file *f, int *r) { return Lower(f)->pMethods->xCheckReservedLock(Lower(f), r); }
    static int control(sqlite3_file *f, int op, void *a) { return Lower(f)->pMethods->xFileControl(Lower(f), op, a); }
    static int sector(sqlite3_file *f) { return Lower(f)->pMethods->xSectorSize(Lower(f)); }
    static int device(sqlite3_file *f) { return Lower(f)->pMethods->xDeviceCharacteristics(Lower(f)); }
    static int shmMap(sqlite3_file *f, int i, int n, int w, void volatile **p)
    {
        return Lower(f)->pMethods->xShmMap(Lower(f), i, n, w, p);
    }
    static int shmLock(sqlite3_file *f, int o, int n, int fl) { return Lower(f)->pMethods->xShmLock(Lower(f), o, n, fl); }
    static void shmBarrier(sqlite3_file *f) { Lower(f)->pMethods->xShmBarrier(Lower(f)); }
    static int shmUnmap(sqlite3_file *f, int del) { return Lower(f)->pMethods->xShmUnmap(Lower(f), del); }
    static int fetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p)
    {
        return Lower(f)->pMethods->xFetch(Lower(f), o, n, p);
    }
    static int unfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return Lower(f)->pMethods->xUnfetch(Lower(f), o, p); }
};

}   // namespace dao
