// Texts broken at blanks into lines of a width, as the printouts and the printed windows break them.
#include "platform/ui/CabeTexto.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// The rule as it reads: each word goes on the line when the line with it, measured whole, is no
// wider than the width; a line never begins with the blanks that broke it.
QStringList linhaPorLinha(const QString &texto, double largura, const std::function<double(const QString &)> &mede)
{
    QStringList linhas;
    QString atual;
    for (const QString &palavra : texto.split(u' ')) {
        const QString tentativa = atual.isEmpty() ? palavra : atual + u' ' + palavra;
        if (!atual.isEmpty() && mede(tentativa) > largura) {
            linhas << atual;
            atual = palavra;
        } else {
            atual = tentativa;
        }
    }
    linhas << atual;
    return linhas;
}

}   // namespace

// Names, addresses and sentences as the printouts hold them, in the faces the templates name
// (kerned ones: "A", "T", "V" and "Y" next to a blank), at every width from a word to the whole
// text: the same lines as when each line is measured whole.
TEST(QuebraEmLinhas, OrdinaryTextsBreakAsEachLineMeasuredWhole)
{
    const QString textos[] = {
        u("MARIA APARECIDA DOS SANTOS DE OLIVEIRA CAVALCANTI"),
        u("AV. TANCREDO NEVES, 1234 - AP. 701 - TORRE A - VILA YARA"),
        u("Certificamos que ANTÔNIO VALTER TAVARES AYRES concluiu o Ensino Médio no ano de 2023."),
        u("WAGNER WILLIAM MOMM WERNECK DE MELLO MAXWELL WOLFF"),
        u("  dois  brancos   entre   palavras  e nas pontas  "),
        u("A. T. V. Y. AVAYA TAYTA Ave, Tia, Vovó; \"Yara\" (LTDA) - 7/7 'ai'"),
    };
    const struct {
        const char *nome;
        double pontos;
        bool negrito, italico;
    } faces[] = {{"Arial", 10, false, false},
                 {"Arial", 8, true, false},
                 {"Times New Roman", 11, false, true},
                 {"Courier New", 9, false, false},
                 {"Arial", 6, false, false}};
    // On the screen and on a printer's page, where no width is rounded to a pixel.
    QImage pagina(8, 8, QImage::Format_RGB32);
    pagina.setDotsPerMeterX(qRound(1200 / 0.0254));
    pagina.setDotsPerMeterY(qRound(1200 / 0.0254));
    int quebras = 0;
    for (const QPaintDevice *dispositivo :
         {static_cast<const QPaintDevice *>(nullptr), static_cast<const QPaintDevice *>(&pagina)})
        for (const auto &face : faces) {
            QFont f(u(face.nome));
            f.setPointSizeF(face.pontos);
            f.setBold(face.negrito);
            f.setItalic(face.italico);
            const QFontMetricsF fm = dispositivo ? QFontMetricsF(f, dispositivo) : QFontMetricsF(f);
            const auto mede = [&fm](const QString &s) { return fm.horizontalAdvance(s); };
            for (const QString &texto : textos) {
                const double inteira = mede(texto);
                const double passo = inteira / 150;
                for (double largura = passo; largura <= inteira + passo; largura += passo) {
                    SCOPED_TRACE(testing::Message() << (dispositivo ? "1200 dpi " : "tela ") << face.nome << " "
                                                    << face.pontos << " " << texto.toStdString() << " em " << largura);
                    const QStringList esperadas = linhaPorLinha(texto, largura, mede);
                    ASSERT_EQ(ui::quebraEmLinhas(texto, largura, mede).join(u'|').toStdString(),
                              esperadas.join(u'|').toStdString());
                    quebras += int(esperadas.size()) - 1;
                }
            }
        }
    EXPECT_GT(quebras, 1000);   // the widths did break the texts
}

// A long text, 30,000 short words: each character is measured a few times, not once for every word
// of its line; and the lines are the widest that fit.
TEST(QuebraEmLinhas, ALongTextCostsInProportionToItsLength)
{
    QString texto;
    for (int i = 0; i < 30000; ++i)
        texto += (i ? QStringLiteral(" ") : QString()) + QString(1 + i % 3, QChar(u'a' + i % 26));
    qint64 medidos = 0;
    // Each character one unit wide, a blank half a unit.
    const auto mede = [&medidos](const QString &s) {
        medidos += s.size();
        return s.size() - 0.5 * s.count(u' ');
    };
    for (const double largura : {10.0, 1000.0, 20000.0}) {
        SCOPED_TRACE(largura);
        medidos = 0;
        const QStringList linhas = ui::quebraEmLinhas(texto, largura, mede);
        EXPECT_LE(medidos, 4 * texto.size());
        EXPECT_EQ(linhas.join(u' ').toStdString(), texto.toStdString());
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            EXPECT_LE(mede(linhas[i]), largura);
            if (i + 1 < linhas.size()) {   // the next word did not fit
                EXPECT_GT(mede(linhas[i] + u' ' + linhas[i + 1].section(u' ', 0, 0)), largura);
            }
        }
    }
}
