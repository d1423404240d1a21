// Installation settings and folders: korvandile.conf (INI) in $XDG_CONFIG_HOME/korvandile/, the
// program folder and the installed resources. The built-in secrets are settings with their old
// values as defaults; an environment variable overrides the file. Secrets are never logged or
// shown: callers pass them straight to where they are used.
//
// korvandile.conf:
//     [seguranca]
//     senha_banco=...            (env KORVANDILE_DB_PASSWORD; the last line of it that is not blank. A
//                                 line of any of these names that holds the key the program ships with
//                                 holds no key: it counts as no line at all)
//     senha_banco_anterior=...   (the key the installation had before, which a school's file, the
//     senha_banco_anterior2=...   copy a restore kept or a backup may still be under; the earlier ones
//     ...                         after it: no key the installation has held is ever dropped. Every
//                                 line of these names, and an earlier line of senha_banco, holds a
//                                 key kept and tried; a blank one holds none, and hides none. A line
//                                 of any of them in another section, as one typed at the end of the
//                                 file lands in [escola], holds a key held before, kept and tried)
//     senha_mestre=...           (env KORVANDILE_MASTER_PASSWORD)
//     codigo_primeiro_acesso=... (env KORVANDILE_FIRST_ACCESS_CODE)
//     segredos_a_avisar=1        (secrets kept and not yet told to the user: told at the next start)
//     [escola]
//     razao_social=... nome_fantasia=... cnpj=... insc_estadual=...
//     identificacao_banco=...    (17 digits: "0", carteira, agency, account, check digit)
//
// korvandile.chaves, beside it, and again in $XDG_STATE_HOME/korvandile/ (~/.local/state/korvandile/ when
// XDG_STATE_HOME is not set or not absolute), which is neither the settings folder nor the program folder:
// every database key the program has held (drawn, typed and found to open a file, found in the settings,
// taken on at a restore), kept where no edit of the settings reaches it, so that replacing or editing
// korvandile.conf, copying another computer's settings folder over this one's or removing a file of it
// loses no key. Every key either file holds is tried, and each takes what the other holds. The program's
// alone (readable by its owner only, in a folder of its owner's alone), written whole as the settings are,
// never shrunk; never the key the program ships with, nor a key given for one run. Read as leniently as
// the settings: what an editor leaves (a byte-order mark, CR line ends, blank lines, spaces around a line,
// a last line without its newline) changes no key it holds.
#pragma once

#include "ErroNumerado.h"

#include <QString>
#include <QStringList>

namespace ui {

// The settings, or one of the program's own files of the keys, could not be read when anything was to be
// read from them or decided over them (a disk error, no permission, something else in their place): told
// as such (3043, naming the file and why), never taken for settings without it. Every function here that
// reads them raises it so, rather than answer from a read the disk refused; a write raises it for a read
// the disk refused before or after it.
class LeituraRecusada : public ErroNumerado {
public:
    explicit LeituraRecusada(const QString &motivo) : ErroNumerado(3043, motivo[0].toUpper() + motivo.mid(1) + u'.') {}
};

class Configuracao {
public:
    // Full path of korvandile.conf (the folder need not exist yet).
    static QString arquivo();
    // Full path of the program's own file of the database keys, beside korvandile.conf.
    static QString arquivoDasChaves();
    // Full paths of the program's own files of the database keys, which hold the same keys: the one beside
    // korvandile.conf (arquivoDasChaves), then the one in $XDG_STATE_HOME/korvandile.
    static QStringList arquivosDasChaves();

    // $KORVANDILE_HOME, else ~/.local/share/korvandile; created when missing.
    static QString pastaPrograma();
    // The school's data is its user's alone: the program folder, FOTOS, the settings folder and the folder
    // of the second file of the keys lose the rights of group and others, and so do escola.mdb, the photos,
    // korvandile.conf and the files of the keys. Run at start, for files that an older version or a copy
    // left readable by everyone.
    static void protegeArquivos();
    // The user's documents folder, as the desktop names it (~/Documents without a desktop's
    // setting): where the files written for the user to open and keep go. It may not exist yet.
    static QString pastaDocumentos();
    // <folder of the executable>/../share/korvandile, unless a test put another one.
    static QString pastaRecursos();
    static void definePastaRecursos(const QString &pasta);   // "" goes back to the default

