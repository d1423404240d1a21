// The payment window, its dialogs and the financial settings window, driven as the office uses
// them on a small school.
#include "core/AbreBanco.h"
#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "payments/AbrePagamentos.h"
#include "payments/frm_data_pgt.h"
#include "payments/frmajuste.h"
#include "payments/frmdividas.h"
#include "payments/frmfinanceiro.h"
#include "payments/frmlocalrecebimento.h"
#include "payments/frmpagamentos.h"
#include "platform/dao/Recordset.h"
#include "platform/ui/CaixaMascara.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/sheet/Planilha.h"
#include "reports/Importacao.h"
#include "platform/dao/Collation.h"
#include "tests/support/Ambiente.h"
#include "tests/support/DiscoComFalhas.h"
#include "tests/support/EventosReais.h"
#include "tests/support/Digita.h"
#include "tests/support/ListaNaCaixa.h"
#include "tests/support/Modal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sqlcipher/sqlite3.h>

namespace {

class JanelaPagamentos : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        criaBancoVazio();
        ASSERT_FALSE(abreBanco());
        g.dirinclui_C = true;
        insere(u("cursos"), {{u("Cód_Curso"), u("01")}, {u("Nome_Curso"), u("INFANTIL")},
                             {u("Valor_Curso"), dao::Currency::fromDouble(300)}});
        insere(u("pessoal"), {{u("matrícula"), u("A2023-00001")}, {u("nome"), u("ANA")}, {u("curso"), u("INFANTIL")},
                              {u("turma"), u("T1")}, {u("data_adm"), QDate(2023, 3, 10)}});
        insere(u("pessoal"), {{u("matrícula"), u("F2023-00001")}, {u("nome"), u("BETO")}});
        insere(u("pessoal"), {{u("matrícula"), u("A2023-00002")}, {u("nome"), QString(50, u'Z')}, {u("curso"), u("NENHUM")},
                              {u("data_adm"), QDate(2023, 3, 10)}});
    }
    void TearDown() override
    {
        UnloadAll();
        EXPECT_CAIXAS_OK(*caixas);
        AmbienteTeste::TearDown();
    }
    frmpagamentos &f() { return Form<frmpagamentos>(); }
    void localiza(const char *matricula)
    {
        f().Show();
        f().txtmatrícula->setText(u(matricula));
        f().cmdlocalizar_Click();
    }
    // Receives the marked month: today's date, the school, and the answer to the confirmation.
    void recebe(int resposta = vbYes)
    {
        quandoAbrir<frm_data_pgt>([](frm_data_pgt &d) { d.cmdok->click(); });
        quandoAbrir<frmlocalrecebimento>([](frmlocalrecebimento &d) { d.cmdok->click(); });
        caixas->espera(u("Confirma este pagamento no valor de R$  ") + f().txttotal->text() + u(" ?"), resposta);
        f().cmdpagar_Click();
    }
};

TEST_F(JanelaPagamentos, CargaListaETitulo)
{
    f();
    EXPECT_EQ(f().windowTitle(), u("Korvandile/ 2024 - Pagamentos     -     Data: 15/03/2024     "));
    EXPECT_EQ(f().txtanopgt->text(), u("2024"));
    ASSERT_EQ(f().cbonome->count(), 2);   // employees are not listed
    EXPECT_EQ(f().cbonome->itemText(0), u("ANA") + QString(48, u' ') + u("A2023-00001"));
    EXPECT_EQ(f().cbonome->itemText(1), QString(50, u'Z') + u(" A2023-00002"));
    EXPECT_FALSE(f().frmfinanceira->isVisibleTo(&f()));
    EXPECT_FALSE(f().cmdoutro->isEnabled());
}

TEST_F(JanelaPagamentos, RecusasDoLocalizar)
{
    struct Caso { const char *nome, *matricula, *mensagem; };
    const Caso casos[] = {
        {" ", " ", "Você deve escolher um nome ou digitar uma matrícula."},
        {"", "A2023-0001", "Faltando caracter."},
        {"", "A2023-99999", "Matrícula  A2023-99999 não encontrada"},
        {"FULANO", "A2023-99999", "O nome FULANO não está cadastrado. Favor conferir."},
        {"", "F2023-00001", "Matrícula inválida."},
    };
    f().Show();
    for (const Caso &k : casos) {
        caixas->espera(u(k.mensagem));
        f().cbonome->setEditText(u(k.nome));
        f().txtmatrícula->setText(u(k.matricula));
        f().cmdlocalizar_Click();
        EXPECT_TRUE(f().cmdlocalizar->isEnabled()) << k.mensagem;
        EXPECT_FALSE(f().frmfinanceira->isVisibleTo(&f()));
    }
}

