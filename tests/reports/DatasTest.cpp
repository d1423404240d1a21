// The completion-date and period prompts: what each date gets, in the order the checks run; and, with
// the payment-date prompt's, what a click into their date boxes chooses.
#include "payments/frm_data_pgt.h"
#include "platform/ui/CaixaMascara.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "core/Globais.h"
#include "reports/AbreRelatorio.h"
#include "reports/frmduasdatas.h"
#include "reports/frmumadata.h"
#include "tests/support/Ambiente.h"
#include "tests/support/Digita.h"
#include "tests/support/EventosReais.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace {

class DatasTest : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        ui::Relogio::fixa(hoje);
    }
    void TearDown() override
    {
        UnloadAll();
        GanchosRelatorio::dataMatricula() = nullptr;
        GanchosRelatorio::dataConclusao() = nullptr;
        AmbienteTeste::TearDown();
    }
    const QDate hoje{2024, 3, 15};
};

QDate dia(const QDateTime &d) { return d.date(); }

} // namespace

TEST_F(DatasTest, CompletionDate)
{
    struct Caso {
        int dias;               // from today
        const char *matricula;  // the grade window's enrolment box
        const char *mensagem;   // "" = accepted
    };
    const Caso casos[] = {
        {0, "01/02/2020", ""},
        {1, "01/02/2020", "A data de conclusão não pode ser maior do que a data atual. 15/03/2024"},
        {-10, "05/03/2024", ""},
        {-11, "05/03/2024", "A data de conclusão não pode ser menor do que a data de matrícula"},
        {-11, "Text1", ""},    // no enrolment date to compare with
        {-11, " ", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.dias);
        QString conclusao = u("antes");
        GanchosRelatorio::dataMatricula() = [&] { return u(c.matricula); };
        GanchosRelatorio::dataConclusao() = [&](const QString &t) { conclusao = t; };
        g.cancelado = u("sim");
        auto &f = Form<frmumadata>();
        EXPECT_EQ(f.Data1->date(), hoje);
        f.Data1->setDate(hoje.addDays(c.dias));
        if (*c.mensagem)
            caixas->espera(u(c.mensagem));
        f.cmdok_Click();
        EXPECT_EQ(dia(g.datainicial), hoje.addDays(c.dias));
        if (*c.mensagem) {
            EXPECT_EQ(caixas->vistas().last().icone, vbCritical);
            EXPECT_EQ(g.cancelado.toString(), u("sim"));
            EXPECT_EQ(conclusao, u("antes"));
            EXPECT_TRUE(IsLoaded<frmumadata>());
            Unload<frmumadata>();
        } else {
            EXPECT_EQ(g.cancelado.toString(), u("não"));
            EXPECT_EQ(conclusao, hoje.addDays(c.dias).toString(u("dd/MM/yyyy")));
            EXPECT_FALSE(IsLoaded<frmumadata>());
        }
    }
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
}

TEST_F(DatasTest, Period)
{
    struct Caso {
        int inicio, fim;        // days from today
        const char *mensagem;   // "" = accepted
    };
    const Caso casos[] = {
        {0, 0, ""},
        {-180, 0, ""},
        {-181, 0, "Período não pode ser superior a 180 dias. O escolhido está com 181 dias."},
        {-5, -6, "A data inicial não pode ser maior do que a data final."},
        {3, 1, "A data final não pode ser maior do que a data atual. 15/03/2024"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.inicio);
        g.cancelado = u("não");
        auto &f = Form<frmduasdatas>();
        EXPECT_EQ(f.Data1->date(), hoje);
        EXPECT_EQ(f.data2->date(), hoje);
        f.Data1->setDate(hoje.addDays(c.inicio));
        f.data2->setDate(hoje.addDays(c.fim));
        if (*c.mensagem)
            caixas->espera(u(c.mensagem));
        g.cancelado = u("x");
        f.cmdok_Click();
        EXPECT_EQ(dia(g.datainicial), hoje.addDays(c.inicio));
        EXPECT_EQ(dia(g.datafinal), hoje.addDays(c.fim));
        EXPECT_EQ(g.cancelado.toString(), *c.mensagem ? u("x") : u("não"));
        EXPECT_EQ(IsLoaded<frmduasdatas>(), bool(*c.mensagem));
        Unload<frmduasdatas>();
    }
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
}

