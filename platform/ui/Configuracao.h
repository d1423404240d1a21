// Installation settings and folders: korvandile.conf (INI) in $XDG_CONFIG_HOME/korvandile/, the
// program folder and the installed resources. The built-in secrets are settings with their old
// values as defaults; an environment variable overrides the file. Secrets are never logged or
// shown: callers pass them straight to where they are used.
//
// korvandile.conf:
//     [seguranca]
//     senha_banco=...            (env KORVANDILE_DB_PASSWORD)
//     senha_banco_anterior=...   (a key the school's file may still be under)
//     senha_mestre=...           (env KORVANDILE_MASTER_PASSWORD)
//     codigo_primeiro_acesso=... (env KORVANDILE_FIRST_ACCESS_CODE)
//     [escola]
//     razao_social=... nome_fantasia=... cnpj=... insc_estadual=...
//     identificacao_banco=...    (17 digits: "0", carteira, agency, account, check digit)
#pragma once

#include <QString>
#include <QStringList>

namespace ui {

class Configuracao {
public:
    // Full path of korvandile.conf (the folder need not exist yet).
    static QString arquivo();

    // $KORVANDILE_HOME, else ~/.local/share/korvandile; created when missing.
    static QString pastaPrograma();
    // The school's data is its user's alone: the program folder, FOTOS and the settings folder lose
    // the rights of group and others, and so do escola.mdb, the photos and korvandile.conf. Run at
    // start, for files that an older version or a copy left readable by everyone.
    static void protegeArquivos();
    // The user's documents folder, as the desktop names it (~/Documents without a desktop's
    // setting): where the files written for the user to open and keep go. It may not exist yet.
    static QString pastaDocumentos();
    // <folder of the executable>/../share/korvandile, unless a test put another one.
    static QString pastaRecursos();
    static void definePastaRecursos(const QString &pasta);   // "" goes back to the default

    // The database key: the one given for this run (defineSenhaBancoDestaExecucao), else
    // $KORVANDILE_DB_PASSWORD, else the settings' key (the school's own), else the key the program
    // ships with (senhaBancoOriginal).
    static QString senhaBanco();
    // The key the program ships with, the same in every installation: a file under it is readable by
    // anyone with the source.
    static QString senhaBancoOriginal();
    // The school's own key, as the settings name it; "" when they name none.
    static QString senhaBancoDaEscola();
    // The keys the school's file may still be under when the settings name the school's own key (and
    // no key for this run or environment variable overrides it): the previous key the settings keep, then the original.
    // The program moves the file from them to the school's key. Empty otherwise.
    static QStringList senhasBancoAnteriores();
    // Whether this installation has no database key of its own: no key for this run, none in the
    // environment, none in the settings; the program would use the one it ships with. Only a school
    // whose settings predate keys of their own lives so: whenever the program or kvd_makedb puts a
    // school in a program folder of such an installation, it first keeps secrets of its own
    // (guardaChaveDaEscola).
    static bool semChavePropria();
    // Keeps what an installation's own secrets lack: `senha` as the school's key (one drawn at random
    // when ""), and before it, when the settings name no master password, one drawn at random
    // (`sorteouMestre` says whether), so that settings holding a school's key never leave the built-in
    // master password in force. Both read back and synced to the disk. The key kept, or "" when the
    // settings did not keep them (erroAoGuardar says why).
    static QString guardaChaveDaEscola(const QString &senha = {}, bool *sorteouMestre = nullptr);
    // Takes back what guardaChaveDaEscola kept for an operation that did not come to pass: the
    // school's key, and the master password too when `mestreTambem` (it was drawn with it).
    static void esqueceChaveDaEscola(bool mestreTambem);
    // Why the last write of the settings failed, in words for the user ("" when it went well). The
    // settings are written only into a plain file the program made readable by its owner alone: a
    // symbolic link in its place is refused.
    static QString erroAoGuardar();
    // Whether the settings file is now a plain file of this user, readable by its owner alone.
    static bool arquivoPrivado();
    // What the office must know once the installation's key is kept: where the key (and the master
    // password, when there is one) lie, "readable by this user only" when the file's mode says so, and
    // that the database and its backups open on another computer only with that key. Never a secret.
    static QString ondeEstaoOsSegredos();
    // Makes `senha` the database key until the program ends, over the environment and the settings
    // ("" lets them speak again).
    static void defineSenhaBancoDestaExecucao(const QString &senha);
    // The master password: $KORVANDILE_MASTER_PASSWORD, else the settings', else the one built in,
    // the same in every installation (a school installed before keeps it until it names its own; an
    // empty setting switches the master password off). A run under a key given for it alone (the
    // settings could not keep it) has no built-in master password.
    static QString senhaMestre();
    // A new installation's master password, unless the settings name one already (even an empty one):
    // drawn at random, kept in the settings and read back. False when they did not keep it.
    static bool criaSenhaMestre();
    static QString codigoPrimeiroAcesso();

    // The school's identity, "" when not set.
    static QString razaoSocial();
    static QString nomeFantasia();
    static QString cnpj();
    static QString inscEstadual();
    static void defineRazaoSocial(const QString &v);
    static void defineNomeFantasia(const QString &v);
    static void defineCnpj(const QString &v);
    static void defineInscEstadual(const QString &v);
    // The school's identification at its collecting bank, for the remittance file; "" when not set.
    static QString identificacaoBanco();
    static void defineIdentificacaoBanco(const QString &v);
};

} // namespace ui