TEST_F(JanelaPagamentos, LocalizarMostraOAnoEOsEncargos)
{
    // Chosen from the list: the number comes from the item.
    f().Show();
    f().cbonome->setEditText(f().cbonome->itemText(0));
    f().cmdlocalizar_Click();
    EXPECT_EQ(f().cbonome->currentText(), u("ANA"));
    EXPECT_EQ(f().txtmatrícula->text(), u("A2023-00001"));
    EXPECT_EQ(f().txtadmissão->text(), u("10/03/2023"));
    EXPECT_EQ(f().txtmensalidade->text(), u("300,00"));
    EXPECT_TRUE(f().frmfinanceira->isVisibleTo(&f()));
    EXPECT_FALSE(f().cmdlocalizar->isEnabled());
    EXPECT_EQ(f().mesMarcado(), 1);
    EXPECT_EQ(f().txtvencimento->text(), u("05/01/2024"));
    EXPECT_EQ(f().txtdias->text(), u("70"));
    EXPECT_EQ(f().txttotal->text(), u("300,00"));
    EXPECT_EQ(f().lblmensagem->text(), u(" Não houve pagamento neste ano."));
    for (QPushButton *b : {f().cmdpagar, f().cmdimpboleto, f().cmddesconto, f().cmddivida, f().cmdoutro})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // "+" stops at this year before November; "-" stops at the admission year.
    caixas->espera(u("O ano não pode ser superior ao atual."));
    f().cmdanomaior_Click();
    EXPECT_EQ(f().txtanopgt->text(), u("2024"));
    EXPECT_FALSE(f().cmdanomaior->isEnabled());
    f().cmdanomenor_Click();
    EXPECT_EQ(f().txtanopgt->text(), u("2023"));
    EXPECT_EQ(f().mesMarcado(), 3);
    EXPECT_EQ(f().txtvalor[0]->text(), u(" "));   // before the admission
    EXPECT_TRUE(f().cmdanomaior->isEnabled());
    caixas->espera(u("Aluno matriculado em 2023"));
    f().cmdanomenor_Click();
    EXPECT_EQ(f().txtanopgt->text(), u("2023"));

    f().cmdoutro_Click();
    EXPECT_TRUE(f().cmdlocalizar->isEnabled());
    EXPECT_FALSE(f().frmfinanceira->isVisibleTo(&f()));
    EXPECT_EQ(f().txtmensalidade->text(), u(" "));
    EXPECT_EQ(f().txtanopgt->text(), u("2023"));
}

// After a click into the box, a typed name completes to the item of the list that begins with it,
// as in the other windows that pick a person by name, and is found by its number; a name no item
// begins with stays as typed and the search asks for the number. The list is longer than is read
// at once, and the item lies in the part still unread when the keys come.
TEST_F(JanelaPagamentos, NomeDigitadoCompletaParaOItemOuFicaComoDigitado)
{
    alunosNaFrente(1500);
    ativaJanela(f());
    ModeloPessoas *lista = listaRecemAberta(f().cbonome);
    clicaSemVoltaDoLaco(f().cbonome->lineEdit());
    digita(f().cbonome, u("zz"));
    EXPECT_EQ(f().cbonome->currentText(), ItemDaLista(QString(50, u'Z'), u("A2023-00002")));
    ASSERT_FALSE(lista->completo());
    mouse(QTest::MouseClick, f().txtmatrícula);
    EXPECT_EQ(f().txtmatrícula->text(), u("A2023-00002"));
    EXPECT_EQ(f().cbonome->currentText(), QString(50, u'Z'));
    caixas->espera(u("Curso não encontrado."));
    COM_CAIXAS(mouse(QTest::MouseClick, f().cmdlocalizar));
    EXPECT_FALSE(f().cmdlocalizar->isEnabled());

    f().cmdoutro_Click();
    mouse(QTest::MouseClick, f().cbonome->lineEdit());
    digita(f().cbonome, u("anabela"));
    EXPECT_EQ(f().cbonome->currentText(), u("ANABELA"));
    caixas->espera(u("Faltando caracter."));
    COM_CAIXAS(mouse(QTest::MouseClick, f().cmdlocalizar));
    EXPECT_TRUE(f().cmdlocalizar->isEnabled());
}

// A long name chosen from the drop-down shows its start once the student is found.
TEST_F(JanelaPagamentos, NomeLongoEscolhidoNaListaMostraOInicio)
{
    ativaJanela(f());
    QLineEdit *texto = f().cbonome->lineEdit();
    ASSERT_GT(texto->fontMetrics().horizontalAdvance(QString(50, u'Z')), texto->width());
    mouse(QTest::MouseClick, texto);
    f().cbonome->showPopup();
    QAbstractItemView *lista = f().cbonome->view();
    mouse(QTest::MouseClick, lista->viewport(), Qt::LeftButton,
          lista->visualRect(lista->model()->index(1, 0)).center());
    QApplication::setActiveWindow(&f());   // the window the list closed over holds the keyboard again
    ASSERT_TRUE(f().cbonome->currentText().startsWith(QString(50, u'Z')));
    caixas->espera(u("Curso não encontrado."));
    COM_CAIXAS(mouse(QTest::MouseClick, f().cmdlocalizar));
    EXPECT_EQ(f().cbonome->currentText().toStdString(), QString(50, u'Z').toStdString());
    texto->repaint();
    EXPECT_EQ(texto->cursorPosition(), 0);
    EXPECT_LE(texto->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), 2);
}

TEST_F(JanelaPagamentos, CursoNaoEncontradoNaoCobra)
{
    caixas->espera(u("Curso não encontrado."));
    localiza("A2023-00002");
    EXPECT_TRUE(f().frmfinanceira->isVisibleTo(&f()));
    for (QPushButton *b : {f().cmdpagar, f().cmdimpboleto, f().cmddesconto, f().cmddivida})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(f().txttotal->text(), u(" "));
}

TEST_F(JanelaPagamentos, ReceberGravaUmMesEUmaLinhaDeCaixa)
{
    localiza("A2023-00001");
    recebe();
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(db().count(u("pagamentos")), 1);
    EXPECT_EQ(db().count(u("caixa")), 1);
    EXPECT_EQ(f().txtvalor[0]->text(), u("300,00"));
    EXPECT_EQ(f().txtdatapgt[0]->text(), u("15/03/2024"));
    EXPECT_EQ(f().txtlocal[0]->text(), u("ESCOLA"));
    EXPECT_EQ(f().mesMarcado(), 2);
    EXPECT_EQ(f().lblmensagem->text(), u(" 1 Pagamento neste ano."));

    dao::Recordset cx = db().openTable(u("caixa"));
    cx.moveFirst();
    EXPECT_EQ(cx[u("histórico")].toString(), u("PAGTO. MENSALIDADE A2023-00001 VENC. EM 05/01/2024"));
    EXPECT_EQ(cx[u("dias_de_atraso")].toLong(), 70);
    EXPECT_EQ(cx[u("local")].toString(), u("ESCOLA"));
}

