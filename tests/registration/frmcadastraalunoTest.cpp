// The registration window: new registration, show, change, delete, archive, rights and keys.
#include "JanelaCadastro.h"

#include "platform/ui/MsgBox.h"
#include "registration/AbreCadastro.h"
#include "platform/ui/CaixaMascara.h"
#include "registration/frmcadastraaluno.h"
#include "tests/support/ArquivosHostis.h"
#include "tests/support/CaixasReaisComTecla.h"
#include "tests/support/CursorNasCaixas.h"
#include "tests/support/Digita.h"
#include "tests/support/EventosReais.h"
#include "tests/support/OlharDoNome.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

TEST_F(JanelaCadastro, NovoAlunoGravaEAlteracaoSemMudancaDeixaALinhaIgual)
{
    turma(u("T1"), 30);
    cadastro::modoalteracao = u("sim");   // a change left open before the enrolment
    novoAluno(u("A2024-00001"));
    EXPECT_EQ(f().lbltítulo->text(), u("Cadastrando aluno"));
    EXPECT_EQ(f().sscmdmatricular->text(), u("&Matricular"));
    EXPECT_EQ(f().mskadmissão->texto(), dataCurta("15/03/2024"));
    preencheAluno();
    EXPECT_EQ(f().txtnome->text(), u("ANA ÇÁ"));
    EXPECT_EQ(f().txtresppgt->text(), u("JOSÉ"));
    // A blank left before the name is stored nowhere: the month tables hold the name as `pessoal`.
    f().txtnome->setText(u(" ANA ÇÁ"));
    auto nomesGuardados = [this] {
        QStringList nomes{db().scalar(u("SELECT nome FROM pessoal WHERE \"matrícula\" = 'A2024-00001'")).toString()};
        for (const auto &m : schema::tabelasMeses())
            nomes << db().scalar(u("SELECT nome FROM \"") + m + u("\" WHERE \"matrícula\" = 'A2024-00001'")).toString();
        return nomes;
    };

    caixas->espera(u("Confirma o cadastro ?"), vbYes).espera(u("Continuar Matriculando ?"), vbNo);
    COM_CAIXAS(f().sscmdmatricular_Click());
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(nomesGuardados(), QStringList(13, u("ANA ÇÁ")));
    EXPECT_EQ(f().lbltítulo->text(), u("Pesquisa geral"));
    EXPECT_FALSE(f().sscmdmatricular->isEnabled());
    EXPECT_TRUE(f().cmdalterar->isEnabled());
    EXPECT_EQ(totalTurma(u("T1")), 31);
    EXPECT_EQ(f().txt_diário->text(), u("07"));

    const QStringList pessoal = linhaCompleta(u("pessoal"), u("A2024-00001"));
    const QStringList docs = linhaCompleta(u("documentos"), u("A2024-00001"));
    const QStringList mes = linhaCompleta(u("julho"), u("A2024-00001"));
    ASSERT_FALSE(pessoal.isEmpty());
    EXPECT_TRUE(pessoal.contains(u("cep=7:24 020-___")));
    EXPECT_TRUE(docs.contains(u("hor_disponível=7:TARDE  ")));
    EXPECT_TRUE(docs.contains(u("ctps=7:CT 9 ")));

    for (int vez = 0; vez < 2; ++vez) {
        f().cmdalterar_Click();
        EXPECT_EQ(f().sscmdmatricular->text(), u("&Confirmar"));
        if (vez == 1) f().txtnome->setText(u(" ANA ÇÁ"));   // the same name, with a blank before it
        caixas->espera(u("Confirma alteração ?"), vbYes);
        COM_CAIXAS(f().sscmdmatricular_Click());
        EXPECT_EQ(cadastro::modoalteracao, u("não"));
        EXPECT_EQ(linhaCompleta(u("pessoal"), u("A2024-00001")), pessoal);
        EXPECT_EQ(linhaCompleta(u("documentos"), u("A2024-00001")), docs);
        EXPECT_EQ(linhaCompleta(u("julho"), u("A2024-00001")), mes);
    }
    EXPECT_EQ(totalTurma(u("T1")), 31);
}

