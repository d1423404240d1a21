// The first bytes of a file as they lie on the disk, for a look at what lies beside a database file.
#pragma once

#include <QByteArray>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace dao {

// The first `n` bytes of the file `path` (fewer when it is shorter), never through a link; empty when
// it cannot be read. When the system refuses to open or read a file that is there, `error` (when
// given) gets its error (an errno); a file that is not there, or a link, is no error.
inline QByteArray readFileStart(const QByteArray &path, qint64 n, int *error = nullptr)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (error && errno != ENOENT && errno != ELOOP && errno != ENOTDIR) *error = errno;
        return {};
    }
    QByteArray b(n, '\0');
    ssize_t got;
    do {
        got = ::pread(fd, b.data(), size_t(n), 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0 && error) *error = errno ? errno : EIO;
    ::close(fd);
    b.resize(got > 0 ? got : 0);
    return b;
}

}   // namespace dao
