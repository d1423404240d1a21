// The transcript rules without a window: accents, the student list, the years of a student and
// their values, the certificate, the back page, deleting years and the declaration.
#include "FixtureHistorico.h"

#include "platform/archive/ArquivoZip.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Recordset.h"
#include "platform/office/DocumentoTexto.h"
#include "platform/ui/ErroImpressora.h"
#include "platform/ui/RecordingPrinterBackend.h"
#include "platform/ui/Relogio.h"
#include "records/Historico.h"
#include "schema/Esquema.h"
#include "schema/Layouts.h"
#include "tests/support/ListaNaCaixa.h"
#include "tests/support/ModoArquivo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace historico;

namespace {

class Historico : public FixtureHistorico {};

// The items of a list, in its order.
QStringList itens(const ListaDePessoas &l)
{
    QStringList r;
    for (qsizetype i = 0; i < l.size(); ++i) r << l.item(i);
    return r;
}

TEST(RetiraAcentosTeste, CadaLetraDaTabelaEOResto)
{
    struct {
        const char *de, *para;
    } casos[] = {
        {"ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜ", "AAAAAACEEEEIIIIOOOOOUUUU"},
        {"àáâãäåçèéêëìíîïòóôõöùúûü", "aaaaaaceeeeiiiiooooouuuu"},
        {"CONCEIÇÃO, São João - nº 5", "CONCEICAO, Sao Joao - nº 5"},
        {"ÑñÿÝ", "ÑñÿÝ"},   // not in the table: unchanged
        {"", ""},
    };
    for (const auto &c : casos) {
        const QString entrada = u(c.de);
        RetiraAcentos(entrada);
        EXPECT_EQ(g.textosemacento, u(c.para)) << c.de;
        EXPECT_EQ(entrada, u(c.de));
    }
}

TEST(ItemLista, NomeEMatriculaDoItem)
{
    const QString mat = u("A2024-00001");
    EXPECT_EQ(nomeDoItem(ItemDaLista(u("ANA PAULA"), mat)), u("ANA PAULA"));
    EXPECT_EQ(matriculaDoItem(ItemDaLista(u("ANA PAULA"), mat)), mat);
}

TEST(Numeros, InicioNumericoESomaEmPtBr)
{
    struct {
        const char *texto;
        double valor;
    } casos[] = {{"80", 80}, {" ", 0}, {"", 0}, {"12,5", 12.5}, {"12.5h", 12.5}, {" 4 0", 40},
                 {"-3", -3}, {"abc", 0}, {"1.440", 1.44}};
    for (const auto &c : casos)
        EXPECT_DOUBLE_EQ(numeroInicial(u(c.texto)), c.valor) << c.texto;
    EXPECT_EQ(numeroTexto(1440), u("1440"));
    EXPECT_EQ(numeroTexto(120.5), u("120,5"));
    EXPECT_EQ(numeroTexto(0), u("0"));
}

TEST_F(Historico, ListaSoAlunosAnosVizinhosENomeNulo)
{
    ano(u("A2020-00002"), 2021, u("BRUNO"));
    ano(u("A2020-00001"), 2022, u("ANA"));
    ano(u("A2020-00001"), 2020, u("ANA"));
    ano(u("F2020-00001"), 2020, u("FUNCIONÁRIO"));
    ano(u("A2020-00003"), 2020, u("X"), {{u("Nome"), Variant::null()}});
    AbreBanco();
    const ListaDePessoas l = listaAlunos();
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l.item(0), ItemDaLista(u("ANA"), u("A2020-00001")));
    EXPECT_EQ(l.item(1), ItemDaLista(u("ANA"), u("A2020-00001")));
    EXPECT_EQ(l.item(2), ItemDaLista(u("BRUNO"), u("A2020-00002")));
    EXPECT_EQ(l.item(3), QString(51, u' ') + u("A2020-00003"));
    EXPECT_TRUE(haMatricula(u("A2020-00002")));
    EXPECT_FALSE(haMatricula(u("A2020-00009")));
}

