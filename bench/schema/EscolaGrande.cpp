#include "bench/schema/EscolaGrande.h"

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "platform/dao/Database.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/RespondeCaixas.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/FormularioPrincipal.h"
#include "schema/Esquema.h"
#include "schema/Layouts.h"
#include "startup/Inicio.h"
#include "startup/frmentradatormelan.h"
#include "startup/frmlogin.h"
#include "startup/frmrosto.h"
#include "startup/frmtrabalho.h"

#include "platform/Texto.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

QString aspas(const QString &nome) { return QLatin1Char('"') + nome + QLatin1Char('"'); }

// "INSERT INTO t (a, b) VALUES (?, ?)" for the given columns.
QString insercao(const QString &tabela, const QStringList &colunas)
{
    QStringList marcas, nomes;
    for (const auto &c : colunas) {
        nomes << aspas(c);
        marcas << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO ") + aspas(tabela) + QStringLiteral(" (") + nomes.join(QStringLiteral(", "))
           + QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString matricula(bool aluno, int ano, int seq)
{
    return QString(aluno ? QLatin1Char('A') : QLatin1Char('F')) + QString::number(ano) + QLatin1Char('-')
           + QStringLiteral("%1").arg(seq, 5, 10, QLatin1Char('0'));
}

const QStringList nomesProprios{n("ANA"), n("JOÃO"), n("MARIA"), n("JOSÉ"), n("ANTÔNIO"), n("FRANCISCA"),
                                n("CARLOS"), n("PAULO"), n("LÚCIA"), n("PEDRO"), n("ÂNGELA"), n("MÁRCIO")};
const QStringList sobrenomes{n("SILVA"), n("SANTOS"), n("OLIVEIRA"), n("SOUZA"), n("LIMA"), n("PEREIRA"),
                             n("CONCEIÇÃO"), n("ARAÚJO"), n("GONÇALVES"), n("RIBEIRO")};

// A fresh process of emProcessosNovos or primeiraAbertura learns from its parent where to write its
// figure, which school folder to open and when it was started.
constexpr const char *varFigura = "KVD_BENCH_FIGURA";
constexpr const char *varPasta = "KVD_BENCH_PASTA";
constexpr const char *varInicio = "KVD_BENCH_INICIO_NS";

bool emProcessoNovo() { return !qEnvironmentVariableIsEmpty(varFigura); }

qint64 agoraNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Nobody sits in front of a benchmark to answer a box: each box that comes up is answered with its
// default button (an input box or a chooser as cancelled), so that the run goes on, and fails the
// benchmark it came up in. The boxes are kept until the run's figures are reported.
class CaixasSemNinguem : public ui::RespondeCaixas {
public:
    static CaixasSemNinguem &instancia()
    {
        static CaixasSemNinguem c;
        return c;
    }

    void responde(ui::CaixaVista &c) override
    {
        vistas_ << ui::descreve(c);
        // The buttons of each set in their order, as MsgBox numbers them.
        static const QList<QList<int>> botoes = {
            {vbOK},        {vbOK, vbCancel},   {vbAbort, vbRetry, vbIgnore}, {vbYes, vbNo, vbCancel},
            {vbYes, vbNo}, {vbRetry, vbCancel}};
        const QList<int> &estes = botoes.value(c.botoes, botoes[0]);
        c.resposta = estes.value(qBound(0, c.botaoPadrao - 1, int(estes.size()) - 1));
        c.respostaTexto.clear();
    }

    void acrescenta(const QString &caixa) { vistas_ << caixa; }
    QStringList tira() { return std::exchange(vistas_, {}); }
    bool algumaVista() const { return algumaVista_ || !vistas_.isEmpty(); }
    void marcaVista() { algumaVista_ = true; }

private:
    QStringList vistas_;
    bool algumaVista_ = false;
};

// In the fresh process: hands the figure over and ends at once (a box that came up instead, marked
// "!"). The parent still has the school open, so nothing is closed or checkpointed on the way out.
[[noreturn]] void entregaFigura(double ms)
{
    QFile f(qEnvironmentVariable(varFigura));
    const QStringList caixas = CaixasSemNinguem::instancia().tira();
    // Written and read in the C locale's form, whatever the process's locale.
    if (f.open(QIODevice::WriteOnly))
        f.write(caixas.isEmpty() ? QByteArray::number(ms, 'f', 6) : '!' + caixas.join(QStringLiteral("; ")).toUtf8());
    f.close();
    std::_Exit(0);
}

// This benchmark program run again for `nome` at `pessoas` people, on the school open here; the
// figure it hands back (negative when it gave none).
double figuraEmProcessoNovo(const char *nome, int pessoas)
{
    QTemporaryFile figura;
    if (!figura.open()) return -1;
    figura.close();
    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QString::fromLatin1(varFigura), figura.fileName());
    amb.insert(QString::fromLatin1(varPasta), qEnvironmentVariable("KORVANDILE_HOME"));
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments({QStringLiteral("--benchmark_filter=^%1/%2(/.*)?$").arg(QString::fromLatin1(nome)).arg(pessoas)});
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    amb.insert(QString::fromLatin1(varInicio), QString::number(agoraNs()));
    p.setProcessEnvironment(amb);
    p.start();
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    QFile f(figura.fileName());
    const QByteArray lido = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
    if (lido.startsWith('!')) CaixasSemNinguem::instancia().acrescenta(QString::fromUtf8(lido.mid(1)));
    bool ok = false;
    const double ms = lido.toDouble(&ok);
    return ok ? ms : -1;
}

// The runs of a benchmark in which boxes came up, each turned into a failure that names them.
std::vector<benchmark::BenchmarkReporter::Run> comCaixas(const std::vector<benchmark::BenchmarkReporter::Run> &corridas,
                                                         const QStringList &caixas)
{
    std::vector<benchmark::BenchmarkReporter::Run> r = corridas;
    QStringList cada = caixas;
    cada.removeDuplicates();
    if (!cada.isEmpty())
        for (auto &c : r) {
            c.error_occurred = true;
            c.error_message = (QStringLiteral("uma caixa apareceu: ") + cada.join(QStringLiteral("; "))).toStdString();
        }
    return r;
}

// The boxes of the benchmark whose figures were reported last: the screen's report takes them, the
// file's (--benchmark_out, JSON) follows it with the same runs.
QStringList &caixasDoUltimo()
{
    static QStringList c;
    return c;
}

// The library's own report on the screen (--benchmark_format), with the boxes.
class TelaComCaixas : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context &c) override { return tela_->ReportContext(c); }
    void ReportRuns(const std::vector<Run> &corridas) override
    {
        caixasDoUltimo() = CaixasSemNinguem::instancia().tira();
        if (!caixasDoUltimo().isEmpty()) CaixasSemNinguem::instancia().marcaVista();
        tela_->ReportRuns(comCaixas(corridas, caixasDoUltimo()));
    }
    void Finalize() override { tela_->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> tela_{benchmark::CreateDefaultDisplayReporter()};
};

class ArquivoComCaixas : public benchmark::JSONReporter {
public:
    void ReportRuns(const std::vector<Run> &corridas) override
    {
        JSONReporter::ReportRuns(comCaixas(corridas, caixasDoUltimo()));
    }
};

// Runs the benchmarks the arguments name, their boxes answered by CaixasSemNinguem; 1 when a box
// came up in any of them.
int rodaSemNinguem(int argc, char **argv)
{
    ui::RespondeCaixas::instala(&CaixasSemNinguem::instancia());
    // The file of the figures (--benchmark_out) names the boxes too when it is in JSON, its default;
    // read before the library takes its arguments out.
    bool comArquivo = false, emJson = true;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QStringLiteral("--benchmark_out_format=")))
            emJson = a == QStringLiteral("--benchmark_out_format=json");
        else if (a.startsWith(QStringLiteral("--benchmark_out=")))
            comArquivo = true;
    }
    benchmark::Initialize(&argc, argv);
    TelaComCaixas naTela;
    ArquivoComCaixas noArquivo;
    benchmark::RunSpecifiedBenchmarks(&naTela, comArquivo && emJson ? &noArquivo : nullptr);
    benchmark::Shutdown();
    ui::RespondeCaixas::instala(nullptr);
    return CaixasSemNinguem::instancia().algumaVista() ? 1 : 0;
}

} // namespace

