/*
 * Builds the "about" box. All labels are fixed at construction except the large title: it starts
 * with fixed text, and Form_Load replaces that with g.titulosistema. Every label comes from one
 * helper, so the labels share a narrow font, horizontal centring and word wrap; single-line labels
 * switch wrap off afterwards. Fechar only hides the window, so the same instance and its labels
 * are reused each time.
 */
#include "startup/frmsobre2.h"

#include "platform/ui/Geometria.h"
#include "core/Globais.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Names each label "Label1(n)" after its index. Colours are passed as 0x numbers and turned into a
// QColor by corVB. Labels start centred and wrapping.
QLabel *rotulo(QWidget *pai, int indice, const char *texto, quint32 cor, double tamanho, bool negrito,
               bool italico = false)
{
    auto *l = new QLabel(n(texto), pai);
    l->setObjectName(n("Label1(%1)").arg(indice));
    QFont f = ui::fonteVB(n("Arial Narrow"), tamanho, negrito, italico);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ui::corVB(cor));
    l->setPalette(p);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setWordWrap(true);
    return l;
}

} // namespace

frmsobre2::frmsobre2()
{
    using ui::colocaTwips;
    setObjectName(n("frmsobre2"));
    setWindowTitle(n("Korvandile - Sobre"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(7755), ui::twips(5790));
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, ui::corVB(0xE0E0E0));
    setPalette(fundo);
    setAutoFillBackground(true);

    Label1[0] = rotulo(this, 0, "Sistema de Gestão Escolar", 0xC00000, 20.25, true);
    colocaTwips(Label1[0], 1080, 240, 5535, 465);
    // Kept to a single line so the heading never breaks inside its 5535-twip width.
    Label1[0]->setWordWrap(false);
    // Placeholder text, shown only until Form_Load puts in the configured system title.
    Label1[1] = rotulo(this, 1, "KORVANDILE / 2017", 0xC000C0, 36, true);
    colocaTwips(Label1[1], 480, 960, 6615, 855);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(n("Frame1"));
    colocaTwips(Frame1, 360, 1920, 6975, 2895);
    Label1[9] = rotulo(Frame1, 9, "Korvandile - programa de administração escolar - 2017", 0xFF0000, 12, true);
    colocaTwips(Label1[9], 840, 600, 5220, 540);
    Label1[8] = rotulo(Frame1, 8,
                       "Programa para gerenciamento de rotinas escolares, dedicado as tarefas consideradas comuns a "
                       "maioria dos estabelecimentos de ensino.",
                       0xC00000, 9.75, true);
    colocaTwips(Label1[8], 480, 1800, 5835, 480);
    // Height is recomputed from the wrapped text at the fixed width, so the description's second
    // line is not clipped by the 480-twip height.
    Label1[8]->resize(Label1[8]->width(), Label1[8]->heightForWidth(Label1[8]->width()));
    // A wide strip centred under the frame's middle, as it always was.
    Label1[3] = rotulo(Frame1, 3, "Suporte: consulte o responsável pela instalação do programa na escola.",
                       0xFF00FF, 9.75, false, true);
    Label1[3]->setWordWrap(false);
    // Worked numbers: the strip runs from -2745 across 12285 twips, so its centre is near 3398
    // twips. The frame's middle is about 3488 twips (6975 / 2).
    colocaTwips(Label1[3], -2745, 2520, 12285, 240);
    // Height only grows, up to the text's preferred height if 240 twips is too short; it never
    // shrinks.
    Label1[3]->resize(Label1[3]->width(), std::max(Label1[3]->height(), Label1[3]->sizeHint().height()));

    Command1 = new QPushButton(n("&Fechar"), this);
    Command1->setObjectName(n("Command1"));
    colocaTwips(Command1, 3240, 5160, 1095, 375);
    LigaTratador(Command1, &QPushButton::clicked, this, &frmsobre2::Command1_Click);
    defineSaida(Command1);
}

void frmsobre2::Form_Load()
{
    // Runs on each Load, so the title follows the current configured value rather than the fixed
    // text.
    Label1[1]->setText(g.titulosistema.toString());
}

void frmsobre2::Command1_Click()
{
    // Hidden, not unloaded: the next "&Sobre" shows this same box again.
    Hide();
}
