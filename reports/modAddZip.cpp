#include "reports/modAddZip.h"

#include "platform/dao/CopiaOnline.h"
#include "platform/dao/Database.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/ForaDaJanela.h"
#include "platform/ui/Relogio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <cmath>
#include <future>
#include <limits>
#include <optional>
#include <sys/stat.h>

namespace {

QPointer<QLineEdit> caixaDeProgresso;

// A number read from the start of a text: blanks skipped, sign, digits, one decimal point; reading
// stops at the first character that cannot go on; nothing readable is 0. Rounded to even like the
// old integer conversion, and kept inside 16 bits.
qint16 leNumero(const QString &texto)
{
    qsizetype i = 0;
    while (i < texto.size() && (texto[i] == u' ' || texto[i] == u'\t'))
        ++i;
    QString numero;
    if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+'))
        numero += texto[i++];
    bool ponto = false;
    for (; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.isDigit() && c.unicode() < 128)
            numero += c;
        else if (c == u'.' && !ponto) {
            ponto = true;
            numero += c;
        } else
            break;
    }
    bool ok = false;
    const double v = numero.toDouble(&ok);
    if (!ok)
        return 0;
    const double arredondado = std::nearbyint(v);   // the default rounding mode rounds half to even
    return qint16(qBound<double>(std::numeric_limits<qint16>::min(), arredondado, std::numeric_limits<qint16>::max()));
}

} // namespace

void IniciaZip(QWidget *, QLineEdit *caixaProgresso)
{
    // The archive layer is linked into the program, so there is nothing that could be missing here.
    caixaDeProgresso = caixaProgresso;
}

void CompactaArquivo(const QString &arquivoZip, const QString &origem)
{
    archive::compacta(arquivoZip, {origem}, 3, AvisaProgresso);
}

const char *const msgCopiaDanificada =
    "A cópia do banco de dados não passou na verificação de integridade. O backup não foi feito.";

namespace {
// The temporary folders in the program folder where a backup makes its copy of the database.
const char *const prefixoDaCopia = ".copia-";
}   // namespace

CopiaDoBanco::CopiaDoBanco(dao::Database &db, const QString &nome, const dao::ComoCopiar &como)
        : senha_(db.key())
{
    const QString pasta = ui::Configuracao::pastaPrograma();
    const QString prefixo = QString::fromLatin1(prefixoDaCopia);
    archive::removeSobras(pasta, prefixo);   // what an interrupted backup left
    // The copy takes about what the file and its log hold: a disk without that room is told before
    // anything is written on it.
    if (archive::bytesLivres(pasta) < espacoDaCopia(db)) throw dao::DaoError::make(dao::errDiskFull, pasta);
    pasta_ = std::make_unique<QTemporaryDir>(QDir(pasta).filePath(prefixo + QStringLiteral("XXXXXX")));
    if (!pasta_->isValid()) throw archive::ArchiveError(archive::ArchiveError::AcessoNegado, pasta, pasta);
    arquivo_ = QDir(pasta_->path()).filePath(nome);
    dao::copiaOnline(db, arquivo_, senha_, como);
}

CopiaDoBanco::~CopiaDoBanco() = default;

void RemoveCopiasDeBackupsInterrompidos()
{
    archive::removeSobras(ui::Configuracao::pastaPrograma(), QString::fromLatin1(prefixoDaCopia));
}

bool CopiaDoBanco::inteira() const { return dao::verificaEstrutura(arquivo_, senha_).isEmpty(); }

bool CompactaBanco(const QString &arquivoZip, dao::Database &db, const QString &nome)
{
    // A drive that is not there is told before the copy, not after it.
    const QDir destino = QFileInfo(arquivoZip).absoluteDir();
    if (!destino.exists())
        throw archive::ArchiveError(archive::ArchiveError::PastaIndisponivel,
                                    QStringLiteral("Pasta indisponível: ") + destino.path(), arquivoZip);
    const QString banco = db.path();
    dao::ComoCopiar como;
    como.longe = [](const std::function<void()> &parte) { ui::foraDaJanela(parte); };
    como.andamento = [&banco](int percentual) { AvisaProgresso({archive::acaoCopiando, banco, percentual}); };
    std::optional<CopiaDoBanco> copia(std::in_place, db, nome, como);
    // The archive dates its database by the copy: the moment of the backup by the program's clock,
    // which the restore holds the date against.
    if (QFile f(copia->arquivo()); f.open(QIODevice::ReadOnly))
        f.setFileTime(ui::Relogio::agora(), QFileDevice::FileModificationTime);

    return ui::foraDaJanela([&] {
        // Both read the whole copy: the check runs beside the archiving rather than before it.
        auto verificacao = std::async(std::launch::async, [&copia] { return copia->inteira(); });
        const bool inteira = archive::compacta(
            arquivoZip, {copia->arquivo()}, 0,
            [&banco](archive::Progresso p) {
                p.arquivo = banco;
                AvisaProgresso(p);
            },
            [&verificacao] { return verificacao.get(); });
        copia.reset();   // a file of gigabytes takes its time to go as well
        return inteira;
    });
}

QStringList DescompactaArquivo(const QFile &aberto, const QString &arquivoZip, const QStringList &permitidos,
                               const QString &destino, const archive::ConfereInicio &confere)
{
    return archive::extrai(aberto, arquivoZip, permitidos, destino, AvisaProgresso, confere);
}

void AvisaProgresso(const archive::Progresso &p)
{
    QLineEdit *caixa = caixaDeProgresso;
    if (!caixa) return;
    // Work done off the window's thread reaches the box through the window's own event loop.
    if (caixa->thread() != QThread::currentThread())
        QMetaObject::invokeMethod(
            caixa, [caixa, registro = RegistroProgresso(p)] { caixa->setText(registro); }, Qt::QueuedConnection);
    else
        caixa->setText(RegistroProgresso(p));
}

