// The school-settings window: its checks and messages, the one school record kept on every save,
// the identity taken from the settings and never typed, the logo and the school type.
#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "reports/frmdiretorio.h"
#include "core/AbreBanco.h"
#include "startup/Empresa.h"
#include "core/Globais.h"
#include "startup/frmempresa.h"
#include "tests/support/Ambiente.h"
#include "tests/support/ArquivosHostis.h"
#include "tests/support/Capturas.h"
#include "tests/support/CaixasReaisComTecla.h"
#include "tests/support/CursorNasCaixas.h"
#include "tests/support/EventosReais.h"
#include "tests/support/OlharDoNome.h"

#include <QApplication>
#include <QColor>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

namespace {

class EmpresaTest : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        ui::Configuracao::defineRazaoSocial(u("Escola Aurora Ltda"));
        ui::Configuracao::defineNomeFantasia(u("Colégio Aurora"));
        ui::Configuracao::defineCnpj(u("12.345.678/0001-90"));
        ui::Configuracao::defineInscEstadual(u("11.222.333"));
        criaBancoVazio();
        ASSERT_FALSE(abreBanco());
        // An operator who may alter the school's record.
        g.operadoratual = u("ANA");
        g.diraltera_A = true;
    }
    void TearDown() override
    {
        UnloadAll();
        frmempresa::ajustaMenusFinanceiros() = nullptr;
        EXPECT_CAIXAS_OK(*caixas);
        AmbienteTeste::TearDown();
    }

    frmempresa &janela() { return Form<frmempresa>(); }

    void escolheEstado(const QString &uf)
    {
        auto *l = janela().lstestado;
        l->setCurrentItem(l->findItems(uf, Qt::MatchExactly).value(0));
    }
    // The fields the checks ask for, valid.
    void preencheValido()
    {
        auto &j = janela();
        j.cmdalterar_Click();
        j.txtendereço->setText(u("RUA DAS FLORES, 10"));
        j.txtbairro->setText(u("CENTRO"));
        j.txtcidade->setText(u("NITERÓI"));
        escolheEstado(u("RJ"));
        QTest::keyClicks(j.mskcep, u("24020030"));
    }
    void salva()
    {
        caixas->espera(u("Cadastro atualizado com sucesso."));
        COM_CAIXAS(janela().Cmdconfirma_Click());
    }
    Variant campo(const QString &nome) { return db().scalar(u("SELECT \"%1\" FROM empresa").arg(nome)); }
    qint64 linhas() { return db().count(u("empresa")); }
};

TEST_F(EmpresaTest, ChecksInOrderWithTheirMessages)
{
    struct Caso {
        const char *endereco, *bairro, *cidade, *estado, *cep, *mensagem, *foco;
    } casos[] = {
        {"   ", "CENTRO", "NITERÓI", "RJ", "24020030", "Faltou o endereço.", "txtendereço"},
        {"RUA A", "  ", "NITERÓI", "RJ", "24020030", "Faltou o bairro.", "txtbairro"},
        {"RUA A", "CENTRO", "", "RJ", "24020030", "Faltou a cidade.", "txtcidade"},
        {"RUA A", "CENTRO", "NITERÓI", " ", "24020030", "Faltou o estado.", "lstestado"},
        {"RUA A", "CENTRO", "NITERÓI", "", "24020030", "Faltou o estado.", "lstestado"},
        {"RUA A", "CENTRO", "NITERÓI", "RJ", "", "Faltou o CEP.", "mskcep"},
        {"RUA A", "CENTRO", "NITERÓI", "RJ", "2402", "O CEP está errado.", "mskcep"},
    };
    auto &j = janela();
    j.Show();
    QApplication::setActiveWindow(&j);
    j.cmdalterar_Click();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        j.txtendereço->setText(u(c.endereco));
        j.txtbairro->setText(u(c.bairro));
        j.txtcidade->setText(u(c.cidade));
        if (*c.estado) escolheEstado(u(c.estado));
        else j.lstestado->setCurrentItem(nullptr);
        j.mskcep->clear();
        QTest::keyClicks(j.mskcep, u(c.cep));
        caixas->espera(u(c.mensagem));
        COM_CAIXAS(j.Cmdconfirma_Click());
        EXPECT_EQ(caixas->vistas().last().botoes, vbOKOnly);
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), u(c.foco));
        EXPECT_TRUE(j.Cmdconfirma->isEnabled());   // still editing
    }
    EXPECT_EQ(linhas(), 0);
}