void geraEscolaGrande(const QString &arquivo, const QString &senha, const TamanhoEscola &t)
{
    QFile::remove(arquivo);
    // Under the key the program ships with, a school installed before keys of its own: its empty database
    // is the one the program ships.
    if (senha == ui::Configuracao::senhaBancoOriginal())
        schema::criaBancoDistribuido(arquivo);
    else
        schema::criaBancoVazio(arquivo, senha);
    auto &db = dao::Database::instance();
    db.open(arquivo, senha);
    dao::Transacao tr(db);

    const QString sqlCurso = insercao(n("cursos"), {n("Cód_Curso"), n("Nome_Curso"), n("Valor_Curso"), n("matéria1"),
                                                    n("carga1"), n("opt1")});
    for (int c = 0; c < t.cursos; ++c)
        db.execute(sqlCurso, {QStringLiteral("C%1").arg(c, 2, 10, QLatin1Char('0')), n("CURSO %1").arg(c),
                              dao::Currency::fromUnits(350 + c), n("PORTUGUÊS"), 80, true});
    const QString sqlTurma = insercao(n("turmas"), {n("Turma"), n("curso"), n("turno"), n("série"),
                                                    n("máximodealuno"), n("totaldealuno")});
    for (int k = 0; k < t.turmas; ++k)
        db.execute(sqlTurma, {n("TURMA %1").arg(k, 3, 10, QLatin1Char('0')), n("CURSO %1").arg(k % t.cursos),
                              k % 2 ? n("TARDE") : n("MANHÃ"), n("%1º ANO").arg(k % 9 + 1), 150,
                              t.pessoas / t.turmas});

    const QString sqlPessoa = insercao(n("pessoal"), {n("matrícula"), n("nome"), n("turma"), n("curso"), n("série"),
                                                      n("turno"), n("ativo"), n("sexo"), n("data_adm"),
                                                      n("nascimento"), n("resppgt"), n("numero_no_diário")});
    const QString sqlDoc = insercao(n("documentos"), {n("matrícula"), n("identidade"), n("cpf"), n("obs")});
    QStringList sqlMes;
    for (const auto &m : schema::tabelasMeses())
        sqlMes << insercao(m, {n("matrícula"), n("nome"), n("data_adm"), n("1entrada"), n("1saida")});
    QStringList colunasNotas{n("matrícula"), n("ano")};
    for (int k = 1; k <= 6; ++k)
        for (int j = 1; j <= 4; ++j) colunasNotas << n("matéria%1_nota%2").arg(k).arg(j);
    const QString sqlNotas = insercao(n("notas"), colunasNotas);
    QStringList colunasPg{n("Matrícula"), n("Ano"), n("Ano_Matrícula")};
    for (auto m : {"jan", "fev", "mar", "abr", "mai", "jun"})
        colunasPg << n("vlpg_") + n(m) << n("dtpg_") + n(m) << n("local") + n(m);
    const QString sqlPg = insercao(n("pagamentos"), colunasPg);
    QStringList colunasHist{n("matrícula"), n("matrícula2"), n("Nome"), n("série"), n("firma"), n("cidade"),
                            n("estado"), n("nascimento")};
    for (int k = 1; k <= 6; ++k)
        colunasHist << n("matéria%1").arg(k) << n("médiafin%1").arg(k) << n("carga%1").arg(k);
    const QString sqlHist = insercao(n("historico"), colunasHist);
    const QString sqlCaixa = insercao(n("caixa"), {n("data"), n("nome"), n("matrícula"), n("turma"), n("valor_entrada"),
                                                   n("Ano_Matrícula"), n("local")});

    for (int i = 0; i < t.pessoas; ++i) {
        const bool aluno = i % 10 != 0;
        const int anoEntrada = t.primeiroAno + i % t.anos;
        const QString mat = matricula(aluno, anoEntrada, i + 1);
        const QString nome = nomesProprios[i % nomesProprios.size()] + QLatin1Char(' ')
                             + sobrenomes[(i / 12) % sobrenomes.size()] + QLatin1Char(' ')
                             + sobrenomes[(i / 7) % sobrenomes.size()] + QStringLiteral(" %1").arg(i);
        const int turma = i % t.turmas;
        const QDate admissao(anoEntrada, 2, 1 + i % 28);
        db.execute(sqlPessoa, {mat, nome, aluno ? n("TURMA %1").arg(turma, 3, 10, QLatin1Char('0')) : QString(),
                               aluno ? n("CURSO %1").arg(turma % t.cursos) : QString(), n("1º ANO"), n("MANHÃ"), true,
                               i % 2 ? n("F") : n("M"), admissao, QDate(2000 + i % 15, 1 + i % 12, 1 + i % 28),
                               aluno ? n("RESPONSÁVEL %1").arg(i) : n("--"),
                               n("%1").arg(i % 40 + 1, 2, 10, QLatin1Char('0'))});
        db.execute(sqlDoc, {mat, n("%1 ").arg(1000000 + i), n("123 456 789-00"), n(" ")});
        for (const auto &sql : sqlMes) db.execute(sql, {mat, nome, admissao, dao::Variant::null(), dao::Variant::null()});
        if (!aluno) continue;
        for (int a = 0; a < t.anos; ++a) {
            const QString ano = QString::number(t.primeiroAno + a);
            QList<dao::Variant> notas{mat, ano};
            for (int k = 0; k < 24; ++k) notas << QString::number(5 + (i + k + a) % 6);
            db.execute(sqlNotas, notas);
            QList<dao::Variant> pg{mat, t.primeiroAno + a, ano + mat};
            for (int m = 0; m < 6; ++m)
                pg << dao::Currency::fromUnits(350) << QDate(t.primeiroAno + a, m + 1, 10) << n("ESCOLA");
            db.execute(sqlPg, pg);
            QList<dao::Variant> h{mat + ano, mat, nome, n("%1º ANO").arg(a % 9 + 1), n("ESCOLA GRANDE"),
                                  n("RECIFE"), n("PE"), QDate(2000 + i % 15, 1 + i % 12, 1 + i % 28)};
            for (int k = 0; k < 6; ++k)
                h << sobrenomes[k] << QString::number(5 + (i + k + a) % 6) << n("80");
            db.execute(sqlHist, h);
            // The cash book holds one row for every month paid.
            for (int m = 0; m < 6; ++m)
                db.execute(sqlCaixa, {QDate(t.primeiroAno + a, m + 1, 10), nome, mat, n("TURMA %1").arg(turma, 3, 10, QLatin1Char('0')),
                                      dao::Currency::fromUnits(350), ano + mat, n("ESCOLA")});
        }
    }
    db.execute(insercao(n("empresa"), {n("razão_social"), n("fantasia"), n("publico")}),
               {n("ESCOLA GRANDE LTDA"), n("ESCOLA GRANDE"), false});
    db.execute(insercao(n("situação"), {n("nota1"), n("nota2"), n("texto4")}), {n("6"), n("4"), n("S")});
    tr.commit();
    db.close();
}

