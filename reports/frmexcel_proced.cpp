/*
 * Imports a class list from a workbook. `Form_Load` fills the class list from the `turmas` table.
 * Importar picks an .xls file through `frmdiretorio` in mode 15, opens its "Plan1" sheet into the
 * shared `rsplanilha()` and shows the first row. The four arrow buttons step through it via
 * `passo`, and Gravar no BD hands the sheet and the chosen class to `importacao::importa`. The
 * sheet lives in a function-local static, and `MostraRegistroPlanilha` reaches the window through
 * `Form<frmexcel_proced>()`. Buttons are enabled in stages: the arrows once more than one row is
 * found, and Gravar no BD only after a successful open.
 */
#include "reports/frmexcel_proced.h"

#include "core/AbreBanco.h"
#include "core/ExecutaTratador.h"
#include "core/Globais.h"
#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "reports/AbreLancadores.h"
#include "reports/Importacao.h"
#include "reports/frmdiretorio.h"
#include "platform/Texto.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using ui::cria;

namespace {

// Returns a bold copy of the widget's font. The size changes only for a positive `tamanho`, so the
// default 0 keeps the current size.
QFont negrito(QWidget *w, double tamanho = 0)
{
    QFont f = w->font();
    f.setBold(true);
    if (tamanho > 0)
        f.setPointSizeF(tamanho);
    return f;
}

// Creates a read-only box of height 375, optionally centred horizontally; the window only displays
// values and never takes them back.
QLineEdit *caixa(QWidget *pai, const char *nome, int x, int y, int largura, bool centro)
{
    auto *t = cria<QLineEdit>(pai, n(nome), x, y, largura, 375);
    t->setReadOnly(true);
    if (centro)
        t->setAlignment(Qt::AlignHCenter);
    return t;
}

// Creates a bold label of height 255.
QLabel *rotulo(QWidget *pai, const char *nome, const char *texto, int x, int y, int largura)
{
    auto *l = cria<QLabel>(pai, n(nome), x, y, largura, 255);
    l->setText(n(texto));
    l->setFont(negrito(l));
    return l;
}

} // namespace

sheet::Planilha &rsplanilha()
{
    // A default-constructed static that holds the workbook between imports and after the window
    // closes.
    static sheet::Planilha p;
    return p;
}

