#include "startup/frmentradatormelan.h"

#include "platform/ui/Configuracao.h"
#include "platform/ui/Encerramento.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/Janelas.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "core/AbreBanco.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "startup/Inicio.h"
#include "startup/frmempresa.h"
#include "startup/frmlogin.h"
#include "startup/frmrosto.h"
#include "startup/frmsenha.h"
#include "startup/frmtrabalho.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>

namespace {

QSize telaFixada;
QString formatoDataFixado;

// A label that keeps its colour in a disabled frame, as the old frames did.
void pintaTexto(QLabel *l, const QColor &cor)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);   // every colour group, the disabled one too
    l->setPalette(p);
}

QPushButton *botao(QWidget *pai, const char *nome, const char *legenda, const char *dica, int left, int top,
                   int width)
{
    auto *b = new QPushButton(n(legenda), pai);
    b->setObjectName(n(nome));
    b->setToolTip(n(dica));
    b->setFont(ui::fonteVB(n("MS Sans Serif"), 8.25, true));
    b->setCursor(Qt::ArrowCursor);
    ui::colocaTwips(b, left, top, width, 375);
    return b;
}

} // namespace

AvaliacaoTela AvaliaTela(const QSize &pixels)
{
    const qint64 total = qint64(pixels.width()) * pixels.height();
    if (total == 480000)
        return AvaliacaoTela::Maximiza;
    return total > 480000 ? AvaliacaoTela::Normal : AvaliacaoTela::Recusa;
}

bool FormatoDataAceito(const QString &dataCurta)
{
    return dataCurta.mid(2, 1) == QStringLiteral("/");
}

void GuardaNomeEstabelecimento(const QString &nome)
{
    ui::Configuracao::defineNomeFantasia(nome);
    g.nomefantasia = nome;
    if (g.razaosocial.toString().trimmed().isEmpty()) {
        ui::Configuracao::defineRazaoSocial(nome);
        g.razaosocial = nome;
        // The main window, loaded since the first opening of the database, names the school.
        if (IsLoaded<frmtrabalho>())
            Form<frmtrabalho>().mostraTitulo();
    }
}

QSize SistemaEntrada::tela()
{
    if (telaFixada.isValid())
        return telaFixada;
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->size() : QSize();
}

void SistemaEntrada::fixaTela(const QSize &pixels) { telaFixada = pixels; }

QString SistemaEntrada::dataCurta(const QDate &dia)
{
    if (!formatoDataFixado.isEmpty())
        return dia.toString(formatoDataFixado);
    return QLocale::system().toString(dia, QLocale::ShortFormat);
}

void SistemaEntrada::fixaFormatoData(const QString &formato) { formatoDataFixado = formato; }

std::function<void(const QString &)> &GanchosEntrada::relogioPonto()
{
    static std::function<void(const QString &)> f;
    return f;
}

frmentradatormelan::frmentradatormelan()
{
    using ui::colocaTwips;
    setObjectName(n("frmentradatormelan"));
    setWindowTitle(n("Korvandile - Sistema de Gestão Escolar - "));
    // Fixed, without control box: the way out is "Sai&r".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(11880), ui::twips(8655));
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, ui::corVB(0xFF0000));
    setPalette(fundo);
    setAutoFillBackground(true);
    // The no-drop pointer says "not yet" until the window is first active.
    setCursor(Qt::ForbiddenCursor);

    // The grey copy lies under the white name; it is made first so that it stays behind.
    lblescola2 = new QLabel(n("EEEEE"), this);
    lblescola2->setObjectName(n("lblescola2"));
    colocaTwips(lblescola2, 360, 960, 11265, 3720);
    lblescola2->setFont(ui::fonteVB(n("Times New Roman"), 48, true));
    lblescola2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblescola2->setWordWrap(true);
    pintaTexto(lblescola2, ui::corVB(0x808080));
    lblescola2->setCursor(Qt::ForbiddenCursor);
    lblescola2->hide();

    lblescola = new QLabel(n("EEEEE"), this);
    lblescola->setObjectName(n("lblescola"));
    colocaTwips(lblescola, 360, 720, 11385, 3840);
    lblescola->setFont(ui::fonteVB(n("Times New Roman"), 48, true));
    lblescola->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblescola->setWordWrap(true);
    pintaTexto(lblescola, ui::corVB(0xFFFFFF));
    lblescola->setCursor(Qt::ForbiddenCursor);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(n("Frame1"));
    colocaTwips(Frame1, 840, 5280, 10095, 1935);
    Frame1->setEnabled(false);
    Label1 = new QLabel(n("Korvandile"), Frame1);
    Label1->setObjectName(n("Label1"));
    colocaTwips(Label1, 120, 600, 9855, 975);
    Label1->setFont(ui::fonteVB(n("Times New Roman"), 36, true));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    pintaTexto(Label1, ui::corVB(0x0000FF));

    cmdsair = botao(this, "cmdsair", "Sai&r", "Sai do Programa", 2400, 7680, 1215);
    Command2 = botao(this, "Command2", "A&brir", "Inicia o Prgrama para diversos trabalhos", 5280, 7680, 1215);
    cmdfrequência = botao(this, "cmdfrequência", "Fre&qüência", "Entrada e saída de alunos e funcionários",
                          8160, 7680, 1455);
    // Tab order as the buttons stand; "A&brir" is where the work starts.
    setTabOrder(cmdsair, Command2);
    setTabOrder(Command2, cmdfrequência);

    LigaTratador(cmdsair, &QPushButton::clicked, this, &frmentradatormelan::cmdsair_Click);
    defineSaida(cmdsair);
    // These two reach the database (and the windows behind them): an error there ends the program.
    LigaTratador(Command2, &QPushButton::clicked, this, &frmentradatormelan::Command2_Click);
    LigaTratador(cmdfrequência, &QPushButton::clicked, this, &frmentradatormelan::cmdfrequência_Click);
}

