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

private:
    QTemporaryDir pasta_;
    bool montado_ = false;
};
