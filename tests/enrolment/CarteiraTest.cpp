// The card's texts for a student and an employee, and its printing: not without a school record.
#include "FixtureMatricula.h"

#include "enrolment/AbreMatricula.h"
#include "enrolment/Carteira.h"
#include "enrolment/Frmcarteira.h"
#include "platform/ui/CaixaMascara.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/PrinterOp.h"
#include "registration/frmcadastraaluno.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace carteira;

namespace {

TEST(TextosDaCarteira, AlunoEFuncionario)
{
    const Escola e{u(" "), u("ESCOLA X"), u("12.345.678/0001-90"), u("RUA A "), u(""), u("RIO"), u("RJ"), u("(21)5555-0000")};
    PessoaNoCadastro p;
    p.matricula = u("A2024-00001");
    p.complemento1 = u("FUNDAMENTAL");
    p.complemento2 = u("");
    p.turmacargo = u("T1");
    Textos t = TextosDaCarteira(p, e, QDate(2024, 3, 15));
    EXPECT_EQ(t.cargo, u("E S T U D A N T E"));
    EXPECT_EQ(t.cursoSerie, u("FUNDAMENTAL /  / T1"));
    EXPECT_EQ(t.desde, u("Aluno desde"));
    EXPECT_EQ(t.validade, u("31/12/2024"));
    EXPECT_EQ(t.endEmpresa, u("RUA A - "));
    EXPECT_EQ(t.end2Empresa, u("RIO - RJ"));
    EXPECT_EQ(t.telEmpresa, u("(21)5555-0000"));
    EXPECT_EQ(t.matricula, u("A2024-00001"));
    p.matricula = u("F2024-00001");
    p.turmacargo = u("PORTEIRO");
    t = TextosDaCarteira(p, e, QDate(2024, 3, 15));
    EXPECT_EQ(t.cargo, u("PORTEIRO"));
    EXPECT_EQ(t.cursoSerie, u(" "));
    EXPECT_EQ(t.label13, u(" "));
    EXPECT_EQ(t.desde, u("Data de admissão"));
    EXPECT_EQ(t.assinatura, u("Assinatura do funcionário"));
    p.matricula = u("a2024-00001");
    EXPECT_EQ(TextosDaCarteira(p, e, QDate(2024, 3, 15)).desde, u("Data de admissão"));
}

class ImpressaoCarteira : public FixtureMatricula {};

TEST_F(ImpressaoCarteira, SemEscolaNadaImprime)
{
    // Both loads of the card ask for the school's settings; still none: nothing is printed.
    int configuracao = 0;
    GanchosCadastro::empresa() = [&] { ++configuracao; };
    caixas->espera(u("Favor fazer a Configuraração do estabelecimento."));
    caixas->espera(u("Favor fazer a Configuraração do estabelecimento."));
    ImprimeCarteira();
    EXPECT_EQ(configuracao, 2);
    EXPECT_EQ(impressora->documentosAbertos(), 0);
    EXPECT_FALSE(IsLoaded<Frmcarteira>());
    GanchosCadastro::empresa() = nullptr;
}

TEST_F(ImpressaoCarteira, EscolaConfiguradaAoPedidoImprime)
{
    // The school set up in the settings window that the first load opened: the second load
    // finds it and the card is printed.
    GanchosCadastro::empresa() = [&] { insere(u("empresa"), {{u("razão_social"), u("ESCOLA X")}, {u("logomarca"), u(" ")}}); };
    caixas->espera(u("Favor fazer a Configuraração do estabelecimento."));
    ImprimeCarteira();
    EXPECT_EQ(impressora->documentosFechados(), 1);
    EXPECT_FALSE(IsLoaded<Frmcarteira>());
    GanchosCadastro::empresa() = nullptr;
}

TEST_F(ImpressaoCarteira, ImprimeAJanelaPreenchida)
{
    insere(u("empresa"), {{u("razão_social"), u("ESCOLA X")}, {u("cnpj"), u("1")}, {u("logomarca"), u("/nao/existe.bmp")}});
    abreBanco();
    ImprimeCarteira();
    ASSERT_EQ(impressora->operacoes().size(), 2);
    EXPECT_EQ(impressora->operacoes()[0].tipo, ui::PrinterOp::Janela);
    EXPECT_EQ(impressora->operacoes()[0].texto, u("Frmcarteira"));
    EXPECT_EQ(impressora->documentosFechados(), 1);
    EXPECT_FALSE(IsLoaded<Frmcarteira>());
}

// Only a masked box's value loses what its mask put there: a CNPJ and a CPF never typed are blank,
// a phone typed short loses its "_", while an identity number, a parent's name or a birthplace
// prints as it was kept, dashes, dots and "_" included.
TEST_F(ImpressaoCarteira, SoOsValoresComMascaraPerdemOsMarcadores)
{
    insere(u("empresa"), {{u("razão_social"), u("ESCOLA X")},
                          {u("cnpj"), u("__.___.___/____-__")},
                          {u("tel1"), u("(021)27001234_")},
                          {u("logomarca"), u(" ")}});
    abreBanco();
    auto &cad = Form<frmcadastraaluno>();
    cad.txtmatrícula->setText(u("A2024-00017"));
    cad.txtnome->setText(u("ANA"));
    cad.txtrg->setText(u("2024_01"));
    cad.txtnomepai->setText(u("-"));
    cad.txtnomemãe->setText(u("..."));
    ASSERT_TRUE(cad.mskcpf->texto().contains(QLatin1Char('_')));
    auto &carteira = Form<Frmcarteira>();
    ASSERT_TRUE(carteira.Preenche());
    EXPECT_EQ(carteira.lblidentidade->text().toStdString(), "2024_01");
    EXPECT_EQ(carteira.lblpai->text().toStdString(), "-");
    EXPECT_EQ(carteira.lblmãe->text().toStdString(), "...");
    EXPECT_EQ(carteira.lblcnpj->text().toStdString(), "");
    EXPECT_EQ(carteira.lblcpf->text().toStdString(), "");
    EXPECT_EQ(carteira.lbltelempresa->text().toStdString(), "(021)27001234");
    Unload<Frmcarteira>();
}

} // namespace

namespace {

TEST_F(ImpressaoCarteira, BotaoPerguntaAntes)
{
    int impressas = 0;
    GanchosCadastro::carteira() = [&] { ++impressas; };
    auto &cad = Form<frmcadastraaluno>();
    cad.txtnome->setText(u(" "));
    cad.cmdcarteira->setEnabled(true);
    cad.cmdcarteira_Click();
    EXPECT_FALSE(cad.cmdcarteira->isEnabled());
    cad.txtnome->setText(u(" ANA "));
    caixas->espera(u("Deseja realmente imprimir a carteirinha de ANA?"), vbNo);
    cad.cmdcarteira_Click();
    EXPECT_EQ(impressas, 0);
    GanchosCadastro::carteira() = nullptr;
}

} // namespace
