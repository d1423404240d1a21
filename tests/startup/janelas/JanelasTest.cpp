// Every window of the program as the user sees it: the fonts the layouts name stand in as free
// fonts of the same widths, every caption, every value a masked box can hold, every item of a fixed
// list and every fixed text the program writes into a box or label shows whole in its control,
// password boxes show "*", and the main and entry windows fill an 800 x 600 screen.
#include "platform/ui/BotaoComando.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/CaixaMascara.h"
#include "courses/frmcadastraturma.h"
#include "courses/frmescolhaturma.h"
#include "enrolment/Frm_Pesq_Alunos.h"
#include "enrolment/frmmatricula.h"
#include "grades/frmnotas.h"
#include "grades/frmsituacao.h"
#include "registration/frmcadastraaluno.h"
#include "reports/frmCompactador.h"
#include "reports/frmduasdatas.h"
#include "reports/frmrelatorio.h"
#include "reports/frmumadata.h"
#include "core/Globais.h"
#include "startup/frmajuda.h"
#include "startup/frmempresa.h"
#include "startup/frmentradatormelan.h"
#include "startup/frmlogin.h"
#include "startup/frmoperador.h"
#include "startup/frmrosto.h"
#include "startup/frmsenha.h"
#include "startup/frmsenha2.h"
#include "startup/frmsobre2.h"
#include "startup/frmtrabalho.h"
#include "tests/support/Ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOption>
#include <functional>
#include <vector>

