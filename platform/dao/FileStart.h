// The first bytes of a file as they lie on the disk, for a look at what lies beside a database file.
#pragma once

#include "SystemErrors.h"

#include <QByteArray>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

// The file `path` opened for reading, never through a link; -1 when it cannot be. When the system
// refuses to open a file that is there, `error` (when given) gets its error (an errno); a file that is
// not there, or a link, is no error.
inline int openForLook(const QByteArray &path, int *error = nullptr)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && error && !nothingThere(errno) && errno != ELOOP) *error = errno;   // ELOOP: a link
    return fd;
}

// Reads `size` bytes into `b` (or `b` whole) from byte `at` of the file open as `fd`, going on after a
// read the system cut short or interrupted: the bytes read (fewer only at the file's end), or -1 when
// the system refuses the read, `error` (when given) then getting its error. A read that gives nothing
// before the end the file's size says is made again, as afterNothingRead says; still nothing, it is a
// read the system refused (EIO), never a file cut short.
inline qint64 readAt(int fd, char *b, qint64 size, qint64 at, int *error = nullptr)
{
    const auto refused = [&](int e) {
        if (error) *error = e ? e : EIO;
        return qint64(-1);
    };
    qint64 got = 0;
    for (int empty = 0; got < size;) {
        const ssize_t n = ::pread(fd, b + got, size_t(size - got), at + got);
        if (n > 0) {
            got += n;
        } else if (n == 0) {
            struct stat st {};
            if (::fstat(fd, &st) != 0) return refused(errno);
            const NothingRead next = afterNothingRead(at + got, st.st_size, empty);
            if (next == NothingRead::End) break;
            if (next == NothingRead::Refused) return refused(EIO);
        } else if (errno != EINTR) {
            return refused(errno);
        }
    }
    return got;
}

inline qint64 readAt(int fd, QByteArray &b, qint64 at, int *error = nullptr)
{
    return readAt(fd, b.data(), b.size(), at, error);
}

// Everything the file open as `fd` holds, from its start to its end as readAt finds it, appended to `b`:
// false when the system refuses a read, `error` (when given) then getting its error.
inline bool readToEnd(int fd, QByteArray &b, int *error = nullptr)
{
    char chunk[8192];
    for (qint64 at = 0;;) {
        const qint64 got = readAt(fd, chunk, qint64(sizeof chunk), at, error);
        if (got < 0) return false;
        b.append(chunk, got);
        at += got;
        if (got < qint64(sizeof chunk)) return true;
    }
}

// The first `n` bytes of the file `path` (fewer when it is shorter), never through a link; empty when
// it cannot be read. When the system refuses to open or read a file that is there, `error` (when
// given) gets its error (an errno); a file that is not there, or a link, is no error.
inline QByteArray readFileStart(const QByteArray &path, qint64 n, int *error = nullptr)
{
    const int fd = openForLook(path, error);
    if (fd < 0) return {};
    QByteArray b(n, '\0');
    const qint64 got = readAt(fd, b, 0, error);
    ::close(fd);
    b.resize(got > 0 ? got : 0);
    return b;
}

}   // namespace dao