// Names and addresses pasted with control characters (a line break, a tab, NUL, C1, U+2028) keep a
// blank in their place, in the box and in the stored row: they would break the bank's file.
TEST_F(JanelaCadastro, ControlesColadosViramBrancos)
{
    turma(u("T1"), 30);
    novoAluno(u("A2024-00001"));
    preencheAluno();
    const std::pair<QString, QString> casos[] = {
        {u("JOAO\r\nSILVA"), u("JOAO  SILVA")}, {u("ANA\tLIMA"), u("ANA LIMA")},
        {u("BIA") + QChar(u'\0') + u("COSTA"), u("BIA COSTA")}, {u("CAIO") + QChar(0x85) + u("REIS"), u("CAIO REIS")},
        {u("DORA") + QChar(0x2028) + u("MELO"), u("DORA MELO")},
    };
    for (QLineEdit *caixa : {f().txtnome, f().txtendereço, f().txtnomemãe, f().txtturmacargo}) {
        for (const auto &[colado, esperado] : casos) {
            caixa->clear();
            QGuiApplication::clipboard()->setText(colado);
            caixa->paste();
            EXPECT_EQ(caixa->text(), esperado) << caixa->objectName().toStdString() << " " << colado.toStdString();
        }
    }
    f().txtturmacargo->setText(u("T1"));
    f().txtnomemãe->clear();
    f().txtnome->clear();
    QGuiApplication::clipboard()->setText(u("JOAO\r\n1SILVA"));
    f().txtnome->paste();
    f().txtendereço->clear();
    QGuiApplication::clipboard()->setText(u("RUA\tB") + QChar(0x2029));
    f().txtendereço->paste();
    caixas->espera(u("Confirma o cadastro ?"), vbYes).espera(u("Continuar Matriculando ?"), vbNo);
    COM_CAIXAS(f().sscmdmatricular_Click());
    ASSERT_CAIXAS_OK(*caixas);
    const dao::QueryResult q = db().select(u("SELECT nome, \"endereço\" FROM pessoal WHERE \"matrícula\" = 'A2024-00001'"));
    ASSERT_EQ(q.rows.size(), 1u);
    EXPECT_EQ(q.rows[0][0].toString(), u("JOAO  1SILVA"));
    EXPECT_EQ(q.rows[0][1].toString().trimmed(), u("RUA B"));
}

// The cleared window holds the blank in the name box. A click into the box and a name of 50
// characters typed key by key: the blank takes none of the 50 places, and the name is stored whole.
TEST_F(JanelaCadastro, NomeDe50LetrasDigitadoDepoisDeUmCliqueGravaInteiro)
{
    turma(u("T1"), 30);
    novoAluno(u("A2024-00001"));
    ativaJanela(f());
    ASSERT_EQ(f().txtnome->text(), u(" "));
    deixaCorrer();   // the window has come up and selected the box's text
    mouse(QTest::MouseClick, f().txtnome);
    ASSERT_EQ(QApplication::focusWidget(), f().txtnome);
    const QString nome = u("MARIA APARECIDA DA CONCEIÇÃO GONÇALVES DE ASSUNÇÃO");
    ASSERT_EQ(nome.size(), 50);
    digita(QApplication::focusWidget(), nome.toLower());
    EXPECT_EQ(f().txtnome->text(), nome);
    preencheMenosONome();
    caixas->espera(u("Confirma o cadastro ?"), vbYes).espera(u("Continuar Matriculando ?"), vbNo);
    COM_CAIXAS(f().sscmdmatricular_Click());
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(db().scalar(u("SELECT nome FROM pessoal WHERE \"matrícula\" = 'A2024-00001'")).toString(), nome);
}

