// Pictures of the enrolment windows, a label sheet and a card for checking them by eye (set
// KVD_CAPTURAS to a folder).
#include "FixtureMatricula.h"
#include "tests/support/Capturas.h"

#include "enrolment/AbreMatricula.h"
#include "enrolment/Codigo39.h"
#include "enrolment/Frm_Pesq_Alunos.h"
#include "enrolment/Frmcarteira.h"
#include "enrolment/frmcamara.h"
#include "enrolment/frmloc_nome.h"
#include "enrolment/frmmatricula.h"
#include "platform/ui/Printer.h"
#include "platform/ui/QPrinterBackend.h"
#include "registration/frmcadastraaluno.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Adds nothing to FixtureMatricula; it only gives the capture test its own fixture name.
class CapturasMatricula : public FixtureMatricula {};

TEST_F(CapturasMatricula, Capturas)
{
    const QString destino = pastaCapturas();
    // The test runs only when pastaCapturas() names a folder; with none it is skipped before any
    // data is seeded.
    if (destino.isEmpty()) GTEST_SKIP() << "KVD_CAPTURAS not set";
    auto salva = [](QWidget &w, const char *nome) { salvaCaptura(w, u(nome)); };
    // Thirty-one people, one more than a label page holds, so the label sheet below runs onto a
    // second page.
    for (int i = 1; i <= 31; ++i)
        pessoa(u("A2024-") + QString::number(i).rightJustified(5, u'0'), u("ALUNO NÚMERO %1").arg(i), u("T1"));
    arquivado(u("F2019-00003"), u("DORA ARQUIVADA"));
    // The school record gives the card its company lines; "logomarca" is a single blank.
    insere(u("empresa"), {{u("razão_social"), u("ESCOLA MODELO LTDA")}, {u("cnpj"), u("12.345.678/0001-90")},
                          {u("endereco"), u("RUA DAS FLORES, 10")}, {u("bairro"), u("CENTRO")}, {u("cidade"), u("NITERÓI")},
                          {u("estado"), u("RJ")}, {u("tel1"), u("(21) 2222-3333")}, {u("logomarca"), u(" ")}});
    // The test stops here unless abreBanco() returns false.
    ASSERT_FALSE(abreBanco());

    auto &d = Form<frmmatrícula>();
    // The option is clicked before the picture so the enrolment window is shown with it selected.
    d.Optalun->click();
    salva(d, "matricula.png");
    UnloadAll();

    g.modoescolha = 1;
    salva(Form<frmloc_nome>(), "localizar_nome.png");
    Unload<frmloc_nome>();

    salva(Form<Frm_Pesq_Alunos>(), "pesquisa.png");
    Unload<Frm_Pesq_Alunos>();

    g.modoescolha = 1;
    salva(Form<frmcamara>(), "camara.png");
    Unload<frmcamara>();

    // The label sheet goes to a PDF in the capture folder instead of the printer.
    auto pdf = ui::QPrinterBackend::pdf(destino + u("etiquetas.pdf"));
    ui::Printer::padrao().usaDestino(pdf);
    QStringList numeros;
    // These are the same thirty-one numbers seeded above.
    for (int i = 1; i <= 31; ++i) numeros << u("A2024-") + QString::number(i).rightJustified(5, u'0');
    etiquetas::ImprimeFolha(ui::Printer::padrao(), numeros, etiquetas::Folha::Todas);

    auto &cad = Form<frmcadastraaluno>();
    cad.txtnome->setText(u("ALUNO NÚMERO 1"));
    cad.txtmatrícula->setText(u("A2024-00001"));
    cad.txtturmacargo->setText(u("T1"));
    cad.txtcomplemento1->setText(u("FUNDAMENTAL"));
    cad.txtcomplemento2->setText(u("1º ANO"));
    cad.txtnomepai->setText(u("PAI DO ALUNO"));
    cad.txtnomemãe->setText(u("MÃE DO ALUNO"));
    // The photo is a plain 120 by 150 pixmap filled with one colour, enough to show where the
    // picture sits.
    QPixmap foto(120, 150);
    foto.fill(QColor(90, 140, 200));
    cad.pctfoto->setPixmap(foto);
    // The card gets its own PDF destination, so it is not drawn into the label file.
    ui::Printer::padrao().usaDestino(ui::QPrinterBackend::pdf(destino + u("carteira.pdf")));
    ImprimeCarteira();
    auto &card = Form<Frmcarteira>();
    // The card window is filled again and given the photo before its picture is saved.
    card.Preenche();
    card.pctfoto->setPixmap(foto);
    card.Shape10->hide();
    salva(card, "carteira.png");
}

} // namespace
