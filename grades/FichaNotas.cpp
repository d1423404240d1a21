/*
 * Prints a grade sheet or an individual sheet and writes one year of a student's transcript.
 * ImprimeFichaNotas loads the logo only for the individual sheet and hands desenhaFicha to
 * ui::ImprimeDireto. desenhaFicha lays out, in twips from one of two top positions, the heading,
 * the student lines, a column table and an optional workload note. EnviaHistorico builds the key
 * with chaveHistorico and asks before replacing an existing row. It then deletes and re-adds the
 * row inside one transaction, turning blank texts and unreadable dates into nulls.
 */
#include "grades/FichaNotas.h"

#include "core/Globais.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/ImpressaoDireta.h"
#include "platform/ui/Logo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Printer.h"
#include "platform/Texto.h"
#include "reports/AbreRelatorio.h"

namespace {

// Where the sheet starts: position 2 is the lower half of the page, for paper already printed on top.
constexpr double topoPosicao1 = 720;
// At 1440 twips to the inch, 720 is half an inch and 8400 is about 5.8 inches from the top.
constexpr double topoPosicao2 = 8400;

void escreve(ui::Printer &p, double x, double y, const QString &texto)
{
    p.setCurrentX(x);
    p.setCurrentY(y);
    p.PrintContinua(texto);
}

dao::Variant dataOuNulo(const QString &texto)
{
    // The text is converted through Variant; a result that is not a valid date becomes null.
    const QDateTime d = dao::Variant(texto.trimmed()).toDateTime();
    return d.isValid() ? dao::Variant(d) : dao::Variant();
}

dao::Variant textoOuNulo(const QString &texto)
{
    // Only a blank text becomes null; any other text is kept as given, untrimmed.
    return texto.trimmed().isEmpty() ? dao::Variant() : dao::Variant(texto);
}

// The school's logo by the rule of every place that shows it.
QImage logoDaEscola()
{
    auto &empresa = g.rsempresa;
    // Without a school record the image is null, so no logo is drawn.
    if (empresa.recordCount() < 1) return {};
    empresa.moveFirst();
    return ui::ImagemDoLogo(empresa.value(n("logomarca")).toString());
}

void desenhaFicha(ui::Printer &p, const FichaNotas &f, const QImage &logo)
{
    p.setScaleMode(ui::Printer::vbTwips);
    p.setFontName(n("Arial"));
    // Any position other than 2 uses the upper start.
    double y = f.posicao == 2 ? topoPosicao2 : topoPosicao1;
    const double esquerda = 720;
    // The individual sheet carries the logo at its top left, as the card does, the heading beside it.
    const double topo = y, ladoLogo = 1215;
    const bool comLogo = f.individual && !logo.isNull();
    if (comLogo) p.PaintPicture(logo, esquerda, topo, ladoLogo, ladoLogo);
    // With the logo, the text starts at 720 + 1215 + 180 = 2115 twips.
    const double texto = comLogo ? esquerda + ladoLogo + 180 : esquerda;

    p.setFontSize(12);
    p.setFontBold(true);
    escreve(p, texto, y, f.individual ? n("FICHA INDIVIDUAL") : n("BOLETIM DE NOTAS"));
    escreve(p, esquerda + 6000, y, g.nomefantasia.toString());
    y += 360;
    p.setFontSize(9);
    p.setFontBold(false);
    escreve(p, texto, y, n("Aluno: ") + f.nome + n("   Matrícula: ") + f.matricula);
    y += 240;
    escreve(p, texto, y, n("Curso: ") + f.curso + n("   Ano/Série: ") + f.serie + n("   Turma: ") + f.turma +
                             n("   Turno: ") + f.turno + n("   Ano letivo: ") + f.ano);
    y += 240;
    if (f.individual) {
        escreve(p, texto, y, n("Nascimento: ") + f.nascimento + n("   Pai: ") + f.pai + n("   Mãe: ") + f.mae);
        y += 240;
    }
    y += 120;
    // On the individual sheet the heading ends at topo + 360 + 240 + 240 + 240 + 120 = topo +
    // 1200. That is raised to topo + 1335, so the table starts below the logo.
    if (comLogo) y = qMax(y, topo + ladoLogo + 120);

    // Columns: subject, four grades, average, recovery, result, and on the individual sheet the workload.
    const double colunas[] = {esquerda, esquerda + 3600, esquerda + 4300, esquerda + 5000, esquerda + 5700,
                              esquerda + 6400, esquerda + 7100, esquerda + 7800, esquerda + 9300};
    const QStringList titulos{n("Matéria"), n("Nota1"), n("Nota2"), n("Nota3"), n("Nota4"),
                              n("Média"), n("Rec."), n("Situação"), n("C.Horária")};
    // The grade sheet leaves out the last column, the workload.
    const int nColunas = f.individual ? 9 : 8;
    p.setFontBold(true);
    for (int c = 0; c < nColunas; ++c) escreve(p, colunas[c], y, titulos[c]);
    p.setFontBold(false);
    y += 240;
    // The rule runs 10200 twips, from 720 to 10920.
    p.Line(esquerda, y, esquerda + 10200, y);
    y += 60;
    for (const LinhaFicha &l : f.linhas) {
        const QString celulas[] = {l.materia, l.notas[0], l.notas[1], l.notas[2], l.notas[3],
                                   l.media, l.rec, l.situacao, l.carga};
        for (int c = 0; c < nColunas; ++c) escreve(p, colunas[c], y, celulas[c]);
        y += 240;
    }
    p.Line(esquerda, y, esquerda + 10200, y);
    if (f.individual && f.cargaIncompleta) {
        y += 120;
        escreve(p, esquerda, y, n("Carga horária incompleta no cadastro do curso."));
    }
}

} // namespace