frmexcel_proced::frmexcel_proced()
{
    setObjectName(n("frmexcel_proced"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(10905), ui::twips(7245));

    Frame1 = cria<QGroupBox>(this, n("Frame1"), 240, 360, 2175, 1335);
    Label1 = rotulo(Frame1, "Label1", "Escolha a turma.", 240, 120, 1815);
    Cbo_turma = cria<QComboBox>(Frame1, n("Cbo_turma"), 360, 480, 1575, 315);
    Cbo_turma->setEditable(true);
    ui::Teclado::semControles(Cbo_turma);

    Frame2 = cria<QGroupBox>(this, n("Frame2"), 2640, 360, 5055, 1095);
    // Kept inside its frame, which would otherwise hide the end of a long name.
    Text2 = caixa(Frame2, "Text2", 120, 240, 4815, false);

    Frame3 = cria<QGroupBox>(this, n("Frame3"), 240, 1920, 10455, 2775);
    Label4 = rotulo(Frame3, "Label4", "Mãe", 360, 300, 1935);
    Text4 = caixa(Frame3, "Text4", 2400, 240, 6375, false);
    Label6 = rotulo(Frame3, "Label6", "Data Nacimento", 360, 780, 1935);
    Text6 = caixa(Frame3, "Text6", 2400, 720, 2295, true);
    Label7 = rotulo(Frame3, "Label7", "Turno", 360, 1260, 1935);
    txtturno = caixa(Frame3, "txtturno", 2400, 1200, 2295, true);
    Label8 = rotulo(Frame3, "Label8", "Série", 360, 1740, 1935);
    txtsérie = caixa(Frame3, "txtsérie", 2400, 1680, 7815, false);
    Label9 = rotulo(Frame3, "Label9", "Curso", 360, 2220, 1935);
    txtcurso = caixa(Frame3, "txtcurso", 2400, 2160, 4575, true);

    lbl = cria<QLabel>(this, n("lbl"), 3480, 4680, 3255, 495);
    lbl->setFont(negrito(lbl, 9.75));
    Lbl_Total = cria<QLabel>(this, n("Lbl_Total"), 9000, 5040, 1335, 495);
    Lbl_Total->setFont(negrito(Lbl_Total));
    Lbl_Total->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    const char *setas[] = {"<<", "<", ">", ">>"};
    QPushButton **botoes[] = {&Command4, &Command5, &Command6, &Command7};
    // Creates `Command4` to `Command7` left to right, 720 apart: `Command4` at 1680 and `Command7`
    // at 3840. All start disabled.
    for (int i = 0; i < 4; ++i) {
        *botoes[i] = cria<QPushButton>(this, n("Command%1").arg(4 + i), 1680 + 720 * i, 6360, 615, 615);
        (*botoes[i])->setText(n(setas[i]));
        (*botoes[i])->setFont(negrito(*botoes[i]));
        (*botoes[i])->setEnabled(false);
    }
    cmdimportar = cria<QPushButton>(this, n("cmdimportar"), 6000, 6360, 1455, 615);
    cmdimportar->setText(n("&Importar"));
    cmdgravarBD = cria<QPushButton>(this, n("cmdgravarBD"), 7680, 6360, 1215, 615);
    cmdgravarBD->setText(n("Gravar no BD"));
    // Disabled until Importar opens a workbook successfully.
    cmdgravarBD->setEnabled(false);
    cmdsair = cria<QPushButton>(this, n("cmdsair"), 9360, 6360, 1095, 615);
    cmdsair->setText(n("Sai&r"));
    defineSaida(cmdsair);
    for (QPushButton *b : {cmdimportar, cmdgravarBD, cmdsair})
        b->setFont(negrito(b));

    // The lambda shortens the connection of each button to its member handler.
    auto liga = [this](QPushButton *b, void (frmexcel_proced::*f)()) {
        LigaTratador(b, &QPushButton::clicked, this, f);
    };
    liga(Command4, &frmexcel_proced::Command4_Click);
    liga(Command5, &frmexcel_proced::Command5_Click);
    liga(Command6, &frmexcel_proced::Command6_Click);
    liga(Command7, &frmexcel_proced::Command7_Click);
    liga(cmdimportar, &frmexcel_proced::cmdimportar_Click);
    liga(cmdgravarBD, &frmexcel_proced::cmdgravarBD_Click);
    liga(cmdsair, &frmexcel_proced::cmdsair_Click);
}

void frmexcel_proced::Form_Load()
{
    Lbl_Total->setText(n(" "));
    setWindowTitle(n("Importar Código e Descrição dos Procedimentos em arquivo do Excel - ") + g.titulosistema.toString());
    Text2->setText(n(" "));
    Text4->setText(n(" "));
    lbl->setText(n(" "));
    // Classes come back sorted by name, and each one becomes an entry in the list.
    const dao::QueryResult turmas = g.dbescola->select(n("SELECT \"Turma\" FROM turmas ORDER BY \"Turma\""));
    for (const auto &linha : turmas.rows)
        Cbo_turma->addItem(linha[0].toString());
    // Nothing is preselected and the edit text is cleared. `cmdgravarBD_Click` therefore refuses
    // until a class is picked or typed.
    Cbo_turma->setCurrentIndex(-1);
    Cbo_turma->setEditText(QString());
}

void MostraRegistroPlanilha()
{
    frmexcel_proced &f = Form<frmexcel_proced>();
    const sheet::Planilha &p = rsplanilha();
    // When both ends are reported at once, there is nothing to show, and even the counts are left
    // untouched.
    if (p.bof() && p.eof())
        return;
    // Only a row inside the sheet refreshes the name and birth date; at either edge only the
    // counts below are refreshed.
    if (!p.bof() && !p.eof()) {
        const QString nome = importacao::nomeDaCelula(p.celula(0));
        // An empty name keeps the previous text. Other names are cut to 40 characters and
        // uppercased.
        if (!nome.isEmpty())
            f.Text2->setText(nome.left(40).toUpper());
        bool vazia = false;
        const QDate d = importacao::dataDaCelula(p.celula(1), &vazia);
        // An empty cell leaves `Text6` unchanged. A cell that gives no valid date shows its raw
        // text instead.
        if (!vazia)
            f.Text6->setText(d.isValid() ? d.toString(n("dd/MM/yyyy")) : p.celula(1).toString());
    }
    // For example, 1 row gives the singular text. 5 rows give the plural text and enable the
    // arrows. 0 rows give "Nenhum" and leave `Lbl_Total` as it was. This function never disables
    // the arrows again.
    const int total = p.recordCount();
    if (total == 1) {
        f.lbl->setText(QString::number(total) + n("  Registro encontrado."));
    } else if (total > 1) {
        f.lbl->setText(QString::number(total) + n("  Registros encontrados."));
        for (QPushButton *b : {f.Command4, f.Command5, f.Command6, f.Command7})
            b->setEnabled(true);
    } else {
        f.lbl->setText(n("Nenhum Registro encontrado."));
    }
    if (total >= 1)
        f.Lbl_Total->setText(QString::number(total));
}

void frmexcel_proced::cmdimportar_Click()
{
    // `Escolhe` takes its mode as an argument, so `g.modoescolha` is set only for other readers.
    // After a cancel it stays at 15; after a chosen file it is reset to 0 below.
    g.modoescolha = 15;
    const QString caminho = frmdiretorio::Escolhe(15);
    if (caminho.isEmpty())
        return;
    g.modoescolha = 0;
    // The workbook opens into a local first, so a failed open leaves the previous `rsplanilha()`
    // intact.
    sheet::Planilha nova;
    try {
        nova = sheet::Planilha::abre(caminho, n("Plan1"));
    } catch (const std::bad_alloc &) {
        // Said here, where the workbook is known, rather than by the common trap.
        MsgBox(n("A planilha é grande demais para ser lida. Nada foi aberto."), vbExclamation);
        return;
    } catch (const std::exception &e) {
        // An `ErroPlanilha` whose `motivo` is `SemFolha` gets the missing-sheet message; every
        // other failure gets the unreadable-file message.
        const auto *erro = dynamic_cast<const sheet::ErroPlanilha *>(&e);
        MsgBox(erro && erro->motivo == sheet::ErroPlanilha::SemFolha
                   ? n("A planilha não tem a folha \"Plan1\" com a lista dos alunos.")
                   : n("O arquivo não é uma planilha do Excel (.xls) que se possa ler, ou está danificado."),
               vbExclamation);
        return;
    }
    // The previous workbook is replaced only here, and the cursor is rewound before the first
    // display.
    rsplanilha() = std::move(nova);
    rsplanilha().moveFirst();
    MostraRegistroPlanilha();
    // After a successful open, Importar is disabled and Gravar no BD enabled.
    cmdimportar->setEnabled(false);
    cmdgravarBD->setEnabled(true);
}

void frmexcel_proced::cmdgravarBD_Click()
{
    // `AbreBanco` is called before the class check, so it runs even when the click is refused
    // below.
    AbreBanco();
    // The text is trimmed, so a class made of spaces only counts as empty.
    const QString turma = Cbo_turma->currentText().trimmed();
    if (turma.isEmpty()) {
        MsgBox(n("Escolher a turma."), vbCritical);
        Cbo_turma->setFocus();
        return;
    }
    const importacao::Resultado r = importacao::importa(rsplanilha(), turma);
    // The class's course, shift and grade, as each student gets them (empty without its course).
    if (r.turmaAchada) {
        txtcurso->setText(r.curso);
        txtturno->setText(r.turno);
        txtsérie->setText(r.serie);
    }
    // On failure, importa's message is shown with importa's icon. Gravar no BD stays enabled, so
    // it can be retried, for instance after choosing another class.
    if (!r.gravado) {
        MsgBox(r.mensagem, r.icone);
        return;
    }
    // Disabling the button after a successful write stops the same sheet from being written a
    // second time from this window.
    cmdgravarBD->setEnabled(false);
    MsgBox(r.mensagem, vbInformation);
}

void frmexcel_proced::cmdsair_Click() { Unload(this); }

namespace {

// A stepping button: at the edge it says so; otherwise it moves and shows the row.
void passo(bool (sheet::Planilha::*naBorda)() const, const char *aviso, void (sheet::Planilha::*move)())
{
    // The edge test comes before the move: at the edge, only the message appears and the cursor
    // stays where it is.
    if ((rsplanilha().*naBorda)()) {
        MsgBox(n(aviso));
        return;
    }
    (rsplanilha().*move)();
    MostraRegistroPlanilha();
}

} // namespace

// The backward buttons are guarded by `bof` and the forward buttons by `eof`; "<<" and ">>" jump
// to the first and last rows instead of stepping one row.
void frmexcel_proced::Command4_Click() { passo(&sheet::Planilha::bof, "Início de arquivo.", &sheet::Planilha::moveFirst); }
void frmexcel_proced::Command5_Click() { passo(&sheet::Planilha::bof, "Início de arquivo.", &sheet::Planilha::movePrevious); }
void frmexcel_proced::Command6_Click() { passo(&sheet::Planilha::eof, "Fim de arquivo.", &sheet::Planilha::moveNext); }
void frmexcel_proced::Command7_Click() { passo(&sheet::Planilha::eof, "Fim de arquivo.", &sheet::Planilha::moveLast); }

void AbreImportacao()
{
    // The mode is set to 15 before the window shows, so code that reads `g.modoescolha` sees the
    // workbook mode.
    g.modoescolha = 15;
    Form<frmexcel_proced>().ShowModal();
}