TEST_F(DatasTest, CancelAfterARefusalKeepsTheRefusedDates)
{
    auto &f = Form<frmduasdatas>();
    EXPECT_EQ(f.windowTitle(), u("Data"));
    EXPECT_EQ(f.Label1->text(), u("Escolha o Período"));
    EXPECT_EQ(f.Label2->text(), u("A"));
    f.Data1->setDate(hoje.addDays(-200));
    caixas->espera(u("Período não pode ser superior a 180 dias. O escolhido está com 200 dias."));
    f.cmdok_Click();
    f.cmdcancela->click();
    EXPECT_EQ(g.cancelado.toString(), u("sim"));
    EXPECT_EQ(g.resultadoescolha.toLong(), 999);
    EXPECT_EQ(dia(g.datainicial), hoje.addDays(-200));
    EXPECT_FALSE(IsLoaded<frmduasdatas>());

    auto &u1 = Form<frmumadata>();
    EXPECT_EQ(u1.windowTitle(), u("Data de Conclusão"));
    EXPECT_EQ(u1.Label1->text(), u("Informe a data de conclusão do curso."));
    EXPECT_EQ(u1.cmdok->text(), u("O&k"));
    EXPECT_EQ(u1.cmdcancela->text(), u("Cancela&r"));
    g.resultadoescolha = 0;
    u1.cmdcancela->click();
    EXPECT_EQ(g.cancelado.toString(), u("sim"));
    EXPECT_EQ(g.resultadoescolha.toLong(), 999);
    EXPECT_TRUE(caixas->verificaFim().isEmpty());
}

// Digits typed after a click into a date replace the part clicked (the day, the month, the year), as
// in a masked date box: in each date box of the date prompts, the box reached by the click or already
// holding the keyboard.
TEST_F(DatasTest, DigitosDepoisDeUmCliqueMudamAParteClicada)
{
    enum Parte { Dia = 0, Mes = 3, Ano = 6 };   // where each part begins in "dd/MM/yyyy"
    // The box's text: a date box's own line, or the masked box itself.
    const auto linha = [](QWidget *caixa) {
        auto *texto = qobject_cast<QLineEdit *>(caixa);
        return texto ? texto : caixa->findChild<QLineEdit *>();
    };
    const auto valor = [](QWidget *caixa) {
        const auto *data = qobject_cast<QDateEdit *>(caixa);
        return data ? data->date().toString(u("dd/MM/yyyy")) : static_cast<CaixaMascara *>(caixa)->texto();
    };
    // The middle of a part of the box's text, as drawn.
    const auto clica = [](QLineEdit *texto, Parte parte) {
        const QFontMetrics fm = texto->fontMetrics();
        const QString t = texto->text();
        const int inicio = texto->contentsRect().left() + texto->textMargins().left() + 2;
        const int x = inicio + fm.horizontalAdvance(t.left(parte)) + fm.horizontalAdvance(t.mid(parte, 2)) / 2;
        mouse(QTest::MouseClick, texto, Qt::LeftButton, QPoint(x, texto->height() / 2));
        deixaCorrer();   // the click's own work, done before a hand reaches a key
    };
    struct Passo {
        Parte parte;
        const char *digitos;
        const char *depois;
    };
    struct Caso {
        const char *nome;
        std::function<QWidget *()> caixa;
        QList<Passo> passos;
    };
    const QList<Caso> casos = {
        {"início do período",
         [] { return Form<frmduasdatas>().Data1; },
         {{Dia, "01", "01/03/2024"}, {Ano, "2023", "01/03/2023"}, {Mes, "12", "01/12/2023"}}},
        {"fim do período", [] { return Form<frmduasdatas>().data2; }, {{Mes, "02", "15/02/2024"}}},
        {"conclusão", [] { return Form<frmumadata>().Data1; }, {{Dia, "9", "09/03/2024"}}},
        // The focus starts on "O&k": the first click brings it.
        {"data do pagamento",
         [] { return Form<frm_data_pgt>().mskdata; },
         {{Mes, "11", "15/11/2024"}, {Dia, "02", "02/11/2024"}, {Ano, "2023", "02/11/2023"}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QWidget *caixa = c.caixa();
        ativaJanela(*caixa->window());
        for (const Passo &p : c.passos) {
            clica(linha(caixa), p.parte);
            ASSERT_TRUE(caixa->hasFocus());
            digita(QApplication::focusWidget(), u(p.digitos));
            EXPECT_EQ(valor(caixa).toStdString(), p.depois) << p.digitos;
        }
        UnloadAll();
    }
}

// Pictures to look at: KVD_CAPTURAS=<folder> under a real display writes them there.
TEST_F(DatasTest, Captura)
{
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS"))
        GTEST_SKIP();
    Form<frmumadata>().Show();
    Form<frmumadata>().grab().save(QDir(qEnvironmentVariable("KVD_CAPTURAS")).filePath(u("frmumadata.png")));
    Form<frmduasdatas>().Show();
    Form<frmduasdatas>().grab().save(QDir(qEnvironmentVariable("KVD_CAPTURAS")).filePath(u("frmduasdatas.png")));
}
