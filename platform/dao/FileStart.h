// The first bytes of a file as they lie on the disk, for a look at what lies beside a database file.
#pragma once

#include <QByteArray>
#include <fcntl.h>
#include <unistd.h>

namespace dao {

// The first `n` bytes of the file `path` (fewer when it is shorter), never through a link; empty when
// it cannot be read.
inline QByteArray readFileStart(const QByteArray &path, qint64 n)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray b(n, '\0');
    const ssize_t got = ::pread(fd, b.data(), size_t(n), 0);
    ::close(fd);
    b.resize(got > 0 ? got : 0);
    return b;
}

}   // namespace dao