// Whether a number has transcripts is what a Seek ">=" on "Primarykey" says (the first key from the
// number on, of keys equal but for case the first row's, begins with it), with the index of number
// and name the window's list reads and without it, and the program-wide recordset is left where it
// stood. Of the equal keys, the first by name is not the first row's.
TEST_F(Historico, HaMatriculaComoOSeekDaChave)
{
    ano(u("a2020-00002"), 2020, u("ZÉ"));
    ano(u("A2020-00002"), 2020, u("ANA"));
    ano(u("A2020-00003"), 2020, u("BIA"));
    ano(u("a2020-00003"), 2020, u("ARI"));
    ano(u("A2020-00004"), 2021, u("CAIO"));
    ano(u("A2020-00005"), 2020, u("DORA"), {{u("matrícula"), Variant::null()}});
    const QStringList numeros = {u("A2020-00001"), u("A2020-00002"), u("A2020-00003"), u("A2020-00004"),
                                 u("a2020-00004"), u("A2020-0000"),  u("A2020-00005"), u("A2020-00009")};
    const auto peloSeek = [](const QString &numero) {
        auto &rs = g.rshistorico;
        rs.setIndex(u("Primarykey"));
        rs.seek(u(">="), numero);
        return !rs.noMatch() && rs.value(u("matrícula")).toString().startsWith(numero);
    };
    for (const bool comIndice : {true, false}) {
        SCOPED_TRACE(comIndice ? "com o índice de número e nome" : "sem ele");
        if (!comIndice) db().execute(u("DROP INDEX \"historico_matricula_nome\""));
        AbreBanco();
        ASSERT_EQ(schema::temIndice(db(), u("historico_matricula_nome")), comIndice);
        for (const QString &numero : numeros) {
            SCOPED_TRACE(numero.toStdString());
            g.rshistorico.setIndex(u("secundarykey"));
            g.rshistorico.seek(u("="), u("A2020-00004"));
            const bool tem = haMatricula(numero);
            EXPECT_EQ(g.rshistorico.index(), u("secundarykey"));
            EXPECT_EQ(g.rshistorico.value(u("Nome")), Variant(u("CAIO")));
            EXPECT_EQ(tem, peloSeek(numero));
        }
    }
    EXPECT_FALSE(haMatricula(u("A2020-00002")));
    EXPECT_TRUE(haMatricula(u("A2020-00003")));
}

// Read a few rows at a time the list is the one read at once: a key that repeats (two rows of one
// year), keys equal but for case, a Null key and employees neither split a piece nor come twice.
TEST_F(Historico, ListaAosPedacosIgualALidaDeUmaVez)
{
    ano(u("A2020-00001"), 2020, u("ANA"));
    ano(u("A2020-00001"), 2020, u("ANA BEATRIZ"));
    ano(u("A2020-00001"), 2021, u("ANA"));
    ano(u("a2020-00001"), 2021, u("ANA MINÚSCULA"));
    ano(u("F2020-00001"), 2020, u("FUNCIONÁRIO"));
    ano(u("A2020-00002"), 2020, u("BRUNO"));
    ano(u("A2020-00002"), 2021, u("BRUNO"));
    ano(u("A2020-00003"), 2020, u("CAIO"), {{u("matrícula"), Variant::null()}});
    ano(u("A2020-00004"), 2020, u("DORA"));
    AbreBanco();
    const QStringList inteira = itens(listaAlunos());
    ASSERT_EQ(inteira.size(), 6);
    for (qsizetype pedaco : {1, 2, 3, 4}) {
        ListaDePessoas l;
        const LeitorPessoas le = leitorAlunos();
        while (le(l, {.linhas = pedaco})) {
        }
        EXPECT_EQ(itens(l), inteira) << pedaco;
    }
}

