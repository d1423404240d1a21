// Scripted message boxes: what tests of every window rely on to answer and check the boxes.
#include "platform/ui/CaixaInesperada.h"
#include "platform/ui/CaixasRoteiro.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Programa.h"
#include "tests/support/Caixas.h"
#include "tests/support/CaixasReaisComTecla.h"
#include "tests/support/ModoArquivo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

using ui::CaixaVista;
using ui::CaixasRoteiro;

TEST(Caixas, AnsweredInOrderAndRecordedAsShown)
{
    CaixasRoteiro caixas;
    caixas.espera("Deseja excluir?", vbNo)
        .espera("Senha incorreta")
        .esperaEntrada("Digite o nome da escola", "ESCOLA NOVA")
        .esperaArquivo("Abrir planilha", "")
        .esperaPasta("Destino da cópia", "/tmp/copia");

    EXPECT_EQ(MsgBox("Deseja excluir?", vbYesNo + vbQuestion + vbDefaultButton2, "Excluir"), vbNo);
    EXPECT_EQ(MsgBox("Senha incorreta", vbCritical), vbOK);
    EXPECT_EQ(InputBox("Digite o nome da escola", {}, "X"), "ESCOLA NOVA");
    EXPECT_EQ(EscolheArquivo("Abrir planilha", "/tmp", "Planilhas (*.xls)"), "");
    EXPECT_EQ(EscolhePasta("Destino da cópia"), "/tmp/copia");
    EXPECT_CAIXAS_OK(caixas);

    const auto &v = caixas.vistas();
    ASSERT_EQ(v.size(), 5);
    EXPECT_EQ(v[0].titulo, "Excluir");
    EXPECT_EQ(v[0].icone, vbQuestion);
    EXPECT_EQ(v[0].botoes, vbYesNo);
    EXPECT_EQ(v[0].botaoPadrao, 2);
    EXPECT_EQ(v[0].resposta, vbNo);
    // No title of its own: the program's.
    EXPECT_EQ(v[1].titulo, "KORVANDILE / 2017");
    EXPECT_EQ(v[1].icone, vbCritical);
    EXPECT_EQ(v[1].botoes, vbOKOnly);
    EXPECT_EQ(v[1].botaoPadrao, 1);
    EXPECT_EQ(v[2].tipo, CaixaVista::Entrada);
    EXPECT_EQ(v[2].padrao, "X");
    EXPECT_EQ(v[3].filtro, "Planilhas (*.xls)");
    EXPECT_EQ(caixas.textos(), QStringList({"Deseja excluir?", "Senha incorreta", "Digite o nome da escola",
                                            "Abrir planilha", "Destino da cópia"}));

    ui::Programa::defineTitulo("Outro título");
    caixas.espera("Pronto");
    MsgBox("Pronto", vbYesNoCancel + vbExclamation + vbDefaultButton3);
    ui::Programa::defineTitulo("KORVANDILE / 2017");
    EXPECT_EQ(caixas.vistas().last().titulo, "Outro título");
    EXPECT_EQ(caixas.vistas().last().botaoPadrao, 3);
    EXPECT_EQ(caixas.vistas().last().icone, vbExclamation);
}

TEST(Caixas, UnexpectedBoxFailsWithItsTextAndStopsTheCode)
{
    CaixasRoteiro caixas;
    bool depois = false;
    try {
        MsgBox("Erro número  3021 - Informe ao suporte.");
        depois = true;
    } catch (const ui::CaixaInesperada &e) {
        EXPECT_TRUE(e.mensagem().contains("Erro número  3021 - Informe ao suporte.")) << e.mensagem().toStdString();
    }
    EXPECT_FALSE(depois);

    // Another text than the script's: both appear in the failure.
    caixas.espera("Senha incorreta");
    try {
        MsgBox("Senha inválida");
        ADD_FAILURE() << "no failure";
    } catch (const ui::CaixaInesperada &e) {
        EXPECT_TRUE(e.mensagem().contains("\"Senha inválida\"") && e.mensagem().contains("\"Senha incorreta\""))
            << e.mensagem().toStdString();
    }
    // Another kind of box with the same text is not the expected one either.
    caixas.limpa();
    caixas.espera("Nome");
    EXPECT_THROW(InputBox("Nome"), ui::CaixaInesperada);

    ASSERT_EQ(caixas.falhas().size(), 1);
    const QStringList fim = caixas.verificaFim();
    ASSERT_EQ(fim.size(), 2);   // the failure, and "Nome" still unanswered
    EXPECT_TRUE(fim[0].contains("InputBox \"Nome\""));
}

