/*
 * Holds the registration window's hooks, the way it is opened for browsing, and the helpers other
 * windows use to read and fill its boxes. Each hook is a function-local static that starts empty
 * and is set from elsewhere. AbreCadastroPesquisa opens the database and loads the first person in
 * name order. The other helpers reach the window through Form<frmcadastraaluno>() and read or set
 * its boxes. GravaAlunoImportado builds a person record with the remaining fields blank and saves
 * it through cadastro::gravaPessoa.
 */
#include "registration/AbreCadastro.h"

#include "platform/ui/ErroNumerado.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "registration/Cadastro.h"
#include "registration/frmcadastraaluno.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"

#include "platform/ui/CaixaMascara.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Each hook returns a reference to one static std::function that is empty until assigned, so later
// calls all see the handler assigned last.
#define KVD_GANCHO(tipo, nome)      \
    tipo &GanchosCadastro::nome()   \
    {                               \
        static tipo f;              \
        return f;                   \
    }

KVD_GANCHO(std::function<void()>, matricula)
KVD_GANCHO(std::function<void()>, localizaMatricula)
KVD_GANCHO(std::function<void()>, localizaNome)
KVD_GANCHO(std::function<void()>, trocaTurma)
using GanchoNotas = std::function<void(const QString &, const QString &)>;
KVD_GANCHO(GanchoNotas, notas)
KVD_GANCHO(std::function<void()>, carteira)
KVD_GANCHO(std::function<void()>, etiqueta)
KVD_GANCHO(std::function<void()>, principal)
KVD_GANCHO(std::function<void()>, empresa)
KVD_GANCHO(std::function<void()>, fotografar)
KVD_GANCHO(std::function<QString()>, escolheFoto)

void AbreCadastroPesquisa(bool barraDeFerramentas)
{
    AbreBanco();
    auto &rs = g.rspessoal;
    rs.setIndex(QStringLiteral("indnome"));
    // The record count is reduced by g.ajustecontagem before the empty check. For example, 1 row
    // with an adjustment of 1 gives 0, which shows the message and returns before the window is
    // touched.
    if (rs.recordCount() - g.ajustecontagem == 0) {
        MsgBox(QString::fromUtf8("Não há registros no banco de dados."));
        return;
    }
    auto &f = Form<frmcadastraaluno>();
    // Only the toolbar path disables the enrol button.
    if (barraDeFerramentas) f.sscmdmatricular->setEnabled(false);
    // The year goes in before the person, so that the first student shown has a payment summary.
    f.txtanopgt->setText(QString::number(ui::Relogio::hoje().year()));
    // bof and eof together mean no current row, so the window is loaded only when there is a
    // person to show.
    if (!(rs.bof() && rs.eof())) f.CarregaCadastro();
    for (QPushButton *b : {f.cmdpróximo, f.cmdanterior, f.cmdalterar, f.cmdexcluir}) b->setEnabled(true);
    f.lbltítulo->setText(QStringLiteral("Pesquisa Geral"));
    // The menu path shows the window modeless and returns at once. The toolbar path sets
    // g.avisotroca to "S" and shows it modally.
    if (!barraDeFerramentas) {
        f.Show();
        return;
    }
    g.avisotroca = QStringLiteral("S");
    f.ShowModal();
    // This runs only after the modal window has closed.
    Form<frmcadastraaluno>().SemPessoaMostrada();
}

TurmaNoCadastro LeTurmaDoCadastro()
{
    auto &f = Form<frmcadastraaluno>();
    // The grade comes from the second complement box, in the same order as the struct's fields.
    return {f.txtturmacargo->text().trimmed(), f.txtcomplemento2->text().trimmed(), f.txtnome->text().trimmed(),
            f.txtmatrícula->text().trimmed()};
}

void MatriculaNaTurma(const QString &turma, const QString &curso, const QString &turno)
{
    auto &f = Form<frmcadastraaluno>();
    f.txtturmacargo->setText(turma);
    f.txtcursoaluno->setText(curso);
    f.txtturno->setText(turno);
    f.Frame1->setEnabled(true);
}

void MostraTrocaDeTurma(const QString &turma, const QString &curso, const QString &turno, const QString &serie)
{
    auto &f = Form<frmcadastraaluno>();
    f.txtturmacargo->setText(turma);
    f.txtcursoaluno->setText(curso);
    f.txtturno->setText(turno);
    // The first complement box gets the course and the second gets the grade.
    f.txtcomplemento1->setText(curso);
    f.txtcomplemento2->setText(serie);
}
void MostraPessoaAtualNoCadastro() { Form<frmcadastraaluno>().CarregaCadastro(); }

void LimpaCadastroParaNovo() { Form<frmcadastraaluno>().IniciaNovoCadastro(); }

void AbreNovoCadastro(const QString &matricula, const QString &curso, const QString &serie)
{
    Form<frmcadastraaluno>().MostraNovoCadastro(matricula, curso, serie);
}

void RecarregaFotoDoCadastro()
{
    // A false result from CarregaFoto is turned into the numbered error that callers catch.
    if (!Form<frmcadastraaluno>().CarregaFoto())
        throw ui::ErroNumerado(errImagemInvalida, QStringLiteral("Formato de imagem inválido"));
}

PessoaNoCadastro LePessoaDoCadastro()
{
    auto &f = Form<frmcadastraaluno>();
    return {f.txtnome->text(),          f.txtmatrícula->text(),  f.txtturmacargo->text(),
            f.txtcomplemento1->text(),  f.txtcomplemento2->text(), f.txtrg->text(),
            f.cbosangue->currentText(), f.msknascimento->texto(), f.mskcpf->texto(),
            frmcadastraaluno::textoLista(f.lstestado[1]), f.mskadmissão->texto(), f.txtnomepai->text(),
            f.txtnomemãe->text()};
}

QPixmap FotoDoCadastro() { return Form<frmcadastraaluno>().pctfoto->pixmap(); }

void GravaAlunoImportado(const AlunoImportado &a)
{
    cadastro::Pessoa pessoa;
    pessoa.matricula = a.matricula;
    pessoa.nome = a.nome;
    pessoa.comTurma = true;
    pessoa.turma = a.turma;
    // The class is also stored as the class used for counting.
    pessoa.turmaContagem = a.turma;
    pessoa.curso = a.curso;
    pessoa.serie = a.serie;
    pessoa.turno = a.turno;
    pessoa.nascimento = a.nascimento;
    pessoa.admissao = a.admissao;
    // The birth state is saved as "--", and the fields the list does not give are saved as a
    // single space rather than left empty.
    pessoa.estadoNasc = QStringLiteral("--");
    const QString b = QStringLiteral(" ");
    pessoa.cidadeNasc = pessoa.endereco = pessoa.bairro = b;
    pessoa.cidadeEnd = a.cidadeEnd;
    pessoa.nomeMae = pessoa.estadoMae = pessoa.nomePai = pessoa.estadoPai = pessoa.observacao = b;
    pessoa.resppgt = pessoa.tiporesppgt = pessoa.numeroDiario = b;
    // The documents row is keyed by the same registration number as the person.
    pessoa.doc.matricula = a.matricula;
    cadastro::gravaPessoa(pessoa, false);
}
