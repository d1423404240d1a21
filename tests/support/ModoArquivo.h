// The permission bits of a file the program wrote, for the tests that check who may read it.
#pragma once

#include <QFile>
#include <QString>
#include <sys/stat.h>

// 07777 of the file's mode (a link followed), or -1 when the file cannot be looked at.
inline int modoDoArquivo(const QString &caminho)
{
    struct stat st {};
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