    // What keeps the settings from being read.
    enum class Impedimento {
        Nenhum,                  // they read, or no settings file is there at all
        SemPermissao,            // a file this user may not read (another user's, one written under sudo)
        OutraCoisaNoLugar,       // a folder, a pipe, a device or a socket at the settings file's name
        ArquivoNoLugarDaPasta,   // a file where the settings folder, or a folder above it, should be
        LinkSemDestino,          // the file, or a folder on the way to it, a symbolic link to nothing
        Sistema,                 // the system would not read it (a disk error)
        ArquivoEstranho,         // a file of the keys that holds what the program never writes there, even as
                                 // an editor leaves it (another file, or one garbled): it may hold keys
    };
    // Why the settings file, or one of the program's own files of the keys, cannot be read, naming which
    // and what lies where ("" when all can, or are not there at all), and `impedimento` its kind. Only
    // files that are not there at all are none: anything else in their place is never taken for
    // settings without a key, and whatever would draw or keep a key refuses first, in words. A read the
    // disk refuses (Impedimento::Sistema) stands for nothing that lies there: it raises LeituraRecusada.
    static QString erroDeLeitura(Impedimento *impedimento = nullptr);

    // The database key: the one given for this run (defineSenhaBancoDestaExecucao), else
    // $KORVANDILE_DB_PASSWORD, else the settings' key (the school's own), else the key the program
    // ships with (senhaBancoOriginal).
    static QString senhaBanco();
    // The key the program ships with, the same in every installation: a file under it is readable by
    // anyone with the source.
    static QString senhaBancoOriginal();
    // The school's own key, as the settings name it (their last senha_banco line that is not blank, nor
    // the key the program ships with); "" when they name none.
    static QString senhaBancoDaEscola();
    // The keys the installation had before, besides the settings' own: the settings' earlier keys, the
    // latest first, then those of the program's own files of the keys; each once.
    static QStringList senhasBancoGuardadas();
    // The keys the school's file may still be under besides senhaBanco(), unless a key for this run or
    // the environment variable is in force (then none): the settings' earlier keys, then those of the
    // program's own files, then the original; each once, none empty, senhaBanco() not among them.
    static QStringList senhasBancoAnteriores();
    // Every key a file of the school (its database, the copy a restore kept, a backup) may be under:
    // senhaBanco(), the settings' own and earlier keys, those of the program's own files, the original;
    // each once.
    static QStringList senhasBancoConhecidas();
    // Adds `chaves` to each of the program's own files of the keys (neither "" nor the key the program
    // ships with, nor one given for this run alone or in the environment unless the settings hold it), and
    // what either holds to the other, each written whole, synced and read back, and only when a key is new
    // to it: where they hold the same keys, nothing is written or synced. False when one could not be
    // written (the other is written still), or one is there and cannot be read (neither is written over
    // then): erroAoGuardar says why. A read the disk refuses raises LeituraRecusada.
    static bool guardaChaves(const QStringList &chaves);
    // The same for every key the settings hold (their own and the earlier ones), at each start. The
    // settings and the files of the keys are read as every key is: one that cannot be read (a read the
    // disk refused) raises LeituraRecusada, and is not written over.
    static bool guardaChavesDasConfiguracoes();
    // A file in the place of one of the program's own files of the keys that holds what the program never
    // writes there (Impedimento::ArquivoEstranho), while the other reads and holds keys: the file is kept
    // beside itself as <its name>.<yyyy-MM-dd_HH-mm-ss> (never removed, readable by its owner only), and
    // the keys of the other and of the settings are written anew in its place (guardaChavesDasConfiguracoes).
    // Nothing is done (`guardadoComo` "") where no such file lies, where the other file holds no key (the
    // file stays as it is), or where the system refuses the rename (erroAoGuardar says why).
    struct ArquivoDasChavesSeparado {
        QString arquivo;          // where it lay
        QString guardadoComo;     // where it lies now ("" when nothing was set aside)
        QString chavesDe;         // the file of the keys whose keys go in its place
        bool regravado = false;   // they were written there (else erroAoGuardar says why)
    };
    static ArquivoDasChavesSeparado separaArquivoEstranhoDasChaves();
    // Whether this installation has no database key of its own: the settings can be read and name none,
    // and no key is given for this run or in the environment; the program would use the one it ships
    // with. Only a school whose settings predate keys of their own lives so. Settings or a file of the
    // keys that cannot be read raise LeituraRecusada: they may hold the key.
    static bool semChavePropria();

