/*
 * Lets the user pick a person by name from an editable list and turns the chosen entry into a
 * registration number taken from its last eleven characters. Form_Load fills the list according to
 * the global mode in g.modoescolha. Mode 5 gets a plain string list; the other modes get a person
 * model fed by a name reader. The Ok button either stores the number for the archive recovery,
 * which runs after the window has closed, or seeks the person in the shared g.rspessoal and acts
 * on the match. Leaving resets the mode to 0.
 */
#include "enrolment/frmloc_nome.h"

#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "core/ListaPessoas.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "courses/AbreCursos.h"
#include "enrolment/Localiza.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "registration/AbreCadastro.h"
#include "platform/Texto.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>

using namespace localiza;

namespace {


// Mode 5, after the finder has closed: a student goes through the class chooser, an employee back at once.
void recupera()
{
    const QString matricula = g.matriculamorto.toString();
    // Any number that does not start with F goes to the class chooser. An employee number first
    // needs the insert permission and then gets one message for each outcome of
    // RecuperaFuncionario.
    if (!matricula.startsWith(u'F')) {
        AbreEscolhaTurma();
        return;
    }
    // Without the permission nothing is recovered, and nothing further happens here.
    if (!VerificaAcesso(acessoInclui)) return;
    switch (RecuperaFuncionario(matricula)) {
    case Recuperacao::Recuperado: MsgBox(n("Recuperado com sucesso."), vbExclamation); break;
    case Recuperacao::NaoAchado: MsgBox(n("Erro")); break;
    case Recuperacao::JaCadastrado: MsgBox(n("Matrícula já Cadastrada")); break;
    case Recuperacao::NaoExcluido: MsgBox(n("Não exluído nenhum nome do arquivo morto.")); break;
    }
}

} // namespace

frmloc_nome::frmloc_nome()
{
    setObjectName(n("frmloc_nome"));
    setWindowTitle(n("Korvandile  -  Localizar por Nome"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(4680), ui::twips(2910));
    setFont(ui::fonteVB(n("MS Sans Serif"), 8.25));
    const QFont negrito = ui::fonteVB(n("MS Sans Serif"), 8.25, true);

    Frame1 = ui::cria<QGroupBox>(this, n("Frame1"), 120, 120, 4455, 1815);
    Label1 = ui::cria<QLabel>(Frame1, n("Label1"), 120, 360, 4215, 255);
    Label1->setText(n("Escolha o nome do aluno ou Funcionário"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(negrito);
    cbonome = ui::cria<QComboBox>(Frame1, n("cbonome"), 360, 960, 3735, 315);
    cbonome->setEditable(true);
    // Typed text is never added as a new entry; only its last eleven characters are used, in
    // cmdok_Click.
    cbonome->setInsertPolicy(QComboBox::NoInsert);
    cmdok = ui::cria<QPushButton>(this, n("cmdok"), 720, 2160, 1215, 495);
    cmdok->setText(n("O&k"));
    cmdsair = ui::cria<QPushButton>(this, n("cmdsair"), 2760, 2160, 1215, 495);
    cmdsair->setText(n("Sai&r"));
    for (QPushButton *b : {cmdok, cmdsair}) b->setFont(negrito);

    ui::Teclado::maiusculas(cbonome);
    ui::Teclado::enterComoTab(cbonome);
    ui::Teclado::abreListaAoFocar(cbonome);
    setTabOrder(cbonome, cmdok);
    setTabOrder(cmdok, cmdsair);
    LigaTratador(cmdok, &QPushButton::clicked, this, &frmloc_nome::cmdok_Click);
    LigaTratador(cmdsair, &QPushButton::clicked, this, &frmloc_nome::cmdsair_Click);
    defineSaida(cmdsair);
}

void frmloc_nome::Form_Load()
{
    AbreBanco();
    try {
        // Everybody (or the students) comes a piece at a time as the window waits for the user; the
        // archive is a plain list.
        const int modo = int(g.modoescolha.toLong());
        // The flag passed to LeitorPorNome is true only in mode 2.
        if (modo == 5)
            PoeNaCaixa(cbonome, new QStringListModel(ItensDoModo(modo), cbonome));
        else
            PoeNaCaixa(cbonome, new ModeloPessoas(LeitorPorNome(modo == 2), cbonome));
    } catch (const dao::DaoError &) {
        // The window stays usable with what could be listed.
    }
    // Nothing is preselected and the edit text is empty, so Ok on an untouched box gets the
    // "Escolha o nome." message.
    cbonome->setCurrentIndex(-1);
    cbonome->setEditText(QString());
}

void frmloc_nome::cmdok_Click()
{
    const QString escolhido = cbonome->currentText();
    // Text made only of spaces counts as empty.
    if (escolhido.trimmed().isEmpty()) {
        MsgBox(n("Escolha o nome."), vbCritical);
        cbonome->setFocus();
        return;
    }
    AbreBanco();
    if (g.modoescolha == Variant(5)) {
        // The last eleven characters are the number, as in an item ending "A2024-00017": kind
        // letter, four-digit year, hyphen, five digits.
        g.matriculamorto = escolhido.right(11);
        // The window is unloaded before recupera runs, so the class chooser or the messages appear
        // with the finder already closed.
        Unload(this);
        recupera();
        return;
    }
    auto &rs = g.rspessoal;
    // The seek positions the shared recordset, and mode 1 shows that same current record in the
    // registration window.
    rs.seek(n("="), escolhido.right(11));
    const bool achou = !rs.noMatch();
    if (achou) {
        if (g.modoescolha == Variant(1))
            MostraPessoaAtualNoCadastro();
        else
            g.resultadoescolha = rs[n("matrícula")].value();
    }
    // The index goes back to indnome whether or not the seek matched.
    rs.setIndex(n("indnome"));
    // A number that is not found shows no message: the box is emptied and the window stays open
    // for another choice.
    if (!achou) {
        cbonome->setEditText(QString());
        cbonome->setFocus();
        return;
    }
    Unload(this);
}

void frmloc_nome::cmdsair_Click()
{
    g.modoescolha = 0;
    Unload(this);
}