// A name typed into the transcripts' list right after the window opened is answered before the
// rest of the list is read, and the box takes the item the whole list gives: the first one, in key
// order, that begins with what was typed, letter case aside; of equal keys, the first by name. Rows
// without a name, employees' years and a Null key are as in the whole list.
TEST_F(Historico, NomeDigitadoRespondidoAntesDoRestoComoNaListaInteira)
{
    ano(u("A2020-00001"), 2020, u("ANA"));
    ano(u("A2020-00001"), 2020, u("ANA BEATRIZ"));
    ano(u("A2020-00001"), 2021, u("ana"));
    ano(u("a2020-00001"), 2021, u("ANA MINÚSCULA"));
    ano(u("F2020-00001"), 2020, u("FUNCIONÁRIO"));
    ano(u("A2020-00003"), 2020, u("CAIO"), {{u("matrícula"), Variant::null()}});
    ano(u("A2020-00004"), 2020, u("ÂNGELA"));
    ano(u("A2020-00005"), 2021, u("ANGELA"));
    ano(u("A2020-00006"), 2020, u(""), {{u("Nome"), Variant::null()}});
    ano(u("A2020-00007"), 2020, u(""));
    for (int i = 0; i < 40; ++i)
        ano(QStringLiteral("%1%2-%3").arg(i % 9 ? u'A' : u'F').arg(2019 - i % 3).arg(i, 5, 10, QLatin1Char('0')),
            2015 + i % 4, u("ALUNO %1").arg(39 - i, 2, 10, QLatin1Char('0')));
    ano(u("A2021-00001"), 2022, u("ANA"));
    ano(u("A2021-00002"), 2022, u("ZULMIRA"));
    AbreBanco();
    const QStringList inteira = itens(listaAlunos());
    QStringList digitados = {u("a"),        u("ANA"), u("ana b"), u("ANA M"), u("ÂN"),        u("ang"), u("ALUNO 0"),
                             u("aluno 39"), u("C"),   u("F"),     u("Z"),     u("ZULMIRA X"), u(" ")};
    // Past the name, into its number.
    digitados << (QString(51, u' ') + u("A2020-0000")) << (u("ANA") + QString(48, u' ') + u("A2021"));
    for (qsizetype pedaco : {1, 4}) {
        for (const QString &teclas : digitados) {
            SCOPED_TRACE((QStringLiteral("pedaço %1, \"%2\"").arg(pedaco).arg(teclas)).toStdString());
            const DigitadoNaLista d = digitaNaLista(leitorAlunos(), pedaco, teclas);
            EXPECT_EQ(d.texto.toStdString(), completadoNaListaInteira(inteira, teclas).toStdString());
            EXPECT_FALSE(d.listaLida);
        }
    }
}

// On a disk that makes every read of the file slow (another program copying a large file on it, or
// the file out of the system's cache), the list of the transcripts' students read behind its box
// keeps the event loop turning.
TEST_F(Historico, ListaAosPedacosNumDiscoLentoNaoParaOLaco)
{
    db().execute(u("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 7999) "
                   "INSERT INTO historico (\"matrícula\", \"matrícula2\", \"Nome\") "
                   "SELECT printf('A2020-%05d%d', i / 8, 2015 + i % 8), printf('A2020-%05d', i / 8), "
                   "printf('ALUNO DE NOME COMPRIDO %05d', i / 8) FROM n"));
    confereAosPedacosNumDiscoLento(
        arquivoBanco(),
        [this] {
            reinicia();
            AbreBanco();
        },
        leitorAlunos);
}

TEST_F(Historico, ListaVazia)
{
    AbreBanco();
    EXPECT_TRUE(listaAlunos().isEmpty());
}

TEST_F(Historico, SondaDeHojeMenosDezAMaisDoisEmOrdem)
{
    // Today is 2024: the range is 2014 to 2026, both ends included.
    const QString mat = u("A2014-00001");
    for (int y : {2026, 2014, 2013, 2027, 2020})
        ano(mat, y);
    ano(u("A2014-000012"), 2020);   // another registration sharing the prefix
    AbreBanco();
    const QList<Sondagem> s = sondaAnos(mat);
    ASSERT_EQ(s.size(), 13);
    QList<int> achados;
    for (const Sondagem &x : s)
        if (x.tipo == Sondagem::Achado)
            achados << x.ano;
    EXPECT_EQ(achados, (QList<int>{2014, 2020, 2026}));
    EXPECT_EQ(s.first().ano, 2014);
    EXPECT_EQ(s.last().ano, 2026);
}