TEST_F(JanelaPagamentos, CadaDesistenciaNaoGravaNada)
{
    localiza("A2023-00001");
    // "Cancela&r" of the date.
    quandoAbrir<frm_data_pgt>([](frm_data_pgt &d) { d.cmdcancelar->click(); });
    f().cmdpagar_Click();
    // "&Cancelar" of the place.
    quandoAbrir<frm_data_pgt>([](frm_data_pgt &d) { d.cmdok->click(); });
    quandoAbrir<frmlocalrecebimento>([](frmlocalrecebimento &d) { d.cmdcancelar->click(); });
    f().cmdpagar_Click();
    // No to the confirmation.
    recebe(vbNo);
    // A date ahead of today is refused, and the dialog asked again.
    quandoAbrir<frm_data_pgt>([](frm_data_pgt &d) {
        d.mskdata->defineTexto(u("16/03/2024"));
        quandoAbrir<frm_data_pgt>([](frm_data_pgt &d2) { d2.cmdcancelar->click(); });
        d.cmdok->click();
    });
    caixas->espera(u("Data não pode ser superior a atual"));
    f().cmdpagar_Click();
    EXPECT_EQ(db().count(u("pagamentos")), 0);
    EXPECT_EQ(db().count(u("caixa")), 0);
    EXPECT_EQ(f().mesMarcado(), 1);
    EXPECT_EQ(f().txtvalor[0]->text(), u(" "));
}

TEST_F(JanelaPagamentos, DataFechadaSemBotaoCancela)
{
    localiza("A2023-00001");
    recebe();
    ASSERT_CAIXAS_OK(*caixas);
    // The date dialog closed by the window system gives no date: an earlier one is not used.
    bool perguntouLocal = false;
    quandoAbrir<frm_data_pgt>([](frm_data_pgt &d) { d.close(); });
    quandoAbrir<frmlocalrecebimento>([&](frmlocalrecebimento &d) {
        perguntouLocal = true;
        d.cmdcancelar->click();
    });
    f().cmdpagar_Click();
    EXPECT_FALSE(perguntouLocal);
    EXPECT_EQ(db().count(u("caixa")), 1);
    Unload<frm_data_pgt>();
    Form<frmlocalrecebimento>().Show();   // the place dialog's driver is not left waiting
    QApplication::processEvents();
    EXPECT_TRUE(perguntouLocal);
}

TEST_F(JanelaPagamentos, GravacaoQueFalhaNaoDeixaNada)
{
    localiza("A2023-00001");
    // A name the cash book cannot hold: the payment row goes back with it.
    f().cbonome->setEditText(QString(60, u'X'));
    quandoAbrir<frm_data_pgt>([](frm_data_pgt &d) { d.cmdok->click(); });
    quandoAbrir<frmlocalrecebimento>([](frmlocalrecebimento &d) { d.cmdok->click(); });
    caixas->espera(u("Confirma este pagamento no valor de R$  300,00 ?"), vbYes);
    caixas->espera(u("O campo 'nome' é pequeno demais para aceitar a quantidade de dados que você tentou adicionar."));
    f().cmdpagar_Click();
    EXPECT_EQ(db().count(u("pagamentos")), 0);
    EXPECT_EQ(db().count(u("caixa")), 0);
    // The grid shows again what the database holds.
    EXPECT_EQ(f().mesMarcado(), 1);
    EXPECT_EQ(f().txtvalor[0]->text(), u(" "));
    EXPECT_TRUE(f().cmdpagar->isEnabled());
}

