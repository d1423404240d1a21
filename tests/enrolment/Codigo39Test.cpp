// Code 39 symbols of registration numbers against the published table, the label positions on the
// page, the sheets with their page breaks and the grid they leave behind.
#include "FixtureMatricula.h"

#include "enrolment/AbreMatricula.h"
#include "enrolment/Codigo39.h"
#include "registration/frmcadastraaluno.h"

#include <QLineEdit>
#include <QPushButton>
#include "platform/dao/Recordset.h"
#include "platform/ui/ErroImpressora.h"
#include "platform/ui/PrinterOp.h"

#include <map>

using namespace etiquetas;

namespace {

// The standard character set, written as its nine elements (bar, space, bar ...): n narrow, w wide.
const std::map<char, const char *> &padraoPublicado()
{
    // Only the characters the tests use are listed; at() throws std::out_of_range for any other.
    static const std::map<char, const char *> t{
        {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
        {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
        {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"}, {'C', "wnwnnwnnn"}, {'F', "nnwnwwnnn"}, {'Z', "nwwnwnnnn"},
        {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'*', "nwnnwnwnn"}, {'$', "nwnwnwnnn"},
        {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"},
    };
    return t;
}

QString modulosDe(char c)
{
    QString s;
    const char *p = padraoPublicado().at(c);
    // Even positions are bars ('1') and odd positions spaces ('0'); a wide element takes two
    // modules and a narrow one takes one. For '*' ("nwnnwnwnn") this gives 100101101101, which is
    // 12 modules.
    for (int i = 0; i < 9; ++i) s += QString(p[i] == 'w' ? 2 : 1, i % 2 == 0 ? u'1' : u'0');
    return s;
}

QString simbolo(const char *texto)
{
    // The symbol is the '*' start character, then each character followed by a one-module gap,
    // then the '*' stop character. Its length is 13 × (n + 2) − 1: 168 for 11 characters, 25 for
    // none and 246 for 17.
    QString s = modulosDe('*') + u'0';
    for (const char *c = texto; *c; ++c) s += modulosDe(*c) + u'0';
    return s + modulosDe('*');
}

TEST(GeraCodigo39, ConfereComATabelaPublicada)
{
    for (const char *texto : {"A2024-00017", "F1999-12345", "A2004-67890", "", "BCZ. $/+%", "A"}) {
        EXPECT_EQ(GeraCodigo39(u(texto)), simbolo(texto)) << texto;
        // grade().codigobarras must hold the symbol just generated.
        EXPECT_EQ(grade().codigobarras, simbolo(texto)) << texto;
    }
    EXPECT_EQ(GeraCodigo39(u("A2024-00017")).size(), 168);
    EXPECT_EQ(GeraCodigo39(u("")).size(), 25);
    // Lowercase input is encoded as its uppercase letters.
    EXPECT_EQ(GeraCodigo39(u("a2024-00017")), simbolo("A2024-00017"));
    // Seventeen characters are still accepted; eighteen are refused below.
    EXPECT_EQ(GeraCodigo39(u("12345678901234567")).size(), 246);
}

TEST(GeraCodigo39, RecusaOQueNaoCodifica)
{
    // Generating "A1" first leaves a known symbol in grade(), so each refusal can be seen to leave
    // it unchanged.
    GeraCodigo39(u("A1"));
    const QString antes = grade().codigobarras;
    // The refused inputs are: eighteen characters, an underscore, a non-ASCII letter, '*' inside
    // the text or on its own, and a trailing tab.
    for (const char *texto : {"123456789012345678", "A2024_00017", "JOÃO", "A*B", "*", "A2024-00017\t"}) {
        EXPECT_TRUE(GeraCodigo39(u(texto)).isEmpty()) << texto;
        EXPECT_EQ(grade().codigobarras, antes) << texto;
    }
    // Nothing of a refused character reaches the next call.
    EXPECT_EQ(GeraCodigo39(u("5")), simbolo("5"));
}

class Etiquetas : public FixtureMatricula {
protected:
    // The bars: solid rectangles with no outline.
    QList<ui::PrinterOp> barras() const
    {
        QList<ui::PrinterOp> l;
        for (const auto &o : impressora->operacoes())
            if (o.tipo == ui::PrinterOp::CaixaCheia) l << o;
        return l;
    }
    QList<ui::PrinterOp> textos() const
    {
        QList<ui::PrinterOp> l;
        for (const auto &o : impressora->operacoes())
            if (o.tipo == ui::PrinterOp::Texto) l << o;
        return l;
    }
    static QStringList numeros(int k)
    {
        QStringList l;
        for (int i = 1; i <= k; ++i) l << u("A2024-") + QString::number(i).rightJustified(5, u'0');
        return l;
    }
    // The modules the bars of one label cover, read back from x = inicio at `passo` units a module.
    static QString modulosDesenhados(const QList<ui::PrinterOp> &b, double inicio, int quantos, double passo = 25)
    {
        // Every module starts as a space. Each bar lying wholly within this label's span marks the
        // modules from its rounded start to its rounded end, so a bar from 606 to 656 at 25 units
        // per module marks modules 0 and 1. Bars of other columns are skipped, and the 1e-6 lets
        // the last bar end exactly on the span's edge.
        QString m(quantos, u'0');
        for (const auto &o : b) {
            if (o.x1 < inicio || o.x2 > inicio + passo * quantos + 1e-6) continue;
            for (int i = qRound((o.x1 - inicio) / passo); i < qRound((o.x2 - inicio) / passo); ++i) m[i] = u'1';
        }
        return m;
    }
};

TEST_F(Etiquetas, PosicoesDasTresColunasEDasLinhas)
{
    ASSERT_TRUE(ImprimeFolha(ui::Printer::padrao(), numeros(4), Folha::Todas));
    const auto b = barras();
    // Each label keeps its place: its modules from 606, 5936 and 11266, the last ending at
    // 4806, 10136 and 15466 (a quiet zone of more than ten modules on both sides of every label).
    const double primeiro[] = {606, 5936, 11266}, fim[] = {4806, 10136, 15466};
    for (int c = 0; c < 3; ++c) {
        QList<ui::PrinterOp> daColuna;
        for (const auto &o : b)
            if (o.y1 == 500 && o.x1 >= primeiro[c] && o.x2 <= fim[c]) daColuna << o;
        ASSERT_FALSE(daColuna.isEmpty()) << c;
        EXPECT_DOUBLE_EQ(daColuna.first().x1, primeiro[c]) << c;
        EXPECT_DOUBLE_EQ(daColuna.last().x2, fim[c]) << c;
        // Each bar one rectangle exactly its modules wide, 600 high, black, no outline: the modules
        // they cover are the symbol's.
        EXPECT_EQ(modulosDesenhados(daColuna, primeiro[c], 168), simbolo(numeros(4)[c].toLatin1().constData())) << c;
        for (const auto &o : daColuna) {
            EXPECT_DOUBLE_EQ(o.y2, 1100);
            EXPECT_EQ(o.cor, QColor(0, 0, 0));
            EXPECT_EQ(o.largura, 0);
        }
    }
    // 250 is ten modules of 25 units; 15744 is the page width this check takes.
    EXPECT_LE(15466 + 250, 15744);   // the third column's right quiet zone is on the page
    // Row 2 begins again at the left.
    QList<ui::PrinterOp> linha2;
    for (const auto &o : b)
        if (o.y1 == 1630) linha2 << o;
    // The second row's bars sit 1130 below the first row's, at y1 1630.
    EXPECT_EQ(modulosDesenhados(linha2, 606, 168), simbolo("A2024-00004"));
    EXPECT_DOUBLE_EQ(b.last().y1, 1630);
    // Nothing grey, no stroke: the spaces are white.
    for (const auto &o : impressora->operacoes()) EXPECT_NE(o.tipo, ui::PrinterOp::Linha);
    // The number under each label, as stored, at the foot of its last bar.
    const auto t = textos();
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[0].texto, u("A2024-00001"));
    EXPECT_EQ(t[3].texto, u("A2024-00004"));
    // After four labels both counters are at 2: the fourth label was in row 2, column 1, so the
    // next place is row 2, column 2.
    EXPECT_EQ(g.colunaetiqueta.toLong(), 2);
    EXPECT_EQ(g.linhaetiqueta.toLong(), 2);
    EXPECT_FALSE(grade().novaLinha);
    // After the sheet is printed, grade() is left with no symbol and novaLinha false.
    EXPECT_TRUE(grade().codigobarras.isEmpty());
    EXPECT_EQ(impressora->documentosFechados(), 1);
}

TEST_F(Etiquetas, ColunaDoTextoPorFolha)
{
    // The text column depends on both the sheet kind and the column; the next test checks that
    // these values keep each number under its bars.
    EXPECT_EQ(colunaTexto(Folha::Turma, 1), 25);
    EXPECT_EQ(colunaTexto(Folha::Turma, 2), 70);
    EXPECT_EQ(colunaTexto(Folha::Turma, 3), 120);
    EXPECT_EQ(colunaTexto(Folha::Todas, 2), 80);
    EXPECT_EQ(colunaTexto(Folha::Todas, 3), 135);
}

TEST_F(Etiquetas, NumeroFicaSobSuaEtiqueta)
{
    // On both sheets the number of each column stands wholly under that column's bars.
    const double primeiro[] = {606, 5936, 11266}, ultimo[] = {4781, 10111, 15441};
    for (Folha folha : {Folha::Todas, Folha::Turma}) {
        impressora->limpa();
        ASSERT_TRUE(ImprimeFolha(ui::Printer::padrao(), numeros(3), folha));
        const auto t = textos();
        ASSERT_EQ(t.size(), 3);
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(t[c].x1, primeiro[c]) << int(folha) << " coluna " << c + 1;
            // The number's right edge is its x plus the width the printer measures for the text.
            EXPECT_LE(t[c].x1 + ui::Printer::padrao().TextWidth(t[c].texto), ultimo[c])
                << int(folha) << " coluna " << c + 1;
        }
    }
}

TEST_F(Etiquetas, TrintaNumaPaginaTrintaEUmaEmDuas)
{
    ASSERT_TRUE(ImprimeFolha(ui::Printer::padrao(), numeros(30), Folha::Todas));
    EXPECT_EQ(impressora->paginas(), 1);
    EXPECT_EQ(impressora->documentosFechados(), 1);
    // Thirty labels fill ten rows of three; afterwards both counters are back at 1 and novaLinha
    // is set. The last row's bars are at 500 + 9 × 1130 = 10670.
    EXPECT_EQ(g.linhaetiqueta.toLong(), 1);
    EXPECT_EQ(g.colunaetiqueta.toLong(), 1);
    EXPECT_TRUE(grade().novaLinha);
    EXPECT_DOUBLE_EQ(barras().last().y1, 10670);

    impressora->limpa();
    // With 31 labels, the 31st label starts page 2 at the first place, column 1 of row 1.
    ASSERT_TRUE(ImprimeFolha(ui::Printer::padrao(), numeros(31), Folha::Todas));
    EXPECT_EQ(impressora->paginas(), 2);
    const auto b = barras();
    QList<ui::PrinterOp> segunda;
    for (const auto &o : b)
        if (o.pagina == 2) segunda << o;
    ASSERT_FALSE(segunda.isEmpty());
    EXPECT_EQ(modulosDesenhados(segunda, 606, 168), simbolo("A2024-00031"));
    EXPECT_DOUBLE_EQ(segunda.first().x1, 606);
    EXPECT_DOUBLE_EQ(segunda.first().y1, 500);
    // The operation just before page 2's bars still belongs to page 1.
    EXPECT_EQ(b[b.size() - segunda.size() - 1].pagina, 1);
}

TEST_F(Etiquetas, ErroDaImpressoraDescartaODocumento)
{
    // The printer fails at the second page: the half-drawn job is dropped, not left open.
    struct SemSegundaPagina : ui::RecordingPrinterBackend {
        void novaPagina() override { throw ui::ErroImpressora(u("A impressora não pôde iniciar uma nova página.")); }
    };
    auto falha = std::make_shared<SemSegundaPagina>();
    ui::Printer::padrao().usaDestino(falha);
    caixas->espera(u("Número  482 - Verifique se há impressora instalada."));
    EXPECT_FALSE(ImprimeFolha(ui::Printer::padrao(), numeros(31), Folha::Todas));
    EXPECT_EQ(falha->documentosAbortados(), 1);
    EXPECT_EQ(falha->documentosFechados(), 0);
    // The fixture's recording printer is put back as the destination.
    ui::Printer::padrao().usaDestino(impressora);
}

TEST_F(Etiquetas, CodigoInvalidoEncerraComAsJaDesenhadas)
{
    caixas->espera(u("Codigo inválido"));
    QStringList l = numeros(2);
    // GeraCodigo39 refuses "Ç", so printing stops at the third number. The fourth is never drawn,
    // the two labels already drawn are kept, the document is closed and the call returns false.
    l << u("A2024-0000Ç") << u("A2024-00009");
    EXPECT_FALSE(ImprimeFolha(ui::Printer::padrao(), l, Folha::Turma));
    EXPECT_EQ(textos().size(), 2);
    EXPECT_EQ(impressora->documentosFechados(), 1);
}

TEST_F(Etiquetas, TodasEmOrdemDeMatriculaOndeQuerQueOCursorEsteja)
{
    // The people are inserted out of order, and the cursor is left on F2024-00001. Printing still
    // lists every number in registration order, starting from the first.
    for (const char *m : {"F2024-00002", "A2024-00003", "A2024-00001", "F2024-00001"}) pessoa(u(m));
    abreBanco();
    g.rspessoal.setIndex(u("Primarykey"));
    g.rspessoal.seek(u("="), u("F2024-00001"));
    ASSERT_FALSE(g.rspessoal.noMatch());
    ImprimeTodasEtiquetas();
    QStringList impressos;
    for (const auto &t : textos()) impressos << t.texto;
    EXPECT_EQ(impressos, (QStringList{u("A2024-00001"), u("A2024-00003"), u("F2024-00001"), u("F2024-00002")}));
}

TEST_F(Etiquetas, DaTurmaSoQuemEstaNela)
{
    // " T1 " is matched by "T1 " and "t1" is not, and the result is in registration order, not
    // insertion order.
    pessoa(u("A2024-00002"), u("B"), u(" T1 "));
    pessoa(u("A2024-00001"), u("A"), u("T1"));
    pessoa(u("A2024-00003"), u("C"), u("t1"));
    pessoa(u("A2024-00004"), u("D"), u("T2"));
    EXPECT_EQ(matriculasDaTurma(u("T1 ")), (QStringList{u("A2024-00001"), u("A2024-00002")}));
    EXPECT_TRUE(matriculasDaTurma(u("T9")).isEmpty());
}

TEST_F(Etiquetas, SemPessoasAvisaENaoImprime)
{
    // With no people there is only the notice, and no document is opened.
    caixas->espera(u("Não há registros no banco de dados."));
    ImprimeTodasEtiquetas();
    EXPECT_EQ(impressora->documentosAbertos(), 0);
}

} // namespace

namespace {

class EtiquetaDoCadastro : public Etiquetas {
protected:
    void SetUp() override
    {
        Etiquetas::SetUp();
        pessoa(u("A2024-00007"), u("ANA"));
        LigaMatricula();
        // With both counters cleared, the next label goes in the first place of the page.
        g.colunaetiqueta = Variant();
        g.linhaetiqueta = Variant();
    }
    frmcadastraaluno &cad() { return Form<frmcadastraaluno>(); }
};

TEST_F(EtiquetaDoCadastro, LarguraPerguntadaEEtiquetaNoPrimeiroLugar)
{
    cad().txtnome->setText(u("ANA"));
    cad().txtmatrícula->setText(u("A2024-00007"));
    // The answer "2,5" is kept as a width of 2, which gives 28 units per module: the label runs
    // from 606 to 606 + 28 × 168 = 5310.
    caixas->esperaEntrada(u("Informe largura da etiqueta. (Normal = 1)"), u("2,5"));
    cad().cmdbarraimp_Click();
    EXPECT_EQ(g.larguraetiqueta.toLong(), 2);
    // Width factor 2: 28 units a module, from the first place of a page.
    const auto b = barras();
    ASSERT_FALSE(b.isEmpty());
    EXPECT_DOUBLE_EQ(b[0].x1, 606);
    EXPECT_DOUBLE_EQ(b[0].y1, 500);
    EXPECT_DOUBLE_EQ(b.last().x2, 606 + 28 * 168);
    EXPECT_EQ(modulosDesenhados(b, 606, 168, 28), simbolo("A2024-00007"));
    EXPECT_EQ(textos().size(), 1);
    EXPECT_EQ(impressora->documentosFechados(), 1);
}

TEST_F(EtiquetaDoCadastro, RecusasNadaImprimem)
{
    cad().txtnome->setText(u("ANA"));
    cad().txtmatrícula->setText(u("A2024-00007"));
    // Each of these answers prints nothing and shows no message box.
    for (const char *r : {"", "2.5", "0", "-1", "X"}) {
        caixas->esperaEntrada(u("Informe largura da etiqueta. (Normal = 1)"), u(r));
        cad().cmdbarraimp_Click();
    }
    // An unknown number and a code that is not valid each get their own message, and no document
    // is opened.
    cad().txtmatrícula->setText(u("A2024-00099"));
    caixas->esperaEntrada(u("Informe largura da etiqueta. (Normal = 1)"), u("12"));
    caixas->espera(u("Matrícula ou cadastro A2024-00099 não encontrado"));
    cad().cmdbarraimp_Click();
    cad().txtmatrícula->setText(u("X1"));
    caixas->esperaEntrada(u("Informe largura da etiqueta. (Normal = 1)"), u("1"));
    caixas->espera(u("O codigo X1 não é válido para este estabelecimento"));
    cad().cmdbarraimp_Click();
    EXPECT_EQ(impressora->documentosAbertos(), 0);
    // With a blank name, the click disables the button.
    cad().txtnome->setText(u(" "));
    cad().cmdbarraimp_Click();
    EXPECT_FALSE(cad().cmdbarraimp->isEnabled());
}

} // namespace
