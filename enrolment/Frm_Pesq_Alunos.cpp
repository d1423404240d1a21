/*
 * Builds the person search window and keeps its grid in step with the search boxes and options.
 * The constructor places every control in twips, most of them library controls made by class name
 * through VexaControlsHost and driven by properties, and wires them: option clicks and the
 * Consultar button run Consulta at once, while text changes restart a 150 ms single-shot timer
 * that runs it after a pause. Consulta reads the criteria from the controls, builds the query with
 * MontaConsulta and swaps the result into ModeloPesquisa, which the grid reads row by row. One
 * event filter, installed on every child, handles each key event once, shows the Alt caption hints
 * and schedules a query when focus enters or leaves a search box.
 */
#include "enrolment/Frm_Pesq_Alunos.h"

#include "enrolment/AbreMatricula.h"
#include "controls/VexaControlsHost.h"
#include "core/VerificaAcesso.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/MsgBox.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVariant>

using namespace pesquisa;

// The grid's rows: what the query found, each row read when the grid first shows it.
class ModeloPesquisa : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // The reset brackets tell the view that the row count and every cell may have changed;
    // swapping resultado_ without them would leave the view holding the old row count.
    void troca(Resultado r)
    {
        beginResetModel();
        resultado_ = std::move(r);
        endResetModel();
    }
    // A flat table: only the invisible root has rows, as many as the result holds.
    int rowCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : int(resultado_.size()); }
    // Five columns, in the order of titulos in headerData and of the index celula passes to the
    // row.
    int columnCount(const QModelIndex &pai = {}) const override { return pai.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex &i, int papel) const override
    {
        // Column 0, the sequence number, is right-aligned; every other role gets no value.
        if (papel == Qt::DisplayRole) return celula(i.row(), i.column());
        if (papel == Qt::TextAlignmentRole && i.column() == 0) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        static const char *titulos[] = {"Nº", "Nome", "Matrícula", "Turma", "Nascimento"};
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < 5) return n(titulos[secao]);
        // The row selector carries no numbers.
        if (o == Qt::Vertical && papel == Qt::DisplayRole) return QString();
        return QAbstractTableModel::headerData(secao, o, papel);
    }
    // The caller keeps linha below rowCount and coluna below 5, since the index goes straight into
    // the row.
    QString celula(int linha, int coluna) const { return resultado_.linha(linha)[size_t(coluna)]; }

private:
    // mutable so that the const data and celula can still make the result read its rows.
    mutable Resultado resultado_;   // reads its rows as they are shown
};

namespace {

// A null from the host becomes an empty QWidget, so no stored control pointer is ever null;
// setProperty on it then makes Qt dynamic properties, which texto reads back.
QWidget *controle(QWidget *pai, const char *classe, const char *nome, int left, int top, int width, int height)
{
    QWidget *w = VexaControlsHost::instance().create(n(classe), pai);
    if (!w) w = new QWidget(pai);   // the library is missing: the window still opens
    w->setObjectName(n(nome));
    ui::colocaTwips(w, left, top, width, height);
    return w;
}

// The object name takes the indexed form "Frame(i)"; the title is bold navy, in Tahoma unless
// fonte says otherwise.
QGroupBox *moldura(QWidget *pai, int i, const char *titulo, int left, int top, int width, int height,
                   const char *fonte = "Tahoma")
{
    auto *f = ui::cria<QGroupBox>(pai, n("Frame(") + QString::number(i) + u')', left, top, width, height);
    f->setTitle(n(titulo));
    f->setFont(ui::fonteVB(n(fonte), 8.25, true));
    f->setStyleSheet(n("QGroupBox { color: #000080; }"));
    return f;
}

// Labels are 255 twips high; cor goes through ui::corVB before it becomes the text colour.
QLabel *rotulo(QWidget *pai, const QString &nome, const char *texto, int left, int top, int width, quint32 cor)
{
    auto *l = ui::cria<QLabel>(pai, nome, left, top, width, 255);
    l->setText(n(texto));
    l->setFont(ui::fonteVB(n("Tahoma"), 8.25, true));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ui::corVB(cor));
    l->setPalette(p);
    return l;
}

QRadioButton *opcao(QWidget *pai, const char *nome, const char *texto, int left, int top, int width)
{
    auto *o = ui::cria<QRadioButton>(pai, n(nome), left, top, width, 255);
    o->setText(n(texto));
    return o;
}