// After "O CEP está errado." the postal code comes back wholly selected, so that the code typed
// again replaces the wrong one instead of running into its end.
TEST_F(EmpresaTest, RefusedPostalCodeIsRetypedWhole)
{
    auto &j = janela();
    ativaJanela(j);
    preencheValido();
    j.mskcep->clear();
    j.mskcep->setFocus();
    QTest::keyClicks(j.mskcep, u("24020"));
    {
        CaixasReaisComTecla caixasReais;
        mouse(QTest::MouseClick, j.Cmdconfirma);
        deixaCorrer();
        EXPECT_EQ(caixasReais.textos, QStringList{u("O CEP está errado.")});
    }
    ASSERT_EQ(QApplication::focusWidget(), j.mskcep);
    EXPECT_EQ(j.mskcep->selectedText(), u("24.020-___"));
    QTest::keyClicks(QApplication::focusWidget(), u("24020040"));
    EXPECT_EQ(j.mskcep->displayText(), u("24.020-040"));
    salva();
    EXPECT_EQ(campo(u("cep")).toString(), u("24.020-040"));
}

TEST_F(EmpresaTest, OneRowKeptOnRepeatedSavesWithIdentityFromTheSettings)
{
    auto &j = janela();
    // Shown in upper case, never editable.
    EXPECT_EQ(j.txtFirma->text(), u("ESCOLA AURORA LTDA"));
    EXPECT_EQ(j.txtfantasia->text(), u("COLÉGIO AURORA"));
    EXPECT_EQ(j.mskcnpj->displayText(), u("12.345.678/0001-90"));
    EXPECT_EQ(j.mskinsc_estadual->displayText(), u("11.222.333"));
    j.cmdalterar_Click();
    for (QWidget *w : std::initializer_list<QWidget *>{j.txtFirma, j.txtfantasia, j.mskcnpj, j.mskinsc_estadual})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(j.txtendereço->isEnabled());

    preencheValido();
    j.txtdiretor[0]->setText(u("MARIA"));
    salva();
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(campo(u("firma")).toString(), u("Escola Aurora Ltda"));
    EXPECT_EQ(campo(u("razão_social")).toString(), u("Escola Aurora Ltda"));
    EXPECT_EQ(campo(u("fantasia")).toString(), u("Colégio Aurora"));
    EXPECT_EQ(campo(u("cnpj")).toString(), u("12.345.678/0001-90"));
    EXPECT_EQ(campo(u("insc_estadual")).toString(), u("11.222.333"));
    EXPECT_EQ(campo(u("cep")).toString(), u("24.020-030"));
    EXPECT_EQ(campo(u("estado")).toString(), u("RJ"));
    EXPECT_EQ(campo(u("cidade")).toString(), u("NITERÓI"));
    EXPECT_EQ(campo(u("tel1")).toString(), u("(___)_________"));   // untouched phone: its empty mask
    EXPECT_EQ(campo(u("logomarca")).toString(), u(" "));
    EXPECT_EQ(campo(u("diretor1")).toString(), u("MARIA"));
    EXPECT_EQ(j.cmdcancelar->text(), u("Sai&r"));
    EXPECT_FALSE(j.quadroEmpresa->isEnabled());

    // A second save, after the installation's name changed, edits the same row.
    ui::Configuracao::defineNomeFantasia(u("Colégio Aurora Novo"));
    Unload<frmempresa>();
    auto &k = janela();
    EXPECT_EQ(k.txtendereço->text(), u("RUA DAS FLORES, 10"));
    EXPECT_EQ(k.mskcep->displayText(), u("24.020-030"));
    EXPECT_EQ(k.lstestado->currentItem()->text(), u("RJ"));
    EXPECT_EQ(k.txtfantasia->text(), u("COLÉGIO AURORA NOVO"));
    k.cmdalterar_Click();
    k.txtcidade->setText(u("RIO DE JANEIRO"));
    k.msktel1->selectAll();   // what the box does when it gets the focus
    QTest::keyClicks(k.msktel1, u("021987654321"));
    salva();
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(campo(u("cidade")).toString(), u("RIO DE JANEIRO"));
    EXPECT_EQ(campo(u("fantasia")).toString(), u("Colégio Aurora Novo"));
    EXPECT_EQ(campo(u("tel1")).toString(), u("(021)987654321"));
}