TEST_F(Historico, SondaDeFuncionarioParaNoPrimeiroAchado)
{
    ano(u("F2014-00001"), 2016);
    ano(u("F2014-00001"), 2018);
    AbreBanco();
    const QList<Sondagem> s = sondaAnos(u("F2014-00001"));
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s.last().ano, 2016);
    EXPECT_EQ(s.last().tipo, Sondagem::Invalida);
}

TEST_F(Historico, ValoresDoAnoNulosNomeInteiroTotalEConclusao)
{
    const QString mat = u("A2020-00001");
    ano(mat, 2020);
    ano(mat, 2021, u("ANA"),
        {{u("matéria1"), Variant::null()}, {u("matéria2"), u("LÍNGUA PORTUGUESA E LITERATURA")},
         {u("carga2"), u("12,5")}, {u("carga3"), Variant::null()}, {u("carga4"), u("40")},
         {u("nome_pai"), Variant::null()}, {u("série"), Variant::null()}, {u("nascimento"), Variant::null()}});
    ano(mat, 2022, u("ANA"), {{u("carga1"), Variant::null()}, {u("carga2"), Variant::null()},
                              {u("carga3"), Variant::null()}, {u("carga5"), u("30")}});
    AbreBanco();
    QList<Ano> anos;
    for (const Sondagem &s : sondaAnos(mat))
        if (s.tipo == Sondagem::Achado)
            anos << s.dados;
    ASSERT_EQ(anos.size(), 3);

    const Ano &a = anos[0];
    EXPECT_EQ(a.total, u("120"));
    EXPECT_EQ(a.materias[0].materia, u("PORTUGUÊS"));
    EXPECT_TRUE(a.materias[2].mostra);
    EXPECT_EQ(a.materias[2].carga, u(" "));
    EXPECT_FALSE(a.materias[3].preenche);
    EXPECT_EQ(a.nascimento, u("07/04/2010"));
    EXPECT_EQ(a.conclusao, u("10/12/2020"));
    EXPECT_EQ(a.cidade, u("CAMPINAS 2020"));

    const Ano &b = anos[1];   // row 1 without a subject stays hidden and is not counted
    EXPECT_TRUE(b.materias[0].preenche);
    EXPECT_FALSE(b.materias[0].mostra);
    EXPECT_EQ(b.materias[1].materia, u("LÍNGUA PORTUGUESA E LITERATURA"));   // whole
    EXPECT_FALSE(b.materias[2].preenche);
    EXPECT_TRUE(b.materias[3].mostra);
    EXPECT_EQ(b.materias[3].materia, u(""));   // a Null subject shows blank
    EXPECT_EQ(b.total, u("52,5"));
    EXPECT_EQ(b.pai, u(""));
    EXPECT_EQ(b.serie, u(""));
    EXPECT_EQ(b.nascimento, u(""));

    const Ano &c = anos[2];   // none of rows 1 to 3: no completion date
    EXPECT_EQ(c.conclusao, u(""));
    EXPECT_EQ(c.total, u("30"));
}

TEST(Certificado, QuatroPartes)
{
    DadosCertificado d{ItemDaLista(u("MARIA"), u("A2020-00001")), u("JOSÉ"), u("ANA"), u("SÃO PAULO"), u("SP"),
                       u("07/04/2010"), u("2022"), u("8ª"), QString()};
    const QStringList p = partesCertificado(d);
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0], u("Certificamos que MARIA, Filho(a) de JOSÉ e de "));
    EXPECT_EQ(p[1], u("ANA, natural de SÃO PAULO - SP, nascido(a) em 07/04/2010."));
    EXPECT_EQ(p[2], u(" Concluiu no ano letivo de 2022 a 8ª"));
    EXPECT_EQ(p[3], u(" ano ou série do Ensino Fundamental, nos termos da legislação vigente."));
    // Found by registration number the list is empty: the name of the transcript row.
    d.item.clear();
    EXPECT_EQ(partesCertificado(d)[0], u("Certificamos que , Filho(a) de JOSÉ e de "));
    d.nome = u("MARIA DA SILVA ");
    EXPECT_EQ(partesCertificado(d)[0], u("Certificamos que MARIA DA SILVA, Filho(a) de JOSÉ e de "));
    d.item = ItemDaLista(u("MARIA"), u("A2020-00001"));
    EXPECT_EQ(partesCertificado(d)[0], u("Certificamos que MARIA, Filho(a) de JOSÉ e de "));
    // A birth date never typed is no "__/__/____".
    d.nascimento = u("__/__/____");
    EXPECT_EQ(partesCertificado(d)[1], u("ANA, natural de SÃO PAULO - SP, nascido(a) em ."));
}