// January of A2023-00001 in the database as a crash at this moment would leave it: the file and its
// log of saves copied aside and opened there, the log played in as the next start would.
bool janeiroPagoAposQueda(const QString &banco, const QString &senha)
{
    QTemporaryDir copia;
    for (const char *lado : {"", "-wal"})
        if (QFile::exists(banco + lado)) {
            EXPECT_TRUE(QFile::copy(banco + lado, copia.filePath(u("escola.mdb") + lado)));
        }
    sqlite3 *c = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(copia.filePath("escola.mdb")).constData(), &c, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    const QByteArray chave = senha.toUtf8();
    sqlite3_key(c, chave.constData(), int(chave.size()));
    dao::PtBrCollation::registerOn(c);
    sqlite3_stmt *st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(c, "SELECT vlpg_jan FROM pagamentos WHERE \"Ano_Matrícula\" = '2024A2023-00001'", -1,
                                 &st, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(c);
    const bool pago = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL;
    sqlite3_finalize(st);
    sqlite3_close(c);
    return pago;
}

// The disk fails at the last sync of a receipt's save: the window reads the month back and says
// whether it stands paid, and that is what a crash right then leaves in the database; receiving it
// again then works.
TEST_F(JanelaPagamentos, DiscoQueFalhaAoGravarDizSeOMesFicouPago)
{
    DiscoComFalhas disco;
    reinicia();
    ASSERT_FALSE(abreBanco());
    g.dirinclui_C = true;
    localiza("A2023-00001");
    // The start's refresh of the planner statistics, if it is still taking them, saves on its own
    // thread: done before the disk is armed for the receipt's save.
    AtualizaEstatisticas(true);
    disco.falhaSync(u("-wal"), 32);
    quandoAbrir<frm_data_pgt>([](frm_data_pgt &d) { d.cmdok->click(); });
    quandoAbrir<frmlocalrecebimento>([](frmlocalrecebimento &d) { d.cmdok->click(); });
    caixas->espera(u("Confirma este pagamento no valor de R$  300,00 ?"), vbYes);
    caixas->espera(u("Erro de disco ao ler ou gravar o arquivo '%1'. Nada desta gravação ficou no banco de dados. "
                     "O banco de dados foi conferido: Janeiro/2024 não está pago.")
                       .arg(arquivoBanco()));
    f().cmdpagar_Click();
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(disco.falhas(), 1);
    EXPECT_FALSE(janeiroPagoAposQueda(arquivoBanco(), senhaBanco()));
    EXPECT_EQ(f().mesMarcado(), 1);
    EXPECT_EQ(f().txtvalor[0]->text(), u(" "));
    EXPECT_EQ(db().count(u("caixa")), 0);

    recebe();
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(f().txtvalor[0]->text(), u("300,00"));
    EXPECT_TRUE(janeiroPagoAposQueda(arquivoBanco(), senhaBanco()));
    EXPECT_EQ(db().count(u("caixa")), 1);
}

TEST_F(JanelaPagamentos, DescontoEOutrosMudamOTotal)
{
    localiza("A2023-00001");
    quandoAbrir<frmacrescimo>([](frmacrescimo &d) {
        d.txtvalor->setText(u(" "));
        d.txtpercentual->setText(u("10"));
        d.Command1->click();
    });
    f().cmddivida_Click();
    EXPECT_EQ(f().txtdívidas->text(), u("30,00"));
    EXPECT_EQ(f().txttotal->text(), u("330,00"));
    quandoAbrir<frmdesconto>([](frmdesconto &d) {
        EXPECT_EQ(d.txtvalor->text(), u("0,00"));
        d.txtvalor->setText(u("330,01"));
        d.Command1->click();
        d.txtvalor->setText(u("30,00"));
        d.Command1->click();
    });
    caixas->espera(u("Não pode resultar em Valor negativo."));
    f().cmddesconto_Click();
    EXPECT_EQ(f().txtdesconto->text(), u("30,00"));
    EXPECT_EQ(f().txttotal->text(), u("300,00"));
}

TEST_F(JanelaPagamentos, TabMudaDeCaixaNosAjustes)
{
    localiza("A2023-00001");
    quandoAbrir<frmacrescimo>([](frmacrescimo &d) {
        QApplication::setActiveWindow(&d);
        d.txtpercentual->setText(u("10"));
        d.txtvalor->setFocus();
        // Tab moves on and types nothing: the percentage stays.
        QTest::keyClick(d.txtvalor, Qt::Key_Tab);
        EXPECT_TRUE(d.txtpercentual->hasFocus());
        EXPECT_EQ(d.txtpercentual->text(), u("10"));
        d.Command2->click();
    });
    f().cmddivida_Click();
}

TEST_F(JanelaPagamentos, OutrosDeMilharMantemOsCentavos)
{
    localiza("A2023-00001");
    quandoAbrir<frmacrescimo>([](frmacrescimo &d) {
        d.txtvalor->setText(u("1234,5"));
        d.Command1->click();
    });
    f().cmddivida_Click();
    EXPECT_EQ(f().txtdívidas->text(), u("1.234,50"));
    // Opened again, the box shows the whole amount, longer than can be typed, and keeps it.
    quandoAbrir<frmacrescimo>([](frmacrescimo &d) {
        EXPECT_EQ(d.txtvalor->text(), u("1.234,50"));
        d.Command1->click();
    });
    f().cmddivida_Click();
    EXPECT_EQ(f().txtdívidas->text(), u("1.234,50"));
    EXPECT_EQ(f().txttotal->text(), u("1.534,50"));
}

TEST_F(JanelaPagamentos, SemDireitoNaoAbre)
{
    g.dirinclui_C = false;
    caixas->espera(u("O Usuário  -  não tem Acesso  ao Módulo FINANCEIRO  do Sistema ") + g.titulosistema.toString() + u("."));
    AbrePagamentos();
    EXPECT_FALSE(IsLoaded<frmpagamentos>());
}

TEST_F(JanelaPagamentos, EscolhasQueSeExcluem)
{
    f().Show();
    QApplication::setActiveWindow(&f());
    f().txtmatrícula->setFocus();
    QTest::keyClicks(f().txtmatrícula, u("a2023-00001"));
    EXPECT_EQ(f().txtmatrícula->text(), u("A2023-00001"));
    f().cbonome->setFocus();
    QTest::keyClicks(f().cbonome, u("an"));
    EXPECT_EQ(f().txtmatrícula->text(), u(" "));
    EXPECT_EQ(f().cbonome->currentText(), f().cbonome->itemText(0));   // completed to ANA's item
    // Tab only passes through the name box: what was typed as the number stays.
    f().txtmatrícula->setFocus();
    QTest::keyClicks(f().txtmatrícula, u("A2023-00001"));
    f().cbonome->setFocus();
    QTest::keyClick(f().cbonome, Qt::Key_Tab);
    QTest::keyClick(f().cbonome, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f().txtmatrícula->text(), u("A2023-00001"));
    // A chosen item gives its number when the box is left, and the name alone stays.
    f().cbonome->setEditText(f().cbonome->itemText(0));
    f().txtmatrícula->setFocus();
    EXPECT_EQ(f().txtmatrícula->text(), u("A2023-00001"));
    EXPECT_EQ(f().cbonome->currentText(), u("ANA"));
}

// Enter in the registration box moves the focus to "&Localizar", and a second Enter presses it: the
// student typed in is found as a click on the button finds them.
TEST_F(JanelaPagamentos, EnterNaMatriculaLevaAoLocalizarEOutroEnterOPressiona)
{
    f().Show();
    ativaJanela(f());
    mouse(QTest::MouseClick, f().txtmatrícula);
    ASSERT_EQ(QApplication::focusWidget(), f().txtmatrícula);
    QTest::keyClicks(QApplication::focusWidget(), u("a2023-00001"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), f().cmdlocalizar);
    EXPECT_TRUE(f().cmdlocalizar->isEnabled());
    EXPECT_FALSE(f().frmfinanceira->isVisibleTo(&f()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(f().cmdlocalizar->isEnabled());
    EXPECT_TRUE(f().frmfinanceira->isVisibleTo(&f()));
    EXPECT_EQ(f().cbonome->currentText(), u("ANA"));
    EXPECT_EQ(f().txtmensalidade->text(), u("300,00"));
}

TEST_F(JanelaPagamentos, LocalEmBrancoRecusado)
{
    localiza("A2023-00001");
    auto &d = Form<frmlocalrecebimento>();
    d.Show();
    d.optoutro->click();
    caixas->espera(u("Local do pagamento não pode ser em branco"));
    d.cmdok_Click();
    EXPECT_TRUE(IsLoaded<frmlocalrecebimento>());
    EXPECT_EQ(f().mesMarcado(), 1);
}

// ---- Charges as of the day ----

// The year 2026 seen on 13/12/2026: a fee of 487,50 due on the 10th, a fine of 10,00, interest of
// 0,33 % a day and 20,00 off for paying before the due date; students admitted at different times.
class Ano2026 : public JanelaPagamentos {
protected:
    void SetUp() override
    {
        JanelaPagamentos::SetUp();
        ui::Relogio::fixa(QDate(2026, 12, 13));
        insere(u("financeira"), {{u("optmulta"), true},
                                 {u("vl_multa"), dao::Currency::fromDouble(10)},
                                 {u("opttxjuros"), true},
                                 {u("tx_juros2"), dao::Currency::fromDouble(0.33)},
                                 {u("tipojuros"), u("D")},
                                 {u("optdesconto"), true},
                                 {u("vl_desconto"), dao::Currency::fromDouble(20)},
                                 {u("vencimento"), u("10")}});
        insere(u("cursos"), {{u("Cód_Curso"), u("02")},
                             {u("Nome_Curso"), u("FUNDAMENTAL")},
                             {u("Valor_Curso"), dao::Currency::fromDouble(487.5)}});
        const std::pair<const char *, QDate> alunos[] = {{"A2025-00001", QDate(2025, 2, 2)},
                                                         {"A2026-00001", QDate(2026, 12, 13)},
                                                         {"A2026-00002", QDate(2026, 3, 15)},
                                                         {"A2026-00003", QDate(2026, 3, 5)}};
        for (const auto &[matricula, admissao] : alunos)
            insere(u("pessoal"), {{u("matrícula"), u(matricula)},
                                  {u("nome"), u("ALUNO ") + u(matricula)},
                                  {u("curso"), u("FUNDAMENTAL")},
                                  {u("turma"), u("T2")},
                                  {u("data_adm"), admissao}});
    }
    // "&Receber" with the date typed into the date dialog; the confirmation must ask for `valor`.
    void recebeEm(const QString &data, const QString &valor, int resposta = vbYes)
    {
        quandoAbrir<frm_data_pgt>([data](frm_data_pgt &d) {
            d.mskdata->defineTexto(data);
            d.cmdok->click();
        });
        quandoAbrir<frmlocalrecebimento>([](frmlocalrecebimento &d) { d.cmdok->click(); });
        caixas->espera(u("Confirma este pagamento no valor de R$  ") + valor + u(" ?"), resposta);
        f().cmdpagar_Click();
    }
};

// In the admission month the fee is late only from the admission date when that comes after the
// due day: admitted today, December is owed without fine or interest; admitted on 15/03, March counts
// from 15/03; admitted on 05/03, from the due day 10/03.
TEST_F(Ano2026, MesDaAdmissaoAtrasaDesdeAAdmissao)
{
    struct Caso {
        const char *matricula;
        int mes;
        const char *vencimento, *dias, *juros, *multas, *total;
    };
    const Caso casos[] = {
        {"A2026-00001", 12, "13/12/2026", "0", "0,00", "0,00", "487,50"},
        {"A2026-00002", 3, "15/03/2026", "273", "439,19", "10,00", "936,69"},
        {"A2026-00003", 3, "10/03/2026", "278", "447,23", "10,00", "944,73"},
        {"A2025-00001", 1, "10/01/2026", "337", "542,15", "10,00", "1.039,65"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.matricula);
        localiza(k.matricula);
        EXPECT_EQ(f().mesMarcado(), k.mes);
        EXPECT_EQ(f().txtvencimento->text(), u(k.vencimento));
        EXPECT_EQ(f().txtdias->text(), u(k.dias));
        EXPECT_EQ(f().txtjuros->text(), u(k.juros));
        EXPECT_EQ(f().txtmultas->text(), u(k.multas));
        EXPECT_EQ(f().txtdesconto->text(), u("0,00"));
        EXPECT_EQ(f().txttotal->text(), u(k.total));
        f().cmdoutro_Click();
    }
}

// A month received on an earlier day is charged as of that day: the amount asked, the month stored
// and the cash-book row agree with it. Today's date changes nothing; a date before the due date is
// early and takes the discount; in the admission year a date before the admission day is taken.
TEST_F(Ano2026, RecebidoNumDiaAnteriorCobraAteEsseDia)
{
    struct Caso {
        const char *matricula, *data, *valor;
        int dias;
        const char *multa, *desconto;
    };
    const Caso casos[] = {
        {"A2025-00001", "13/12/2026", "1.039,65", 337, "10,00", "0,00"},
        {"A2025-00001", "10/01/2026", "487,50", 0, "0,00", "0,00"},
        {"A2025-00001", "15/01/2026", "505,54", 5, "10,00", "0,00"},
        {"A2025-00001", "05/01/2026", "467,50", 0, "0,00", "20,00"},
        {"A2025-00001", "01/01/2025", "467,50", 0, "0,00", "20,00"},
        {"A2026-00002", "14/03/2026", "467,50", 0, "0,00", "20,00"},
        {"A2026-00002", "20/03/2026", "505,54", 5, "10,00", "0,00"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.matricula) + " " + k.data);
        db().execute(u("DELETE FROM pagamentos"));
        db().execute(u("DELETE FROM caixa"));
        localiza(k.matricula);
        const int mes = f().mesMarcado();
        recebeEm(u(k.data), u(k.valor));
        ASSERT_CAIXAS_OK(*caixas);
        const QDate data = QDate::fromString(u(k.data), u("dd/MM/yyyy"));
        const dao::QueryResult pg =
            db().select(u("SELECT vlpg_%1, dtpg_%1 FROM pagamentos").arg(u(pagamentos::sufixos[mes - 1])));
        ASSERT_EQ(pg.rows.size(), 1u);
        EXPECT_EQ(dinheiro::formataValor(pg.rows[0][0].toCurrency()), u(k.valor));
        EXPECT_EQ(pg.rows[0][1].toDateTime().date(), data);
        const dao::QueryResult cx =
            db().select(u("SELECT data, dias_de_atraso, valor_multa, valor_desconto, valor_entrada FROM caixa"));
        ASSERT_EQ(cx.rows.size(), 1u);
        EXPECT_EQ(cx.rows[0][0].toDateTime().date(), data);
        EXPECT_EQ(cx.rows[0][1].toLong(), k.dias);
        EXPECT_EQ(dinheiro::formataValor(cx.rows[0][2].toCurrency()), u(k.multa));
        EXPECT_EQ(dinheiro::formataValor(cx.rows[0][3].toCurrency()), u(k.desconto));
        EXPECT_EQ(dinheiro::formataValor(cx.rows[0][4].toCurrency()), u(k.valor));
        EXPECT_EQ(f().txtvalor[mes - 1]->text(), u(k.valor));
        EXPECT_EQ(f().txtdatapgt[mes - 1]->text(), u(k.data));
        f().cmdoutro_Click();
    }
}

// The two dates the date dialog asks again for: one ahead of today, one in a year before the
// admission year. Nothing is written.
TEST_F(Ano2026, DatasRecusadasPedemOutra)
{
    localiza("A2025-00001");
    const std::pair<const char *, const char *> casos[] = {{"14/12/2026", "Data não pode ser superior a atual"},
                                                           {"31/12/2024", "Aluno matriculado em 2025"}};
    for (const auto &[data, mensagem] : casos) {
        SCOPED_TRACE(data);
        quandoAbrir<frm_data_pgt>([data = u(data)](frm_data_pgt &d) {
            d.mskdata->defineTexto(data);
            quandoAbrir<frm_data_pgt>([](frm_data_pgt &d2) { d2.cmdcancelar->click(); });
            d.cmdok->click();
        });
        caixas->espera(u(mensagem));
        f().cmdpagar_Click();
        ASSERT_CAIXAS_OK(*caixas);
    }
    EXPECT_EQ(db().count(u("pagamentos")), 0);
    EXPECT_EQ(db().count(u("caixa")), 0);
    EXPECT_EQ(f().txttotal->text(), u("1.039,65"));
}

// What the operator set by hand on the charges stays when they are worked out for an earlier day:
// the other amounts and a discount of his own. Declined, the window shows today's charges again;
// a discount of his own larger than what is left is refused before anything is asked.
TEST_F(Ano2026, AjusteAMaoFicaNoDiaAnterior)
{
    localiza("A2025-00001");
    quandoAbrir<frmacrescimo>([](frmacrescimo &d) {
        d.txtvalor->setText(u("50,00"));
        d.Command1->click();
    });
    f().cmddivida_Click();
    ASSERT_EQ(f().txttotal->text(), u("1.089,65"));
    recebeEm(u("10/01/2026"), u("537,50"), vbNo);
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(db().count(u("caixa")), 0);
    EXPECT_EQ(f().txttotal->text(), u("1.089,65"));
    EXPECT_EQ(f().txtdias->text(), u("337"));
    EXPECT_EQ(f().txtjuros->text(), u("542,15"));
    EXPECT_EQ(f().txtdívidas->text(), u("50,00"));

    quandoAbrir<frmdesconto>([](frmdesconto &d) {
        d.txtvalor->setText(u("30,00"));
        d.Command1->click();
    });
    f().cmddesconto_Click();
    ASSERT_EQ(f().txttotal->text(), u("1.059,65"));
    recebeEm(u("10/01/2026"), u("507,50"));
    ASSERT_CAIXAS_OK(*caixas);
    dao::Recordset cx = db().openTable(u("caixa"));
    cx.moveFirst();
    EXPECT_EQ(cx[u("valor_outros")].toCurrency(), dao::Currency::fromDouble(50));
    EXPECT_EQ(cx[u("valor_desconto")].toCurrency(), dao::Currency::fromDouble(30));
    EXPECT_EQ(cx[u("valor_entrada")].toCurrency(), dao::Currency::fromDouble(507.5));

    // February: a discount of the whole amount of today, more than is left of the 10th of February.
    ASSERT_EQ(f().mesMarcado(), 2);
    const QString hoje = f().txttotal->text();
    quandoAbrir<frmdesconto>([hoje](frmdesconto &d) {
        d.txtvalor->setText(hoje);
        d.Command1->click();
    });
    f().cmddesconto_Click();
    quandoAbrir<frm_data_pgt>([](frm_data_pgt &d) {
        d.mskdata->defineTexto(u("10/02/2026"));
        d.cmdok->click();
    });
    // Were the place asked for, it would be turned down here, and counted.
    QObject vigia;
    int perguntasDeLocal = 0;
    auto *relogio = new QTimer(&vigia);
    QObject::connect(relogio, &QTimer::timeout, [&perguntasDeLocal] {
        if (!IsLoaded<frmlocalrecebimento>() || !Form<frmlocalrecebimento>().isVisible()) return;
        ++perguntasDeLocal;
        Form<frmlocalrecebimento>().cmdcancelar->click();
    });
    relogio->start(0);
    caixas->espera(u("Não pode resultar em valor negativo."));
    f().cmdpagar_Click();
    EXPECT_EQ(perguntasDeLocal, 0);
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(db().count(u("caixa")), 1);
    EXPECT_EQ(f().txttotal->text(), u("0,00"));
    EXPECT_EQ(f().txtdesconto->text(), hoje);
}

// A student brought in by the class-list import is admitted on the day of the import: the payments
// window shows that date and owes December from it, not every month since January. A person
// without an admission date, found next, shows none.
TEST_F(Ano2026, ImportadoDeveDesdeODiaDaImportacao)
{
    insere(u("turmas"), {{u("Turma"), u("T2")},
                         {u("curso"), u("FUNDAMENTAL")},
                         {u("turno"), u("MANHÃ")},
                         {u("máximodealuno"), 30},
                         {u("totaldealuno"), 0}});
    insere(u("pessoal"),
           {{u("matrícula"), u("A2020-00001")}, {u("nome"), u("SEM DATA")}, {u("curso"), u("FUNDAMENTAL")}});
    const importacao::Resultado r =
        importacao::importa(sheet::Planilha::abre(u(KVD_PLANILHAS "/uma.xls"), u("Plan1")), u("T2"));
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    ASSERT_EQ(r.matriculas.size(), 1);

    localiza(r.matriculas[0].toUtf8().constData());
    EXPECT_EQ(f().txtadmissão->text(), u("13/12/2026"));
    EXPECT_EQ(f().mesMarcado(), 12);
    EXPECT_EQ(f().txtvencimento->text(), u("13/12/2026"));
    EXPECT_EQ(f().txtdias->text(), u("0"));
    EXPECT_EQ(f().txttotal->text(), u("487,50"));

    f().cmdoutro_Click();
    localiza("A2020-00001");
    EXPECT_EQ(f().txtadmissão->text(), u(" "));
    EXPECT_EQ(f().mesMarcado(), 1);
    EXPECT_EQ(f().txtvencimento->text(), u("10/01/2026"));
}

// ---- Financial settings ----

class JanelaFinanceiro : public JanelaPagamentos {
protected:
    frmfinanceiro &fin() { return Form<frmfinanceiro>(); }
};

TEST_F(JanelaFinanceiro, TabelaVaziaEGravacao)
{
    fin().Show();
    for (QLineEdit *t : {fin().txtvalormulta, fin().txttx_multa, fin().txttx_juros, fin().txtvalordesconto, fin().txttx_desconto})
        EXPECT_EQ(t->text(), u("0,00"));
    EXPECT_EQ(fin().txtlocalpgt->text(), u("SECRETARIA DA ESCOLA"));
    EXPECT_EQ(fin().cbodia->currentText(), u("05"));
    EXPECT_EQ(fin().cbodia->count(), 30);
    EXPECT_TRUE(fin().optmultavalor->isChecked());
    EXPECT_TRUE(fin().optdescontovalor->isChecked());
    EXPECT_FALSE(fin().Optjurospercentual->isChecked());
    EXPECT_TRUE(fin().lblvl_negativo->isVisibleTo(&fin()));
    EXPECT_FALSE(fin().Frame2->isVisibleTo(&fin()));

    fin().txttx_multa->setText(u("100,50"));
    caixas->espera(u("A taxa não pode ser superior a 100%"));
    fin().cmdconfirma_Click();
    EXPECT_EQ(db().count(u("financeira")), 0);

    fin().txttx_multa->setText(u("2,5"));
    fin().Optjurospercentual->click();
    EXPECT_TRUE(fin().Frame2->isVisibleTo(&fin()));
    fin().optaomês->click();
    fin().txttx_juros->setText(u("1,25"));
    fin().cmdconfirma_Click();
    EXPECT_FALSE(IsLoaded<frmfinanceiro>());
    EXPECT_EQ(db().count(u("financeira")), 1);

    fin().Show();
    EXPECT_EQ(fin().txttx_multa->text(), u("2,50"));
    EXPECT_EQ(fin().txttx_juros->text(), u("1,25"));
    EXPECT_TRUE(fin().Optjurospercentual->isChecked());
    EXPECT_TRUE(fin().optaomês->isChecked());
    Unload<frmfinanceiro>();

    // The payment window charges with the fraction.
    EXPECT_EQ(f().windowTitle(), u("Korvandile/ 2024 - Pagamentos     -     Data: 15/03/2024     -   1,25 % de Juros ao mês "));
}

TEST_F(JanelaFinanceiro, ValoresDeMilharMantemOsCentavos)
{
    insere(u("financeira"), {{u("optmulta"), true}, {u("vl_multa"), dao::Currency::fromDouble(1234.56)},
                             {u("opttxdesconto"), true}, {u("tx_desconto2"), 100}});
    fin().Show();
    EXPECT_EQ(fin().txtvalormulta->text(), u("1.234,56"));
    EXPECT_EQ(fin().txttx_desconto->text(), u("100,00"));
    // Six characters can be typed; shown with its separators once the box is left.
    QApplication::setActiveWindow(&fin());
    fin().txtvalordesconto->setFocus();
    fin().txtvalordesconto->selectAll();
    QTest::keyClicks(fin().txtvalordesconto, u("1234,567"));
    EXPECT_EQ(fin().txtvalordesconto->text(), u("1234,5"));
    fin().txtlocalpgt->setFocus();
    EXPECT_EQ(fin().txtvalordesconto->text(), u("1.234,50"));
    fin().cmdconfirma_Click();
    ASSERT_FALSE(IsLoaded<frmfinanceiro>());
    dao::Recordset rs = db().openTable(u("financeira"));
    rs.moveFirst();
    EXPECT_EQ(rs[u("vl_multa")].toCurrency(), dao::Currency::fromDouble(1234.56));
    EXPECT_EQ(rs[u("vl_desconto")].toCurrency(), dao::Currency::fromDouble(1234.5));
    EXPECT_EQ(rs[u("tx_desconto2")].toCurrency(), dao::Currency::fromUnits(100));
}

// The period options show the period stored, and none when the row holds none (as an earlier
// version saved "Percentual" confirmed without a period).
TEST_F(JanelaFinanceiro, PeriodoMostradoEOGuardado)
{
    insere(u("financeira"), {{u("opttxjuros"), true}, {u("tx_juros2"), dao::Currency::fromDouble(1)}});
    const std::pair<dao::Variant, const char *> casos[] = {
        {u("D"), "optaodia"}, {u("M"), "optaomês"}, {u("A"), "optaoano"}, {dao::Variant::null(), ""}, {u("X"), ""}};
    for (const auto &[tipo, marcada] : casos) {
        SCOPED_TRACE(marcada);
        db().execute(u("UPDATE financeira SET tipojuros = ?"), {tipo});
        fin().Show();
        EXPECT_TRUE(fin().Optjurospercentual->isChecked());
        EXPECT_TRUE(fin().Frame2->isVisibleTo(&fin()));
        for (QRadioButton *o : {fin().optaodia, fin().optaomês, fin().optaoano})
            EXPECT_EQ(o->isChecked(), o->objectName() == u(marcada)) << o->objectName().toStdString();
        Unload<frmfinanceiro>();
    }
}

// "Percentual" interest confirmed with no period chosen asks for the period and saves nothing; with
// the period chosen it is saved, and the window opened again shows it.
TEST_F(JanelaFinanceiro, JurosPercentualSemPeriodoPedeOPeriodo)
{
    fin().Show();
    fin().Optjurospercentual->click();
    fin().txttx_juros->setText(u("1,00"));
    caixas->espera(u("Escolha o período dos juros: ao dia, ao mês ou ao ano."));
    fin().cmdconfirma_Click();
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_TRUE(IsLoaded<frmfinanceiro>());
    EXPECT_EQ(db().count(u("financeira")), 0);

    fin().optaodia->click();
    fin().cmdconfirma_Click();
    EXPECT_FALSE(IsLoaded<frmfinanceiro>());
    EXPECT_EQ(db().scalar(u("SELECT tipojuros FROM financeira")).toString(), u("D"));
    fin().Show();
    EXPECT_TRUE(fin().Optjurospercentual->isChecked());
    EXPECT_TRUE(fin().optaodia->isChecked());
    EXPECT_FALSE(fin().optaoano->isChecked());
}

// A rate stored without its period charges nothing and the caption names no rate.
TEST_F(JanelaFinanceiro, JurosSemPeriodoNaoSaoCobrados)
{
    insere(u("financeira"), {{u("opttxjuros"), true}, {u("tx_juros2"), dao::Currency::fromDouble(1)}});
    localiza("A2023-00001");
    EXPECT_EQ(f().windowTitle(), u("Korvandile/ 2024 - Pagamentos     -     Data: 15/03/2024     "));
    EXPECT_EQ(f().txtdias->text(), u("70"));
    EXPECT_EQ(f().txtjuros->text(), u("0,00"));
    EXPECT_EQ(f().txttotal->text(), u("300,00"));
}

// Pictures of the payment windows for checking them by eye (set KVD_CAPTURAS to a folder).
TEST_F(JanelaFinanceiro, Capturas)
{
    const QByteArray pasta = qgetenv("KVD_CAPTURAS");
    if (pasta.isEmpty()) GTEST_SKIP() << "KVD_CAPTURAS not set";
    // The window, and the screen with it as the window manager placed it.
    auto foto = [&](QWidget &w, const char *nome) {
        QApplication::processEvents();
        w.grab().save(QString::fromUtf8(pasta) + u("/") + u(nome) + u(".png"));
        QTest::qWait(300);
        w.screen()->grabWindow(0).save(QString::fromUtf8(pasta) + u("/tela_") + u(nome) + u(".png"));
    };
    insere(u("pagamentos"), {{u("Matrícula"), u("A2023-00001")}, {u("Ano"), 2024}, {u("Ano_Matrícula"), u("2024A2023-00001")},
                             {u("vlpg_jan"), dao::Currency::fromDouble(300)}, {u("dtpg_jan"), QDate(2024, 1, 5)},
                             {u("localjan"), u("ESCOLA")}});
    f().Show();
    foto(f(), "pagamentos_escolha");
    localiza("A2023-00001");
    foto(f(), "pagamentos_aluno");
    quandoAbrir<frm_data_pgt>([&](frm_data_pgt &d) {
        foto(d, "data_pgt");
        d.cmdcancelar->click();
    });
    f().cmdpagar_Click();
    Form<frmlocalrecebimento>().Show();
    foto(Form<frmlocalrecebimento>(), "local_recebimento");
    Unload<frmlocalrecebimento>();
    for (bool desconto : {false, true}) {
        JanelaAjuste &d = desconto ? static_cast<JanelaAjuste &>(Form<frmdesconto>()) : Form<frmacrescimo>();
        d.Show();
        foto(d, desconto ? "desconto" : "acrescimo");
        Unload(&d);
    }
    Form<frmdividas>().Show();
    foto(Form<frmdividas>(), "dividas");
    fin().Show();
    foto(fin(), "financeiro");
    Unload<frmfinanceiro>();
    // A rate stored without its period: no period shown chosen.
    insere(u("financeira"), {{u("opttxjuros"), true}, {u("tx_juros2"), dao::Currency::fromDouble(1)}});
    fin().Show();
    foto(fin(), "financeiro_sem_periodo");
}

} // namespace