TEST_F(EmpresaTest, EmptiedDirectorClearsTheNameAndBlanksAreKept)
{
    auto &j = janela();
    preencheValido();
    j.txtdiretor[1]->setText(u("JOSÉ"));
    j.txtsecretário[0]->setText(u("LÚCIA"));
    salva();
    j.cmdalterar_Click();
    j.txtdiretor[1]->clear();
    j.txtsecretário[0]->setText(u("   "));
    salva();
    EXPECT_TRUE(campo(u("diretor2")).toString().isEmpty());
    EXPECT_EQ(campo(u("secretário1")).toString(), u("   "));
    Unload<frmempresa>();
    EXPECT_TRUE(janela().txtdiretor[1]->text().isEmpty());
}

TEST_F(EmpresaTest, SchoolTypeSetsTheVariableAndTheMenusFollow)
{
    int ajustes = 0;
    frmempresa::ajustaMenusFinanceiros() = [&] {
        ++ajustes;
        EXPECT_EQ(linhas(), 1);   // after the commit
    };
    auto &j = janela();
    EXPECT_FALSE(j.optpublico->isChecked());
    EXPECT_FALSE(j.Optprivado->isChecked());
    preencheValido();
    salva();
    EXPECT_EQ(g.tipoescola, u("PRIVADO"));
    EXPECT_FALSE(campo(u("publico")).toBool());

    j.cmdalterar_Click();
    j.optpublico->setChecked(true);
    salva();
    EXPECT_EQ(g.tipoescola, u("PÚBLICO"));
    EXPECT_TRUE(g.escolaPublica());
    EXPECT_TRUE(campo(u("publico")).toBool());
    EXPECT_EQ(ajustes, 2);
    AbreBanco();
    EXPECT_EQ(g.tipoescola, u("Público"));
    Unload<frmempresa>();
    EXPECT_TRUE(janela().optpublico->isChecked());
}

TEST_F(EmpresaTest, LogoChosenClearedOrCancelled)
{
    QImage img(20, 17, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 0));
    const QString arquivo = pastaPrograma() + u("/logo.jpg");
    ASSERT_TRUE(img.save(arquivo, "JPG"));

    auto &j = janela();
    preencheValido();
    caixas->esperaArquivo(frmdiretorio::titulo(), arquivo);
    COM_CAIXAS(j.cmdlocalizar_Click());
    EXPECT_EQ(caixas->vistas().last().padrao, ui::Configuracao::pastaPrograma());
    EXPECT_EQ(g.caminhoimagem.toString(), arquivo);
    EXPECT_EQ(g.modoescolha, Variant(1));
    EXPECT_FALSE(j.Foto->pixmap().isNull());
    EXPECT_EQ(j.Foto->toolTip(), u("Arquivo do logotipo: ") + arquivo);
    salva();
    EXPECT_EQ(campo(u("logomarca")).toString(), arquivo);

    // Opening again shows the stored logo; a cancelled chooser changes nothing.
    Unload<frmempresa>();
    auto &k = janela();
    EXPECT_FALSE(k.Foto->pixmap().isNull());
    k.cmdalterar_Click();
    caixas->esperaArquivo(frmdiretorio::titulo(), QString());
    COM_CAIXAS(k.cmdlocalizar_Click());
    EXPECT_EQ(g.caminhoimagem.toString(), arquivo);

    k.cmdnenhuma_Click();
    EXPECT_TRUE(k.Foto->pixmap().isNull());
    salva();
    EXPECT_EQ(campo(u("logomarca")).toString(), u(" "));

    EXPECT_TRUE(k.Foto->toolTip().isEmpty());

    // A stored logo whose file is gone (a school brought from another computer): no picture, no
    // message; the box says where the record looks for it.
    db().execute(u("UPDATE empresa SET logomarca = ?"), {pastaPrograma() + u("/sumiu.jpg")});
    Unload<frmempresa>();
    EXPECT_TRUE(janela().Foto->pixmap().isNull());
    EXPECT_EQ(janela().Foto->text().remove(QChar(0x200b)), u("Logotipo não encontrado em:\n") + pastaPrograma() + u("/sumiu.jpg"));
}