namespace {

// Every window that has controls, made (and loaded) through the form registry. A new window joins
// the checks below by one line here.
struct Janela {
    const char *nome;
    std::function<QWidget &()> abre;
};
template<class F>
Janela janela(const char *nome)
{
    return {nome, []() -> QWidget & { return Form<F>(); }};
}
const std::vector<Janela> &janelas()
{
    static const std::vector<Janela> todas = {
        janela<frmrosto>("frmrosto"),
        janela<frmentradatormelan>("frmentradatormelan"),
        janela<frmlogin>("frmlogin"),
        janela<frmsenha>("frmsenha"),
        janela<frmsenha2>("frmsenha2"),
        janela<frmtrabalho>("frmtrabalho"),
        janela<frmoperador>("frmoperador"),
        janela<frmempresa>("frmempresa"),
        janela<frmsobre2>("frmsobre2"),
        janela<frmajuda>("frmajuda"),
        janela<frmcadastraaluno>("frmcadastraaluno"),
        janela<frmCompactador>("frmCompactador"),
        janela<frmrelatório>("frmrelatório"),
        janela<frmumadata>("frmumadata"),
        janela<frmduasdatas>("frmduasdatas"),
        janela<frmcadastraturma>("frmcadastraturma"),
        janela<frmescolhaturma>("frmescolhaturma"),
        janela<Frm_Pesq_Alunos>("Frm_Pesq_Alunos"),
        janela<frmmatrícula>("frmmatrícula"),
        janela<frmnotas>("frmnotas"),
        janela<frmsituação>("frmsituação"),
    };
    return todas;
}

// Texts the program itself writes into a box, label or button after the window is built (results,
// statuses, captions that change with the mode): each must show whole in its control as well.
struct TextosFixos {
    const char *janela;
    const char *controle;   // objectName; a name ending in "*" stands for every control it begins
    QStringList textos;
};
const std::vector<TextosFixos> &textosFixos()
{
    static const std::vector<TextosFixos> todos = {
        {"frmnotas", "txtsituação*", {u("Aprovado"), u("Recuperação"), u("Reprovado")}},
        {"frmnotas", "cmdconfirma", {u("Lançar &Notas"), u("Con&firma")}},
        {"frmsituação", "txtsituação*", {u("Aprovado"), u("Recuperação"), u("Reprovado")}},
        {"frmsituação", "cmdalterar", {u("Al&terar"), u("Con&firmar")}},
        {"frmcadastraaluno", "lbltítulo",
         {u("Cadastrando aluno"), u("Cadastrando funcionário"), u("Pesquisa geral"), u("Pesquisa Geral")}},
        {"frmcadastraaluno", "lblturmaoufunc", {u("Turma: "), u("Cargo: ")}},
        {"frmcadastraaluno", "lbladmissãomatrícula", {u("Data da Admissão:"), u("Data da Matrícula:")}},
        {"frmcadastraaluno", "lblcomplemento1", {u("Curso:")}},
        {"frmcadastraaluno", "lblcomplemento2", {u("Ano/Série:")}},
        {"frmcadastraaluno", "lbl7", {u("Horário disponível:")}},
        {"frmcadastraaluno", "lbl8", {u("Disciplinas:")}},
        {"frmcadastraaluno", "sscmdmatricular", {u("&Matricular"), u("&Cadastrar"), u("&Confirmar")}},
        {"frmcadastraaluno", "lblmensagem", {u("Nenhum pagamento encontrado")}},
    };
    return todos;
}

// The protected initStyleOption of a control, reached through a member pointer.
template<class W, class O>
void opcoes(const W *w, O *o)
{
    struct Acesso : W {
        using W::initStyleOption;
    };
    (w->*(&Acesso::initStyleOption))(o);
}

QChar maisLarga(const QFontMetrics &fm, const QString &candidatos)
{
    QChar r = candidatos.front();
    for (QChar c : candidatos)
        if (fm.horizontalAdvance(c) > fm.horizontalAdvance(r)) r = c;
    return r;
}

// The longest value a masked box can hold: every digit place the widest digit, every letter place
// the widest capital, literals as they stand. Empty for a box without a mask.
QString valorMaisLargo(const QLineEdit *t)
{
    const QFontMetrics fm(t->font());
    const QChar digito = maisLarga(fm, u("0123456789"));
    const QChar letra = maisLarga(fm, u("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    QString r;
    if (auto *m = qobject_cast<const CaixaMascara *>(t)) {
        for (QChar c : m->mascara()) r += c == u'9' ? digito : c;
        return r;
    }
    const QString mascara = t->inputMask().section(u';', 0, 0);
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara[i];
        if (c == u'\\' && i + 1 < mascara.size()) r += mascara[++i];
        else if (u("90Dd#HhBb").contains(c)) r += digito;
        else if (u("AaNnXx").contains(c)) r += letra;
        else if (!u("<>!").contains(c)) r += c;
    }
    return r;
}

// "window.control: 'text' needs N px, has M" for every text wider (or taller) than the room its
// control gives it.
// The room a box gives its text: inside the frame and text margins, 2 px each side, 1 for the caret.
int larguraTexto(const QLineEdit *t)
{
    QStyleOptionFrame o;
    opcoes(t, &o);
    return t->style()->subElementRect(QStyle::SE_LineEditContents, &o, t).marginsRemoved(t->textMargins()).width() - 4;
}

// The texts of `w` wider (or taller) than the room it gives them, as
// "window.control: 'text' needs N px, has M"; with `texto` set, that text as the program writes it
// into a plain box (a caption or label is measured with its own text).
QStringList cortesDe(const char *nomeJanela, QWidget *w, const QString &textoDaCaixa = {})
{
    QStringList cortes;
    auto confere = [&](const QWidget *w, const QString &texto, int precisa, int tem, const char *medida) {
        if (precisa > tem)
            cortes << u("%1.%2: '%3' needs %4 px %5, has %6")
                          .arg(u(nomeJanela), w->objectName(), texto, QString::number(precisa), u(medida),
                               QString::number(tem));
    };
    {
        const QFontMetrics fm(w->font());
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->text().isEmpty()) return cortes;
            // A line may stand taller than its label by the font's line gap, as it always did;
            // only a wrapped label's line count can push text out at the bottom.
            if (l->wordWrap()) {
                confere(l, l->text(), l->minimumSizeHint().width(), l->width(), "wide");
                confere(l, l->text(), l->heightForWidth(l->width()), l->height(), "high");
            } else {
                confere(l, l->text(), l->sizeHint().width(), l->width(), "wide");
            }
        } else if (auto *b = qobject_cast<ui::BotaoComando *>(w)) {
            if (b->text().isEmpty()) return cortes;
            const QRect area = b->areaLegenda();
            const QRect texto = fm.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, b->text());
            int palavra = 0;
            for (const QString &p : QString(b->text()).remove(u'&').split(u' ', Qt::SkipEmptyParts))
                palavra = std::max(palavra, fm.horizontalAdvance(p));
            confere(b, b->text(), palavra, area.width(), "wide");
            confere(b, b->text(), texto.height(), area.height(), "high");
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (b->text().isEmpty()) return cortes;
            QStyleOptionButton o;
            QStyle::SubElement conteudo;
            if (auto *p = qobject_cast<QPushButton *>(b)) {
                opcoes(p, &o);
                conteudo = QStyle::SE_PushButtonContents;
            } else if (auto *c = qobject_cast<QCheckBox *>(b)) {
                opcoes(c, &o);
                conteudo = QStyle::SE_CheckBoxContents;
            } else if (auto *r = qobject_cast<QRadioButton *>(b)) {
                opcoes(r, &o);
                conteudo = QStyle::SE_RadioButtonContents;
            } else {
                return cortes;
            }
            int precisa = fm.size(Qt::TextShowMnemonic, b->text()).width();
            if (!b->icon().isNull() && conteudo == QStyle::SE_PushButtonContents)
                precisa += b->iconSize().width() + 4;
            confere(b, b->text(), precisa, b->style()->subElementRect(conteudo, &o, b).width(), "wide");
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            if (g->title().isEmpty()) return cortes;
            QStyleOptionGroupBox o;
            opcoes(g, &o);
            const QRect titulo = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
            confere(g, g->title(), titulo.right() + 1, g->width(), "wide");
        } else if (auto *t = qobject_cast<QLineEdit *>(w)) {
            const QString valor = textoDaCaixa.isEmpty() ? valorMaisLargo(t) : textoDaCaixa;
            if (valor.isEmpty()) return cortes;
            confere(t, valor, fm.horizontalAdvance(valor) + 1, larguraTexto(t), "wide");
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // The longest item of a list stands in the closed box once chosen.
            QStyleOptionComboBox o;
            opcoes(c, &o);
            const int tem = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).width() - 4;
            // An editable list shows it in its own text box, with that box's face.
            const QFontMetrics fmc(c->lineEdit() ? c->lineEdit()->font() : c->font());
            for (int i = 0; i < c->count(); ++i)
                confere(c, c->itemText(i), fmc.horizontalAdvance(c->itemText(i)) + 1, tem, "wide");
        } else if (auto *l = qobject_cast<QListWidget *>(w)) {
            const int margem = 2 * (l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1);
            for (int i = 0; i < l->count(); ++i)
                confere(l, l->item(i)->text(), fm.horizontalAdvance(l->item(i)->text()) + margem, l->viewport()->width(),
                        "wide");
        }
    }
    return cortes;
}