// A long name typed into the name box shows its start once "Matricular" has saved it, from the
// question that follows on, as every box the program fills shows its text: what the box holds is
// stored, no longer the user's unsaved typing.
TEST_F(JanelaCadastro, NomeLongoGravadoMostraOInicio)
{
    turma(u("T1"), 30);
    novoAluno(u("A2024-00001"));
    ativaJanela(f());
    deixaCorrer();
    mouse(QTest::MouseClick, f().txtnome);
    const QString nome = u("MARIA APARECIDA DA CONCEIÇÃO GONÇALVES DE ASSUNÇÃO");
    digita(f().txtnome, nome);
    ASSERT_GT(f().txtnome->fontMetrics().horizontalAdvance(nome), f().txtnome->width());
    preencheMenosONome();
    // The name box as the question after the save finds it.
    struct OlhaNaPergunta : ui::CaixasRoteiro {
        std::function<void(const ui::CaixaVista &)> olha;
        void responde(ui::CaixaVista &c) override
        {
            olha(c);
            CaixasRoteiro::responde(c);
        }
    } roteiro;
    int posicao = -1, x = -1;
    roteiro.olha = [&](const ui::CaixaVista &c) {
        if (c.texto != u("Continuar Matriculando ?")) return;
        QLineEdit *caixa = f().txtnome;
        caixa->grab();
        posicao = caixa->cursorPosition();
        x = caixa->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    roteiro.espera(u("Confirma o cadastro ?"), vbYes).espera(u("Continuar Matriculando ?"), vbNo);
    COM_CAIXAS(mouse(QTest::MouseClick, f().sscmdmatricular));
    EXPECT_CAIXAS_OK(roteiro);
    EXPECT_EQ(db().scalar(u("SELECT nome FROM pessoal WHERE \"matrícula\" = 'A2024-00001'")).toString(), nome);
    EXPECT_EQ(posicao, 0);
    EXPECT_LT(x, 10);
}

// A name pasted with invisible characters (direction overrides and marks, zero-width ones, a soft
// hyphen) keeps only what showed, in its order; 49 letters and an emoji pasted into the 50 places
// keep the 49 letters, not half of the emoji; a name with no letter or digit (emoji alone, signs)
// is a name missing.
TEST_F(JanelaCadastro, NomeColadoSemInvisiveisNemMeioCaractereENomeSemLetraFalta)
{
    turma(u("T1"), 30);
    novoAluno(u("A2024-00001"));
    preencheAluno();
    ativaJanela(f());
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString quarentaENove = u("JOAO ") + QString(44, u'X');
    const std::pair<QString, QString> colados[] = {
        {u("\u202EANA SILVA\u202C \u200FJOSE"), u("ANA SILVA JOSE")},
        {u("MA\u200BRI\u00ADA\u2066 LU\u200DZ\uFEFF\u2069"), u("MARIA LUZ")},
        {quarentaENove + emoji, quarentaENove},
    };
    for (const auto &[colado, esperado] : colados) {
        // Into the box from another one: the click selects the name there, which the paste replaces.
        mouse(QTest::MouseClick, f().txtnomepai);
        mouse(QTest::MouseClick, f().txtnome);
        ASSERT_EQ(QApplication::focusWidget(), f().txtnome);
        QGuiApplication::clipboard()->setText(colado);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(f().txtnome->text(), esperado) << colado.toStdString();
    }
    caixas->espera(u("Confirma o cadastro ?"), vbYes).espera(u("Continuar Matriculando ?"), vbNo);
    COM_CAIXAS(f().sscmdmatricular_Click());
    ASSERT_CAIXAS_OK(*caixas);
    EXPECT_EQ(db().scalar(u("SELECT nome FROM pessoal WHERE \"matrícula\" = 'A2024-00001'")).toString(), quarentaENove);

    f().cmdalterar_Click();
    for (const QString &semLetra : {emoji + emoji, u(" - . "), emoji + u("\u200D") + emoji}) {
        f().txtnome->setText(semLetra);
        caixas->espera(u("Faltou o nome."));
        COM_CAIXAS(f().sscmdmatricular_Click());
        ASSERT_CAIXAS_OK(*caixas);
        EXPECT_EQ(QApplication::focusWidget(), f().txtnome);
    }
    EXPECT_EQ(db().scalar(u("SELECT nome FROM pessoal WHERE \"matrícula\" = 'A2024-00001'")).toString(), quarentaENove);
}

// Tocantins, the last row of the three state lists: chosen, stored and shown again on that row; the
// codes before it keep their rows.
TEST_F(JanelaCadastro, TocantinsGravaEVoltaNaSuaLinha)
{
    turma(u("T1"), 30);
    novoAluno(u("A2024-00001"));
    preencheAluno();
    EXPECT_EQ(f().lstestado[1]->item(26)->text(), u("SC"));
    frmcadastraaluno::selecionaLinha(f().lstestado[1], 27);
    frmcadastraaluno::selecionaLinha(f().lstestado[2], 26);
    caixas->espera(u("Confirma o cadastro ?"), vbYes).espera(u("Continuar Matriculando ?"), vbNo);
    COM_CAIXAS(f().sscmdmatricular_Click());
    ASSERT_CAIXAS_OK(*caixas);
    const auto guardado = [this](const char *campo) {
        return db().scalar(u("SELECT \"%1\" FROM \"pessoal\" WHERE \"matrícula\" = ?").arg(u(campo)), {u("A2024-00001")})
            .toString();
    };
    EXPECT_EQ(guardado("estado_nasc"), u("TO"));
    EXPECT_EQ(guardado("estado_pai"), u("SC"));

    Unload<frmcadastraaluno>();
    AbreCadastroPesquisa(false);
    ASSERT_EQ(f().txtmatrícula->text(), u("A2024-00001"));
    EXPECT_EQ(frmcadastraaluno::textoLista(f().lstestado[1]), u("TO"));
    EXPECT_EQ(frmcadastraaluno::linhaMostrada(f().lstestado[1]), 27);
    EXPECT_EQ(frmcadastraaluno::textoLista(f().lstestado[2]), u("SC"));
    EXPECT_EQ(frmcadastraaluno::linhaMostrada(f().lstestado[2]), 26);
}

TEST_F(JanelaCadastro, NovoCadastroComecaVazioETemAsMensagensNaOrdem)
{
    turma(u("T1"), 0);
    pessoa(u("A2024-00001"), u("ANA"));
    AbreCadastroPesquisa(false);
    f().txtrg->setText(u("DA ANA"));
    f().txtobs->setPlainText(u("DA ANA"));
    novoAluno(u("A2024-00002"));
    EXPECT_EQ(f().txtrg->text().trimmed(), QString());
    EXPECT_EQ(f().txtobs->toPlainText(), QString());
    EXPECT_EQ(f().txtnome->text(), u(" "));

    // An untouched payer CPF is refused before anything else.
    const auto antes = contagens();
    caixas->espera(u("CPF do responsável com erro."));
    COM_CAIXAS(f().sscmdmatricular_Click());
    EXPECT_EQ(cadastro::resultadovalidacao, u("não"));

    digita(f().mskcpfpgt, u("52998224725"));
    ASSERT_TRUE(f().msknascimento->defineTexto(dataCurta("28/02/2010").replace(0, 2, u("31"))));
    caixas->espera(u("Data de nascimento inválida"));
    COM_CAIXAS(f().sscmdmatricular_Click());
    f().msknascimento->defineTexto(dataCurta("01/02/2010"));
    f().mskadmissão->defineTexto(dataCurta("16/03/2024"));
    caixas->espera(u("Data da matrícula não pode ser maior que a atual."));
    COM_CAIXAS(f().sscmdmatricular_Click());
    f().mskadmissão->defineTexto(dataCurta("15/03/2024"));
    for (const char *m : {"Faltou o nome.", "Faltou o sexo", "Faltou o estado.", "Faltou tipo de responsável pelo pagamento",
                          "Faltou o responsável pelo pagamento"})
        caixas->espera(u(m));
    COM_CAIXAS(f().sscmdmatricular_Click());
    EXPECT_EQ(contagens(), antes);
}

TEST_F(JanelaCadastro, PesquisaMostraEmOrdemDeNomeENavega)
{
    caixas->espera(u("Não há registros no banco de dados."));
    COM_CAIXAS(AbreCadastroPesquisa(false));
    EXPECT_FALSE(IsLoaded<frmcadastraaluno>());

    turma(u("T1"), 0);
    pessoa(u("A2024-00001"), u("ZÉ"));
    pessoa(u("F2024-00002"), u("ANA"));
    AbreCadastroPesquisa(false);
    EXPECT_EQ(f().lbltítulo->text(), u("Pesquisa Geral"));
    EXPECT_EQ(f().txtmatrícula->text(), u("F2024-00002"));
    EXPECT_EQ(f().lblturmaoufunc->text(), u("Cargo: "));
    EXPECT_FALSE(f().cmdtrocadeturma->isEnabled());
    EXPECT_FALSE(f().txtdisciplina1->isHidden());
    f().cmdproximo_Click();
    EXPECT_EQ(f().txtmatrícula->text(), u("A2024-00001"));
    EXPECT_EQ(f().lblturmaoufunc->text(), u("Turma: "));
    EXPECT_EQ(f().txtturmacargo->text(), u("T1"));
    EXPECT_TRUE(f().cmdtrocadeturma->isEnabled());
    EXPECT_TRUE(f().txtdisciplina1->isHidden());
    EXPECT_EQ(f().mskcpfpgt->texto(), u("529 982 247-25"));
    EXPECT_EQ(f().txtanopgt->text(), u("2024"));
    EXPECT_EQ(f().lblmensagem->text(), u("Nenhum pagamento encontrado"));
    f().cmdproximo_Click();
    EXPECT_EQ(f().txtmatrícula->text(), u("F2024-00002"));
}

// A photo chosen is read and written anew on the window's thread under the hourglass, and the
// pointer comes back before a box says why a picture was refused.
TEST_F(JanelaCadastro, FotoEscolhidaLidaSobAAmpulheta)
{
    turma(u("T1"), 0);
    pessoa(u("A2024-00001"), u("ANA"));
    AbreCadastroPesquisa(false);
    ASSERT_EQ(f().txtmatrícula->text(), u("A2024-00001"));
    const QString boa = pastaPrograma() + u("/boa.jpg"), ruim = pastaPrograma() + u("/ruim.jpg");
    ASSERT_TRUE(hostis::grava(boa, hostis::bytesDe(hostis::ruido(40), "JPG")));
    ASSERT_TRUE(hostis::grava(ruim, "isto não é uma imagem"));
    QString escolhida;
    GanchosCadastro::escolheFoto() = [&escolhida] { return escolhida; };
    const std::pair<QString, QString> casos[] = {
        {boa, QString()},
        {ruim, u("O arquivo %1 não é uma imagem que se possa ler.").arg(ruim)},
    };
    for (const auto &[arquivo, recusa] : casos) {
        SCOPED_TRACE(arquivo.toStdString());
        QList<int> nosOlhares;
        olhar::aoOlhar(arquivo, [&nosOlhares] { nosOlhares << cursorAgora(); });
        escolhida = arquivo;
        if (!recusa.isEmpty()) caixas->espera(recusa);
        CursorNasCaixas nasCaixas;
        COM_CAIXAS(f().cmdfotolocalizar_Click());
        ASSERT_CAIXAS_OK(*caixas);
        EXPECT_EQ(nosOlhares, QList<int>{int(Qt::WaitCursor)});
        EXPECT_EQ(nasCaixas.cursores, recusa.isEmpty() ? QList<int>{} : QList<int>{-1});
        EXPECT_EQ(cursorAgora(), -1);
    }
    olhar::aoOlhar({}, {});
    GanchosCadastro::escolheFoto() = nullptr;
    EXPECT_TRUE(QFile::exists(pastaPrograma() + u("/FOTOS/A2024-00001.JPG")));
    EXPECT_FALSE(f().pctfoto->pixmap().isNull());
}

TEST_F(JanelaCadastro, ExcluirPedeDuasVezesEMostraOutraPessoa)
{
    turma(u("T1"), 0);
    pessoa(u("A2024-00001"), u("ANA"));
    pessoa(u("A2024-00002"), u("BIA"));
    AbreCadastroPesquisa(false);
    ASSERT_EQ(f().txtmatrícula->text(), u("A2024-00001"));

    caixas->espera(u("Tem certeza em excluir o registro de ANA ?"), vbNo);
    COM_CAIXAS(f().cmdexcluir_Click());
    EXPECT_EQ(linhas(u("pessoal")), 2);

    caixas->espera(u("Tem certeza em excluir o registro de ANA ?"), vbYes)
        .espera(u("     O registro de ANA será eliminado sem chance de recuperação.Realmente tem certeza? "), vbYes);
    COM_CAIXAS(f().cmdexcluir_Click());
    EXPECT_EQ(linhas(u("pessoal"), u("A2024-00001")), 0);
    EXPECT_EQ(linhas(u("janeiro")), 1);
    EXPECT_EQ(f().txtmatrícula->text(), u("A2024-00002"));
}

TEST_F(JanelaCadastro, ArquivoMortoRecusadoComEdicaoAbertaEDepoisFeito)
{
    turma(u("T1"), 0);
    pessoa(u("A2024-00001"), u("ANA"));
    pessoa(u("A2024-00002"), u("BIA"));
    AbreCadastroPesquisa(false);
    f().cmdalterar_Click();
    f().txtnome->setText(u("NÃO GRAVADO"));
    caixas->espera(u("Confirme ou abandone a edição antes de enviar para o arquivo morto."));
    COM_CAIXAS(f().menususpenso_morto_Click());
    EXPECT_EQ(linhas(u("morto")), 0);

    caixas->espera(u("Tem certeza em Abandonar a edição do registro de NÃO GRAVADO ?"), vbYes)
        .espera(u("O Arquivo não foi gravado"));
    COM_CAIXAS(f().Command1_Click());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IsLoaded<frmcadastraaluno>());

    AbreCadastroPesquisa(false);
    caixas->espera(u("Tem certeza em enviar ANA, para o arquivo morto."), vbYes);
    COM_CAIXAS(f().menususpenso_morto_Click());
    EXPECT_EQ(linhas(u("morto"), u("A2024-00001")), 1);
    EXPECT_EQ(linhas(u("pessoal")), 1);
    EXPECT_EQ(f().txtmatrícula->text(), u("A2024-00002"));
}

