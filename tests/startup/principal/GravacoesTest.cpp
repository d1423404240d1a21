// The files the program writes where the operator chose or typed them, through each way it writes
// one: a report's "Imprimir" to a file through the print dialog, its "Salvar como PDF", the
// spreadsheet, the bank remittance and the declaration. None writes over the school's files, nor
// over a file of another kind, and a document that fails leaves the file it was to replace as it was.
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "payments/AbrePagamentos.h"
#include "platform/office/DocumentoTexto.h"
#include "platform/report/Controle.h"
#include "platform/report/Visualizacao.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "records/Historico.h"
#include "reports/frm_exportar_excel.h"
#include "reports/frmrelatorio.h"
#include "tests/reports/AmbienteRelatorio.h"
#include "tests/support/ArquivosHostis.h"
#include "tests/support/Caixas.h"
#include "tests/support/DiscoPequeno.h"
#include "tests/support/ModoArquivo.h"
#include "tests/support/SemPoderSobreArquivos.h"
#include "tests/support/ServicoDeImpressao.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <cerrno>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <functional>
#include <map>
#include <optional>

namespace {

// The next sync of a file whose name holds this text fails, the system saying nothing of why (errno 0),
// while it is set.
std::string sincroniaMuda;

}   // namespace

// The program's syncs land here before the C library's.
extern "C" int fsync(int fd)
{
    if (!sincroniaMuda.empty()) {
        char caminho[4096] = {};
        const std::string proprio = "/proc/self/fd/" + std::to_string(fd);
        if (::readlink(proprio.c_str(), caminho, sizeof caminho - 1) > 0 &&
            std::string(caminho).find(sincroniaMuda) != std::string::npos) {
            sincroniaMuda.clear();
            errno = 0;
            return -1;
        }
    }
    using Real = int (*)(int);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace {

class GravacoesTest : public AmbienteRelatorio {
protected:
    void SetUp() override
    {
        AmbienteRelatorio::SetUp();
        // The remittance's data, which the settings file keeps with the school's key.
        ui::Configuracao::defineIdentificacaoBanco(u("00060123401234567"));
        g.dirinclui_C = true;
        insere(u("cursos"), {{u("Cód_Curso"), u("01")},
                             {u("Nome_Curso"), u("INFANTIL")},
                             {u("Valor_Curso"), dao::Currency::fromDouble(300)}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}, {u("curso"), u("INFANTIL")}});
        ASSERT_TRUE(QDir().mkpath(documentos()));
        DefinePastaDocumentos(documentos());
    }
    void TearDown() override
    {
        EXPECT_CAIXAS_OK(*caixas);
        AmbienteRelatorio::TearDown();
    }

    QString documentos() const { return doOperador.filePath(u("Documentos")); }

    // The report preview of `modelo`, in the report window.
    report::Visualizacao &previa(report::Controle &c, const QString &modelo = u("capaboleto.rpt"))
    {
        c.setModelo(modelo);
        c.setJanela(&Form<frmrelatório>());
        c.executa();
        return *c.visualizacao();
    }

    // Every file in these folders (hidden ones, and in their folders, too).
    static QStringList arquivos(const QStringList &pastas)
    {
        QStringList todos;
        for (const QString &pasta : pastas) {
            QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) todos << it.next();
        }
        todos.sort();
        return todos;
    }
    static QByteArray bytes(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // "Imprimir" of the preview `v` to the file `digitado`, typed in the print dialog. The file is
    // asked about once, in the program's box: a box of the toolkit's own as the dialog closes is
    // answered No, and the dialog given up. False when one came.
    static bool imprimeNoArquivo(report::Visualizacao &v, const QString &digitado)
    {
        bool caixaDoToolkit = false;
        QTimer::singleShot(0, [digitado, &caixaDoToolkit] {
            auto *dialogo = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialogo) return;
            auto *impressoras = dialogo->findChild<QComboBox *>(u("printers"));
            impressoras->setCurrentIndex(impressoras->count() - 1);   // "Print to File (PDF)"
            dialogo->findChild<QLineEdit *>(u("filename"))->setText(digitado);
            QTimer::singleShot(0, dialogo, [dialogo, &caixaDoToolkit] {
                if (auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    caixaDoToolkit = true;
                    caixa->reject();
                    dialogo->reject();
                }
            });
            dialogo->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        v.findChild<QAction *>(u("imprimir"))->trigger();
        return !caixaDoToolkit;
    }
};

}   // namespace

// A path typed for each of the school's files and a user's text file, through each way the program
// writes a file an operator names: refused in words that name the file and say why, and every file
// as it was, byte for byte, with nothing left beside it. "Salvar como PDF" writes the name with
// ".pdf" added: the school's folders refuse that one too, and beside the backup archive and the text
// file it is a new PDF of its own. The declaration's name, in the documents folder, is a link to the
// file. A new file of the operator's is written by each way, whole, for its owner alone.
TEST_F(GravacoesTest, ArquivosDaEscolaEDeOutroTipoNuncaSaoSobrescritos)
{
    ServicoDeImpressaoComFila servico(doOperador.path());
    ASSERT_TRUE(servico.emUso());
    const auto abre = office::abreDocumento();
    const auto volta = qScopeGuard([abre] { office::abreDocumento() = abre; });
    office::abreDocumento() = [](const QString &) { return true; };
    const QString pendrive = doOperador.filePath(u("pendrive"));
    ASSERT_TRUE(QDir().mkpath(pendrive));
    ASSERT_TRUE(hostis::grava(pastaPrograma() + u("/escola.mdb.anterior"), "a escola de antes"));
    ASSERT_TRUE(hostis::grava(pendrive + u("/kvd_bck.qbk"), QByteArray("PK\x03\x04 o backup")));
    ASSERT_TRUE(hostis::grava(doOperador.filePath(u("notas.txt")), "lista de compras"));
    ASSERT_TRUE(QFile::exists(ui::Configuracao::arquivo()));
    const QStringList pastas{pastaPrograma(), doOperador.path()};   // the settings folder is in the first
    const QString programa = u("ele fica na pasta do programa, onde estão o banco de dados da escola e os arquivos "
                               "dele. Escolha outra pasta."),
                  configuracoes = u("ele fica na pasta das configurações do programa, onde está a chave do banco de "
                                    "dados da escola. Escolha outra pasta."),
                  outroTipo =
                      u("já existe um arquivo com esse nome, e ele não é %1: seria perdido. Escolha outro nome.");
    const struct {
        QString arquivo, porque;   // "" for a file the program writes
        bool pastaDaEscola;        // the school's folders refuse the name with ".pdf" added too
    } alvos[] = {
        {arquivoBanco(), programa, true},
        {ui::Configuracao::arquivo(), configuracoes, true},
        {pastaPrograma() + u("/escola.mdb.anterior"), programa, true},
        {pendrive + u("/kvd_bck.qbk"),
         u("esse é o nome de um backup da escola, que só o backup grava. Escolha outro nome."), false},
        {doOperador.filePath(u("notas.txt")), outroTipo, false},
        {doOperador.filePath(u("novo")), {}, false},
    };

    // Each way: what it writes (in words, and its first bytes), and how it is driven with `digitado`
    // as the file. `julgado` is told the name the file goes by where it is judged; it expects the box
    // of a refusal there and says whether one comes.
    using Julgado = std::function<bool(const QString &nomeado)>;
    report::Controle controle;
    report::Visualizacao &v = previa(controle);
    const dao::QueryResult turmas = db().select(u("SELECT \"Turma\", curso FROM turmas"));
    const struct {
        const char *nome, *tipo;
        QByteArray marca;
        bool poePdf;   // ".pdf" added to the name typed
        std::function<void(const QString &digitado, const Julgado &julgado)> escreve;
    } caminhos[] = {
        {"Imprimir para um arquivo", "um documento PDF", "%PDF-", false,
         [&](const QString &digitado, const Julgado &julgado) {
             julgado(digitado);
             EXPECT_TRUE(imprimeNoArquivo(v, digitado));
         }},
        {"Salvar como PDF", "um documento PDF", "%PDF-", true,
         [&](const QString &digitado, const Julgado &julgado) {
             caixas->esperaSalvar(u("Salvar como PDF"), digitado);
             julgado(digitado + u(".pdf"));
             v.findChild<QAction *>(u("salvarPdf"))->trigger();
         }},
        {"Planilha", "uma planilha", "PK\x03\x04", false,
         [&](const QString &digitado, const Julgado &julgado) {
             EXPECT_EQ(CopiaParaPlanilha(turmas, digitado), !julgado(digitado));
         }},
        {"Remessa", "um arquivo de remessa", "01REMESSA", false,
         [&](const QString &digitado, const Julgado &julgado) {
             caixas->esperaEntrada(u("Informe a data do vencimento no formato DD/MM/AAAA"), u("15/03/2024"))
                 .espera(u("150324"))
                 .esperaSalvar(u("Arquivo de Remessa"), digitado);
             julgado(digitado);
             GeraArquivoRemessa();
         }},
        {"Declaração", "um documento de texto", "PK\x03\x04", false,
         [&](const QString &digitado, const Julgado &julgado) {
             const historico::DadosDeclaracao d{u("ESCOLA ESTRELA"), u("ESTRELA LTDA"), u("CAMPINAS"),     u("ANA"),
                                                u("A2024-00001"),    u("INFANTIL"),     u("3ª"),           u("2023"),
                                                u("10/12/2023"),     u("SUMARÉ"),       QDate(2024, 3, 15)};
             const QString link = QDir(documentos()).filePath(historico::nomeArquivoDeclaracao(d.matricula, d.ano));
             EXPECT_TRUE(QFile::link(digitado, link));
             const bool recusado = julgado(link + u(" (um link para ") + digitado + u(")"));
             EXPECT_EQ(historico::escreveDeclaracao(d), recusado ? QString() : link);
             QFile::remove(link);
         }},
    };
    // The start's refresh of the statistics ended and the saves so far copied from the log into the
    // school's file: nothing below saves, so the program's own copy of the log into the file, once
    // saves pause, has nothing to write, and the file changes only if a way writes over it.
    AtualizaEstatisticas();
    ASSERT_TRUE(db().checkpoint());
    for (const auto &c : caminhos) {
        for (const auto &a : alvos) {
            SCOPED_TRACE(std::string(c.nome) + ": " + a.arquivo.toStdString());
            const QStringList antes = arquivos(pastas);
            std::map<QString, QByteArray> conteudos;
            for (const auto &x : alvos) conteudos[x.arquivo] = bytes(x.arquivo);
            const bool recusado = !a.porque.isEmpty() && (!c.poePdf || a.pastaDaEscola);
            c.escreve(a.arquivo, [&](const QString &nomeado) {
                if (recusado)
                    caixas->espera(u("Nada foi gravado em ") + nomeado + u(": ") +
                                   (a.porque.contains(u("%1")) ? a.porque.arg(u(c.tipo)) : a.porque));
                return recusado;
            });
            EXPECT_CAIXAS_OK(*caixas);
            if (recusado) {
                EXPECT_EQ(caixas->vistas().last().icone, vbExclamation);
            } else {
                // Beside a file of the operator's, the name with ".pdf" added is a PDF of its own.
                const QString escrito = c.poePdf ? a.arquivo + u(".pdf") : a.arquivo;
                EXPECT_TRUE(bytes(escrito).startsWith(c.marca)) << escrito.toStdString();
                EXPECT_EQ(modoDoArquivo(escrito), 0600);
                QFile::remove(escrito);
                conteudos.erase(escrito);
            }
            EXPECT_EQ(arquivos(pastas), antes);
            for (const auto &[arquivo, conteudo] : conteudos)
                EXPECT_TRUE(bytes(arquivo) == conteudo) << arquivo.toStdString();
            caixas->limpa();
        }
    }
    EXPECT_EQ(QFileInfo(arquivoBanco() + u("-wal")).size(), 0);   // nothing was saved meanwhile
}

// A document that fails on the way leaves the PDF it was to replace as it was, and nothing beside
// it: a disk that fills up as the pages go in, a folder this user may not write (printed to from the
// print dialog, which says so in the system's words, naming the file), and a run that stops after
// its first page was drawn (a person added since the preview, whose row the selection cannot take).
// Named through a symbolic link, the file the question before names is the one it leads to, the one
// really written.
TEST_F(GravacoesTest, DocumentoQueFalhaDeixaOArquivoComoEstava)
{
    ServicoDeImpressaoComFila servico(doOperador.path());
    ASSERT_TRUE(servico.emUso());
    // A list of people pages long: far more than the small disk holds.
    dao::Transacao lote;
    for (int i = 2; i <= 120; ++i)
        insere(u("pessoal"), {{u("matrícula"), u("A2024-%1").arg(i, 5, 10, QLatin1Char('0'))},
                              {u("nome"), u("ALUNO %1").arg(i)},
                              {u("curso"), u("INFANTIL")}});
    lote.commit();
    report::Controle controle;
    // A name is never a date: the test is met, and refused, only past the course.
    controle.setSelecao(u("{pessoal.curso} = \"INFANTIL\" or {pessoal.nome} = Date(2000, 1, 1)"));
    report::Visualizacao &v = previa(controle, u("relação2.rpt"));
    const QByteArray antes = "%PDF-1.1\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                             "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                             "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\n"
                             "trailer<</Root 1 0 R>>\n%%EOF\n";
    DiscoPequeno disco(12);
    const QString protegida = doOperador.filePath(u("protegida"));
    ASSERT_TRUE(QDir().mkpath(protegida));
    const QString cheio = disco.montado() ? disco.path() : QString(), atalho = doOperador.filePath(u("atalho.pdf"));
    const QString semPermissao = u("Não foi possível gravar o arquivo %1: ") + ui::motivoDoSistema(EACCES),
                  interrompida = u("Número  20515 - Informe este número ao suporte. ");
    const struct {
        const char *nome;
        QString pasta;     // "" where the test cannot have it (a disk to fill is mounted by root only)
        QString link;      // the name the operator gives, a link to the file; "" for the file's own
        bool imprime;      // "Imprimir" to the file through the print dialog, else "Salvar como PDF"
        bool protegida;    // the folder kept from this user's writes meanwhile
        bool interrompe;   // a person the selection cannot take added since the preview
        QString mensagem;
        bool sincroniaMuda = false;   // the document's sync fails without the system's reason
    } casos[] = {
        {"disco cheio",
         cheio,
         {},
         false,
         false,
         false,
         u("Não foi possível gravar o arquivo %1: o documento não chegou inteiro ao disco (ele pode estar cheio)")},
        {"pasta protegida", protegida, {}, true, true, false, semPermissao},
        {"por um link", protegida, atalho, true, true, false, semPermissao},
        {"sincronia que falha sem dizer por quê",
         doOperador.path(),
         {},
         true,
         false,
         false,
         u("Não foi possível gravar o arquivo %1: ") + ui::motivoDoSistema(EIO),
         true},
        {"corrida interrompida", doOperador.path(), {}, false, false, true, interrompida},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.pasta.isEmpty()) continue;
        const QString arquivo = QDir(c.pasta).filePath(u("capa.pdf"));
        ASSERT_TRUE(hostis::grava(arquivo, antes));
        if (!c.link.isEmpty()) {
            ASSERT_TRUE(QFile::link(arquivo, c.link));
        }
        const QString nomeado = c.link.isEmpty() ? arquivo : c.link;
        if (c.interrompe)
            insere(u("pessoal"),
                   {{u("matrícula"), u("A2024-00200")}, {u("nome"), u("BRUNO")}, {u("curso"), u("FUNDAMENTAL")}});
        if (!c.imprime) caixas->esperaSalvar(u("Salvar como PDF"), nomeado);
        caixas->espera(u("O arquivo ") + arquivo + u(" já existe. Deseja substituí-lo?"), vbYes)
            .espera(c.mensagem.contains(u("%1")) ? c.mensagem.arg(arquivo) : c.mensagem);
        // (Pages that went to the file before it failed are no start that failed: no PDF is offered.)
        if (c.imprime && !c.sincroniaMuda) caixas->espera(u("Deseja salvar em PDF?"), vbNo);
        {
            // Root, as CI runs the tests, kept out of the folder as the user is.
            std::optional<SemPoderSobreArquivos> comoUsuario;
            if (c.protegida) {
                ASSERT_TRUE(QFile::setPermissions(c.pasta, QFile::ReadOwner | QFile::ExeOwner));
                comoUsuario.emplace();
            }
            if (c.sincroniaMuda) sincroniaMuda = "capa.pdf";
            if (c.imprime)
                EXPECT_TRUE(imprimeNoArquivo(v, nomeado));
            else
                v.findChild<QAction *>(u("salvarPdf"))->trigger();
        }
        if (c.protegida) QFile::setPermissions(c.pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!c.link.isEmpty()) QFile::remove(c.link);
        EXPECT_TRUE(sincroniaMuda.empty());
        sincroniaMuda.clear();
        EXPECT_CAIXAS_OK(*caixas);
        EXPECT_TRUE(bytes(arquivo) == antes);
        EXPECT_EQ(QDir(c.pasta).entryList(QDir::Files | QDir::Hidden), QStringList{u("capa.pdf")});
    }
}