    // What the settings keep once a file of the school under `chaveDoArquivo` is the installation's
    // school (a restore puts it in place, or the start finds the school's file under a key the user
    // typed). One key travels with a school: a key the installation does not know (another computer's)
    // becomes the settings' key, the one they had kept among the earlier keys; a file under the original
    // key, or under a key the installation had before and changed from (senhasBancoGuardadas), is to go
    // under the installation's key, drawn at random where it has none (a key for this run alone, or the
    // environment's, is the installation's key for the run and is not written). A master password is
    // drawn where the settings then keep a key of the school's own and name no master password. All
    // that is written at once, read back and synced (file, folder, the folder above), before anything
    // is written under it; before that, every key the settings hold, the file's and a key drawn go into
    // the program's own files of the keys (guardaChaves), and a failure there is a failure to keep. A read
    // the disk refuses, before any write or of one (which then goes back to what it was), raises
    // LeituraRecusada instead: keys the program holds may be in what it could not read.
    struct ChaveAdotada {
        bool guardada = false;        // the settings keep what was needed (else erroAoGuardar says why,
                                      // and nothing was changed)
        QString chave;                // the key the school's file is to be under from now on
        bool reescreve = false;       // the file is under another key and must be written anew under `chave`
        bool trocou = false;          // the settings' key became the file's
        bool guardouAnterior = false; // the settings' earlier key kept among the earlier keys
        bool sorteouChave = false;    // the settings' key was drawn for the school
        bool sorteouMestre = false;   // a master password was drawn and kept
        bool tirouDistribuida = false;   // the settings' senha_banco held the key the program ships with, which
                                         // is no key of the school's own: `chave` stands there now
        bool estavaSemArquivo = false;   // the settings file was not there before
        QByteArray antes;             // the settings file as it was, to take it all back
        bool pastaExistia = true;
        bool mudou() const { return trocou || sorteouChave || sorteouMestre; }
    };
    static ChaveAdotada adotaChave(const QString &chaveDoArquivo);
    // Takes back what adotaChave kept, for an operation that did not come to pass: the settings file as
    // it was, byte for byte, or, made by adotaChave, removed (with the folder it made, unless the file of
    // the keys lies there). The program's own files of the keys keep every key they took. False when the
    // disk did not let it (erroAoGuardar says why).
    static bool desfaz(const ChaveAdotada &adotada);
    // What the program has changed in its own files since marcaGravacoes(): the settings, the files of
    // the keys (one written, or set aside), each only where it holds now what it did not hold then (a
    // write taken back, by desfaz or for a failure, changed nothing).
    struct Gravados {
        bool configuracoes = false;
        bool chaves = false;
    };
    static void marcaGravacoes();
    static Gravados gravadosDesdeAMarca();
    // Keeps `senha` as the installation's key (adotaChave of it), or, when "", what an installation's
    // own secrets lack for a new school (adotaChave of the original key: a key drawn where it has none).
    // The key kept, or "" when the settings did not keep it (erroAoGuardar says why).
    static QString guardaChaveDaEscola(const QString &senha = {}, bool *sorteouMestre = nullptr);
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
    // What the user is told when a key of the school's own took the place of the key the program ships
    // with on the settings' senha_banco line (ChaveAdotada::tirouDistribuida): one sentence, never a secret.
    static QString avisoDaChaveDistribuidaTirada();
    // Whether secrets were kept (drawn, or a key taken) and the user was not told where they lie yet: a
    // run cut short before its box. avisouSegredos() once the box has been shown.
    static bool segredosAAvisar();
    static void avisouSegredos();
    // What a write of the settings or of a file of the keys cut short left beside them (the new file
    // not yet in place, which holds a key and was never told done; the lock an earlier version kept) is
    // removed.
    static void limpaSobras();
    // Makes `senha` the database key until the program ends, over the environment and the settings
    // ("" lets them speak again).
    static void defineSenhaBancoDestaExecucao(const QString &senha);
    // The master password: $KORVANDILE_MASTER_PASSWORD, else the settings', else, only for a school
    // under the key the program ships with (one installed before keys of its own), the one built in,
    // the same in every installation (an empty setting switches the master password off). A school
    // with a key of its own (the settings', the environment's or this run's) has no built-in master
    // password.
    static QString senhaMestre();
    // Whether the settings name a master password (even an empty one, which switches it off).
    static bool temSenhaMestre();
    // A new installation's master password, unless the settings name one already (even an empty one):
    // drawn at random, kept in the settings and read back. False when they did not keep it.
    static bool criaSenhaMestre();
    static QString codigoPrimeiroAcesso();

    // The school's identity, "" when not set. Like every value of the settings below, settings that cannot
    // be read raise LeituraRecusada.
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
    // The worksheet the browser window steps through, as the settings name it ("" when not named).
    static QString planilhaDoNavegador();
};

} // namespace ui