// A logo with transparency shows on white, as it prints: the window never shows through it.
TEST_F(EmpresaTest, TransparentLogoShowsOnWhite)
{
    QImage img(40, 30, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 30; ++x) img.setPixel(x, y, qRgb(0, 128, 0));
    const QString arquivo = pastaPrograma() + u("/logo.png");
    ASSERT_TRUE(img.save(arquivo, "PNG"));
    auto &j = janela();
    preencheValido();
    caixas->esperaArquivo(frmdiretorio::titulo(), arquivo);
    COM_CAIXAS(j.cmdlocalizar_Click());
    const QImage logo = j.Foto->pixmap().toImage();
    ASSERT_EQ(logo.size(), QSize(40, 30));
    const QImage tela = j.Foto->grab().toImage();
    const QPoint canto = QRect(QPoint(), tela.size()).center() - QPoint(15, 10), meio = canto + QPoint(15, 10);
    EXPECT_EQ(tela.pixel(canto), qRgb(255, 255, 255)) << std::hex << tela.pixel(canto);
    EXPECT_EQ(tela.pixel(meio), qRgb(0, 128, 0)) << std::hex << tela.pixel(meio);
}

// The logo chosen is read on the window's thread under the hourglass; the chooser's own look at
// the name, before it, is made under the usual pointer.
TEST_F(EmpresaTest, LogoChosenIsReadUnderTheHourglass)
{
    const QString arquivo = pastaPrograma() + u("/logo.jpg");
    ASSERT_TRUE(hostis::grava(arquivo, hostis::bytesDe(hostis::ruido(20), "JPG")));
    auto &j = janela();
    preencheValido();
    QList<int> nosOlhares;
    olhar::aoOlhar(arquivo, [&nosOlhares] { nosOlhares << cursorAgora(); });
    caixas->esperaArquivo(frmdiretorio::titulo(), arquivo);
    COM_CAIXAS(j.cmdlocalizar_Click());
    olhar::aoOlhar({}, {});
    EXPECT_EQ(nosOlhares, (QList<int>{-1, int(Qt::WaitCursor)}));
    EXPECT_FALSE(j.Foto->pixmap().isNull());
    EXPECT_EQ(cursorAgora(), -1);
}

TEST_F(EmpresaTest, StoredValuesAreNotPutBackOverTyping)
{
    auto &j = janela();
    preencheValido();
    salva();
    j.cmdalterar_Click();
    j.txtendereço->setText(u("AVENIDA NOVA"));
    j.Show();
    j.repaint();
    QApplication::processEvents();
    EXPECT_EQ(j.txtendereço->text(), u("AVENIDA NOVA"));
    // Leaving without confirming stores nothing.
    j.cmdcancelar_Click();
    EXPECT_FALSE(IsLoaded<frmempresa>());
    EXPECT_EQ(campo(u("endereco")).toString(), u("RUA DAS FLORES, 10"));
}

