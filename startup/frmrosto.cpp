#include "startup/frmrosto.h"

#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "startup/Inicio.h"
#include "startup/frmentradatormelan.h"
#include "platform/Texto.h"
#include "schema/Esquema.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>

namespace {

QLabel *rotulo(QWidget *pai, int indice, const QString &texto, quint32 cor, double tamanho)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(n("Label1(%1)").arg(indice));
    QFont f = ui::fonteVB(n("Arial Narrow"), tamanho, true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ui::corVB(cor));
    l->setPalette(p);
    return l;
}

} // namespace

frmrosto::frmrosto()
{
    setObjectName(n("frmrosto"));
    // No title bar, no task-bar button: a plain grey card in the middle of the screen.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(n(" "));
    setFixedSize(ui::twips(8220), ui::twips(5460));
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, ui::corVB(0xE0E0E0));
    setPalette(fundo);
    setAutoFillBackground(true);

    // Labels size themselves to their text; centred ones keep their centre.
    Label1[0] = rotulo(this, 0, n("Sistema de Gestão Escolar"), 0xC00000, 15.75);
    Label1[0]->move(ui::twips(1920), ui::twips(240));
    Label1[0]->adjustSize();

    Label1[1] = rotulo(this, 1, QString(), 0xC000C0, 21.75);
    Label1[1]->setAlignment(Qt::AlignCenter);
    ui::colocaTwips(Label1[1], 2640, 960, 2715, 495);
    // Whole already when the splash comes up during its Load, to show the database brought up to date.
    poeTitulo(n("KORVANDILE / 2017"));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(n("Frame1"));
    ui::colocaTwips(Frame1, 600, 2040, 6855, 2895);

    Label1[8] = rotulo(Frame1, 8,
                       n("Programa para gerenciamento de rotinas escolares, dedicado as tarefas consideradas comuns "
                         "a maioria dos estabelecimentos de ensino."),
                       0xC00000, 9.75);
    Label1[8]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1[8]->setWordWrap(true);
    ui::colocaTwips(Label1[8], 480, 1800, 5835, 480);
    Label1[8]->resize(Label1[8]->width(), Label1[8]->heightForWidth(Label1[8]->width()));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(n("Timer1"));

    lblAtualizacao =
        rotulo(Frame1, 9, n("Atualizando o banco de dados para esta versão do programa. Aguarde..."), 0xC00000, 9.75);
    lblAtualizacao->setObjectName(n("lblAtualizacao"));
    lblAtualizacao->setAlignment(Qt::AlignCenter);
    ui::colocaTwips(lblAtualizacao, 240, 600, 6375, 285);
    barAtualizacao = new QProgressBar(Frame1);
    barAtualizacao->setObjectName(n("barAtualizacao"));
    barAtualizacao->setRange(0, 100);
    ui::colocaTwips(barAtualizacao, 480, 1020, 5835, 300);
    lblAtualizacao->hide();
    barAtualizacao->hide();
}

void frmrosto::Form_Load()
{
    setCursor(Qt::ForbiddenCursor);
    carregando_ = true;
    schema::andamentoDaAtualizacao() = [this](int percentual) { mostraAtualizacao(percentual); };
    const auto solta = qScopeGuard([this] {
        schema::andamentoDaAtualizacao() = nullptr;
        carregando_ = false;
    });
    AbreBanco();
    poeTitulo(g.titulosistema.toString());
}

void frmrosto::poeTitulo(const QString &titulo)
{
    // The title label grows around its centre to fit the title.
    const QRect antes = Label1[1]->geometry();
    Label1[1]->setText(titulo);
    const int largura = std::max(antes.width(), Label1[1]->sizeHint().width());
    const int altura = std::max(antes.height(), Label1[1]->sizeHint().height());
    Label1[1]->setGeometry(antes.center().x() - largura / 2, antes.y(), largura, altura);
}

void frmrosto::Form_Activate()
{
    // Shown by its Load while the database is brought up to date: the entry window comes once the
    // Load has ended (IniciaPrograma).
    if (carregando_) return;
    AbreEntrada();
}

void frmrosto::mostraAtualizacao(int percentual)
{
    barAtualizacao->setValue(percentual);
    lblAtualizacao->show();
    barAtualizacao->show();
    if (!isVisible()) Show();
}

void frmrosto::AbreEntrada()
{
    if (entradaAberta_)
        return;
    entradaAberta_ = true;
    // Paint the splash before the entry window's Load keeps the event loop busy.
    QCoreApplication::processEvents();
    // Its Load reads the settings and the school's file again: a read the system refuses there is told,
    // and the window loaded again at the user's word, never left unopened behind a box.
    ExecutaTratador([] {
        TentaAteIr([] { Form<frmentradatormelan>().Show(); }, [] { Unload<frmentradatormelan>(); });
    });
}
