#include "enrolment/Codigo39.h"

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "courses/AbreCursos.h"
#include "platform/dao/Cursor.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/ErroImpressora.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Printer.h"
#include "platform/Texto.h"

#include <QColor>
#include <array>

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

void mostraErro(Folha folha, int numero)
{
    if (folha == Folha::Turma)
        MsgBox(numero == 482 ? n("Erro número ") + numeroDoErro(numero) + n(" - Verifique se há impressora instalada.")
                             : n("Erro número ") + numeroDoErro(numero) + n(" - Informme este erro ao suporte. "));
    else
        MsgBox(numero == 482 ? n("Número ") + numeroDoErro(numero) + n(" - Verifique se há impressora instalada.")
                             : n("Número ") + numeroDoErro(numero) + n(" - Informe ao suporte técnico."));
}

bool pessoalVazio()
{
    if (dao::Database::instance().count(n("pessoal")) - g.ajustecontagem < 1) {
        MsgBox(n("Não há registros no banco de dados."));
        return true;
    }
    return false;
}

QStringList matriculasOnde(bool (*aceita)(const QString &turma, const QString &alvo), const QString &alvo)
{
    QStringList l;
    dao::Cursor c(dao::Database::instance(),
                  n("SELECT \"matrícula\", \"turma\" FROM \"pessoal\" ORDER BY \"matrícula\", rowid"));
    while (c.next())
        if (aceita(c.row()[1].toString(), alvo)) l << c.row()[0].toString();
    return l;
}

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
    const int dx = passo();
    static const QColor preto(0, 0, 0), cinza(192, 192, 192);
    for (QChar m : modulos) {
        p.Line(gr.barrax, gr.barray, gr.barrax, gr.barray + gr.alturabarra, m == u'1' ? preto : cinza);
        gr.barrax += dx;
    }
    if (linha == 10 && coluna == 3) gr.barray = 6;
}

int colunaTexto(Folha folha, int coluna)
{
    if (coluna == 1) return 25;
    if (coluna == 2) return folha == Folha::Turma ? 70 : 80;
    return folha == Folha::Turma ? 120 : 135;
}

bool ImprimeFolha(ui::Printer &p, const QStringList &matriculas, Folha folha)
{
    g.larguraetiqueta = 1;
    g.colunaetiqueta = 1;
    g.linhaetiqueta = 1;
    grade().novaLinha = true;
    fonteDoNumero(p);
    try {
        for (const QString &m : matriculas) {
            if (!imprimeEtiqueta(p, m, folha)) {
                // The labels drawn so far still print.
                p.EndDoc();
                MsgBox(n("Codigo inválido"));
                return false;
            }
            avanca(p);
        }
        p.EndDoc();
        return true;
    } catch (const ui::ErroImpressora &e) {
        p.KillDoc();
        mostraErro(folha, e.number());
    } catch (const dao::DaoError &e) {
        p.KillDoc();
        mostraErro(folha, e.number());
    }
    return false;
}

QStringList matriculasDeTodos()
{
    return matriculasOnde([](const QString &, const QString &) { return true; }, {});
}

QStringList matriculasDaTurma(const QString &turma)
{
    return matriculasOnde(
        [](const QString &t, const QString &alvo) { return !t.trimmed().isEmpty() && t.trimmed() == alvo; },
        turma.trimmed());
}

void ImprimeTodasEtiquetas()
{
    grade().novaLinha = true;
    if (pessoalVazio()) return;
    ui::CursorEspera espera;
    ImprimeFolha(ui::Printer::padrao(), matriculasDeTodos(), Folha::Todas);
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
    ImprimeFolha(ui::Printer::padrao(), matriculasDaTurma(turma), Folha::Turma);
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
    try {
        if (!imprimeEtiqueta(p, matricula, Folha::Todas)) {
            MsgBox(n("Codigo inválido"));
            return;
        }
        p.EndDoc();
    } catch (const ui::ErroImpressora &e) {
        p.KillDoc();
        MsgBox(e.description() + n(" (") + QString::number(e.number()) + n(")"), vbCritical);
    }
}

} // namespace etiquetas