TEST_F(EmpresaTest, WindowManagerCloseIsTheWindowsOwnVoltarOrCancelar)
{
    // In edit mode the close is "&Cancelar": the window goes and nothing typed is stored.
    auto &j = janela();
    preencheValido();
    salva();
    j.cmdalterar_Click();
    j.txtendereço->setText(u("AVENIDA NOVA"));
    j.Show();
    fechaPeloGerenciador(j);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IsLoaded<frmempresa>());
    EXPECT_EQ(campo(u("endereco")).toString(), u("RUA DAS FLORES, 10"));

    // Out of it, "&Voltar".
    janela().Show();
    fechaPeloGerenciador(janela());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IsLoaded<frmempresa>());
}

// "Al&terar" disables itself: the keyboard goes on to the first box to edit, with the access key as
// with a click, and what is typed at once goes there.
TEST_F(EmpresaTest, AlterarPutsTheKeyboardInTheFirstBoxToEdit)
{
    for (bool tecla : {true, false}) {
        auto &j = janela();
        ativaJanela(j);
        j.cmdalterar->setFocus();
        if (tecla)
            QTest::keyClick(j.windowHandle(), Qt::Key_T, Qt::AltModifier);
        else
            mouse(QTest::MouseClick, j.cmdalterar);
        EXPECT_FALSE(j.cmdalterar->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), j.txtendereço) << tecla;
        QTest::keyClick(j.windowHandle(), Qt::Key_Space);
        QTest::keyClick(j.windowHandle(), Qt::Key_R);
        EXPECT_TRUE(IsLoaded<frmempresa>()) << tecla;
        EXPECT_TRUE(j.txtendereço->text().endsWith(u(" R"))) << tecla;
        Unload<frmempresa>();
    }
}

