// Scripted message boxes: what tests of every window rely on to answer and check the boxes.
#include "platform/ui/CaixaInesperada.h"
#include "platform/ui/CaixasReais.h"
#include "platform/ui/CaixasRoteiro.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Programa.h"
#include "tests/support/Caixas.h"
#include "tests/support/CaixasReaisComTecla.h"
#include "tests/support/ModoArquivo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using ui::CaixaVista;
using ui::CaixasRoteiro;

namespace {

// Qt's file dialog keeps its settings beside the program's, under $XDG_CONFIG_HOME: a test's go
// to a folder of its own, and the variable is put back afterwards.
class ConfiguracaoEm {
public:
    explicit ConfiguracaoEm(const QString &pasta) : antes_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", pasta.toUtf8());
    }
    ~ConfiguracaoEm() { antes_.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", antes_); }
    ConfiguracaoEm(const ConfiguracaoEm &) = delete;
    ConfiguracaoEm &operator=(const ConfiguracaoEm &) = delete;

private:
    QByteArray antes_;
};

}   // namespace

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
    ConfiguracaoEm xdg(config.path());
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
}

// A chooser picks a file or a folder and nothing else. Whichever kind the program opens, its folder
// view renames, deletes, makes and moves nothing: its menu offers none of that, and the Delete key
// and a drop on a folder leave the entries where they were. It is Qt's own dialog, whatever the
// desktop offers, and it still picks.
TEST(Caixas, RealChoosersOnlyChoose)
{
    QTemporaryDir raiz, config;
    ASSERT_TRUE(raiz.isValid() && config.isValid());
    ConfiguracaoEm xdg(config.path());
    const QDir r(raiz.path());
    ASSERT_TRUE(r.mkpath("fotos") && r.mkpath("copias"));
    for (const char *nome : {"aluno.bmp", "foto.jpg", "lista.pdf", "fotos/escola.mdb"}) {
        QFile f(r.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ui::CaixasReais reais;
    ui::RespondeCaixas *anterior = ui::RespondeCaixas::instala(&reais);

    struct Caso {
        const char *tipo;
        std::function<QString()> abre;
        const char *alvo;      // an entry the view shows, which must stay where it is
        const char *escolha;   // what is then picked, or typed
    };
    const Caso casos[] = {
        {"abrir", [&] { return EscolheArquivo("Localizar Foto", r.path(), "Imagens (*.bmp *.jpg)"); }, "aluno.bmp",
         "foto.jpg"},
        {"salvar", [&] { return EscolheArquivoSalvar("Salvar como PDF", r.filePath("lista.pdf"), "PDF (*.pdf)"); },
         "lista.pdf", "novo.pdf"},
        {"pasta", [&] { return EscolhePasta("Pasta do backup", r.path()); }, "fotos", "copias"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.tipo);
        const QString alvo = r.filePath(caso.alvo);
        QStringList oferecidas;
        bool visto = false;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            visto = true;
            // Closed whatever stops the checks half way, or the chooser would wait for ever.
            const auto fecha = qScopeGuard([d] {
                if (d->isVisible()) d->reject();
            });
            EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
            auto *modelo = d->findChild<QFileSystemModel *>();
            ASSERT_NE(modelo, nullptr);
            EXPECT_TRUE(modelo->isReadOnly());
            QAbstractItemView *vista = nullptr;
            for (auto *v : d->findChildren<QAbstractItemView *>())
                if ((v->objectName() == "listView" || v->objectName() == "treeView") && v->isVisible()) vista = v;
            ASSERT_NE(vista, nullptr);
            // The folder is read, and sorted, by the model's own thread: the entry's row is asked anew each time.
            const auto entrada = [&] { return vista->visualRect(modelo->index(alvo)); };
            ASSERT_TRUE(QTest::qWaitFor([&] { return entrada().isValid(); }, 60000));

            // The menu on the entry: of what it offers, only showing or hiding the hidden files works.
            bool menuVisto = false;
            QTimer::singleShot(0, d, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu) return;
                for (QAction *a : menu->actions())
                    if (a->isVisible() && a->isEnabled() && !a->isSeparator()) oferecidas << a->objectName();
                menuVisto = true;
                menu->close();
            });
            emit vista->customContextMenuRequested(entrada().center());
            EXPECT_TRUE(QTest::qWaitFor([&] { return menuVisto; }, 60000));
            if (auto *novaPasta = d->findChild<QWidget *>("newFolderButton")) {
                EXPECT_FALSE(novaPasta->isVisible() && novaPasta->isEnabled());
            }

            // Delete on the entry, with its question, if any, answered yes.
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([&] { return d->isActiveWindow(); }, 60000));
            vista->selectionModel()->setCurrentIndex(modelo->index(alvo),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            vista->setFocus();
            QTimer::singleShot(0, d, [] {
                if (auto *pergunta = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    if (QAbstractButton *sim = pergunta->button(QMessageBox::Yes)) sim->click();
            });
            QTest::keyClick(vista, Qt::Key_Delete);

            // The entry dropped on another folder, as a drag in the view ends.
            const QModelIndex copias = modelo->index(r.filePath("copias"));
            EXPECT_FALSE(modelo->flags(copias) & Qt::ItemIsDropEnabled);
            QMimeData arrastado;
            arrastado.setUrls({QUrl::fromLocalFile(alvo)});
            EXPECT_FALSE(modelo->dropMimeData(&arrastado, Qt::MoveAction, -1, -1, copias));

            d->selectFile(r.filePath(caso.escolha));
            static_cast<QDialog *>(d)->accept();
        });
        EXPECT_EQ(caso.abre().toStdString(), r.filePath(caso.escolha).toStdString());
        EXPECT_TRUE(visto);
        EXPECT_EQ(oferecidas.join(' ').toStdString(), "qt_show_hidden_action");
        EXPECT_EQ(r.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString(),
                  "aluno.bmp copias foto.jpg fotos lista.pdf");
        EXPECT_TRUE(QFileInfo::exists(r.filePath("fotos/escola.mdb")));
        EXPECT_TRUE(QDir(r.filePath("copias")).isEmpty());
    }
    ui::RespondeCaixas::instala(anterior);
}
