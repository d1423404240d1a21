// A layer over the engine's files: each call on one of its files goes down to the file beneath,
// found by `Lower`, except the few a layer handles itself.
#pragma once

#include <sqlcipher/sqlite3.h>

namespace dao {

template <sqlite3_file *(*Lower)(sqlite3_file *)>
struct FileLayer {
    using Close = int (*)(sqlite3_file *);
    using Write = int (*)(sqlite3_file *, const void *, int, sqlite3_int64);
    using Sync = int (*)(sqlite3_file *, int);

    // The methods of the layer's files; a null one passes down.
    static constexpr sqlite3_io_methods methods(Close close, Write write, Sync sync)
    {
        return {3,
                close,
                read,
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
    static int read(sqlite3_file *f, void *b, int n, sqlite3_int64 o)
    {
        return Lower(f)->pMethods->xRead(Lower(f), b, n, o);
    }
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
