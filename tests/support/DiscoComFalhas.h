// A stand-in for the disk under the database engine, for tests of what the program does when the
// disk fails: every call goes to the system's own, except the faults a test arms.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class DiscoComFalhas {
public:
    // The engine's default from here on, for every connection opened after it.
    DiscoComFalhas();
    // Gives the engine the system's back.
    ~DiscoComFalhas();
    DiscoComFalhas(const DiscoComFalhas &) = delete;
    DiscoComFalhas &operator=(const DiscoComFalhas &) = delete;

    // The next sync (the next `vezes` syncs) of a file whose name ends with `fim` and that holds more
    // than `depoisDe` bytes fails as a disk error (a log holding a save's pages past its 32-byte header:
    // the save's last sync).
    void falhaSync(const QString &fim, qint64 depoisDe = 0, int vezes = 1);
    // Opening a side file (not a database itself) whose path contains `trecho` fails as a disk error.
    void falhaAbertura(const QString &trecho);
    // A disk that stalls: read number `leitura` (from 1) of the files whose path contains `trecho`
    // first runs `parada` on the thread that reads, for as long as it takes (VoltasDoLaco::parada:
    // until the window's event loop has turned).
    void paraNaLeitura(const QString &trecho, int leitura, std::function<void()> parada);
    // The same stall lasting `ms` (long enough to grab the screen meanwhile).
    void paraNaLeitura(const QString &trecho, int leitura, int ms);
    // A disk slow to sync: every sync of a file whose path ends with `fim` first runs `parada`, on the
    // thread of whoever makes it (the disk flushing the writes of every program on it): the engine's,
    // and the program's own of a file or a folder (see sincroniaDoPrograma). Each call adds one such
    // path.
    void paraNaSincronia(const QString &fim, std::function<void()> parada);
    // The same, each sync waiting `ms`.
    void lentoNaSincronia(const QString &fim, int ms);
    // A disk slow for another thread's work: each read of the files whose path contains `trecho`, made
    // by any thread but this one, waits `ms` first.
    void lentoParaOutrosFios(const QString &trecho, int ms);
    // A disk slow for everyone (busy with another program's work, or the file out of the system's
    // cache): each read of the files whose path contains `trecho`, by any thread, waits `us`
    // microseconds first.
    void lentoEmCadaLeitura(const QString &trecho, int us);
    // `f` sees each read slowed so once it is done, on the thread that made it: when it began and
    // when it ended, on the steady clock in ns (ui::agoraNs).
    void aCadaLeituraLenta(std::function<void(qint64 inicioNs, qint64 fimNs)> f);
    // Waits up to `ms` for such a read to have waited; whether one has.
    bool esperaLeituraLenta(int ms);
    // The process dies at once (killed, as by a power cut or kill -9) when a write at `posicao` reaches
    // a file whose name ends with `fim`: at 0 of a log, the moment its new header was about to go in.
    void morreAoEscrever(const QString &fim, qint64 posicao);
    // The process dies at once at the `n`-th write or sync (from 1) of any file from here on: a kill
    // at each step of whatever the engine writes.
    void morreNaOperacao(int n);
    // The writes and syncs of any file from here on (the engine's, and the syncs of files and folders
    // the program makes itself), in order, each as "escrita <name>" or "sincronia <name>" (the file's
    // name without its folder), with what operacaoDoSistema reports: where morreNaOperacao can strike.
    QStringList operacoes() const;
    // The next sync the program makes itself (see sincroniaDoPrograma) of a file, or a folder (what was
    // made, renamed or removed in it), whose path ends with `fim` fails with the system's error `erro`.
    void falhaSincroniaDoPrograma(const QString &fim, int erro);
    // The next write into a file whose name ends with `fim` fails with the engine's code `codigo`
    // (SQLITE_FULL: the disk is full).
    void falhaEscrita(const QString &fim, int codigo);
    // From now on the disk is full for the files whose names end with `fim` (a log, the database): what
    // they hold may be written over, but every write that would make one longer fails as the disk full
    // (SQLITE_FULL). "" gives the room back.
    void discoCheio(const QString &fim);
    // A step the program takes on a file outside the engine (`tipo` on `nome`: a rename, a link),
    // as a test's stand-in for the system's call reports it: counted and recorded with the engine's
    // writes and syncs and the program's own syncs, for morreNaOperacao and operacoes. Nothing while
    // no disk stands in.
    static void operacaoDoSistema(const char *tipo, const char *nome);
    // The program's own sync (fsync) of the file or folder open as `fd`, as a test's stand-in for the
    // system's call reports it before making it: counted and recorded like the engine's syncs, and the
    // error it is to fail with (falhaSincroniaDaPasta), or 0 when it goes on to the system.
    static int sincroniaDoPrograma(int fd);
    // `olha` is given the path of each file whose name ends with `fim`, right after it is opened (made,
    // when it is new) and before each write into it: to look at the file while it is being written.
    void olhaAoEscrever(const QString &fim, std::function<void(const QString &arquivo)> olha);
    // How many armed faults have struck.
    int falhas() const;
};