TEST_F(Historico, GravaCertificadoCortadoInvalidaENaoAchado)
{
    ano(u("A2020-00001"), 2022);
    ano(u("F2020-00001"), 2022);
    AbreBanco();
    const QStringList partes{QString(120, u'Ã'), u("b"), u("c"), u("d")};
    EXPECT_EQ(gravaCertificado(u("A2020-000012022"), partes), Gravacao::Gravado);
    EXPECT_EQ(gravaCertificado(u("F2020-000012022"), partes), Gravacao::Invalida);
    EXPECT_EQ(gravaCertificado(u("A2020-000012021"), partes), Gravacao::NaoAchado);
    AbreBanco();
    g.rshistorico.seek(u("="), u("A2020-000012022"));
    EXPECT_EQ(g.rshistorico.value(u("Certifica1")).toString(), QString(100, u'Ã'));
    EXPECT_EQ(g.rshistorico.value(u("Certifica4")).toString(), u("d"));
    g.rshistorico.seek(u("="), u("F2020-000012022"));
    EXPECT_TRUE(g.rshistorico.value(u("Certifica1")).isNull());
}

TEST_F(Historico, GravacaoQueFalhaDeixaALinhaComoEstava)
{
    ano(u("A2020-00001"), 2022, u("ANA"), {{u("Certifica1"), u("antes")}});
    db().execute(u("CREATE TRIGGER falha BEFORE UPDATE ON \"historico\" BEGIN SELECT RAISE(ABORT, 'disco'); END"));
    AbreBanco();
    EXPECT_THROW(gravaCertificado(u("A2020-000012022"), {u("novo"), u("b"), u("c"), u("d")}), dao::DaoError);
    EXPECT_EQ(db().transactionLevel(), 0);
    db().execute(u("DROP TRIGGER falha"));
    AbreBanco();
    g.rshistorico.seek(u("="), u("A2020-000012022"));
    EXPECT_EQ(g.rshistorico.value(u("Certifica1")).toString(), u("antes"));
    EXPECT_TRUE(g.rshistorico.value(u("Certifica2")).isNull());
}

TEST(DataLinha, MesesSetembroMinusculoDiaSemZero)
{
    EXPECT_EQ(linhaData(u("CAMPINAS"), QDate(2024, 9, 5)), u("CAMPINAS, 5 de setembro de 2024"));
    EXPECT_EQ(linhaData(u("X"), QDate(2024, 3, 15)), u("X, 15 de Março de 2024"));
    const char *nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                           "Julho",   "Agosto",    "setembro", "Outubro", "Novembro", "Dezembro"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(mesExtenso(m), u(nomes[m - 1]));
}

// The print column of a text, measured against the heading's "Méd.Fin." at column 50.
struct Colunas {
    double largura = 1;
    explicit Colunas(const QList<ui::PrinterOp> &ops)
    {
        for (const auto &o : ops)
            if (o.tipo == ui::PrinterOp::Texto && o.texto == u("Méd.Fin.")) {
                largura = o.x1 / 49;
                break;
            }
    }
    int de(const ui::PrinterOp &o) const { return int(o.x1 / largura + 0.5) + 1; }
};