TEST_F(JanelaCadastro, FechoPeloGerenciadorFazAsPerguntasDoRetorna)
{
    // A new person typed: the window's own questions, and "Não" keeps the window and the typing.
    turma(u("T1"), 30);
    novoAluno(u("A2024-00001"));
    f().Show();
    f().txtnome->selectAll();
    digita(f().txtnome, u("ana"));
    caixas->espera(u("Tem certeza em Abandonar a edição do registro de ANA ?"), vbNo);
    COM_CAIXAS(fechaPeloGerenciador(f()));
    ASSERT_CAIXAS_OK(*caixas);
    ASSERT_TRUE(IsLoaded<frmcadastraaluno>());
    EXPECT_TRUE(f().isVisible());
    EXPECT_EQ(f().txtnome->text(), u("ANA"));
    caixas->espera(u("Tem certeza em Abandonar a edição do registro de ANA ?"), vbYes)
        .espera(u("O Arquivo não foi gravado"));
    COM_CAIXAS(fechaPeloGerenciador(f()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IsLoaded<frmcadastraaluno>());
    EXPECT_EQ(linhas(u("pessoal"), u("A2024-00001")), 0);

    // An edit of a stored person: the same questions.
    pessoa(u("A2024-00002"), u("BIA"));
    AbreCadastroPesquisa(false);
    f().cmdalterar_Click();
    caixas->espera(u("Tem certeza em Abandonar a edição do registro de BIA ?"), vbNo);
    COM_CAIXAS(fechaPeloGerenciador(f()));
    EXPECT_TRUE(IsLoaded<frmcadastraaluno>());

    // Nothing open: the window just goes, as by "&Retorna".
    UnloadAll();
    AbreCadastroPesquisa(false);
    fechaPeloGerenciador(f());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IsLoaded<frmcadastraaluno>());
}

