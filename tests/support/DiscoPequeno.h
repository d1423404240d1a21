// A small disk of its own for a test of what a full disk does: a tmpfs mounted on a temporary
// folder, unmounted when it goes. Only where the system lets a test mount one (as root); elsewhere
// montado() is false, and the test skips what needs it.
#pragma once

#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <sys/mount.h>

class DiscoPequeno {
public:
    explicit DiscoPequeno(int kib)
    {
        if (!pasta_.isValid()) return;
        const QByteArray opcoes = "size=" + QByteArray::number(kib) + "k,mode=0700";
        montado_ = ::mount("tmpfs", QFile::encodeName(pasta_.path()).constData(), "tmpfs", 0, opcoes.constData()) == 0;
    }
    ~DiscoPequeno()
    {
        if (montado_) ::umount2(QFile::encodeName(pasta_.path()).constData(), MNT_DETACH);
    }
    DiscoPequeno(const DiscoPequeno &) = delete;
    DiscoPequeno &operator=(const DiscoPequeno &) = delete;

    bool montado() const { return montado_; }
    QString path() const { return pasta_.path(); }
    QString filePath(const QString &nome) const { return pasta_.filePath(nome); }

    // Fills the disk up with a file of its own (enchimento), so that the next write finds no room.
    bool enche()
    {
        QFile f(filePath(enchimento()));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
        // Large writes first, then byte by byte up to the last one the disk takes.
        for (const QByteArray &pedaco : {QByteArray(4096, 'x'), QByteArray(1, 'x')})
            while (f.write(pedaco) == pedaco.size()) continue;
        return true;
    }
    // Gives back the room enche() took.
    bool esvazia() { return QFile::remove(filePath(enchimento())); }
    static QString enchimento() { return QStringLiteral("enchimento"); }
    // Makes the disk read-only, as the system leaves a disk after errors, or writable again.
    bool somenteLeitura(bool sim)
    {
        return ::mount("tmpfs", QFile::encodeName(pasta_.path()).constData(), "tmpfs",
                       MS_REMOUNT | (sim ? MS_RDONLY : 0), nullptr) == 0;
    }

private:
    QTemporaryDir pasta_;
    bool montado_ = false;
};