// Reads the Text property, which works both for library controls and for the plain QWidget that
// controle falls back on.
QString texto(const QWidget *w) { return w->property("Text").toString(); }

} // namespace

Frm_Pesq_Alunos::Frm_Pesq_Alunos()
{
    setObjectName(n("Frm_Pesq_Alunos"));
    setWindowTitle(n("Alunos e funcionários cadastrados"));
    // Only the title hint is kept, so there is no close button: the window is left through Sair or
    // F8.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(15270), ui::twips(9675));
    setFont(ui::fonteVB(n("MS Sans Serif"), 8.25));

    CTit_Top = controle(this, "VexaTittle", "CTit_Top", 0, 0, 15225, 825);
    CTit_Top->setProperty("Caption", n("Cadastros de alunos e funcionários"));
    CTit_Top->setProperty("RedIni", 0);
    CTit_Top->setProperty("GreenIni", 170);
    CTit_Top->setProperty("GreenFim", 0);
    CTit_Top->setProperty("BlueFim", 170);
    // Each layout pass of the band measures the sub-caption against where the picture stood before
    // that pass: the first one after its resize still against the design place, a narrow column.
    // Two passes, before it is shown, give it the band's length, so it reads on one line.
    for (int passo = 0; passo < 2; ++passo)
        CTit_Top->setProperty("MarginValue", CTit_Top->property("MarginValue"));

    Tab_Beneficiarios = ui::cria<QTabWidget>(this, n("Tab_Beneficiarios"), 60, 900, 15150, 8055);
    auto *aba = new QWidget;
    Tab_Beneficiarios->addTab(aba, n("Cadastro Ativo"));

    Frame[0] = moldura(aba, 0, "", 60, 60, 10320, 7500);
    Grd_Pessoal = ui::cria<QTableView>(Frame[0], n("Grd_Pessoal"), 60, 60, 10200, 7380);
    modelo_ = new ModeloPesquisa(this);
    Grd_Pessoal->setModel(modelo_);
    // Read-only grid, selected a whole row at a time.
    Grd_Pessoal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_Pessoal->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are fixed at 255 twips and the row selector at 240.
    Grd_Pessoal->verticalHeader()->setDefaultSectionSize(ui::twips(255));
    Grd_Pessoal->verticalHeader()->setFixedWidth(ui::twips(240));
    Grd_Pessoal->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grd_Pessoal->setStyleSheet(n("QTableView { background-color: rgb(0, 235, 255); color: black; }"));
    // Widths in twips for the five model columns, in titulos order.
    const int larguras[] = {900, 4200, 1500, 1800, 1400};
    for (int c = 0; c < 5; ++c) Grd_Pessoal->setColumnWidth(c, ui::twips(larguras[c]));

    Frame[1] = moldura(aba, 1, "Consulta de Dados", 10500, 60, 4500, 2400);
    Lbl_Campo[1] = rotulo(Frame[1], n("Lbl_Campo(1)"), "Aluno / Funcionário", 120, 300, 3000, 0x000080);
    Txt_Campo[3] = controle(Frame[1], "VexaText", "Txt_Campo(3)", 120, 540, 4200, 315);
    Lbl_Campo[2] = rotulo(Frame[1], n("Lbl_Campo(2)"), "Data de Nascimento", 120, 960, 3000, 0x000080);
    Txt_Campo[4] = controle(Frame[1], "VexaText", "Txt_Campo(4)", 120, 1200, 1800, 315);
    Lbl_Campo[5] = rotulo(Frame[1], n("Lbl_Campo(5)"), "A", 2040, 1230, 300, 0x000080);
    Txt_Campo[5] = controle(Frame[1], "VexaText", "Txt_Campo(5)", 2400, 1200, 1800, 315);
    Lbl_Campo[8] = rotulo(Frame[1], n("Lbl_Campo(8)"), "Turma", 120, 1620, 3000, 0x000080);
    Txt_Campo[8] = controle(Frame[1], "VexaText", "Txt_Campo(8)", 120, 1860, 4200, 315);
    // Each tuple holds the box index, Tag, ControlStyle, MaxLength and Alignment: 50 characters
    // for the name and class, 10 for the two birth-date bounds, which are also aligned
    // differently.
    const std::tuple<int, const char *, int, int, int> caixas[] = {
        {3, "NOME#T", 2, 50, 0}, {4, "NASCIMENTO#DI", 7, 10, 1}, {5, "NASCIMENTO#DF", 7, 10, 1}, {8, "TURMA#E", 4, 50, 0}};
    for (const auto &[i, tag, estilo, tamanho, alinhamento] : caixas) {
        QWidget *t = Txt_Campo[i];
        t->setProperty("Tag", n(tag));
        t->setProperty("ControlStyle", estilo);
        t->setProperty("MaxLength", tamanho);
        t->setProperty("Alignment", short(alinhamento));
        t->setProperty("Font", ui::fonteVB(n("Tahoma"), 8.25, true));
        t->setProperty("ForeColor", 0x800000u);
        // Starts each box empty, so the first Consulta, run from Form_Load, reads empty criteria.
        t->setProperty("Text", QString());
    }

    Btn_Consultar = controle(aba, "VexaButton", "Btn_Consultar", 10500, 2520, 2160, 420);
    Btn_Consultar->setProperty("Caption", n("Consultar"));
    Btn_Limpar = controle(aba, "VexaButton", "Btn_Limpar", 12840, 2520, 2160, 420);
    Btn_Limpar->setProperty("Caption", n("Limpar Campos"));

    Frame[2] = moldura(aba, 2, "Total de Registros", 10500, 3060, 4500, 735);
    Lbl_Tot = rotulo(Frame[2], n("Lbl_Tot"), "Total:", 120, 360, 720, 0x000080);
    Lbl_Total = rotulo(Frame[2], n("Lbl_Total"), "Nenhum Registro", 900, 360, 3400, 0x808000);

    Frame[3] = moldura(aba, 3, "Tipo de Dados", 10500, 3900, 4500, 735);
    Opt_Ativos = opcao(Frame[3], "Opt_Ativos", "Agendados", 120, 360, 2000);
    Opt_Cancelados = opcao(Frame[3], "Opt_Cancelados", "Arq. Morto", 2280, 360, 2000);
    // criterios sets arquivo from this option, so the window opens on the active records.
    Opt_Ativos->setChecked(true);

    Frame[4] = moldura(aba, 4, "Ordem de Dados", 10500, 4740, 4500, 1095, "MS Sans Serif");
    Opt_Nome = opcao(Frame[4], "Opt_Nome", "Nome", 120, 360, 2000);
    Opt_Matricula = opcao(Frame[4], "Opt_Matricula", "Cartão SUS", 2280, 360, 2000);
    Opt_Turma = opcao(Frame[4], "Opt_Turma", "Turma", 120, 720, 2000);
    Opt_nascimento = opcao(Frame[4], "Opt_nascimento", "Dt.Nascimento", 2280, 720, 2000);
    Opt_Nome->setChecked(true);

    Frame[5] = moldura(aba, 5, "Classificação de Dados", 10500, 5940, 4500, 735);
    Opt_Crescente = opcao(Frame[5], "Opt_Crescente", "Crescente", 120, 360, 2000);
    Opt_Decrescente = opcao(Frame[5], "Opt_Decrescente", "Decrescente", 2280, 360, 2000);
    Opt_Crescente->setChecked(true);

    Btn_Up = controle(Tab_Beneficiarios, "VexaButton", "Btn_Up", 14340, 0, 360, 300);
    Btn_Up->setProperty("Caption", n("<"));
    Btn_Down = controle(Tab_Beneficiarios, "VexaButton", "Btn_Down", 14730, 0, 360, 300);
    Btn_Down->setProperty("Caption", n(">"));
    Btn_Imprimir = controle(this, "VexaButton", "Btn_Imprimir", 10560, 9060, 2160, 450);
    Btn_Imprimir->setProperty("Caption", n("Imprimir"));
    Btn_Sair = controle(this, "VexaButton", "Btn_Sair", 12900, 9060, 2160, 450);
    Btn_Sair->setProperty("Caption", n("Sair"));
    // Imprimir and the two arrow buttons start disabled.
    for (QWidget *b : {Btn_Imprimir, Btn_Up, Btn_Down}) b->setProperty("Enabled", false);
    cmdmapa = ui::cria<QPushButton>(this, n("cmdmapa"), 8220, 9060, 2160, 450);
    cmdmapa->setText(n("&Mapa"));
    cmdmapa->hide();
    LigaTratador(cmdmapa, &QPushButton::clicked, this, &Frm_Pesq_Alunos::cmdmapa_Click);

    // Each option frame gets its own exclusive group, so a choice clears only the other options of
    // its frame.
    for (QGroupBox *f : {Frame[3], Frame[4], Frame[5]}) {
        auto *grupo = new QButtonGroup(f);
        for (QRadioButton *o : f->findChildren<QRadioButton *>()) grupo->addButton(o);
    }
    // clicked, unlike toggled, is not sent by setChecked, so only an operator's click reruns the
    // query, even on an option already checked.
    for (QRadioButton *o : {Opt_Ativos, Opt_Cancelados, Opt_Nome, Opt_Matricula, Opt_Turma, Opt_nascimento, Opt_Crescente,
                            Opt_Decrescente})
        LigaTratador(o, &QRadioButton::clicked, this, &Frm_Pesq_Alunos::Consulta);

    // Each Change restarts the timer, so typing "SILVA" runs one query 150 ms after the last
    // letter instead of five.
    espera_ = new QTimer(this);
    espera_->setSingleShot(true);
    espera_->setInterval(150);
    LigaTratador(espera_, &QTimer::timeout, this, &Frm_Pesq_Alunos::Consulta);
    // The filter also goes on every inner part of a box, so focus moving into or out of its editor
    // reaches eventFilter.
    for (auto &[i, t] : Txt_Campo) {
        connect(t, SIGNAL(Change()), espera_, SLOT(start()));
        for (QWidget *parte : t->findChildren<QWidget *>()) parte->installEventFilter(this);
    }
    // The plugin's buttons signal by name, so LigaTratador cannot take them: their slots run under
    // ExecutaTratador themselves.
    connect(Btn_Consultar, SIGNAL(Click()), this, SLOT(Btn_Consultar_Click()));
    connect(Btn_Limpar, SIGNAL(Click()), this, SLOT(Btn_Limpar_Click()));
    connect(Btn_Sair, SIGNAL(Click()), this, SLOT(Btn_Sair_Click()));
    defineSaida(Btn_Sair);
    // Every key of the window passes here first, whichever control has the focus.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);
}