QString escolaGrandeEmCache(const QString &pasta, const QString &senha, const TamanhoEscola &t)
{
    QDir().mkpath(pasta);
    const QString arquivo = QDir(pasta).filePath(
        QStringLiteral("escola-%1p-%2a-h-caixa.mdb").arg(t.pessoas).arg(t.anos));
    if (!QFile::exists(arquivo)) {
        const QString novo = arquivo + QStringLiteral(".novo");
        geraEscolaGrande(novo, senha, t);
        QFile::rename(novo, arquivo);
    }
    return arquivo;
}

bool instalaEscolaGrande(const QString &pastaCache, const TamanhoEscola &t)
{
    static QTemporaryDir *pasta = nullptr;
    if (pasta) return false;
    pasta = new QTemporaryDir;   // kept to the end of the process, removed then
    static struct Remove {
        ~Remove() { delete pasta; }
    } remove;
    qputenv("KORVANDILE_HOME", pasta->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (pasta->path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_STATE_HOME", (pasta->path() + QStringLiteral("/config/estado")).toUtf8());
    const QString origem = escolaGrandeEmCache(pastaCache, ui::Configuracao::senhaBanco(), t);
    const QString destino = QDir(pasta->path()).filePath(QStringLiteral("escola.mdb"));
    QFile::copy(origem, destino);
    QFile(destino).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

QString programaComEscolaGrande(const QString &pastaDados)
{
    instalaEscolaGrande(pastaDados);
    return qEnvironmentVariable("KORVANDILE_HOME");
}

QString arquivoNovoDoOperador(const QString &nome)
{
    static QTemporaryDir *pasta = new QTemporaryDir;   // kept to the end of the process
    const QString arquivo = pasta->filePath(nome);
    QFile::remove(arquivo);
    return arquivo;
}

void tamanhosEscola(benchmark::internal::Benchmark *b)
{
    b->Arg(2000);
    tamanhosGrandes(b);
}

void tamanhosGrandes(benchmark::internal::Benchmark *b)
{
    b->Arg(20000);
    if (!qEnvironmentVariableIsEmpty("KVD_BENCH_100000")) b->Arg(100000);
}

void abreEscola(const QString &pastaCache, int pessoas)
{
    static int aberta = 0;
    static std::map<int, std::unique_ptr<QTemporaryDir>> pastas;
    if (aberta == pessoas) return;
    const auto apontaPara = [](const QString &caminho) {
        qputenv("KORVANDILE_HOME", caminho.toUtf8());
        qputenv("XDG_CONFIG_HOME", (caminho + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_STATE_HOME", (caminho + QStringLiteral("/config/estado")).toUtf8());
    };
    if (emProcessoNovo()) {
        apontaPara(qEnvironmentVariable(varPasta));
        iniciaComoPrograma();
        aberta = pessoas;
        return;
    }
    UnloadAll();
    auto &db = dao::Database::instance();
    if (db.isOpen()) db.close();
    auto &pasta = pastas[pessoas];
    if (!pasta) {
        pasta = std::make_unique<QTemporaryDir>();
        apontaPara(pasta->path());
        TamanhoEscola t;
        t.pessoas = pessoas;
        const QString origem = escolaGrandeEmCache(pastaCache, ui::Configuracao::senhaBanco(), t);
        const QString destino = QDir(pasta->path()).filePath(QStringLiteral("escola.mdb"));
        QFile::copy(origem, destino);
        QFile(destino).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    apontaPara(pasta->path());
    schema::esqueceEsquemaAtual();
    // The main window counts people, classes and courses on every opening: keep that work.
    GanchosAbreBanco::menus() = [](bool p, bool t, bool c) { benchmark::DoNotOptimize(p + t + c); };
    AbreBanco();   // the first opening probes (and on a new file completes) the schema
    // The school stands as the program leaves it after a first start: with its planner statistics,
    // whose refresh would otherwise read every index while the benchmark runs.
    AtualizaEstatisticas();
    aberta = pessoas;
}

void tiraDoCacheDoSistema(const QString &arquivo)
{
    for (const QString &f : {arquivo, arquivo + QStringLiteral("-wal")}) {
        const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

double copiaSincronizadaMs(const QString &origem, const QString &copia)
{
    QElapsedTimer t;
    t.start();
    QFile::copy(origem, copia);
    const int fd = ::open(QFile::encodeName(copia).constData(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
    return double(t.nsecsElapsed()) / 1e6;
}

double memoriaResidenteMiB()
{
    long paginas = 0, residentes = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &paginas, &residentes) != 2) residentes = 0;
        std::fclose(f);
    }
    return double(residentes) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void esperaPintura(QWidget *alvo, const std::function<void()> &acao, const std::function<bool()> &depoisDe)
{
    struct Pintura : QObject {
        const std::function<bool()> &depoisDe;
        bool pintou = false;
        explicit Pintura(const std::function<bool()> &d) : depoisDe(d) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && (!depoisDe || depoisDe())) pintou = true;
            return false;
        }
    } pintura(depoisDe);
    const QPointer<QWidget> w(alvo);
    alvo->installEventFilter(&pintura);
    acao();
    // The paint runs inside one pass of the loop, children included: once a pass has seen it begin,
    // it is on the screen.
    QElapsedTimer limite;
    limite.start();
    while (w && !pintura.pintou && limite.elapsed() < 60000) QCoreApplication::processEvents();
    if (w) w->removeEventFilter(&pintura);
}

void mostraPintada(QWidget *janela)
{
    if (janela->isVisible()) {
        // Already up (a window another one opened): whatever it still had to paint.
        QCoreApplication::processEvents();
        return;
    }
    esperaPintura(janela, [janela] {
        if (auto *f = qobject_cast<ui::Formulario *>(janela))
            f->Show();
        else if (auto *p = qobject_cast<ui::FormularioPrincipal *>(janela))
            p->Show();
        else
            janela->show();
    });
}

void iniciaComoPrograma()
{
    // A screen and a date format the entry window accepts without a question.
    SistemaEntrada::fixaTela(QSize(800, 600));
    SistemaEntrada::fixaFormatoData(QStringLiteral("dd/MM/yyyy"));
    LigaModulos();
    // Loading the splash opens the database; once it is active it opens the entry window.
    mostraPintada(&Form<frmrosto>());
    mostraPintada(&Form<frmentradatormelan>());
    mostraPintada(&Form<frmlogin>());
    Unload<frmlogin>();
    g.operadoratual = QStringLiteral("ANA");
    mostraPintada(&Form<frmtrabalho>());
    Unload<frmentradatormelan>();
}

bool emProcessosNovos(benchmark::State &state, const char *nome, const std::function<double()> &medida,
                      const std::function<void()> &antes)
{
    if (emProcessoNovo()) entregaFigura(medida());
    for (auto _ : state) {
        if (antes) {
            state.PauseTiming();
            antes();
            state.ResumeTiming();
        }
        const double ms = figuraEmProcessoNovo(nome, int(state.range(0)));
        if (ms < 0) {
            state.SkipWithError("o processo novo não deu sua medida");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    return false;
}

double figuraDeUmProcessoNovo(benchmark::State &state, const char *nome, const std::function<double()> &medida)
{
    if (emProcessoNovo()) entregaFigura(medida());
    return figuraEmProcessoNovo(nome, int(state.range(0)));
}

double msDesdeOInicioDoProcesso()
{
    bool ok = false;
    const qint64 inicio = qEnvironmentVariable(varInicio).toLongLong(&ok);
    return ok ? double(agoraNs() - inicio) / 1e6 : -1;
}

void esperaOUsuario()
{
    QEventLoop laco;
    QTimer::singleShot(pausaDoUsuarioMs, &laco, &QEventLoop::quit);
    laco.exec();
    QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : &Form<frmtrabalho>();
    for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent tecla(t, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(alvo, &tecla);
    }
}

double primeiraAbertura(benchmark::State &state, const char *nome, const std::function<double()> &abreUmaVez)
{
    if (emProcessoNovo()) {
        esperaOUsuario();
        entregaFigura(abreUmaVez());
    }
    // The library calls a benchmark several times while it settles the iterations: once is enough.
    static std::map<std::pair<std::string, int>, double> medidas;
    const int pessoas = int(state.range(0));
    const auto chave = std::make_pair(std::string(nome), pessoas);
    if (const auto m = medidas.find(chave); m != medidas.end()) return m->second;
    std::vector<double> figuras;
    for (int i = 0; i < 3; ++i) {
        const double ms = figuraEmProcessoNovo(nome, pessoas);
        if (ms >= 0) figuras.push_back(ms);
    }
    std::sort(figuras.begin(), figuras.end());
    return medidas[chave] = figuras.empty() ? -1 : figuras[figuras.size() / 2];
}

void registraAbertura(benchmark::State &state, const char *nome, double msPorAbertura)
{
    static std::map<std::string, double> a20000;   // the last 20,000-people figure of each window
    state.counters["mem_MiB"] = memoriaResidenteMiB();
    // Every widget still alive: the same after each close once the windows are really deleted.
    state.counters["widgets"] = double(QApplication::allWidgets().size());
    const int pessoas = int(state.range(0));
    if (pessoas == 20000) a20000[nome] = msPorAbertura;
    if (pessoas == 100000 && a20000.count(nome) && a20000[nome] > 0) {
        state.counters["vezes_20000"] = msPorAbertura / a20000[nome];
        state.counters["alvo_vezes"] = 5.5;
    }
}

int rodaBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return rodaSemNinguem(argc, argv);
}

int rodaBenchmarksComJanelas(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program's main() makes it: the windows look and measure as they do there.
    ui::Aplicacao app(argc, argv);
    PreparaAplicacao();
    return rodaSemNinguem(argc, argv);
}

} // namespace bench