TEST_F(JanelaCadastro, DireitosDoCadastro)
{
    pessoa(u("F2024-00001"), u("ANA"));
    AbreCadastroPesquisa(false);
    g.diraltera_A = false;
    g.direxclui_A = false;   // the financial group's exclude right does not stand in for it
    caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de ALTERAÇÃO  do Sistema KORVANDILE / 2017."))
        .espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de EXCLUSÃO  do Sistema KORVANDILE / 2017."));
    COM_CAIXAS(f().cmdalterar_Click());
    EXPECT_FALSE(f().sscmdmatricular->isEnabled());
    COM_CAIXAS(f().cmdexcluir_Click());
    EXPECT_EQ(linhas(u("pessoal")), 1);
    EXPECT_CAIXAS_OK(*caixas);

    // The class change tells the missing right at its button, before the chooser opens.
    turma(u("T1"), 1);
    bool escolheu = false;
    GanchosCadastro::trocaTurma() = [&] { escolheu = true; };
    caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de ALTERAÇÃO  do Sistema KORVANDILE / 2017."));
    COM_CAIXAS(f().cmdtrocadeturma_Click());
    GanchosCadastro::trocaTurma() = nullptr;
    EXPECT_FALSE(escolheu);
    EXPECT_EQ(g.modoescolha.toLong(), 0);
}