QString mensagemDiscoCheioNoBackup(DiscoCheio onde, const QString &pasta, qint64 precisa)
{
    const QString lugar =
        onde == DiscoCheio::PastaDoPrograma
            ? QStringLiteral("no disco da pasta do programa (%1) para a cópia do banco de dados que vai no backup")
            : QStringLiteral("na unidade escolhida (%1) para gravar o backup");
    QString texto = QStringLiteral("Disco cheio: não há espaço ") + lugar.arg(QDir::toNativeSeparators(pasta)) +
                    QStringLiteral(". O backup não foi feito. Os dados da escola não foram alterados.");
    if (precisa < 0) return texto;
    // What the disk's free space lacks of it; all of it where the disk says it has that room.
    const qint64 livres = archive::bytesLivres(pasta);
    const qint64 falta = livres >= 0 && livres < precisa ? precisa - livres : precisa;
    return texto + QStringLiteral(" Libere pelo menos %1 KB nesse disco e faça o backup de novo.")
                       .arg(ui::kbNoDisco(pasta, falta));
}

qint64 espacoDaCopia(const dao::Database &db)
{
    qint64 bytes = 0;
    for (const QString &arquivo : {db.path(), db.path() + QStringLiteral("-wal")}) {
        struct stat st {};
        if (dao::Database::lookAt(arquivo, st, true)) bytes += st.st_size;
    }
    return bytes;
}

QString mensagemDiscoCheioNoBackup(DiscoCheio onde, const QString &pasta, const dao::Database &db)
{
    qint64 precisa = -1;
    try {
        precisa = espacoDaCopia(db);
    } catch (const dao::DaoError &) {
        // A look the system refused tells no size: the box says none.
    }
    return mensagemDiscoCheioNoBackup(onde, pasta, precisa);
}

QString mensagemLeituraRecusadaNoBackup(const QString &arquivo, int erro)
{
    // The backup's own copy of the database is named as the user knows it, not by its hidden folder.
    const QString pasta = ui::Configuracao::pastaPrograma();
    const QFileInfo deDentro(QFileInfo(arquivo).absolutePath());
    const bool copia = deDentro.fileName().startsWith(QLatin1String(prefixoDaCopia)) &&
                       QFileInfo(deDentro.absolutePath()) == QFileInfo(pasta);
    const QString motivo = ui::motivoDoSistema(erro ? erro : EIO);
    const QString oQue =
        copia ? QStringLiteral("A cópia do banco de dados que vai no backup, feita na pasta do programa (%1), não "
                               "pôde ser lida: %2.")
                    .arg(QDir::toNativeSeparators(pasta), motivo)
        : QFileInfo(arquivo) == QFileInfo(pasta)
            ? QStringLiteral("A pasta do programa (%1), onde estão as fotos e os bancos de dados que vão no backup, "
                             "não pôde ser lida: %2.")
                  .arg(QDir::toNativeSeparators(pasta), motivo)
            : QStringLiteral("O arquivo %1 não pôde ser lido: %2.").arg(QDir::toNativeSeparators(arquivo), motivo);
    return oQue + QStringLiteral("\n\nO sistema não deixou ler o que o backup precisa: o backup não foi feito, e os "
                                 "dados da escola não foram alterados. Verifique o disco (ou peça a quem cuida do "
                                 "computador que o verifique) e faça o backup de novo.");
}

QString mensagemLeituraRecusadaNoBackup(const dao::DaoError &e)
{
    return mensagemLeituraRecusadaNoBackup(e.file(), e.systemError());
}

QString RegistroProgresso(const archive::Progresso &p)
{
    return QStringList{QStringLiteral("kvd"), QString::number(p.acao), QString(), p.arquivo, QString(), QString(),
                       QString::number(p.percentual)}
        .join(u'|');
}

QString ObtemCampo(const QString &texto, const QString &separador, qint16 n)
{
    if (separador.isEmpty())
        return texto;
    QString resto = texto + separador;
    int contador = 0;
    for (qsizetype pos = resto.indexOf(separador); pos >= 0; pos = resto.indexOf(separador)) {
        ++contador;
        if (contador == n)
            return resto.left(pos);
        resto = resto.mid(pos + separador.size());
    }
    return {};
}

qint16 ObtemAcao(const QString &registro) { return leNumero(ObtemCampo(registro, QStringLiteral("|"), 2)); }

QString ObtemArquivo(const QString &registro) { return ObtemCampo(registro, QStringLiteral("|"), 4); }

qint16 ObtemPercentual(const QString &registro) { return leNumero(ObtemCampo(registro, QStringLiteral("|"), 7)); }

QString DescreveAcao(qint32 acao)
{
    switch (acao) {
    case 10: return QStringLiteral("Procurando");
    case 11: return QStringLiteral("Comentário");
    case 12: return QStringLiteral("Compactando");
    case 13: return QStringLiteral("Zipado");
    case 14:
    case 15: return QStringLiteral("Descompactando");
    case 16: return QStringLiteral("Testando");
    case 17: return QStringLiteral("Testado");
    case 18: return QStringLiteral("Deletando");
    case 19: return QStringLiteral("Deletado");
    case 20: return QStringLiteral("Troca Disco");
    case 21: return QStringLiteral("Visualizar");
    case 22: return QStringLiteral("Erro");
    case 23: return QStringLiteral("Aviso");
    case 24: return QStringLiteral("Sobrescrever");
    case 25: return QStringLiteral("Copiando");
    case 26: return QStringLiteral("Copiado");
    case 255: return QStringLiteral("Abortando");
    default: return QStringLiteral("-=Desconhecido=-");
    }
}
