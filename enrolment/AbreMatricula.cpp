#include "enrolment/AbreMatricula.h"

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "enrolment/Codigo39.h"
#include "enrolment/frmloc_nome.h"
#include "enrolment/frmmatricula.h"
#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "registration/AbreCadastro.h"

namespace {

QString n(const char *s) { return QString::fromUtf8(s); }

} // namespace

void AbreMatricula()
{
    if (!VerificaAcesso(acessoInclui)) return;
    AbreBanco();
    Form<frmmatrícula>().ShowModal();
}

void AbreMatriculaBarra()
{
    if (dao::Database::instance().count(n("cursos")) == 0) {
        MsgBox(n("Não há cursos cadastrados."));
        return;
    }
    AbreMatricula();
}

void ContinuaMatriculando()
{
    if (!VerificaAcesso(acessoInclui)) return;
    AbreBanco();
    auto &f = Form<frmmatrícula>();
    f.LimpaParaNovaMatricula();
    f.ShowModal();
}

void AbreLocalizaNome() { Form<frmloc_nome>().ShowModal(); }

void RecuperaDoArquivoMorto()
{
    if (!VerificaAcesso(acessoInclui)) return;
    if (dao::Database::instance().count(n("morto")) < 1) {
        MsgBox(n("Não há registro no arquivo morto."));
        return;
    }
    g.modoescolha = 5;
    AbreLocalizaNome();
}

void EtiquetasDeTodos() { etiquetas::ImprimeTodasEtiquetas(); }

void EtiquetasDeUmaTurma() { etiquetas::ImprimeEtiquetasDaTurma(); }

void LigaMatricula()
{
    GanchosCadastro::matricula() = ContinuaMatriculando;
    GanchosCadastro::localizaNome() = AbreLocalizaNome;
}