// "&Localizar Foto" stores the chosen picture at once, in place of the person's photo: it asks for
// the right to alter before the chooser opens.
TEST_F(JanelaCadastro, LocalizarFotoPedeODireitoDeAlterar)
{
    pessoa(u("A2024-00001"), u("ANA"));
    AbreCadastroPesquisa(false);
    const QString figura = pastaPrograma() + u("/escolhida.jpg");
    QImage imagem(30, 40, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(figura, "JPG"));
    int escolhas = 0;
    GanchosCadastro::escolheFoto() = [&] {
        ++escolhas;
        return figura;
    };
    g.diraltera_A = false;
    caixas->espera(u("O Usuário ANA -  não tem Acesso  aos Módulos de ALTERAÇÃO  do Sistema KORVANDILE / 2017."));
    COM_CAIXAS(f().cmdfotolocalizar_Click());
    EXPECT_CAIXAS_OK(*caixas);
    EXPECT_EQ(escolhas, 0);
    EXPECT_EQ(cadastro::achaFoto(pastaPrograma(), u("A2024-00001")).tipo, u(" "));

    g.diraltera_A = true;
    COM_CAIXAS(f().cmdfotolocalizar_Click());
    GanchosCadastro::escolheFoto() = nullptr;
    EXPECT_EQ(escolhas, 1);
    EXPECT_EQ(cadastro::achaFoto(pastaPrograma(), u("A2024-00001")).tipo, u("JPG"));
}

TEST_F(JanelaCadastro, TeclasDoFormulario)
{
    f().Show();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(f().lstestado[i]->count(), 28);
    EXPECT_EQ(f().cbocidade->count(), 84);
    EXPECT_EQ(f().cbosangue->count(), 10);
    f().PreencheCidadesEscolaridade();   // filled once, however often asked
    EXPECT_EQ(f().cbocidade->count(), 84);
    EXPECT_EQ(f().cboescolaridade->count(), 4);

    f().frmpessoal->setEnabled(true);
    digita(f().txt_diário, u("x1"));
    EXPECT_EQ(f().txt_diário->text(), u("1"));
    CaixaMascara m;
    m.defineMascara(u("99/99/9999"));
    digita(&m, u("1a2"));
    EXPECT_EQ(m.texto(), u("12/__/____"));
    QTest::keyClick(&m, Qt::Key_Backspace);
    EXPECT_EQ(m.texto(), u("1_/__/____"));
    EXPECT_FALSE(m.defineTexto(u("1/1/2024")));
    m.mostraValor(u("99 999-999"), u("20.040-020"));   // an older stored form is shown as it stands
    EXPECT_EQ(m.texto(), u("20.040-020"));
}