TEST(Caixas, ScriptedBoxNeverShownIsReportedAtTheEnd)
{
    CaixasRoteiro caixas;
    caixas.espera("Registro gravado.").espera("Deseja continuar?", vbYes);
    MsgBox("Registro gravado.");
    const QStringList fim = caixas.verificaFim();
    ASSERT_EQ(fim.size(), 1);
    EXPECT_TRUE(fim[0].contains("Deseja continuar?"));
}

TEST(Caixas, InnerScriptGivesTheOuterOneBackWhenItEnds)
{
    CaixasRoteiro externo;
    externo.espera("fora");
    {
        CaixasRoteiro interno;
        interno.espera("dentro");
        MsgBox("dentro");
        EXPECT_CAIXAS_OK(interno);
    }
    MsgBox("fora");
    EXPECT_CAIXAS_OK(externo);
}

// The real boxes ask the window manager for no minimise or maximise button, and for a close box
// only where the box has an answer for a close (a lone OK, or Cancel); the input box keeps its size.
TEST(Caixas, RealBoxesAskForTheTitleBarButtonsOfTheirKind)
{
    const Qt::WindowFlags botoes =
        Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    struct Vista {
        Qt::WindowFlags botoes;
        bool tamanhoFixo = false;
    };
    Vista vista;
    auto olha = [&vista, botoes] {
        QTimer::singleShot(0, [&vista, botoes] {
            QWidget *caixa = QApplication::activeModalWidget();
            ASSERT_NE(caixa, nullptr);
            vista = {caixa->windowFlags() & botoes, caixa->minimumSize() == caixa->maximumSize()};
        });
    };
    CaixasReaisComTecla caixas;
    const std::pair<int, Qt::WindowFlags> casos[] = {
        {vbOKOnly, Qt::WindowCloseButtonHint},
        {vbOKCancel, Qt::WindowCloseButtonHint},
        {vbYesNoCancel, Qt::WindowCloseButtonHint},
        {vbRetryCancel, Qt::WindowCloseButtonHint},
        {vbYesNo, Qt::WindowFlags()},
        {vbAbortRetryIgnore, Qt::WindowFlags()},
    };
    for (const auto &[tipo, esperado] : casos) {
        olha();
        MsgBox(QStringLiteral("Pergunta"), tipo);
        EXPECT_EQ(vista.botoes, esperado) << tipo;
    }
    olha();
    InputBox(QStringLiteral("Digite o nome"));
    EXPECT_EQ(vista.botoes, Qt::WindowCloseButtonHint);
    EXPECT_TRUE(vista.tamanhoFixo);
}

// Qt's file dialog writes a settings file of its own (the folders it went through, the school's
// among them): it lies beside korvandile.conf and is readable by its owner alone, as that one is,
// whatever the user's file-creation mask.
TEST(Caixas, RealFileDialogsKeepTheirSettingsForTheirOwnerAlone)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const mode_t mascara = ::umask(022);
    const QString arquivo = config.filePath(QStringLiteral("korvandile/QtProject.conf"));
    for (const CaixaVista::Tipo tipo : {CaixaVista::Arquivo, CaixaVista::Pasta, CaixaVista::Salvar}) {
        SCOPED_TRACE(int(tipo));
        QFile::remove(arquivo);
        CaixaVista c;
        c.tipo = tipo;
        c.texto = QStringLiteral("Escolha");
        c.padrao = config.path();
        QTimer::singleShot(0, [] {
            if (QWidget *dialogo = QApplication::activeModalWidget()) QTest::keyClick(dialogo, Qt::Key_Escape);
        });
        ui::CaixasReais().responde(c);
        EXPECT_TRUE(c.respostaTexto.isEmpty());
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("lastVisited"));   // the dialog's own writing
        EXPECT_EQ(modoDoArquivo(arquivo), 0600);
        EXPECT_EQ(modoDoArquivo(config.filePath(QStringLiteral("korvandile"))), 0700);
    }
    ::umask(mascara);
    if (xdg.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", xdg);
}