TEST_F(Historico, VersoColunasQuebrasParidadeEData)
{
    QList<AnoVerso> anos;
    for (int j = 0; j < 9; ++j) {
        AnoVerso a{u("%1ª").arg(j + 1), u("ESCOLA"), QString::number(2015 + j), u("120"), u("CIDADE %1").arg(j), {}};
        a.linhas = {{1, u("PORT"), u("8"), u("80")}, {3, u("HIST"), u("9"), u("40")}, {4, u("GEO"), u("7"), u("40")}};
        anos << a;
    }
    imprimeVerso(ui::Printer::padrao(), anos, u("OBSERVAÇÃO"), QDate(2024, 9, 5));
    const auto &ops = impressora->operacoes();
    const Colunas col(ops);
    QStringList continua;
    int novas = 0, ultimaPagina = 0;
    QMap<QString, int> colunaDe;
    for (const auto &o : ops) {
        ultimaPagina = qMax(ultimaPagina, o.pagina);
        if (o.tipo == ui::PrinterOp::NovaPagina)
            ++novas;
        if (o.tipo != ui::PrinterOp::Texto)
            continue;
        if (o.texto == u(" Continua ... "))
            continua << QString::number(o.pagina) + u(":") + QString::number(col.de(o));
        colunaDe.insert(o.texto, col.de(o));
    }
    EXPECT_EQ(continua, (QStringList{u("1:120"), u("2:120")}));
    EXPECT_EQ(ultimaPagina, 3);
    EXPECT_EQ(impressora->documentosFechados(), 1);
    EXPECT_EQ(colunaDe.value(u("PORT")), 10);
    EXPECT_EQ(colunaDe.value(u("HIST")), 10);   // slot 3 after a hidden slot 2: still left
    EXPECT_EQ(colunaDe.value(u("GEO")), 80);
    EXPECT_EQ(colunaDe.value(u("Ano/Série: 1ª")), 10);
    EXPECT_EQ(colunaDe.value(u("Estabelecimento: ESCOLA")), 30);
    EXPECT_EQ(colunaDe.value(u("ANO: 2015")), 100);
    EXPECT_EQ(colunaDe.value(u("TOTAL CARGA HORÁRIA:        120")), 10);
    EXPECT_EQ(colunaDe.value(QString(206, u'-')), 5);
    EXPECT_EQ(colunaDe.value(u("OBSERVAÇÃO")), 10);
    EXPECT_EQ(colunaDe.value(u("CIDADE 8, 5 de setembro de 2024")), 50);
    EXPECT_EQ(colunaDe.value(u("Secretário(a)")), 40);
    EXPECT_EQ(colunaDe.value(u("Diretor(a)")), 100);
    // Each subject on a line of its own.
    double yHist = 0, yGeo = 0;
    for (const auto &o : ops) {
        if (o.texto == u("HIST") && yHist == 0) yHist = o.y1;
        if (o.texto == u("GEO") && yGeo == 0) yGeo = o.y1;
    }
    EXPECT_GT(yGeo, yHist);
    const QStringList t = impressora->textos();
    EXPECT_EQ(t.count(u("Materia")), 6);   // a heading on each of the three pages
}

// The school's whole name, as wide as the school record holds it, is printed before the year.
TEST_F(Historico, VersoEstabelecimentoDeNomeMaisLongoAntesDoAno)
{
    const QString escola =
        (u("CENTRO EDUCACIONAL INTEGRADO NOSSA SENHORA APARECIDA DO PERPÉTUO SOCORRO ") + QString(100, u'W'))
            .left(schema::layoutAtual(u("historico")).campo(u("firma"))->size);
    ASSERT_EQ(escola.size(), 100);
    imprimeVerso(ui::Printer::padrao(), {AnoVerso{u("1ª"), escola, u("2024"), u("80"), u("RECIFE"), {}}}, u(" "),
                 QDate(2024, 9, 5));
    const ui::PrinterOp *estabelecimento = nullptr, *ano = nullptr;
    for (const auto &o : impressora->operacoes()) {
        if (o.tipo != ui::PrinterOp::Texto) continue;
        if (o.texto == u("Estabelecimento: ") + escola) estabelecimento = &o;
        if (o.texto == u("ANO: 2024")) ano = &o;
    }
    ASSERT_NE(estabelecimento, nullptr);
    ASSERT_NE(ano, nullptr);
    EXPECT_EQ(estabelecimento->y1, ano->y1);
    EXPECT_LT(estabelecimento->x2, ano->x1);
}

