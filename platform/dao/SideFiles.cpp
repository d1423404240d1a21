// What the engine keeps beside a database file, looked at before the file is opened: whether each is
// the file's own.
#include "Database.h"

#include "LogRecord.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sys/stat.h>

namespace dao {

namespace {

const QString kLog = QStringLiteral("-wal");
const QString kIndex = QStringLiteral("-shm");
const QString kJournal = QStringLiteral("-journal");

QByteArray encoded(const QString &file) { return QFile::encodeName(file); }

bool lstatOf(const QString &file, struct stat *st) { return ::lstat(encoded(file).constData(), st) == 0; }

bool isLink(const QString &file)
{
    struct stat st {};
    return lstatOf(file, &st) && S_ISLNK(st.st_mode);
}

bool lexists(const QString &file)
{
    struct stat st {};
    return lstatOf(file, &st);
}

// The size of a plain file (not a link, not a folder); -1 for anything else.
qint64 plainSize(const QString &file)
{
    struct stat st {};
    return lstatOf(file, &st) && S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
}

}   // namespace

bool Database::hasLog(const QString &path) { return plainSize(path + kLog) > 0; }

void Database::removeSideFiles(const QString &path)
{
    for (const QString &side : {kLog, kIndex, kJournal}) QFile::remove(path + side);
    QFile::remove(logRecordPath(path));
}

QList<Database::SideFile> Database::setAsideSideFiles(const QString &path, const QDateTime &when, bool anyLog)
{
    QList<SideFile> out;
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    auto putAside = [&](const QString &side, SideFile::Kind kind) {
        const QString from = path + side;
        QString to = from + u'.' + stamp;
        for (int n = 2; lexists(to); ++n) to = from + u'.' + stamp + u'-' + QString::number(n);
        // Renaming a link moves the link, never what it points at.
        if (::rename(encoded(from).constData(), encoded(to).constData()) != 0)
            throw DaoError::make(errCannotOpenFile, from);
        out.append({kind, QFileInfo(from).fileName(), to});
    };
    for (const QString &side : {kLog, kIndex, kJournal, logRecordPath(path).mid(path.size())})
        if (isLink(path + side)) putAside(side, SideFile::Link);
    if (hasLog(path)) {
        if (!logIsOwn(path))
            putAside(kLog, SideFile::ForeignLog);
        else if (anyLog)
            putAside(kLog, SideFile::UnsettledLog);
    }
    return out;
}

}   // namespace dao