// The sub-caption goes in after construction, then the first query fills the grid before the
// window is used.
void Frm_Pesq_Alunos::Form_Load()
{
    CTit_Top->setProperty("SubCaption", n("Neste módulo você pesquisa alunos e funcionários cadastrados. No arquivo "
                                          "Morto se encontram dados de ex-alunos e ex-funcionários."));
    Consulta();
}

// Txt_Campo.at throws for a missing key; the constructor creates keys 3, 4, 5 and 8.
Criterios Frm_Pesq_Alunos::criterios() const
{
    Criterios c;
    c.arquivo = !Opt_Ativos->isChecked();
    c.nome = texto(Txt_Campo.at(3));
    c.nascimentoInicial = texto(Txt_Campo.at(4));
    c.nascimentoFinal = texto(Txt_Campo.at(5));
    c.turma = texto(Txt_Campo.at(8));
    // The options are tested in this order; when none of Matricula, Nome and nascimento is
    // checked, the order falls to Turma.
    c.ordem = Opt_Matricula->isChecked() ? Ordem::Matricula
            : Opt_Nome->isChecked()      ? Ordem::Nome
            : Opt_nascimento->isChecked() ? Ordem::Nascimento
                                          : Ordem::Turma;
    c.crescente = Opt_Crescente->isChecked();
    return c;
}