// Changing the school's record (making it "Público" hides the financial module from every
// operator) needs the right to alter, checked at "Al&terar" and again at the save; the first access
// sets the school up before any operator has a right.
TEST_F(EmpresaTest, ChangingTheRecordNeedsTheRightToAlter)
{
    preencheValido();
    salva();
    Unload<frmempresa>();
    const QString recusa = u("O Usuário ANA -  não tem Acesso  aos Módulos de ALTERAÇÃO  do Sistema ") +
                           g.titulosistema.toString() + u(".");
    struct Caso {
        const char *nome;
        Variant direito;
        bool primeiroAcesso;
        bool altera;
    } casos[] = {
        {"sem o direito", false, false, false},
        {"direito vazio", Variant(), false, false},
        {"primeiro acesso", false, true, true},
        {"com o direito", true, false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        g.diraltera_A = c.direito;
        g.primeiroacesso = c.primeiroAcesso;
        auto &k = janela();
        if (!c.altera) caixas->espera(recusa);
        COM_CAIXAS(k.cmdalterar_Click());
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(k.quadroEmpresa->isEnabled(), c.altera);
        EXPECT_EQ(k.Cmdconfirma->isEnabled(), c.altera);
        EXPECT_EQ(k.cmdalterar->isEnabled(), !c.altera);

        // The save asks again, whatever state the buttons are in.
        k.optpublico->setChecked(true);
        caixas->espera(c.altera ? u("Cadastro atualizado com sucesso.") : recusa);
        COM_CAIXAS(k.Cmdconfirma_Click());
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_EQ(campo(u("publico")).toBool(), c.altera);
        EXPECT_EQ(g.escolaPublica(), c.altera);
        EXPECT_EQ(linhas(), 1);
        if (c.altera) {   // back to private for the next case
            k.cmdalterar_Click();
            k.Optprivado->setChecked(true);
            salva();
        }
        Unload<frmempresa>();
    }
}

TEST_F(EmpresaTest, StateListOffersTocantinsLast)
{
    const QStringList &e = EstadosEmpresa();
    ASSERT_EQ(e.size(), 28);
    EXPECT_EQ(e.first(), u(" "));
    EXPECT_EQ(e.at(1), u("RJ"));
    EXPECT_EQ(e.last(), u("TO"));
    EXPECT_EQ(e.count(u("TO")), 1);
    janela();
    preencheValido();
    escolheEstado(u("TO"));
    salva();
    EXPECT_EQ(campo(u("estado")).toString(), u("TO"));
}

// A record that holds no state (none stored, a blank, or one the list does not offer) shows none: the
// one-line list shows its blank row, as shown and as its keyboard first reaches it, so that "Faltou o
// estado." at "Con&firmar" answers what the window shows. Its arrows (and the wheel) bring the next
// state into view, and that state is the one chosen: "RJ" shown is "RJ" saved.
TEST_F(EmpresaTest, TheStateShownIsTheStateChosen)
{
    const struct {
        const char *nome;
        Variant estado;
    } casos[] = {{"nenhum", Variant()}, {"em branco", Variant(u(" "))}, {"vazio", Variant(u(""))},
                 {"fora da lista", Variant(u("XX"))}};
    auto vista = [](QListWidget *l) {
        const QListWidgetItem *item = l->itemAt(l->viewport()->rect().center());
        return item ? item->text() : QString();
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        db().execute(u("DELETE FROM empresa"));
        db().execute(u("INSERT INTO empresa (endereco, bairro, cidade, cep, estado) VALUES "
                       "('RUA A', 'CENTRO', 'NITERÓI', '24.020-030', ?)"),
                     {c.estado});
        ASSERT_FALSE(abreBanco());
        auto &j = janela();
        ativaJanela(j);
        EXPECT_EQ(vista(j.lstestado).trimmed(), QString());
        j.cmdalterar_Click();
        j.lstestado->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(vista(j.lstestado).trimmed(), QString());
        caixas->espera(u("Faltou o estado."));
        COM_CAIXAS(j.Cmdconfirma_Click());
        EXPECT_CAIXAS_OK(*caixas);

        j.lstestado->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QApplication::processEvents();
        EXPECT_EQ(vista(j.lstestado), u("RJ"));
        salva();
        EXPECT_EQ(campo(u("estado")).toString(), u("RJ"));
        Unload<frmempresa>();
    }
}

TEST_F(EmpresaTest, FailedSaveWritesNothingAndKeepsEditing)
{
    // A legal name longer than the record's field is refused by the database, not cut.
    ui::Configuracao::defineRazaoSocial(QString(120, u'A'));
    auto &j = janela();
    preencheValido();
    caixas->espera(dao::DaoError::make(dao::errFieldTooSmall, u("firma")).description() + u(" 3163"));
    COM_CAIXAS(j.Cmdconfirma_Click());
    EXPECT_EQ(caixas->vistas().last().icone, vbCritical);
    EXPECT_EQ(linhas(), 0);
    EXPECT_TRUE(j.Cmdconfirma->isEnabled());
    EXPECT_EQ(db().transactionLevel(), 0);
}

TEST_F(EmpresaTest, Captura)
{
    if (qEnvironmentVariableIsEmpty("KVD_CAPTURAS")) GTEST_SKIP();
    auto &j = janela();
    preencheValido();
    j.txtdiretor[0]->setText(u("MARIA DA SILVA"));
    j.txtsecretário[0]->setText(u("LÚCIA SOUZA"));
    j.Show();
    j.grab().save(pastaCapturas() + u("frmempresa.png"));
    // A school brought from another computer, its logo not at the path its record keeps.
    j.mostraLogo(u("/home/secretaria/Imagens/logotipo da escola.jpg"));
    j.grab().save(pastaCapturas() + u("frmempresa-logo-nao-encontrado.png"));
    // A record that holds no state.
    salva();
    Unload<frmempresa>();
    db().execute(u("UPDATE empresa SET estado = NULL"));
    ASSERT_FALSE(abreBanco());
    auto &k = janela();
    k.Show();
    QApplication::processEvents();
    k.grab().save(pastaCapturas() + u("frmempresa-sem-estado.png"));
    k.cmdalterar_Click();
    k.lstestado->setFocus();
    QApplication::processEvents();
    k.grab().save(pastaCapturas() + u("frmempresa-sem-estado-alterando.png"));
}

} // namespace