// A printer that fails at the page break before the fifth year: the half-done job is thrown
// away, so that the next print starts a document of its own.
TEST_F(Historico, VersoQueFalhaNoMeioDescartaOTrabalho)
{
    struct FalhaNaPagina : ui::RecordingPrinterBackend {
        void novaPagina() override { throw ui::ErroImpressora(u("A impressora não pôde iniciar uma nova página.")); }
    };
    auto falha = std::make_shared<FalhaNaPagina>();
    ui::Printer::padrao().usaDestino(falha);
    QList<AnoVerso> anos;
    for (int j = 0; j < 5; ++j)
        anos << AnoVerso{u("1ª"), u("ESCOLA"), QString::number(2015 + j), u("80"), u("CIDADE"), {}};
    EXPECT_THROW(imprimeVerso(ui::Printer::padrao(), anos, u(" "), QDate(2024, 9, 5)), ui::ErroImpressora);
    EXPECT_EQ(falha->documentosAbortados(), 1);
    EXPECT_EQ(falha->documentosFechados(), 0);

    ui::Printer::padrao().usaDestino(impressora);
    imprimeVerso(ui::Printer::padrao(), anos.mid(0, 1), u(" "), QDate(2024, 9, 5));
    EXPECT_EQ(impressora->documentosAbertos(), 1);
    EXPECT_EQ(impressora->documentosFechados(), 1);
}

TEST_F(Historico, ExcluiSimSimSimNaoNaSegundaEPrefixo)
{
    const QString mat = u("A2020-00001");
    for (int y : {2020, 2021, 2022})
        ano(mat, y);
    ano(u("A2020-000012"), 2020);   // shares the prefix
    AbreBanco();
    const QStringList legendas{u("2020"), u("2021"), u("2022"), u("  "), u("  "), u("  "), u("  "), u("  "),
                               u("  "), u("  ")};
    int perguntas = 0;
    EXPECT_EQ(excluiAnos(mat, legendas, [&] { return ++perguntas != 2; }), Exclusao::Parou);
    EXPECT_EQ(perguntas, 2);
    EXPECT_EQ(db().count(u("historico")), 3);   // only the first year gone

    perguntas = 0;
    EXPECT_EQ(excluiAnos(mat, legendas, [&] { return ++perguntas > 0; }), Exclusao::Concluida);
    EXPECT_EQ(perguntas, 2);
    const ListaDePessoas resto = listaAlunos();   // the item shows the key's first 11 characters
    ASSERT_EQ(resto.size(), 1);
    EXPECT_EQ(resto.item(0), ItemDaLista(u("MARIA DA SILVA"), u("A2020-00001")));

    EXPECT_EQ(excluiAnos(u("A2020-000012"), {u("2020"), u("  ")}, [&] { return true; }), Exclusao::Concluida);
    EXPECT_EQ(db().count(u("historico")), 0);
    EXPECT_EQ(excluiAnos(u("A2020-000012"), {u("2020")}, [&] { return true; }), Exclusao::TabelaVazia);
}