void frmentradatormelan::Form_Load()
{
    switch (AvaliaTela(SistemaEntrada::tela())) {
    case AvaliacaoTela::Maximiza:
        ui::maximiza(&Form<frmtrabalho>());
        ui::maximiza(this);
        break;
    case AvaliacaoTela::Normal:
        MsgBox(n("O Programa ficará melhor com a resolução do monitor em 800 x 600"), vbOKOnly);
        // Normal size where it fits the screen; where it does not, the screen's available area.
        ui::cabeNaTela(&Form<frmtrabalho>());
        ui::cabeNaTela(this);
        break;
    case AvaliacaoTela::Recusa:
        MsgBox(n("A resolução do monitor deverá ser no mínimo 800 x 600"), vbOKOnly);
        EncerraPrograma();
    }

    AbreBanco();

    lblescola->setText(g.nomefantasia.toString());
    lblescola2->setText(g.nomefantasia.toString());
    setWindowTitle(windowTitle() + g.versaosistema.toString());
    Label1->setText(g.titulosistema.toString());

    if (lblescola->text().isEmpty()) {
        // The answer is kept as the school's trade name, so that the question is not asked again. It is
        // asked before any login only while nobody can log in: a school with operators names itself
        // through the school record, by an operator with the right to alter it.
        if (NenhumOperadorCadastrado()) {
            const QString nome = InputBox(n("Nome do Estabelecimento")).trimmed();
            if (!nome.isEmpty())
                GuardaNomeEstabelecimento(nome);
        }
        lblescola->setText(g.nomefantasia.toString());
        lblescola2->setText(g.nomefantasia.toString());
        frmempresa::ShowModalNoPrimeiroInicio();
    }
}

void frmentradatormelan::Form_Activate()
{
    Unload<frmrosto>();
    const QString hoje = SistemaEntrada::dataCurta(ui::Relogio::hoje());
    if (!FormatoDataAceito(hoje)) {
        MsgBox(n(" Data em seu Sistema: [ ") + hoje
                   + n(" ]  Impossível continuar com o formato de data configurado em seu Sistema Operacional. "
                       "Verifique em Configurações Regionais/Painel de Controle, alterando para  dd/MM/aa  ou  "
                       "dd/MM/aaaa  utilizando como separador de data a barra invertida / "),
               vbCritical);
        EncerraPrograma();
    }
    setCursor(Qt::ArrowCursor);
}

void frmentradatormelan::cmdsair_Click()
{
    if (MsgBox(n("        Abandonar o Programa ?"), vbYesNo + vbDefaultButton2) == vbYes)
        EncerraPrograma();
}

void frmentradatormelan::Command2_Click()
{
    g.senhadigitada = n("-");
    const bool primeiroAcesso = NenhumOperadorCadastrado();
    if (primeiroAcesso) {
        Form<frmsenha>().ShowModal();
    } else {
        g.rsopusua.setIndex(n("IndLogIn"));
        Form<frmlogin>().ShowModal();
    }
    const QString digitada = g.senhadigitada.toString().trimmed();
    if (digitada == n("CANCELAR"))
        return;
    // An empty expected password (a first-access code switched off in the settings) lets nobody in.
    if (digitada.isEmpty() || g.senhaesperada.toString() != digitada) {
        MsgBox(n("Senha incorreta"), vbOKOnly);
        return;
    }
    if (primeiroAcesso) g.primeiroacesso = true;
    if (g.rsempresa.recordCount() == 0) {
        MsgBox(n("Favor fazer a Configuraração do estabelecimento."), vbOKOnly);
        AbreBanco();
        Form<frmempresa>().ShowModal();
    }
    Form<frmtrabalho>().Show();
    Unload(this);
}

void frmentradatormelan::cmdfrequência_Click()
{
    const QString hoje = SistemaEntrada::dataCurta(ui::Relogio::hoje());
    MsgBox(n("Data do sitema: ") + hoje, vbOKOnly);
    g.modofrequencia = n("SIM");
    if (GanchosEntrada::relogioPonto())
        GanchosEntrada::relogioPonto()(hoje);
    g.modofrequencia = n("NÃO");
}