// The timer stops first, so a change typed just before an immediate query does not run the same
// query again 150 ms later.
void Frm_Pesq_Alunos::Consulta()
{
    espera_->stop();
    const Criterios c = criterios();
    Tab_Beneficiarios->setTabText(0, TituloAba(c.arquivo));
    try {
        modelo_->troca(Resultado(MontaConsulta(c)));
    } catch (const dao::DaoError &e) {
        // An error empties the grid rather than leaving the previous search's rows under the new
        // criteria; the total below then reports that empty grid. Only DaoError is caught here.
        modelo_->troca({});
        MsgBox(e.description() + n(" (") + QString::number(e.number()) + n(")"), vbCritical);
    }
    Lbl_Total->setText(TextoTotal(modelo_->rowCount()));
}

void Frm_Pesq_Alunos::agendaConsulta() { espera_->start(); }

void Frm_Pesq_Alunos::Btn_Consultar_Click() { ExecutaTratador([this] { Consulta(); }); }

void Frm_Pesq_Alunos::Btn_Sair_Click() { ExecutaTratador([this] { Unload(this); }); }

// Runs the day-month hook only when one is set.
void Frm_Pesq_Alunos::cmdmapa_Click()
{
    if (GanchosMatricula::dataDiaMes()) GanchosMatricula::dataDiaMes()();
}