TEST_F(Historico, DeclaracaoTextoEArquivoOdt)
{
    DadosDeclaracao d{u("ESCOLA ESTRELA"), u("ESTRELA LTDA"), u("CAMPINAS"), u("MARIA DA SILVA"), u("A2020-00001"),
                      u("TÉCNICO EM ENFERMAGEM"), u("3ª"), u("2023"), u("10/12/2023"), u("SUMARÉ"),
                      QDate(2024, 9, 5)};
    const QStringList t = textoDeclaracao(d);
    EXPECT_EQ(t[0], u("ESCOLA ESTRELA"));
    EXPECT_TRUE(t.contains(u("DECLARAÇÃO")));
    EXPECT_TRUE(t.contains(u("Declaramos, para os devidos fins, que MARIA DA SILVA, matrícula A2020-00001, concluiu "
                             "o curso TÉCNICO EM ENFERMAGEM, 3ª, no ano letivo de 2023, em 10/12/2023.")));
    EXPECT_TRUE(t.contains(u("SUMARÉ, 5 de setembro de 2024")));
    EXPECT_TRUE(t.last().contains(u("Secretário(a)")) && t.last().contains(u("Diretor(a)")));

    QString aberto;
    office::abreDocumento() = [&](const QString &c) { aberto = c; return true; };
    const QString caminho = escreveDeclaracao(d);
    // For the user to open and keep: in their documents folder, made where it was missing.
    EXPECT_EQ(caminho, QDir(documentos()).filePath(u("declaração-A2020-00001-2023.odt")));
    EXPECT_EQ(aberto, caminho);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A person's data: the owner's alone, as the database.
    EXPECT_EQ(modoDoArquivo(caminho), 0600);
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("PK"));
    EXPECT_TRUE(bytes.contains("application/vnd.oasis.opendocument.text"));
    // The text itself is in the document's body.
    QTemporaryDir dentro;
    const QStringList extraidos = archive::extrai(caminho, {u("content.xml")}, dentro.path());
    ASSERT_EQ(extraidos.size(), 1);
    QFile conteudo(extraidos[0]);
    ASSERT_TRUE(conteudo.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(conteudo.readAll());
    for (const QString &trecho : {u("ESCOLA ESTRELA"), u("DECLARAÇÃO"), u("concluiu o curso TÉCNICO EM ENFERMAGEM"),
                                  u("SUMARÉ, 5 de setembro de 2024"), u("Diretor(a)")})
        EXPECT_TRUE(xml.contains(trecho)) << trecho.toStdString();
    EXPECT_EQ(nomeArquivoDeclaracao(u("../A/x"), u("2023")), u("declaração-.._A_x-2023.odt").replace(u(".."), u("__")));
}

// The school is named once where its legal and trade names are one name (as the transcript's front
// page prints them), in the text and in the document; twice where they differ.
TEST_F(Historico, DeclaracaoNomeiaAEscolaUmaVezQuandoOsNomesSaoIguais)
{
    const struct {
        const char *fantasia, *razao;
        QStringList cabecalho;
    } casos[] = {
        {"ESCOLA ESTRELA", "ESCOLA ESTRELA", {u("ESCOLA ESTRELA"), u("CAMPINAS")}},
        {"ESCOLA ESTRELA", " Escola Estrela ", {u("ESCOLA ESTRELA"), u("CAMPINAS")}},
        {"ESCOLA ESTRELA", "ESTRELA LTDA", {u("ESCOLA ESTRELA"), u("ESTRELA LTDA"), u("CAMPINAS")}},
    };
    office::abreDocumento() = [](const QString &) { return true; };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.razao);
        DadosDeclaracao d{u(c.fantasia),    u(c.razao),
                          u("CAMPINAS"),    u("MARIA DA SILVA"),
                          u("A2020-00001"), u("TÉCNICO EM ENFERMAGEM"),
                          u("3ª"),          u("2023"),
                          u("10/12/2023"),  u("SUMARÉ"),
                          QDate(2024, 9, 5)};
        const QStringList t = textoDeclaracao(d);
        EXPECT_EQ(t.mid(0, t.indexOf(u("DECLARAÇÃO"))), c.cabecalho);
        // Each case's declaration a new file, with nothing to ask about the one before.
        QFile::remove(QDir(documentos()).filePath(nomeArquivoDeclaracao(d.matricula, d.ano)));
        QTemporaryDir dentro;
        const QStringList xml = archive::extrai(escreveDeclaracao(d), {u("content.xml")}, dentro.path());
        ASSERT_EQ(xml.size(), 1);
        QFile conteudo(xml[0]);
        ASSERT_TRUE(conteudo.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(conteudo.readAll()).count(u("ESCOLA ESTRELA")), 1);
    }
}

} // namespace
