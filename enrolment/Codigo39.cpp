#include "enrolment/Codigo39.h"

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "courses/AbreCursos.h"
#include "platform/dao/Cursor.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/ImpressaoDireta.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Printer.h"
#include "platform/Texto.h"

#include <QColor>
#include <array>
#include <memory>

namespace etiquetas {

namespace {

// The characters of Code 39 in table order, and their patterns with a narrow element as one
// module and a wide one as two (a bar "1" or "11", a space "0" or "00").
constexpr char caracteres[] = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";
constexpr std::array<const char *, 44> padroes{
    "110100101011", "101100101011", "110110010101", "101001101011", "110100110101", "101100110101",
    "101001011011", "110100101101", "101100101101", "101001101101", "110101001011", "101101001011",
    "110110100101", "101011001011", "110101100101", "101101100101", "101010011011", "110101001101",
    "101101001101", "101011001101", "110101010011", "101101010011", "110110101001", "101011010011",
    "110101101001", "101101101001", "101010110011", "110101011001", "101101011001", "101011011001",
    "110010101011", "100110101011", "110011010101", "100101101011", "110010110101", "100110110101",
    "100101011011", "110010101101", "100110101101", "100101101101", "100100100101", "100100101001",
    "100101001001", "101001001001",
};
constexpr int indiceAsterisco = 39;

int indiceDe(QChar c)
{
    const QChar m = c.toUpper();
    if (m.unicode() > 0x7f) return -1;
    for (int i = 0; i < 44; ++i)
        if (caracteres[i] == m.toLatin1()) return i;
    return -1;
}

int passo()
{
    switch (g.larguraetiqueta.toLong()) {
    case 2: return 28;
    case 3: return 31;
    case 4: return 34;
    default: return 25;
    }
}

// The grid moves on by one label; a full row goes to the next, a full page to a new one.
void avanca(ui::Printer &p)
{
    g.colunaetiqueta = g.colunaetiqueta.toLong() + 1;
    if (g.colunaetiqueta.toLong() == 4) {
        grade().novaLinha = true;
        if (g.linhaetiqueta.toLong() == 10) {
            g.linhaetiqueta = 0;
            g.colunaetiqueta = 1;
            p.NewPage();
        }
        g.linhaetiqueta = g.linhaetiqueta.toLong() + 1;
        g.colunaetiqueta = 1;
    } else {
        grade().novaLinha = false;
    }
}

// The number's font: a print column of Arial 8 is about a hundredth of the label scale's width,
// so the text columns of both sheets (25, 70 or 80, 120 or 135) fall under the first, second
// and third label of a row.
void fonteDoNumero(ui::Printer &p)
{
    p.setFontName(QStringLiteral("Arial"));
    p.setFontSize(8);
}

// One label: bars and the number under them. False when the number cannot be encoded.
bool imprimeEtiqueta(ui::Printer &p, const QString &matricula, Folha folha)
{
    QString texto = matricula.trimmed();
    if (texto.size() == 19) texto = texto.left(18);
    if (GeraCodigo39(texto).isEmpty()) return false;
    ImprimeEtiquetaBarras(p, grade().codigobarras);
    p.Tab(colunaTexto(folha, int(g.colunaetiqueta.toLong())));
    p.Print(matricula);
    grade().codigobarras.clear();
    return true;
}

QString numeroDoErro(int numero) { return (numero < 0 ? n("-") : n(" ")) + QString::number(qAbs(numero)); }

QString mensagemDoErro(Folha folha, int numero)
{
    if (folha == Folha::Turma)
        return numero == ui::errImpressora ? n("Erro número ") + numeroDoErro(numero) + n(" - Verifique se há impressora instalada.")
                             : n("Erro número ") + numeroDoErro(numero) + n(" - Informme este erro ao suporte. ");
    return numero == ui::errImpressora ? n("Número ") + numeroDoErro(numero) + n(" - Verifique se há impressora instalada.")
                         : n("Número ") + numeroDoErro(numero) + n(" - Informe ao suporte técnico.");
}

bool pessoalVazio()
{
    if (dao::Database::instance().count(n("pessoal")) - g.ajustecontagem < 1) {
        MsgBox(n("Não há registros no banco de dados."));
        return true;
    }
    return false;
}

bool daTurma(const QString &t, const QString &alvo) { return !t.trimmed().isEmpty() && t.trimmed() == alvo; }

} // namespace

Grade &grade()
{
    static Grade gr;
    return gr;
}

QString GeraCodigo39(const QString &texto)
{
    if (texto.size() >= 18) return {};
    QString m;
    m.reserve(13 * texto.size() + 25);
    m += QLatin1String(padroes[indiceAsterisco]);
    m += u'0';
    for (QChar c : texto) {
        const int i = indiceDe(c);
        // "*" is the start and stop character: inside the text a reader would end the symbol there.
        if (i < 0 || i == indiceAsterisco) return {};
        m += QLatin1String(padroes[i]);
        m += u'0';
    }
    m += QLatin1String(padroes[indiceAsterisco]);
    grade().codigobarras = m;
    return m;
}

void ImprimeEtiquetaBarras(ui::Printer &p, const QString &modulos)
{
    Grade &gr = grade();
    gr.alturabarra = 600;
    const long coluna = g.colunaetiqueta.toLong();
    if (coluna == 1)
        gr.barrax = 6;
    else if (coluna == 2 || coluna == 3)
        gr.barrax += 530;
    const long linha = g.linhaetiqueta.toLong();
    if (gr.novaLinha) {
        if (linha == 1)
            gr.barray = 500;
        else if (linha >= 2 && linha <= 10)
            gr.barray += 1130;
    }
    gr.barrax += 600;
    p.setDrawWidth(4);
    if (!modulos.isEmpty()) p.Scale(0, 0, 15744, 12288);
    // Each bar is one solid rectangle as wide as its modules and the spaces are left white: a reader
    // needs whole bars and full contrast at any printer resolution. The position moves on a module
    // at a time as before, so the label keeps its place.
    const int dx = passo();
    static const QColor preto(0, 0, 0);
    for (qsizetype i = 0; i < modulos.size();) {
        qsizetype fim = i;
        const bool barra = modulos[i] == u'1';
        while (fim < modulos.size() && (modulos[fim] == u'1') == barra) ++fim;
        const double inicio = gr.barrax;
        gr.barrax += dx * double(fim - i);
        if (barra) p.Preenche(inicio, gr.barray, gr.barrax, gr.barray + gr.alturabarra, preto);
        i = fim;
    }
    if (linha == 10 && coluna == 3) gr.barray = 6;
}

int colunaTexto(Folha folha, int coluna)
{
    if (coluna == 1) return 25;
    if (coluna == 2) return folha == Folha::Turma ? 70 : 80;
    return folha == Folha::Turma ? 120 : 135;
}

bool ImprimeFolha(ui::Printer &p, const Pessoas &pessoas, Folha folha)
{
    fonteDoNumero(p);
    bool invalido = false, parou = false;
    ui::FalhaImpressao falha;
    falha.erro = [folha](int numero, const QString &) { return mensagemDoErro(folha, numero); };
    falha.titulo = n("Korvandile - Etiquetas");
    const bool impresso = ui::ImprimeDireto(p, falha, [&](ui::Printer &impressora) {
        // Every run of the sheet (the PDF after a missing printer too) starts from the first
        // person at the first place.
        g.larguraetiqueta = 1;
        g.colunaetiqueta = 1;
        g.linhaetiqueta = 1;
        grade().novaLinha = true;
        invalido = parou = false;
        pessoas.inicio();
        for (;;) {
            try {
                if (!pessoas.proxima()) return;
            } catch (const dao::DaoError &e) {
                // The walk itself cannot go on: the labels drawn so far still print.
                MsgBox(mensagemDoErro(folha, e.number()));
                parou = true;
                return;
            }
            std::optional<QString> m;
            try {
                m = pessoas.matricula();
            } catch (const dao::DaoError &e) {
                // A row that cannot be read is that label's failure alone: the sheet goes on.
                MsgBox(mensagemDoErro(folha, e.number()));
                continue;
            }
            if (!m) continue;
            if (!imprimeEtiqueta(impressora, *m, folha)) {
                // The labels drawn so far still print.
                invalido = true;
                return;
            }
            avanca(impressora);
        }
    });
    if (invalido) MsgBox(n("Codigo inválido"));
    return impresso && !invalido && !parou;
}

bool ImprimeFolha(ui::Printer &p, const QStringList &matriculas, Folha folha)
{
    auto i = std::make_shared<qsizetype>(-1);
    return ImprimeFolha(p, Pessoas{[i] { *i = -1; }, [i, matriculas] { return ++*i < matriculas.size(); },
                                   [i, matriculas] { return std::optional<QString>(matriculas[*i]); }},
                        folha);
}

static QStringList todas(const Pessoas &pessoas)
{
    QStringList l;
    pessoas.inicio();
    while (pessoas.proxima())
        if (const auto m = pessoas.matricula()) l << *m;
    return l;
}

static Pessoas pessoasOnde(bool (*aceita)(const QString &turma, const QString &alvo), const QString &alvo)
{
    auto c = std::make_shared<std::unique_ptr<dao::Cursor>>();
    return Pessoas{[c] {
                       *c = std::make_unique<dao::Cursor>(
                           dao::Database::instance(),
                           n("SELECT \"matrícula\", \"turma\" FROM \"pessoal\" ORDER BY \"matrícula\", rowid"));
                   },
                   [c] { return (*c)->next(); },
                   [c, aceita, alvo]() -> std::optional<QString> {
                       if (!aceita((*c)->row().at(1).toString(), alvo)) return std::nullopt;
                       return (*c)->row().at(0).toString();
                   }};
}

QStringList matriculasDeTodos()
{
    return todas(pessoasOnde([](const QString &, const QString &) { return true; }, {}));
}

QStringList matriculasDaTurma(const QString &turma) { return todas(pessoasOnde(daTurma, turma.trimmed())); }

void ImprimeTodasEtiquetas()
{
    grade().novaLinha = true;
    if (pessoalVazio()) return;
    ui::CursorEspera espera;
    ImprimeFolha(ui::Printer::padrao(), pessoasOnde([](const QString &, const QString &) { return true; }, {}), Folha::Todas);
}

void ImprimeEtiquetasDaTurma()
{
    if (pessoalVazio()) return;
    g.modoescolha = 3;
    AbreEscolhaTurma();
    if (g.modoescolha == Variant(0)) return;
    const QString turma = g.resultadoescolha.toString().trimmed();
    g.resultadoescolha = n("SIM");
    if (pessoalVazio()) return;
    ui::CursorEspera espera;
    ImprimeFolha(ui::Printer::padrao(), pessoasOnde(daTurma, turma), Folha::Turma);
}

void ImprimeUmaEtiqueta(const QString &matricula)
{
    // Before any sheet the grid holds nothing: the label goes to the first place of a page.
    if (g.colunaetiqueta.isEmpty() || g.linhaetiqueta.isEmpty()) {
        g.colunaetiqueta = 1;
        g.linhaetiqueta = 1;
        grade().novaLinha = true;
    }
    auto &p = ui::Printer::padrao();
    fonteDoNumero(p);
    bool invalido = false;
    ui::FalhaImpressao falha;
    falha.erro = [](int numero, const QString &descricao) {
        return descricao + n(" (") + QString::number(numero) + n(")");
    };
    falha.icone = vbCritical;
    falha.titulo = n("Korvandile - Etiqueta");
    // The PDF after a missing printer puts the label where the printer would have.
    const Grade antes = grade();
    ui::ImprimeDireto(p, falha, [&](ui::Printer &impressora) {
        grade() = antes;
        invalido = !imprimeEtiqueta(impressora, matricula, Folha::Todas);
    });
    if (invalido) MsgBox(n("Codigo inválido"));
}

} // namespace etiquetas