// If clearing a box sends Change, the timer that starts is stopped at the top of Consulta, so the
// query runs once.
void Frm_Pesq_Alunos::Btn_Limpar_Click()
{
    ExecutaTratador([this] {
        for (auto &[i, t] : Txt_Campo) t->setProperty("Text", QString());
        Consulta();
    });
}

// Read access to the shown rows for code outside the window.
int Frm_Pesq_Alunos::linhas() const { return modelo_->rowCount(); }

QString Frm_Pesq_Alunos::celula(int linha, int coluna) const { return modelo_->celula(linha, coluna); }

// Puts back the captions the Alt hints replaced.
void Frm_Pesq_Alunos::legendasNormais()
{
    Btn_Sair->setProperty("Caption", n("Sair"));
    Btn_Imprimir->setProperty("Caption", n("Imprimir"));
}

// Actions run on key release; every release first clears the Alt hints. Enter and Return both run
// the query at once.
void Frm_Pesq_Alunos::teclaSolta(int tecla)
{
    legendasNormais();
    switch (tecla) {
    case Qt::Key_F8: Unload(this); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Consulta(); break;
    case Qt::Key_F2: VerificaAcesso(acessoInclui, vbExclamation, n("Acesso Negado")); break;
    case Qt::Key_F3: VerificaAcesso(acessoAltera, vbExclamation, n("Acesso Negado")); break;
    case Qt::Key_F4: VerificaAcesso(acessoExclui, vbExclamation, n("Acesso Negado")); break;
    default: break;
    }
}

// With the filter on every widget, a key the focused part ignores reaches the filter again through
// each parent as the same event object, with the same type, key and timestamp. For Enter in a
// box's editor: the editor's pass runs Consulta; the pass on the box itself compares equal to
// ultimaTecla_ and does nothing.
bool Frm_Pesq_Alunos::eventFilter(QObject *obj, QEvent *e)
{
    // A key the control leaves goes on to its parents as the same event: it is handled once.
    bool origem = true;
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        auto *k = static_cast<QKeyEvent *>(e);
        const TeclaVista vista{e, e->type(), k->key(), k->timestamp()};
        origem = !(vista == ultimaTecla_);
        ultimaTecla_ = vista;
    }
    switch (e->type()) {
    case QEvent::KeyPress: {
        if (!origem) break;
        const auto m = static_cast<QKeyEvent *>(e)->modifiers();
        // Alt alone, without Shift or Control, shows the key hints on the captions.
        if ((m & Qt::AltModifier) && !(m & (Qt::ShiftModifier | Qt::ControlModifier))) {
            Btn_Sair->setProperty("Caption", n("F8 - Sair"));
            Btn_Imprimir->setProperty("Caption", n("F5 - Imprimir"));
        }
        break;
    }
    case QEvent::KeyRelease: {
        if (!origem) break;
        auto *k = static_cast<QKeyEvent *>(e);
        // Auto-repeat releases are skipped, so holding a key runs its action once.
        if (!k->isAutoRepeat()) {
            teclaSolta(k->key());
            // F8 is consumed after Unload, so the closing window gets the release no further.
            if (k->key() == Qt::Key_F8) return true;
        }
        break;
    }
    // Only parts inside a box count; focus events of the box itself are left out.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        for (auto &[i, t] : Txt_Campo)
            if (obj != t && t->isAncestorOf(static_cast<QWidget *>(obj))) agendaConsulta();
        break;
    case QEvent::WindowActivate:
        // Hints from an Alt press whose release this window never saw are cleared when it becomes
        // active again.
        if (obj == this) legendasNormais();
        break;
    default: break;
    }
    // Every event but the F8 release goes on to the base form.
    return ui::Formulario::eventFilter(obj, e);
}
