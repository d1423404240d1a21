#include "enrolment/AbreMatricula.h"

#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "enrolment/Codigo39.h"
#include "enrolment/Frm_Pesq_Alunos.h"
#include "enrolment/Matricula.h"
#include "enrolment/Frmcarteira.h"
#include "enrolment/frm_fotos_turmas.h"
#include "enrolment/frmcamara.h"
#include "enrolment/frmloc_nome.h"
#include "enrolment/frmmatricula.h"
#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImpressaoDireta.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Printer.h"
#include "registration/AbreCadastro.h"
#include "platform/Texto.h"

#include <QFrame>
#include <QLabel>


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

void AbrePesquisaPessoas() { Form<Frm_Pesq_Alunos>().ShowModal(); }

std::function<void()> &GanchosMatricula::dataDiaMes()
{
    static std::function<void()> f;
    return f;
}

void AbreFotosPorTurma() { Form<frm_fotos_turmas>().ShowModal(); }

void EtiquetasDeTodos() { etiquetas::ImprimeTodasEtiquetas(); }

void EtiquetasDeUmaTurma() { etiquetas::ImprimeEtiquetasDaTurma(); }

void EtiquetaDoCadastro()
{
    // The number is looked up before anything is drawn: a person not saved yet gets no label.
    const QString numero = LePessoaDoCadastro().matricula;
    AbreBanco();
    auto &rs = g.rspessoal;
    rs.seek(n("="), numero);
    if (rs.noMatch()) {
        if (!numero.startsWith(u'A') && !numero.startsWith(u'F'))
            MsgBox(n("O codigo ") + numero + n(" não é válido para este estabelecimento"), vbCritical);
        else
            MsgBox(n("Matrícula ou cadastro ") + numero + n(" não encontrado"));
        return;
    }
    etiquetas::ImprimeUmaEtiqueta(rs[n("matrícula")].toString());
}

void ImprimeCarteira()
{
    auto &card = Form<Frmcarteira>();
    // The card is filled as it is loaded, twice: a school set up in the settings window that the
    // first filling opened is on the card of the second. Without a school record the card would
    // carry its design texts: nothing is printed.
    if (!card.Preenche() && !card.Preenche()) {
        Unload<Frmcarteira>();
        return;
    }
    card.pctfoto->setPixmap(FotoDoCadastro());
    for (QWidget *w : std::initializer_list<QWidget *>{card.Shape10, card.marcadaguaSUPER, card.marcadaguaSECRET,
                                                       card.marcadaguaSUBSE})
        w->hide();
    // The registration window's handler shows the printer's own words.
    ui::FalhaImpressao falha;
    falha.erro = [](int, const QString &descricao) { return descricao; };
    falha.icone = vbCritical;
    falha.titulo = n("Korvandile - Carteira");
    ui::ImprimeDireto(ui::Printer::padrao(), falha, [&](ui::Printer &p) { p.ImprimeJanela(&card); });
    Unload<Frmcarteira>();
}

void LigaMatricula()
{
    GanchosCadastro::matricula() = ContinuaMatriculando;
    GanchosCadastro::localizaNome() = AbreLocalizaNome;
    GanchosCadastro::etiqueta() = EtiquetaDoCadastro;
    GanchosCadastro::carteira() = ImprimeCarteira;
    GanchosCadastro::fotografar() = [] { Form<frmcamara>().ShowModal(); };
}

QString UltimoCodigo39() { return etiquetas::grade().codigobarras; }

QStringList MatriculasLivres(const QString &letraAno, int quantos)
{
    QStringList r;
    int proximo = quantos > 0 ? matricula::ProximaLivre(letraAno) : 0;
    // Going on from the last number given, past the ones some table still holds.
    while (proximo > 0 && proximo <= matricula::ultimoNumero && r.size() < quantos) {
        const QString numero = letraAno + u'-' + matricula::CincoDigitos(proximo++);
        if (matricula::UsoDe(numero) == matricula::Uso::Livre) r.append(numero);
    }
    return r;
}