TEST_F(JanelaCadastro, EnterSegueAOrdemDaJanelaEOAnoSoEConferidoAoSairDoCampo)
{
    f().IniciaNovoCadastro();
    f().MostraNovoCadastro(u("F2024-00001"));
    QApplication::setActiveWindow(&f());
    // Enter leaves the post for the admission date, not for the diary number beside it.
    f().txtturmacargo->setFocus();
    QTest::keyClick(f().txtturmacargo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f().mskadmissão);

    // From the payer's CPF the focus goes to the tab control.
    f().frmpagamento->setVisible(true);
    f().frmpagamento->setEnabled(true);
    f().mskcpfpgt->setFocus();
    QTest::keyClick(f().mskcpfpgt, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f().sstabcadastraaluno->tabBar());

    // In the remarks Enter starts a new line and moves on as well.
    f().txtobs->setPlainText(QString());
    f().txtobs->setFocus();
    QTest::keyClick(f().txtobs, Qt::Key_A);
    QTest::keyClick(f().txtobs, Qt::Key_Return);
    EXPECT_EQ(f().txtobs->toPlainText(), u("A\n"));
    EXPECT_EQ(QApplication::focusWidget(), f().txt_diário);   // "Carteira" is off in a new record

    // Switching to another window is not leaving the year box: no check, no message.
    f().txtanopgt->setText(u("2030"));
    f().mskadmissão->defineTexto(dataCurta("01/02/2020"));
    QFocusEvent fora(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    COM_CAIXAS(QCoreApplication::sendEvent(f().txtanopgt, &fora));
    EXPECT_EQ(f().txtanopgt->text(), u("2030"));
    caixas->espera(u("O ano não pode ser superior ao atual"));
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    COM_CAIXAS(QCoreApplication::sendEvent(f().txtanopgt, &tab));
    EXPECT_EQ(f().txtanopgt->text(), u("2024"));
}

// The blood-type list opens when the box is reached from the keyboard and can always be left:
// Escape, a choice, Enter moving on; and the refusal of an empty blood type does not lock the window.
TEST_F(JanelaCadastro, ListaDeTipoSanguineoAbreAoChegarESempreFecha)
{
    turma(u("T1"), 0);
    novoAluno(u("A2024-00001"));
    preencheAluno();
    ativaJanela(f());
    QComboBox *cb = f().cbosangue;
    auto aberta = [cb] { return cb->view()->isVisible(); };

    f().lstestado[3]->setFocus();
    QTest::keyClick(f().lstestado[3], Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(aberta));
    QTest::keyClick(cb->view(), Qt::Key_Escape);
    deixaCorrer();
    EXPECT_FALSE(aberta());
    ASSERT_TRUE(cb->hasFocus());
    QTest::keyClick(cb, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f().cboresppgt);

    // Back with Shift+Tab, a type chosen with Enter: the list closes and Enter moves on.
    QTest::keyClick(f().cboresppgt, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor(aberta));
    cb->view()->setCurrentIndex(cb->model()->index(cb->findText(u(" O   + ")), 0));
    QTest::keyClick(cb->view(), Qt::Key_Return);
    deixaCorrer();
    EXPECT_FALSE(aberta());
    EXPECT_EQ(cb->currentText(), u(" O   + "));
    EXPECT_EQ(QApplication::focusWidget(), f().cboresppgt);

    // "Faltou o tipo sanguíneo", shown as a real box: the focus comes back to the shut list.
    cb->setEditText(u(" "));
    {
        CaixasReaisComTecla caixasReais;
        mouse(QTest::MouseClick, f().sscmdmatricular);
        deixaCorrer();
        EXPECT_EQ(caixasReais.textos, QStringList{u("Faltou o tipo sanguíneo")});
    }
    EXPECT_EQ(QApplication::activeWindow(), &f());
    EXPECT_TRUE(cb->hasFocus());
    EXPECT_FALSE(aberta());
    // The window goes on: the type typed in, Enter moves on, and the registration is confirmed.
    cb->lineEdit()->selectAll();
    digita(cb, u("A+"));
    QTest::keyClick(cb, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f().cboresppgt);
    caixas->espera(u("Confirma o cadastro ?"), vbYes).espera(u("Continuar Matriculando ?"), vbNo);
    COM_CAIXAS(mouse(QTest::MouseClick, f().sscmdmatricular));
    EXPECT_EQ(linhas(u("pessoal"), u("A2024-00001")), 1);
}

// A masked box refused by a message gets its whole text selected when the focus comes back to
// it, so that the value typed again replaces the wrong one.
TEST_F(JanelaCadastro, CaixaMascaradaRecusadaSelecionaTudoNaVolta)
{
    turma(u("T1"), 0);
    novoAluno(u("A2024-00001"));
    preencheAluno();
    ativaJanela(f());
    ASSERT_TRUE(f().mskcpfpgt->defineTexto(u("529 982 247-24")));
    f().mskcpfpgt->setFocus();
    f().mskcpfpgt->end(false);
    {
        CaixasReaisComTecla caixasReais;
        mouse(QTest::MouseClick, f().sscmdmatricular);
        deixaCorrer();
        EXPECT_EQ(caixasReais.textos, QStringList{u("CPF do responsável com erro.")});
    }
    ASSERT_EQ(QApplication::focusWidget(), f().mskcpfpgt);
    EXPECT_EQ(f().mskcpfpgt->selectedText(), u("529 982 247-24"));
    digita(QApplication::focusWidget(), u("52998224725"));
    EXPECT_EQ(f().mskcpfpgt->texto(), u("529 982 247-25"));

    // A click elsewhere and a click back: the whole text again.
    mouse(QTest::MouseClick, f().txtnomepai);
    mouse(QTest::MouseClick, f().mskcpfpgt);
    deixaCorrer();
    EXPECT_EQ(f().mskcpfpgt->selectedText(), u("529 982 247-25"));
}

// The right-button menu of the tab area opens under the pointer while the button is held; the
// release of that same press chooses nothing. A real choice still asks first.
TEST_F(JanelaCadastro, MenuDoBotaoDireitoNaoEscolheAoSoltar)
{
    turma(u("T1"), 0);
    pessoa(u("A2024-00001"), u("ANA"));
    AbreCadastroPesquisa(false);
    ativaJanela(f());
    QWidget *aba = f().sstabcadastraaluno->currentWidget();
    QMenu *menu = f().mnusobdemo;
    // A bare spot of the tab page, below the frames.
    const QPoint ponto(aba->width() - 10, aba->height() - 10);
    ASSERT_EQ(aba->childAt(ponto), nullptr);

    mouse(QTest::MousePress, aba, Qt::RightButton, ponto);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    // The hand drifts onto the item before letting go: nothing is chosen, the menu stays.
    const QPoint item = menu->actionGeometry(f().menususpenso_morto).center();
    QTest::mouseMove(menu->windowHandle(), item);
    COM_CAIXAS(QTest::mouseRelease(menu->windowHandle(), Qt::RightButton, {}, item));
    deixaCorrer();
    EXPECT_TRUE(caixas->vistas().isEmpty());
    EXPECT_TRUE(menu->isVisible());

    // A click on the item is a choice: the confirmation comes, and No changes nothing.
    caixas->espera(u("Tem certeza em enviar ANA, para o arquivo morto."), vbNo);
    COM_CAIXAS(QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, item));
    deixaCorrer();
    EXPECT_EQ(caixas->vistas().size(), 1);
    EXPECT_EQ(linhas(u("pessoal"), u("A2024-00001")), 1);
}

