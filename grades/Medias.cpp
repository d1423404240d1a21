/*
 * Grade arithmetic shared by the grade windows. It formats values with a comma and two decimals,
 * works out a row's average and result from the global rules, rewrites a typed grade and filters
 * the keys of a grade box.
 */
#include "grades/Medias.h"

#include "core/Globais.h"
#include "core/LeNota.h"

#include <cmath>

namespace notas {

QString formataNota(double valor)
{
    // Half up at the third decimal; the small nudge keeps 7,625 from becoming 7,62 through binary.
    const double centesimos = std::floor(std::fabs(valor) * 100.0 + 0.5 + 1e-9);
    QString t = QString::number(centesimos / 100.0, 'f', 2);
    // The sign is added only when the rounded value is not zero, so -0.001 gives "0,00".
    if (valor < 0 && centesimos > 0) t.prepend(QLatin1Char('-'));
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

RegrasNotas regrasAtuais()
{
    RegrasNotas r;
    r.aprovacao = leNota(g.notaaprovacao.toString());
    r.recuperacao = leNota(g.notarecuperacao.toString());
    r.minimaRec = g.notaminimarec;
    r.textoAprovado = g.textoaprovado.toString();
    r.textoRecuperacao = g.textorecuperacao.toString();
    r.textoReprovado = g.textoreprovado.toString();
    r.arredonda = g.arredondamedia;
    r.mediapor = g.mediapor;
    return r;
}

ResultadoLinha calculaLinha(const LinhaNotas &linha, const RegrasNotas &regras)
{
    ResultadoLinha r;
    r.rec = linha.rec.trimmed().isEmpty() ? QString() : linha.rec;

    double soma = 0;
    for (int j = 0; j < 4; ++j) {
        // Blank grades become "0.00" and add zero to the sum.
        r.notas[j] = linha.notas[j].trimmed().isEmpty() ? QStringLiteral("0.00") : linha.notas[j];
        soma += leNota(r.notas[j]);
    }
    // A divisor that cannot divide leaves the row without an average and without a result.
    if (regras.mediapor < 1) return r;

    // Four grades summing to 30.5, with mediapor 4, give 7.625 and so "7,63", then cut to
    // limiteMedia characters.
    r.media = formataNota(soma / regras.mediapor).left(linha.limiteMedia);
    // Rounding goes to halves: "7,63" becomes "8,00", "7,20" becomes "7,50", and ",00" or ",50"
    // stay as they are.
    if (regras.arredonda == QLatin1String("S")) {
        const int virgula = r.media.indexOf(QLatin1Char(','));
        const QString inteiro = r.media.left(virgula);
        const int decimais = r.media.mid(virgula + 1).toInt();
        if (decimais > 50)
            r.media = (QString::number(inteiro.toLongLong() + 1) + QStringLiteral(",00")).left(linha.limiteMedia);
        else if (decimais > 0 && decimais < 50)
            r.media = (inteiro + QStringLiteral(",50")).left(linha.limiteMedia);
    }

    const double m = leNota(r.media);
    // The band is below the approval grade and at or above the recovery grade. Inside it, a
    // recovery grade at or above the minimum approves, a lower one fails, and none leaves the
    // recovery text.
    const bool naFaixa = m < regras.aprovacao && m >= regras.recuperacao;
    if (m >= regras.aprovacao) {
        r.situacao = regras.textoAprovado;
    } else if (naFaixa) {
        if (leNota(r.rec) >= regras.minimaRec)
            r.situacao = regras.textoAprovado;
        else if (!r.rec.trimmed().isEmpty())
            r.situacao = regras.textoReprovado;
        else
            r.situacao = regras.textoRecuperacao;
    } else {
        r.situacao = regras.textoReprovado;
    }
    // The recovery cell is shown only for rows inside the band.
    r.recVisivel = naFaixa;
    return r;
}

QString normalizaNota(const QString &texto)
{
    // Without a comma at index 2, the first three characters are kept, dropping to two when they
    // read above 100: "105" becomes "10", and "100" stays. "75,5" has its comma there and becomes
    // "75,50".
    if (texto.length() < 3 || texto.at(2) != QLatin1Char(',')) {
        const QString t = texto.left(3);
        // Here a comma ends the number: only the point is a decimal point.
        return leNumeroPonto(t) > 100 ? t.left(2) : t;
    }
    return formataNota(leNota(texto));
}

int filtraTeclaNota(int codigo)
{
    // Backspace, Enter, comma and Delete pass; a point is turned into a comma; digits pass; any
    // other key gives 0 and is dropped.
    switch (codigo) {
    case 8: case 13: case 44: case 127:
        return codigo;
    case 46:
        return 44;
    default:
        return codigo >= 48 && codigo <= 57 ? codigo : 0;
    }
}

// Months 1–3 give 1, 4–6 give 2, 7–8 give 3, and later months give 4.
int mediaPorMes(int mes)
{
    if (mes <= 3) return 1;
    if (mes <= 6) return 2;
    if (mes <= 8) return 3;
    return 4;
}

} // namespace notas