QStringList textosCortados(const char *nomeJanela, QWidget &janela)
{
    QStringList cortes;
    for (QWidget *w : janela.findChildren<QWidget *>()) cortes << cortesDe(nomeJanela, w);
    return cortes;
}

// Each fixed text the program writes, put into its control in turn and measured there.
QStringList textosFixosCortados(const char *nomeJanela, QWidget &janela)
{
    QStringList cortes;
    for (const TextosFixos &f : textosFixos()) {
        if (u(f.janela) != u(nomeJanela)) continue;
        QString nome = u(f.controle);
        const bool prefixo = nome.endsWith(u'*');
        if (prefixo) nome.chop(1);
        int achados = 0;
        for (QWidget *w : janela.findChildren<QWidget *>()) {
            if (prefixo ? !w->objectName().startsWith(nome) : w->objectName() != nome) continue;
            ++achados;
            for (const QString &texto : f.textos) {
                if (auto *l = qobject_cast<QLabel *>(w)) {
                    const QString antes = l->text();
                    l->setText(texto);
                    cortes << cortesDe(nomeJanela, l);
                    l->setText(antes);
                } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
                    const QString antes = b->text();
                    b->setText(texto);
                    cortes << cortesDe(nomeJanela, b);
                    b->setText(antes);
                } else {
                    cortes << cortesDe(nomeJanela, w, texto);
                }
            }
        }
        if (achados == 0) cortes << u("%1.%2: no such control").arg(u(nomeJanela), u(f.controle));
    }
    return cortes;
}

class JanelasTest : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        criaBancoVazio();
        SistemaEntrada::fixaTela(QSize(800, 600));
        SistemaEntrada::fixaFormatoData(u("dd/MM/yyyy"));
        ui::Configuracao::defineNomeFantasia(u("COLÉGIO SANTA LUZIA"));
        ui::Configuracao::defineRazaoSocial(u("COLÉGIO SANTA LUZIA LTDA"));
        LigaMenusPrincipais();
        // One person, so that the windows that list people (the grade window) open on their own.
        ASSERT_FALSE(abreBanco());
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}});
        ASSERT_FALSE(abreBanco());
    }
    void TearDown() override
    {
        EXPECT_CAIXAS_OK(*caixas);
        UnloadAll();
        SistemaEntrada::fixaTela(QSize());
        SistemaEntrada::fixaFormatoData(QString());
        AmbienteTeste::TearDown();
    }
};