bool ImprimeFichaNotas(const FichaNotas &f)
{
    ui::CursorEspera espera;
    const QImage logo = f.individual ? logoDaEscola() : QImage();
    // The sheets word a printer error as the program's common trap does.
    const QString titulo =
        f.individual ? n("Korvandile - Ficha Individual de Notas") : n("Korvandile - Boletim de Notas");
    // A printer error is reported under the sheet's own title.
    return ui::ImprimeDireto(ui::Printer::padrao(), ArmadilhaErro::comum().falhaImpressao(titulo),
                             [&](ui::Printer &p) { desenhaFicha(p, f, logo); });
}

QString chaveHistorico(const QString &matricula, const QString &ano)
{
    // The year is left-padded with zeros to four characters but never cut: "A2024-00017" and "24"
    // give "A2024-000170024".
    return matricula.trimmed() + ano.trimmed().rightJustified(4, QLatin1Char('0'));
}

bool EnviaHistorico(const TranscricaoAno &t)
{
    const QString chave = chaveHistorico(t.matricula, t.ano);
    auto &db = *g.wspadrao;
    const bool existe = db.scalar(n("SELECT COUNT(*) FROM \"historico\" WHERE \"Matrícula\" = ?"), {chave}).toLong() > 0;
    // No is the default button, and any answer but Yes leaves the existing row untouched.
    if (existe && MsgBox(n("Já existe histórico deste aluno para o ano ") + t.ano + n(". Deseja substituí-lo?"),
                         vbYesNo + vbQuestion + vbDefaultButton2) != vbYes)
        return false;

    // The school's name and place, as the school record holds them.
    dao::Variant firma, cidade, estado;
    auto &empresa = g.rsempresa;
    if (empresa.recordCount() > 0) {
        empresa.moveFirst();
        firma = empresa.value(n("firma"));
        cidade = empresa.value(n("cidade"));
        estado = empresa.value(n("estado"));
    }
    // A missing or blank school name falls back to g.razaosocial.
    if (firma.isNull() || firma.toString().trimmed().isEmpty()) firma = g.razaosocial;

    try {
        // The delete and the insert are committed together at the end.
        dao::Transacao tr(db);
        db.execute(n("DELETE FROM \"historico\" WHERE \"Matrícula\" = ?"), {chave});
        // The condition matches no row, so the recordset is opened only for adding.
        dao::Recordset rs = db.openQuery(n("historico"), n("0 = 1"));
        rs.addNew();
        rs.setValue(n("Matrícula"), chave);
        rs.setValue(n("Matrícula2"), t.matricula);
        rs.setValue(n("Nome"), textoOuNulo(t.nome));
        rs.setValue(n("ano"), t.ano);
        // The series is trimmed before the blank check; the other texts are stored untrimmed.
        rs.setValue(n("série"), textoOuNulo(t.serie.trimmed()));
        rs.setValue(n("curso"), textoOuNulo(t.curso));
        rs.setValue(n("Nome_pai"), textoOuNulo(t.pai));
        rs.setValue(n("Nome_mãe"), textoOuNulo(t.mae));
        rs.setValue(n("nascimento"), dataOuNulo(t.nascimento));
        rs.setValue(n("cidade_nasc"), textoOuNulo(t.cidadeNasc));
        rs.setValue(n("estado_nasc"), textoOuNulo(t.estadoNasc));
        rs.setValue(n("firma"), firma);
        rs.setValue(n("cidade"), cidade);
        rs.setValue(n("estado"), estado);
        rs.setValue(n("data_conclusão"), dataOuNulo(t.conclusao));
        for (const SlotTranscricao &s : t.materias) {
            const QString k = QString::number(s.slot);
            rs.setValue(n("matéria") + k, textoOuNulo(s.materia));
            // Row 10's box holds an average of 100 with both decimals; the transcript keeps five characters.
            rs.setValue(n("médiafin") + k, textoOuNulo(s.media.left(5)));
            rs.setValue(n("carga") + k, textoOuNulo(s.carga));
        }
        rs.update();
        tr.commit();
    } catch (const dao::DaoError &e) {
        // The database error is shown with its number and description, and nothing is reported as
        // written.
        MsgBox(QString::number(e.number()) + n(" - ") + e.description(), vbCritical);
        return false;
    }
    return true;
}
