// The report layer on the program's database: both templates drawn, the launch sequence with its
// guard and trap, the report window, and runs that carry nothing over.
#include "platform/report/Controle.h"
#include "platform/report/ErroRelatorio.h"
#include "platform/report/Visualizacao.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/ErroImpressora.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "reports/AbreRelatorio.h"
#include "reports/frmrelatorio.h"
#include "tests/reports/AmbienteRelatorio.h"
#include "tests/support/ArquivosHostis.h"
#include "tests/support/Ferramentas.h"
#include "tests/support/Modal.h"
#include "tests/support/ModoArquivo.h"
#include "tests/support/ServicoDeImpressao.h"

#include <cerrno>
#include <QAction>
#include <QMenuBar>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

namespace {

class RelatorioTest : public AmbienteRelatorio {
protected:
    void pessoa(const char *matricula, const char *nome, const QVariant &turma)
    {
        db().execute(u("INSERT INTO pessoal (\"matrícula\", \"nome\", \"turma\", \"curso\", \"série\", \"turno\") "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
                     {u(matricula), u(nome), turma.isNull() ? Variant::null() : Variant(turma.toString()), u("FUNDAMENTAL"),
                      u("1ª"), u("MANHÃ")});
    }
    void empresa()
    {
        db().execute(u("INSERT INTO empresa (\"firma\", \"razão_social\", \"fantasia\", \"cnpj\", \"endereco\", \"bairro\", "
                       "\"cidade\", \"estado\", \"cep\", \"tel1\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {u("ESCOLA"), u("ESCOLA ALFA LTDA"), u("COLÉGIO ALFA"), u("12.345.678/0001-90"), u("RUA DAS FLORES, 10"),
                      u("CENTRO"), u("RECIFE"), u("PE"), u("50000-000"), u("(81)3333-4444")});
    }
    // Runs a template to the recording printer.
    void imprime(const QString &modelo, const QString &selecao = {}, const QList<Variant> &valores = {},
                 const QString &titulo = {})
    {
        report::Controle c;
        c.setModelo(modelo);
        c.setTitulo(titulo);
        c.setSelecao(selecao, valores);
        c.setDestino(report::Controle::Impressora);
        c.executa();
    }
    // The cover launched as the menu does (so the school's identity as loaded goes with it), then
    // drawn: its texts.
    QStringList capaComIdentidade()
    {
        quandoAbrir<frmrelatório>([](frmrelatório &j) { j.mnusair->trigger(); });
        Lancamento capa;
        capa.guardaEmpresa = false;
        capa.legenda = u("Korvandile - Capa de Boleto");
        capa.modelo = u("capaboleto.rpt");
        LancaRelatorio(capa);
        impressora->limpa();
        imprime(u("capaboleto.rpt"));
        return impressora->textos();
    }
    QStringList textosDaPagina(int pagina) const
    {
        QStringList t;
        for (const ui::PrinterOp &op : impressora->operacoes())
            if (op.tipo == ui::PrinterOp::Texto && op.pagina == pagina)
                t << op.texto;
        return t;
    }
};

} // namespace

TEST_F(RelatorioTest, PeopleListGroupsByClassInNameOrder)
{
    empresa();
    pessoa("A0000000002", "BRUNO", "2º ANO");
    pessoa("A0000000001", "ÁLVARO", "1º ANO");
    pessoa("F0000000001", "CARLA", "1º ANO");
    pessoa("A0000000003", "DANIEL", QVariant());
    imprime(u("relação2.rpt"));

    const QStringList t = impressora->textos();
    const QStringList esperado{
        u("COLÉGIO ALFA"), u("RELAÇÃO GERAL DE ALUNOS E FUNCIONÁRIOS"), u("Emitido em 15/03/2024"), u("Página 1"),
        u("Matrícula"), u("Nome"), u("Curso"), u("Série"), u("Turno"),
        // A person without a class comes first, under an empty class heading.
        u("Turma: "), u("A0000000003"), u("DANIEL"), u("FUNDAMENTAL"), u("1ª"), u("MANHÃ"), u("Total da turma: 1"),
        u("Turma: 1º ANO"), u("A0000000001"), u("ÁLVARO"), u("FUNDAMENTAL"), u("1ª"), u("MANHÃ"),
        u("F0000000001"), u("CARLA"), u("FUNDAMENTAL"), u("1ª"), u("MANHÃ"), u("Total da turma: 2"),
        u("Turma: 2º ANO"), u("A0000000002"), u("BRUNO"), u("FUNDAMENTAL"), u("1ª"), u("MANHÃ"), u("Total da turma: 1"),
        u("Total geral: 4"),
    };
    EXPECT_EQ(t, esperado);
    EXPECT_EQ(impressora->paginas(), 1);
    EXPECT_EQ(impressora->documentosFechados(), 1);
}

TEST_F(RelatorioTest, LongListsBreakPagesWithTheirHeaders)
{
    dao::Transacao lote;
    for (int i = 1; i <= 120; ++i)
        pessoa(QStringLiteral("A%1").arg(i, 10, 10, QLatin1Char('0')).toUtf8().constData(),
               QStringLiteral("ALUNO %1").arg(i, 3, 10, QLatin1Char('0')).toUtf8().constData(), i <= 60 ? "1A" : "1B");
    lote.commit();
    imprime(u("relação2.rpt"), u("{pessoal.turma}=?1"), {u("1b")});
    EXPECT_GE(impressora->paginas(), 2);
    EXPECT_TRUE(textosDaPagina(2).contains(u("Página 2")));
    EXPECT_TRUE(textosDaPagina(2).contains(u("RELAÇÃO GERAL DE ALUNOS E FUNCIONÁRIOS")));
    const QStringList t = impressora->textos();
    EXPECT_FALSE(t.contains(u("ALUNO 060")));
    EXPECT_TRUE(t.contains(u("ALUNO 061")) && t.contains(u("ALUNO 120")));
    EXPECT_EQ(t.last(), u("Total geral: 60"));
    // Nothing is drawn past the page footer's line.
    for (const ui::PrinterOp &op : impressora->operacoes())
        EXPECT_LE(op.y2, 284.0) << op.texto.toStdString();
}

TEST_F(RelatorioTest, CoverShowsTheSchoolAndWritesAPdf)
{
    empresa();
    impressora->defineTitulo(u("título de outro trabalho"));
    imprime(u("capaboleto.rpt"), {}, {}, u("Korvandile - Capa de Boleto"));
    EXPECT_EQ(impressora->titulos(), QStringList{u("Korvandile - Capa de Boleto")});   // the job's title in the queue
    EXPECT_EQ(impressora->textos(),
              (QStringList{u("COLÉGIO ALFA"), u("ESCOLA ALFA LTDA"), u("CNPJ: 12.345.678/0001-90"), u("CARNÊ DE PAGAMENTO"),
                           u("RUA DAS FLORES, 10"), u("Bairro: CENTRO"), u("RECIFE"), u(" - PE"), u("CEP: 50000-000"),
                           u("Tel.: (81)3333-4444")}));

    // A masked value never typed prints nothing; one typed short, without its placeholders.
    db().execute(u("UPDATE empresa SET cnpj = ?, cep = ?, tel1 = ?"),
                 {u("__.___.___/____-__"), u("__.___-___"), u("(021)27001234_")});
    impressora->limpa();
    imprime(u("capaboleto.rpt"));
    const QStringList t = impressora->textos();
    EXPECT_TRUE(t.contains(u("CNPJ: ")) && t.contains(u("CEP: ")) && t.contains(u("Tel.: (021)27001234")))
        << t.join(u(" | ")).toStdString();
    EXPECT_FALSE(t.join(QString()).contains(QLatin1Char('_')));

    for (const char *modelo : {"capaboleto.rpt", "relação2.rpt"}) {
        const QString pdf = doOperador.filePath(u(modelo) + u(".pdf"));
        report::Controle c;
        c.setModelo(u(modelo));
        c.setDestino(report::Controle::ArquivoPdf);
        c.setArquivoPdf(pdf);
        c.executa();
        EXPECT_EQ(modoDoArquivo(pdf), 0600) << modelo;
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << modelo;
        const QByteArray dados = f.readAll();
        EXPECT_TRUE(dados.startsWith("%PDF-")) << modelo;
        EXPECT_TRUE(dados.contains("/Type /Page") || dados.contains("/Type/Page")) << modelo;
    }
}

// Only a masked box's value loses what its mask put there (the address labels' CEP typed short);
// every other text prints as it is kept, even one with no letter or digit, or with a "_".
TEST_F(RelatorioTest, OnlyMaskedValuesLoseTheirPlaceholders)
{
    empresa();
    db().execute(u("INSERT INTO pessoal (\"matrícula\", \"nome\", \"turma\", \"curso\", \"série\", \"turno\", "
                   "\"cep\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {u("A0000000001"), u("ANA"), u("2024_01"), u("-"), u("..."), u("_"), u("12.345-___")});
    imprime(u("relação2.rpt"));
    QStringList t = impressora->textos();
    for (const char *impresso : {"Turma: 2024_01", "-", "...", "_"})
        EXPECT_TRUE(t.contains(u(impresso))) << impresso << ": " << t.join(u(" | ")).toStdString();
    impressora->limpa();
    imprime(u("etiqueta.rpt"));
    t = impressora->textos();
    EXPECT_TRUE(t.contains(u("CEP: 12.345-"))) << t.join(u(" | ")).toStdString();
}

TEST_F(RelatorioTest, DetailsAcrossLinkedTablesSumsAndTheLogo)
{
    db().execute(u("INSERT INTO cursos (\"Cód_Curso\", \"Nome_Curso\", \"Valor_Curso\") VALUES (?, ?, ?)"),
                 {u("001"), u("INFANTIL"), dao::Currency::fromDouble(1234.5)});
    for (const char *turma : {"T1", "T2", "T3"})
        db().execute(u("INSERT INTO turmas (\"Turma\", \"curso\") VALUES (?, ?)"), {u(turma), u("INFANTIL")});
    db().execute(u("INSERT INTO turmas (\"Turma\", \"curso\") VALUES (?, ?)"), {u("T4"), u("SEM CURSO")});
    QFile modelo(pasta.filePath(u("teste.rpt")));
    ASSERT_TRUE(modelo.open(QIODevice::WriteOnly));
    modelo.write(R"({"tabela": "turmas", "ordem": ["turmas.turma"], "colunas": 2, "larguraColuna": 90,
        "grupos": [{"campo": "turmas.curso", "rodape": {"altura": 10, "elementos": [
            {"tipo": "contagem", "escopo": "grupo", "texto": "G", "x": 0, "y": 0},
            {"tipo": "contagem", "texto": "R", "x": 20, "y": 0}]}}],
        "ligacoes": [{"tabela": "cursos", "campo": "Nome_Curso", "com": "turmas.curso"}],
        "bandas": {"detalhe": {"altura": 10, "elementos": [
            {"tipo": "campo", "campo": "turmas.turma", "x": 0, "y": 0},
            {"tipo": "campo", "campo": "cursos.Valor_Curso", "formato": "moeda", "x": 20, "y": 0}]},
          "rodapeRelatorio": {"altura": 10, "elementos": [
            {"tipo": "soma", "campo": "cursos.Valor_Curso", "formato": "moeda", "texto": "Soma: ", "x": 0, "y": 0},
            {"tipo": "contagem", "texto": "Turmas: ", "x": 60, "y": 0}]}}})");
    modelo.close();
    imprime(u("teste.rpt"));
    EXPECT_EQ(impressora->textos(), (QStringList{u("T1"), u("R$ 1.234,50"), u("T2"), u("R$ 1.234,50"), u("T3"),
                                                 u("R$ 1.234,50"), u("G3"), u("R3"), u("T4"), u("G1"), u("R4"),
                                                 u("Soma: R$ 3.703,50"), u("Turmas: 4")}));
    QList<QPointF> lugares;
    for (const ui::PrinterOp &op : impressora->operacoes())
        if (op.tipo == ui::PrinterOp::Texto && op.texto.startsWith(u("T")) && op.texto.size() == 2)
            lugares << QPointF(op.x1, op.y1);
    // Two across; the group's footer closes the half-filled line.
    EXPECT_EQ(lugares, (QList<QPointF>{{0, 0}, {90, 0}, {0, 10}, {0, 30}}));

    // The school's logo, from the path the school record keeps.
    empresa();
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(pasta.filePath(u("logo.png"))));
    db().execute(u("UPDATE empresa SET logomarca = ?"), {pasta.filePath(u("logo.png"))});
    impressora->limpa();
    imprime(u("capaboleto.rpt"));
    int figuras = 0;
    for (const ui::PrinterOp &op : impressora->operacoes())
        if (op.tipo == ui::PrinterOp::Imagem) {
            ++figuras;
            EXPECT_EQ(op.tamanhoImagem, QSize(40, 20));
            EXPECT_NEAR(op.x2 - op.x1, 35.0, 1e-6);   // fitted in its 35 mm box, proportions kept
            EXPECT_NEAR(op.y2 - op.y1, 17.5, 1e-6);
        }
    EXPECT_EQ(figuras, 1);
}

// A report whose only element is a picture that is not there (a logo path left behind, an existing
// file that is no picture) prints its page without it: a PDF with one page, not an empty file.
TEST_F(RelatorioTest, APictureNotFoundLeavesTheBlankPageNotAnEmptyFile)
{
    empresa();
    QFile modelo(pasta.filePath(u("sologo.rpt")));
    ASSERT_TRUE(modelo.open(QIODevice::WriteOnly));
    modelo.write(R"({"tabela": "empresa", "bandas": {"cabecalhoPagina": {"altura": 40, "elementos": [
        {"tipo": "figura", "campo": "empresa.logomarca", "figura": "arquivo", "x": 5, "y": 5, "largura": 35, "altura": 35}]}}})");
    modelo.close();
    QFile naoFigura(pasta.filePath(u("nada.png")));
    ASSERT_TRUE(naoFigura.open(QIODevice::WriteOnly));
    naoFigura.write("isto nao e uma figura");
    naoFigura.close();
    for (const QString &logo : {pasta.filePath(u("sumiu.png")), naoFigura.fileName()}) {
        db().execute(u("UPDATE empresa SET logomarca = ?"), {logo});
        const QString pdf = doOperador.filePath(u("sologo.pdf"));
        QFile::remove(pdf);
        report::Controle c;
        c.setModelo(u("sologo.rpt"));
        c.setDestino(report::Controle::ArquivoPdf);
        c.setArquivoPdf(pdf);
        c.executa();
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << logo.toStdString();
        const QByteArray dados = f.readAll();
        EXPECT_TRUE(dados.startsWith("%PDF-")) << logo.toStdString();
        EXPECT_TRUE(dados.contains("/Count 1")) << logo.toStdString();   // one page
    }
}