TEST_F(JanelaCadastro, AlunoDepoisDeFuncionarioMostraCursoESerie)
{
    f().IniciaNovoCadastro();
    f().MostraNovoCadastro(u("F2024-00001"));
    EXPECT_TRUE(f().frmcomplemento->isHidden());
    f().IniciaNovoCadastro();
    f().MostraNovoCadastro(u("A2024-00002"), u("FUNDAMENTAL"), u("1º ANO"));
    EXPECT_TRUE(f().txtcomplemento2->isVisibleTo(&f()));

    // Shown from the table after an employee's registration, a student's class data shows too.
    turma(u("T1"), 0);
    pessoa(u("A2024-00003"), u("ANA"));
    f().IniciaNovoCadastro();
    f().MostraNovoCadastro(u("F2024-00004"));
    g.rspessoal.setIndex(u("Primarykey"));
    g.rspessoal.seek(u("="), u("A2024-00003"));
    f().CarregaCadastro();
    EXPECT_TRUE(f().txtcomplemento1->isVisibleTo(&f()));
}

TEST_F(JanelaCadastro, Capturas)
{
    const QByteArray pasta = qgetenv("KVD_CAPTURAS");
    if (pasta.isEmpty()) GTEST_SKIP() << "KVD_CAPTURAS not set";
    turma(u("T1"), 0);
    pessoa(u("A2024-00001"), u("ANA MARIA DA SILVA"));
    AbreCadastroPesquisa(false);
    f().grab().save(QString::fromUtf8(pasta) + u("/cadastro_mostra.png"));
    {
        // A phone's portrait photo as the sensor stores it, sideways (sky on the left), with the
        // orientation 6: chosen, it shows upright, the sky on top.
        QImage deLado(400, 300, QImage::Format_RGB32);
        deLado.fill(QColor(40, 140, 40));
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 130; ++x) deLado.setPixel(x, y, qRgb(90, 160, 230));
        const QString retrato = pastaPrograma() + u("/retrato.jpg");
        hostis::grava(retrato, hostis::jpegComOrientacao(hostis::bytesDe(deLado, "JPG"), 6));
        GanchosCadastro::escolheFoto() = [retrato] { return retrato; };
        f().cmdfotolocalizar_Click();
        GanchosCadastro::escolheFoto() = nullptr;
        f().grab().save(QString::fromUtf8(pasta) + u("/cadastro_foto_retrato.png"));
    }
    f().sstabcadastraaluno->setCurrentIndex(1);
    f().grab().save(QString::fromUtf8(pasta) + u("/cadastro_documentos.png"));
    f().sstabcadastraaluno->setCurrentIndex(2);
    f().grab().save(QString::fromUtf8(pasta) + u("/cadastro_situacao.png"));
    f().sstabcadastraaluno->setCurrentIndex(0);
    novoAluno(u("A2024-00002"));
    f().grab().save(QString::fromUtf8(pasta) + u("/cadastro_novo.png"));
    f().IniciaNovoCadastro();
    f().MostraNovoCadastro(u("F2024-00003"));
    f().sstabcadastraaluno->setCurrentIndex(1);
    f().grab().save(QString::fromUtf8(pasta) + u("/cadastro_novo_funcionario_docs.png"));
}

} // namespace