TEST_F(JanelasTest, LayoutFontsStandInAsFreeFontsOfTheSameWidths)
{
    struct Caso {
        const char *nome;
        double pontos;
        const char *livre;
        int pixels;   // at 96 dots per inch, as the layouts were drawn
    };
    for (const Caso &c : {Caso{"MS Sans Serif", 8.25, "Liberation Sans", 11}, Caso{"Arial", 9.75, "Liberation Sans", 13},
                          Caso{"Arial Narrow", 36, "Liberation Sans Narrow", 48},
                          Caso{"Times New Roman", 48, "Liberation Serif", 64},
                          Caso{"Courier New", 12, "Liberation Mono", 16}}) {
        const QFontInfo f(ui::fonteVB(u(c.nome), c.pontos, true));
        EXPECT_EQ(f.family(), u(c.livre)) << c.nome;
        EXPECT_EQ(f.pixelSize(), c.pixels) << c.nome;
        EXPECT_TRUE(f.bold()) << c.nome;
    }
    // A control whose layout names no font has the windows' default.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), u("Liberation Sans"));
    EXPECT_EQ(QFontInfo(QApplication::font()).pixelSize(), 11);
}

TEST_F(JanelasTest, EveryCaptionMaskedValueListItemAndWrittenTextFitsItsControl)
{
    QStringList cortes;
    for (const Janela &j : janelas()) {
        QWidget &w = j.abre();
        w.ensurePolished();
        cortes << textosCortados(j.nome, w) << textosFixosCortados(j.nome, w);
    }
    EXPECT_TRUE(cortes.isEmpty()) << cortes.join(QLatin1Char('\n')).toStdString();
}

// The payments on the registration window's "Situação" tab: each column's caption stands over that
// column's boxes, so no column looks headless.
TEST_F(JanelasTest, EachPaymentColumnHasItsCaptionOverIt)
{
    auto &f = Form<frmcadastraaluno>();
    f.ensurePolished();
    const struct {
        const char *legenda, *texto;
        QLineEdit *coluna;
    } casos[] = {{"lblvalorpago", "Valor pago", f.txtvalor[0]}, {"lbldatapgt", "Data", f.txtdatapgt[0]},
                 {"lbllocalpgt", "Local", f.txtlocal[0]}};
    for (const auto &c : casos) {
        auto *l = f.frmfinanceira->findChild<QLabel *>(u(c.legenda));
        ASSERT_NE(l, nullptr) << c.legenda;
        EXPECT_EQ(l->text(), u(c.texto));
        const QRect caixa = c.coluna->geometry();
        const int fim = l->x() + l->fontMetrics().horizontalAdvance(l->text());
        EXPECT_GE(l->x(), caixa.left()) << c.legenda;
        EXPECT_LE(fim, caixa.right()) << c.legenda;
        EXPECT_LT(l->y(), caixa.top()) << c.legenda;
    }
}

TEST_F(JanelasTest, PasswordBoxesShowAsterisks)
{
    int caixas = 0;
    for (const Janela &j : janelas()) {
        for (QLineEdit *t : j.abre().findChildren<QLineEdit *>()) {
            if (t->echoMode() != QLineEdit::Password) continue;
            ++caixas;
            t->setText(u("AB1"));
            EXPECT_EQ(t->displayText(), u("***")) << j.nome << "." << t->objectName().toStdString();
        }
    }
    EXPECT_GE(caixas, 4);   // login, first access, access code, operators
}

TEST_F(JanelasTest, MainAndEntryWindowsFillAnEightHundredBySixHundredScreen)
{
    QScreen *tela = QGuiApplication::primaryScreen();
    const QRect area = tela->availableGeometry();

    // Loaded hidden at start, then maximised by the entry window: both take the screen's available
    // area, the platform's own maximising or not.
    auto &entrada = Form<frmentradatormelan>();
    auto &principal = Form<frmtrabalho>();
    QCoreApplication::processEvents();
    EXPECT_TRUE(principal.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(principal.geometry(), area);
    EXPECT_TRUE(entrada.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(entrada.geometry(), area);

    // Shown, the menus, the status bar and the entry window's buttons lie on the screen.
    principal.Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(principal.frameGeometry())) << principal.frameGeometry().x() << ","
                                                          << principal.frameGeometry().y();
    for (QWidget *parte : {static_cast<QWidget *>(principal.menuBar()), static_cast<QWidget *>(principal.statusBar())}) {
        const QRect r(parte->mapToGlobal(QPoint(0, 0)), parte->size());
        EXPECT_TRUE(area.contains(r)) << parte->objectName().toStdString();
    }
    entrada.Show();
    QCoreApplication::processEvents();
    for (QPushButton *b : entrada.findChildren<QPushButton *>()) {
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_TRUE(area.contains(r)) << b->objectName().toStdString();
    }
}

} // namespace