// A logo with transparency prints on white, as the school's other printouts and its settings window
// show it: nothing under it shows through (the PDF holds the picture and no mask beside it).
TEST_F(RelatorioTest, ATransparentLogoPrintsOnWhite)
{
    empresa();
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 35; ++x) logo.setPixel(x, y, qRgba(255, 0, 0, 128));
    const QString arquivo = pasta.filePath(u("logo.png"));
    ASSERT_TRUE(logo.save(arquivo));
    db().execute(u("UPDATE empresa SET logomarca = ?"), {arquivo});
    const QString pdf = doOperador.filePath(u("capa.pdf"));
    report::Controle c;
    c.setModelo(u("capaboleto.rpt"));
    c.setDestino(report::Controle::ArquivoPdf);
    c.setArquivoPdf(pdf);
    c.executa();
    const QStringList lista =
        ferramentas::executa(u("pdfimages"), {u("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lista.size(), 3) << lista.join(QLatin1Char('\n')).toStdString();   // two heading lines, the logo
    EXPECT_FALSE(lista[2].contains(u("smask"))) << lista[2].toStdString();
}

// The logo a report draws is read as every picture from outside: one whose text swells far past its
// pixels (300 compressed text chunks of 1 MiB in a PNG of some 300 KB) costs its pixels only, run
// after run; a pipe in its place is no picture, and the report does not wait on it.
TEST_F(RelatorioTest, TheLogoCostsItsPixelsOnly)
{
    empresa();
    const QString logo = pasta.filePath(u("logo.png"));
    ASSERT_TRUE(hostis::grava(logo, hostis::pngComTextos(300)));
    db().execute(u("UPDATE empresa SET logomarca = ?"), {logo});
    auto figuras = [&] {
        QList<QSize> r;
        for (const ui::PrinterOp &op : impressora->operacoes())
            if (op.tipo == ui::PrinterOp::Imagem) r << op.tamanhoImagem;
        return r;
    };
    // The start's refresh of the statistics ends first: its thread's locks on the engine, copied
    // into the child as they stood, would never be let go there.
    AtualizaEstatisticas();
    const hostis::Medida m = hostis::medeMemoria([&] {
        impressora->limpa();
        imprime(u("capaboleto.rpt"));
        return figuras() == QList<QSize>{QSize(64, 64)};
    });
    EXPECT_TRUE(m.certo) << "o logotipo não foi desenhado";
    EXPECT_GE(m.kb, 0);
    EXPECT_LT(m.kb, 64 * 1024);

    const QString cano = pasta.filePath(u("cano.png"));
    ASSERT_TRUE(hostis::criaFifo(cano));
    db().execute(u("UPDATE empresa SET logomarca = ?"), {cano});
    const hostis::SemEsperaSemFim guarda;
    impressora->limpa();
    imprime(u("capaboleto.rpt"));
    EXPECT_TRUE(figuras().isEmpty());
    EXPECT_TRUE(impressora->textos().contains(u("CARNÊ DE PAGAMENTO")));
}

TEST_F(RelatorioTest, TheSchoolIdentityOfTheSettingsWinsOverTheRecord)
{
    empresa();
    ui::Configuracao::defineNomeFantasia(u("COLÉGIO BETA"));
    ui::Configuracao::defineCnpj(u("98.765.432/0001-10"));
    abreBanco();
    const QStringList t = capaComIdentidade();
    ASSERT_GE(t.size(), 3);
    EXPECT_EQ(t.mid(0, 3), (QStringList{u("COLÉGIO BETA"), u("ESCOLA ALFA LTDA"), u("CNPJ: 98.765.432/0001-10")}));
}

// The school-settings window stores an untouched CNPJ box as its mask: the cover prints no number.
TEST_F(RelatorioTest, TheCoverPrintsNoCnpjForAnEmptyOne)
{
    empresa();
    const struct {
        const char *gravado, *configurado, *impresso;
    } casos[] = {
        {"__.___.___/____-__", "", "CNPJ: "},
        {"", "", "CNPJ: "},
        {"__.___.___/____-__", "98.765.432/0001-10", "CNPJ: 98.765.432/0001-10"},
        {"12.345.678/0001-90", "", "CNPJ: 12.345.678/0001-90"},
    };
    for (const auto &c : casos) {
        db().execute(u("UPDATE empresa SET cnpj = ?"), {u(c.gravado)});
        ui::Configuracao::defineCnpj(u(c.configurado));
        abreBanco();
        const QStringList t = capaComIdentidade();
        ASSERT_GE(t.size(), 3) << c.gravado;
        EXPECT_EQ(t[2], u(c.impresso)) << c.gravado << " / " << c.configurado;
    }
}

TEST_F(RelatorioTest, RunsFailWithTheirNumbers)
{
    QString descricao;
    auto numero = [&](const std::function<void(report::Controle &)> &ajusta) {
        report::Controle c;
        c.setModelo(u("relação2.rpt"));
        c.setDestino(report::Controle::Impressora);
        ajusta(c);
        try {
            c.executa();
        } catch (const report::ErroRelatorio &e) {
            descricao = e.description();
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(numero([](report::Controle &c) { c.setModelo(u("naoexiste.rpt")); }), 20507);
    EXPECT_EQ(numero([](report::Controle &c) { c.setSelecao(u("{pessoal.turma}=\"1A")); }), 20515);
    EXPECT_EQ(numero([](report::Controle &c) { c.setSelecao(u("{pessoal.idade}=1")); }), 20515);
    EXPECT_EQ(numero([](report::Controle &) { report::Controle::haImpressora() = [] { return false; }; }), 20526);
    EXPECT_EQ(descricao, ui::textoSemImpressora());   // the program's one wording for it
    report::Controle::haImpressora() = [] { return true; };

    // The layouts know the table, the file has lost it: the run's database failure.
    report::Controle::verificaNome() = [](const QString &, const QString &) { return true; };
    db().dropTable(u("pessoal"));
    EXPECT_EQ(numero([](report::Controle &) {}), 20510);
    report::Controle::verificaNome() = nullptr;

    // A template of the program folder wins over the installed one, and is checked like it.
    QFile proprio(pasta.filePath(u("RELAÇÃO2.RPT")));
    ASSERT_TRUE(proprio.open(QIODevice::WriteOnly));
    proprio.write(R"({"tabela": "pessoal", "bandas": {"detalhe": {"altura": 5, "elementos": [{"tipo": "campo", "campo": "pessoal.senha"}]}}})");
    proprio.close();
    EXPECT_EQ(numero([](report::Controle &) {}), 20525);
}

TEST_F(RelatorioTest, GuardWithoutSchoolRecordOpensTheSettingsAndNoReport)
{
    int aberturas = 0, empresas = 0;
    GanchosAbreBanco::menus() = [&](bool, bool, bool) { ++aberturas; };
    GanchosRelatorio::empresa() = [&] { ++empresas; };
    caixas->espera(u("Favor fazer a Configuraração do estabelecimento."));
    Lancamento l;
    l.legenda = u("Korvandile - Relatórios - Relação Geral");
    l.modelo = u("relação2.rpt");
    LancaRelatorio(l);
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(empresas, 1);
    EXPECT_FALSE(IsLoaded<frmrelatório>());
    EXPECT_TRUE(report::Controle::pedidos().isEmpty());
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
}

TEST_F(RelatorioTest, TrappedErrorsShowTheirMessageAndNoWindow)
{
    empresa();
    abreBanco();
    Lancamento l;
    l.legenda = u("Korvandile - Teste");
    l.modelo = u("sumiu.rpt");
    caixas->espera(u("Número  20507 - Informe este número ao suporte. "));
    LancaRelatorio(l);
    EXPECT_FALSE(IsLoaded<frmrelatório>());

    l.modelo = u("relação2.rpt");
    report::Controle::haImpressora() = [] { return false; };
    l.armadilha.antes = u("Erro número ");
    l.armadilha.depois = u(" - Informe este erro ao suporte. ");
    l.selecao = u("{pessoal.nome}>=");
    caixas->espera(u("Erro número  20515 - Informe este erro ao suporte. "));
    LancaRelatorio(l);
    EXPECT_FALSE(IsLoaded<frmrelatório>());
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
}

TEST_F(RelatorioTest, ADatabaseFailureCanHaveItsOwnWords)
{
    ArmadilhaErro a = ArmadilhaErro::comum();
    auto falha = [] { throw report::ErroRelatorio(20510, u("falha")); };
    caixas->espera(u("Número  20510 - Informe este número ao suporte. "));
    EXPECT_FALSE(ComArmadilha(a, falha));
    a.falhaBanco = u(" - Falha ao executar a tarefa. Reinicie o KORVANDILE e tenta novamente. ");
    caixas->espera(u("Número  20510 - Falha ao executar a tarefa. Reinicie o KORVANDILE e tenta novamente. "));
    EXPECT_FALSE(ComArmadilha(a, falha));
    EXPECT_EQ(caixas->vistas().last().icone, vbCritical | vbInformation);
    // Any other number keeps the common words.
    caixas->espera(u("Número  3021 - Informe este número ao suporte. "));
    EXPECT_FALSE(ComArmadilha(a, [] { throw report::ErroRelatorio(3021, u("x")); }));
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
}

TEST_F(RelatorioTest, EachRunStartsFromClearedSettings)
{
    empresa();
    abreBanco();
    pessoa("A0000000001", "ANA", "1A");
    int paginas = -1;
    QString titulo;
    auto olha = [&] {
        quandoAbrir<frmrelatório>([&](frmrelatório &j) {
            auto *v = j.findChild<report::Visualizacao *>();
            paginas = v ? v->paginas() : -1;
            titulo = v ? v->titulo() : QString();
            EXPECT_TRUE(j.windowState() & Qt::WindowMaximized);
            j.mnusair->trigger();
        });
    };
    Lancamento l;
    l.legenda = u("Korvandile - Notas");
    l.titulo = u("Korvandile - Notas por Turma");
    l.modelo = u("relação2.rpt");
    l.selecao = u("{pessoal.turma}>= ?1and {pessoal.turma}<=?1");
    l.valoresSelecao = {u("1A")};
    l.formulas = {{u("DIAS=?1"), {u("01/03/2024 a 15/03/2024")}}};
    olha();
    LancaRelatorio(l);
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(titulo, u("Korvandile - Notas por Turma"));
    EXPECT_FALSE(IsLoaded<frmrelatório>());

    Lancamento capa;
    capa.guardaEmpresa = false;
    capa.legenda = u("Korvandile - Capa de Boleto");
    capa.modelo = u("capaboleto.rpt");
    olha();
    LancaRelatorio(capa);
    EXPECT_EQ(titulo, u("Korvandile - Capa de Boleto"));

    const auto &p = report::Controle::pedidos();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].selecao, u("{pessoal.turma}>= \"1A\"and {pessoal.turma}<=\"1A\""));
    EXPECT_EQ(p[0].formulas, QStringList{u("DIAS=\"01/03/2024 a 15/03/2024\"")});
    EXPECT_EQ(p[0].legenda, u("Korvandile - Notas"));
    EXPECT_EQ(p[1].modelo, u("capaboleto.rpt"));
    EXPECT_EQ(p[1].selecao, u(" "));
    EXPECT_TRUE(p[1].formulas.isEmpty());
    EXPECT_TRUE(p[1].titulo.isEmpty());
    EXPECT_EQ(p[1].legenda, u("Korvandile - Capa de Boleto"));
}

TEST_F(RelatorioTest, ReportWindowPrintsOnlyFromThePreview)
{
    auto &j = Form<frmrelatório>();
    EXPECT_EQ(j.windowTitle(), u("Form1"));
    // Maximised onto the screen, menus and all, whether or not a window manager maximises it.
    EXPECT_TRUE(j.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(j.geometry(), j.screen()->availableGeometry());
    EXPECT_EQ(j.barraMenus->actions(), (QList<QAction *>{j.mnusair, j.mnuimprimir}));
    EXPECT_EQ(j.mnusair->text(), u("Sai&r"));
    EXPECT_EQ(j.mnuimprimir->text(), u("Im&primir"));
    EXPECT_FALSE(j.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    caixas->espera(u("Utilize a opção de impressão na barra de ferramenta abaixo."));
    j.mnuimprimir->trigger();
    EXPECT_EQ(impressora->documentosAbertos(), 0);

    // The preview's own print button, with no printer installed: its message, the offer of a PDF,
    // and the window stays.
    empresa();
    report::Controle c;
    c.setModelo(u("capaboleto.rpt"));
    c.setJanela(&j);
    c.executa();
    ASSERT_NE(c.visualizacao(), nullptr);
    EXPECT_EQ(c.visualizacao()->titulo(), u("Form1"));
    {
        ServicoDeImpressaoAusente semFila(pasta.path(), nullptr);
        if (ServicoDeImpressaoAusente::valido()) {
            caixas->espera(u("Não há uma impressora instalada."));
            caixas->espera(u("Deseja salvar em PDF?"), vbNo);
            c.visualizacao()->findChild<QAction *>(u("imprimir"))->trigger();
        }
    }
    EXPECT_TRUE(IsLoaded<frmrelatório>());
    // Saved as PDF under the name the user gives, ".pdf" added; the chooser proposes the title and
    // today's date in the user's documents folder.
    const QString documentos = doOperador.filePath(u("Documentos"));
    QDir().mkpath(documentos);
    DefinePastaDocumentos(documentos);
    caixas->esperaSalvar(u("Salvar como PDF"), doOperador.filePath(u("capa")));
    c.visualizacao()->findChild<QAction *>(u("salvarPdf"))->trigger();
    EXPECT_EQ(caixas->vistas().last().padrao, QDir(documentos).filePath(u("Form1 15-03-2024.pdf")));
    QFile salvo(doOperador.filePath(u("capa.pdf")));
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(salvo.readAll().startsWith("%PDF-"));
    // The pupils' data of a printout: readable by the user alone, as the declaration; the same when
    // it replaces a file that all could read.
    EXPECT_EQ(modoDoArquivo(salvo.fileName()), 0600);
    salvo.close();
    ASSERT_TRUE(salvo.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    caixas->esperaSalvar(u("Salvar como PDF"), doOperador.filePath(u("capa")));
    caixas->espera(u("O arquivo ") + salvo.fileName() + u(" já existe. Deseja substituí-lo?"), vbYes);
    c.visualizacao()->findChild<QAction *>(u("salvarPdf"))->trigger();
    EXPECT_EQ(modoDoArquivo(salvo.fileName()), 0600);
    // A file that cannot be written is named, not told as a missing printer.
    const QString semPasta = doOperador.filePath(u("sumiu/capa.pdf"));
    caixas->esperaSalvar(u("Salvar como PDF"), semPasta);
    caixas->espera(u("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(semPasta) + u(": ") +
                   ui::motivoDoSistema(ENOENT));
    c.visualizacao()->findChild<QAction *>(u("salvarPdf"))->trigger();
    EXPECT_EQ(caixas->vistas().last().icone, vbCritical);
    EXPECT_TRUE(IsLoaded<frmrelatório>());
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
}

// A printer named in the user's settings whose print service cannot be reached: the preview's
// print button says the printer could not start and offers the same pages as a PDF, on the
// template's paper (a landscape report stays landscape).
TEST_F(RelatorioTest, PreviewPrintWithAnUnreachablePrinterOffersThePdfOnTheTemplatesPaper)
{
    ServicoDeImpressaoAusente servico(pasta.path(), "secretaria");
    if (!ServicoDeImpressaoAusente::valido()) GTEST_SKIP() << "the machine's print service was read already";
    auto &j = Form<frmrelatório>();
    j.setWindowTitle(u("Korvandile - Frequência"));
    report::Controle c;
    c.setModelo(u("frequencia.rpt"));
    c.setJanela(&j);
    c.executa();
    ASSERT_NE(c.visualizacao(), nullptr);
    const QString pdf = doOperador.filePath(u("frequencia.pdf"));
    caixas->espera(u("A impressora não pôde iniciar o documento."));
    caixas->espera(u("Deseja salvar em PDF?"), vbYes);
    caixas->esperaSalvar(u("Salvar como PDF"), pdf);
    c.visualizacao()->findChild<QAction *>(u("imprimir"))->trigger();
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
    EXPECT_TRUE(caixas->vistas().last().padrao.endsWith(u("/Korvandile - Frequência 15-03-2024.pdf")));
    const QString info = ferramentas::executa(u("pdfinfo"), {pdf});
    const QRegularExpression tamanho(u("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch m = tamanho.match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble()) << info.toStdString();
    EXPECT_TRUE(IsLoaded<frmrelatório>());
}

// Pictures to look at: KVD_CAPTURAS=<folder> under a real display writes them there, the report
// window as it stands on the screen.
TEST_F(RelatorioTest, Captura)
{
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS"))
        GTEST_SKIP();
    empresa();
    QImage logo(300, 200, QImage::Format_RGB32);
    logo.fill(QColor(30, 90, 160));
    logo.save(pasta.filePath(u("logo.png")));
    db().execute(u("UPDATE empresa SET logomarca = ?"), {pasta.filePath(u("logo.png"))});
    const char *nomes[] = {"ANA BEATRIZ", "BRUNO CÉSAR", "CARLA DIAS", "DANIEL ÉVORA", "ÉRICA FONSECA", "FÁBIO GOMES"};
    dao::Transacao lote;
    for (int i = 0; i < 90; ++i)
        pessoa(QStringLiteral("A%1").arg(i + 1, 10, 10, QLatin1Char('0')).toUtf8().constData(),
               (QString::fromUtf8(nomes[i % 6]) + QStringLiteral(" %1").arg(i)).toUtf8().constData(),
               i % 3 == 0 ? "1º ANO A" : i % 3 == 1 ? "2º ANO B" : "3º ANO C");
    lote.commit();
    for (const char *modelo : {"capaboleto", "relação2"}) {
        report::Controle c;
        c.setModelo(u(modelo) + u(".rpt"));
        c.setDestino(report::Controle::ArquivoPdf);
        c.setArquivoPdf(QDir(qEnvironmentVariable("KVD_CAPTURAS")).filePath(u(modelo) + u(".pdf")));
        c.executa();
    }
    quandoAbrir<frmrelatório>([](frmrelatório &j) {
        QTimer::singleShot(500, [&j] {
            j.screen()->grabWindow(0).save(QDir(qEnvironmentVariable("KVD_CAPTURAS")).filePath(u("frmrelatorio.png")));
            j.mnusair->trigger();
        });
    });
    Lancamento capa;
    capa.guardaEmpresa = false;
    capa.legenda = u("Korvandile - Capa de Boleto");
    capa.modelo = u("capaboleto.rpt");
    LancaRelatorio(capa);
}
