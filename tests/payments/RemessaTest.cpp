// The remittance command: the due-date prompt and its refusals, the missing bank identification,
// and the file written where the operator chose.
#include "core/Globais.h"
#include "payments/AbrePagamentos.h"
#include "platform/ui/Configuracao.h"
#include "tests/support/Ambiente.h"
#include "tests/support/ModoArquivo.h"
#include "tests/support/ServicoDeImpressao.h"

#include <QDir>
#include <QFile>

namespace {

// Fixture with an empty database, one course with its value, and one student enrolled in that
// course by name.
class ArquivoRemessa : public AmbienteTeste {
protected:
    void SetUp() override
    {
        AmbienteTeste::SetUp();
        // The fresh database is created and then opened, and the open is expected to return false.
        criaBancoVazio();
        ASSERT_FALSE(abreBanco());
        g.dirinclui_C = true;
        insere(u("cursos"), {{u("Cód_Curso"), u("01")}, {u("Nome_Curso"), u("INFANTIL")},
                             {u("Valor_Curso"), dao::Currency::fromDouble(300)}});
        insere(u("pessoal"), {{u("matrícula"), u("A2024-00001")}, {u("nome"), u("ANA")}, {u("curso"), u("INFANTIL")}});
    }
    // The queued message boxes are checked in TearDown, so a test that stops early still fails on
    // any expectation it left unmet.
    void TearDown() override
    {
        EXPECT_CAIXAS_OK(*caixas);
        AmbienteTeste::TearDown();
    }
    // The prompt shared by every input expectation, matched exactly.
    const QString prompt = u("Informe a data do vencimento no formato DD/MM/AAAA");
};

TEST_F(ArquivoRemessa, DataPedidaAteSerAceitaEArquivoGravado)
{
    // A seventeen-digit identification, the length that the missing-identification message names.
    ui::Configuracao::defineIdentificacaoBanco(u("00060123401234567"));
    // Proposed in the user's documents folder: nothing chosen is written into the program folder.
    const QString documentos = doOperador.filePath(u("Documentos"));
    ASSERT_TRUE(QDir().mkpath(documentos));
    DefinePastaDocumentos(documentos);
    // The file name is CB followed by today's date in ddMMyy form.
    const QString caminho = QDir(documentos).filePath(u("CB150324.rem"));
    // The queue walks the validations in order: text that is not a date, a date before today, a
    // date more than thirty days ahead, and finally an accepted date. Acceptance shows the ddMMyy
    // stamp and then the save dialog, which is answered with caminho.
    caixas->esperaEntrada(prompt, u("abc")).espera(u("Data incorreta"))
        .esperaEntrada(prompt, u("14/03/2024")).espera(u("Data não pode ser inferior a atual"))
        .esperaEntrada(prompt, u("15/04/2024")).espera(u("Data não pode ser superior a 30 dias"))
        .esperaEntrada(prompt, u("14/04/2024")).espera(u("150324"))
        .esperaSalvar(u("Arquivo de Remessa"), caminho);
    GeraArquivoRemessa();
    // The first prompt proposes today as its default, and the last dialog proposes the file inside
    // the documents folder.
    EXPECT_EQ(caixas->vistas()[0].padrao, u("15/03/2024"));
    EXPECT_EQ(caixas->vistas().last().padrao, caminho);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file holds four records of 402 bytes each.
    EXPECT_EQ(bytes.size(), 4 * 402);
    // The accepted due date appears in the file in ddMMyy form.
    EXPECT_TRUE(bytes.contains("140424"));
    // People's data: the owner's alone, as the database.
    EXPECT_EQ(modoDoArquivo(caminho), 0600);
}

TEST_F(ArquivoRemessa, CancelarOuSemIdentificacaoNaoGeraArquivo)
{
    // An empty answer to the prompt ends the command with no further box.
    caixas->esperaEntrada(prompt, QString());
    GeraArquivoRemessa();
    // A valid date without a bank identification shows the message that names the configuration
    // file's path, and no file is written.
    caixas->esperaEntrada(prompt, u("15/03/2024"))
        .espera(u("Identificação da escola no banco não configurada (identificacao_banco, 17 dígitos, em ") +
                ui::Configuracao::arquivo() + u(")."));
    GeraArquivoRemessa();
    // The check looks in the program folder, the location that must never receive the file.
    EXPECT_FALSE(QFile::exists(pastaPrograma() + u("/CB150324.rem")));
}

TEST_F(ArquivoRemessa, SemCursoAvisaUmaVezListaOsDeixadosENaoGeraArquivo)
{
    ui::Configuracao::defineIdentificacaoBanco(u("00060123401234567"));
    // With the course table empty, neither student's course matches anything.
    db().execute(u("DELETE FROM \"cursos\""));
    insere(u("pessoal"), {{u("matrícula"), u("A2024-00002")}, {u("nome"), u("BIA")}, {u("curso"), u("INFANTIL")}});
    // The course warning appears once for both students. Then comes the list of those left out,
    // one "matrícula - nome" per line, and then the no-file message.
    caixas->esperaEntrada(prompt, u("15/03/2024"))
        .espera(u(" não existe Curso encontrado."))
        .espera(u("Fora da remessa, sem curso encontrado:\nA2024-00001 - ANA\nA2024-00002 - BIA"))
        .espera(u("Nenhum aluno para a remessa. Nenhum arquivo foi gerado."));
    GeraArquivoRemessa();
    EXPECT_FALSE(QFile::exists(pastaPrograma() + u("/CB150324.rem")));
}

} // namespace
