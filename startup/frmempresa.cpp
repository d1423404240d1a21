#include "startup/frmempresa.h"

#include "platform/dao/DaoError.h"
#include "platform/dao/Database.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometria.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Logo.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Teclado.h"
#include "reports/frmdiretorio.h"
#include "core/AbreBanco.h"
#include "startup/Empresa.h"
#include "core/Globais.h"
#include "core/VerificaAcesso.h"
#include "platform/Texto.h"
#include "core/ExecutaTratador.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>

namespace {

// Set while the entry window's request of the program's first start is on the screen: see
// frmempresa::ShowModalNoPrimeiroInicio.
bool pedidoDoPrimeiroInicio = false;

// Masks as the boxes have always had them: "9" a digit, anything else shown as it stands.
const char *const mascaraCep = "99.999-999";
const char *const mascaraTelefone = "(999)999999999";
const char *const mascaraCnpj = "99.999.999/9999-99";
const char *const mascaraInscricao = "99.999.999";

// The error a picture file that cannot be read gives, as the picture loader numbered it.
constexpr int errFiguraInvalida = 481;

using ui::cria;

QLabel *rotulo(QWidget *pai, const QString &texto, int left, int top, int width)
{
    auto *l = cria<QLabel>(pai, QString(), left, top + 30, width, 255);
    l->setText(texto);
    return l;
}

QLineEdit *caixa(QWidget *pai, const char *nome, int comprimento, const char *dica, int left, int top, int width)
{
    auto *t = cria<QLineEdit>(pai, n(nome), left, top, width, 315);
    t->setMaxLength(comprimento);
    if (dica) t->setToolTip(n(dica));
    return t;
}

QLineEdit *mascarada(QWidget *pai, const char *nome, const char *mascara, const char *dica, int left, int top, int width)
{
    auto *t = cria<QLineEdit>(pai, n(nome), left, top, width, 315);
    t->setInputMask(n(mascara) + n(";_"));
    if (dica) t->setToolTip(n(dica));
    return t;
}

// A masked box's text as the office has always stored it: full length, "_" where nothing was typed.
QString textoMascara(const QLineEdit *t) { return t->displayText(); }

void poeMascara(QLineEdit *t, const QString &valor)
{
    t->clear();
    t->setText(valor);
}

// A write that failed leaves no edit pending on the shared recordset.
void abandonaEdicao(dao::Recordset &rs)
{
    try {
        if (rs.isOpen() && rs.editMode() != dao::Recordset::dbEditNone) rs.cancelUpdate();
    } catch (const dao::DaoError &) {
        // The rollback has already dropped it.
    }
}

} // namespace

std::function<void()> &frmempresa::ajustaMenusFinanceiros()
{
    static std::function<void()> f;
    return f;
}

frmempresa::frmempresa()
{
    setObjectName(n("frmempresa"));
    setWindowTitle(n("Cadastro da Empresa"));
    // A fixed dialog without control box: only its own buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twips(9000), ui::twips(7260));

    // Upper frame: identity (shown only), address, phones, type and logo.
    quadroEmpresa = cria<QGroupBox>(this, n("frmempresa"), 120, 60, 8760, 4380);
    auto *q = quadroEmpresa;
    const int xr = 120, xc = 1680;
    rotulo(q, n("Razão Social:"), xr, 240, 1500);
    txtFirma = caixa(q, "txtFirma", 50, nullptr, xc, 240, 5160);
    rotulo(q, n("Nome Fantasia:"), xr, 660, 1500);
    txtfantasia = caixa(q, "txtfantasia", 50, nullptr, xc, 660, 5160);
    rotulo(q, n("Endereço:"), xr, 1080, 1500);
    txtendereço = caixa(q, "txtendereço", 40, "Endereço do estabelecimento", xc, 1080, 5160);
    rotulo(q, n("Bairro:"), xr, 1500, 1500);
    txtbairro = caixa(q, "txtbairro", 40, "Bairro", xc, 1500, 5160);
    rotulo(q, n("Cidade:"), xr, 1920, 1500);
    txtcidade = caixa(q, "txtcidade", 40, "Cidade", xc, 1920, 3360);
    rotulo(q, n("Estado:"), 5160, 1920, 780);
    lstestado = cria<QListWidget>(q, n("lstestado"), 5940, 1920, 900, 315);
    lstestado->setToolTip(n("Estado"));
    lstestado->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstestado->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rotulo(q, n("Cep:"), xr, 2340, 1500);
    mskcep = mascarada(q, "mskcep", mascaraCep, "Código de Endereçamento Postal", xc, 2340, 1500);
    rotulo(q, n("Tel1:"), xr, 2760, 1500);
    msktel1 = mascarada(q, "msktel1", mascaraTelefone, "Telefone principal do estabelecimento", xc, 2760, 1920);
    rotulo(q, n("Tel2:"), 3840, 2760, 600);
    msktel2 = mascarada(q, "msktel2", mascaraTelefone, "Segundo Telefone do estabelecimento", 4440, 2760, 1920);
    rotulo(q, n("CNPJ:"), xr, 3180, 1500);
    mskcnpj = mascarada(q, "mskcnpj", mascaraCnpj, nullptr, xc, 3180, 2400);
    rotulo(q, n("Insc. Estadual:"), 4200, 3180, 1380);
    mskinsc_estadual = mascarada(q, "mskinsc_estadual", mascaraInscricao, nullptr, 5580, 3180, 1260);
    rotulo(q, n("Tipo:"), xr, 3660, 1500);
    optpublico = cria<QRadioButton>(q, n("optpublico"), xc, 3660, 1320, 285);
    optpublico->setText(n("Público"));
    Optprivado = cria<QRadioButton>(q, n("Optprivado"), xc + 1440, 3660, 1320, 285);
    Optprivado->setText(n("Privado"));
    // Identity is installation data: shown, never typed here.
    for (QWidget *w : std::initializer_list<QWidget *>{txtFirma, txtfantasia, mskcnpj, mskinsc_estadual})
        w->setEnabled(false);

    lbllogo = cria<QLabel>(q, n("lbllogo"), 7080, 1080, 1500, 1275);
    lbllogo->setText(n("Logmarca 100 x 85  jpeg ou bmb"));
    lbllogo->setWordWrap(true);
    lbllogo->setAlignment(Qt::AlignCenter);
    Foto = cria<QLabel>(q, n("Foto"), 7080, 1080, 1500, 1275);
    Foto->setFrameShape(QFrame::Box);
    Foto->setAlignment(Qt::AlignCenter);
    Foto->setWordWrap(true);
    QFont pequena = Foto->font();
    pequena.setPointSizeF(pequena.pointSizeF() * 0.8);
    Foto->setFont(pequena);
    cmdlocalizar = cria<QPushButton>(q, n("cmdlocalizar"), 7080, 2460, 1500, 375);
    cmdlocalizar->setText(n("Localizar"));
    cmdnenhuma = cria<QPushButton>(q, n("cmdnenhuma"), 7080, 2940, 1500, 375);
    cmdnenhuma->setText(n("Nenhuma"));

    // Lower frame: the names that go on documents.
    frmresp = cria<QGroupBox>(this, n("frmresp"), 120, 4500, 8760, 1980);
    const char *const dicasDiretor[] = {"Primeiro(a) diretor(a) do Estabelecimento",
                                        "Segundo(a) diretor(a) do Estabelecimento",
                                        "Terceiro(a) diretor(a) do Estabelecimento", "Quarto diretor do Estabelecimento"};
    const char *const dicasSecretario[] = {
        "Primeiro(a) Secretário(a) do Estabelecimento", "Segundo(a) Secretário(a) do Estabelecimento",
        "Terceiro(a) Secretário(a) do Estabelecimento", "Quarto(a) Secretário(a) do Estabelecimento"};
    for (int i = 0; i < 4; ++i) {
        const int y = 240 + i * 420;
        const QString k = QString::number(i + 1);
        rotulo(frmresp, n("Diretor ") + k + n(":"), 120, y, 1020);
        txtdiretor[i] = cria<QLineEdit>(frmresp, n("txtdiretor") + k, 1140, y, 3000, 315);
        txtdiretor[i]->setMaxLength(50);
        txtdiretor[i]->setToolTip(n(dicasDiretor[i]));
        rotulo(frmresp, n("Secretário(a) ") + k + n(":"), 4260, y, 1620);
        txtsecretário[i] = cria<QLineEdit>(frmresp, n("txtsecretário") + k, 5880, y, 2760, 315);
        txtsecretário[i]->setMaxLength(50);
        txtsecretário[i]->setToolTip(n(dicasSecretario[i]));
    }
    quadroEmpresa->setEnabled(false);
    frmresp->setEnabled(false);

    cmdalterar = cria<QPushButton>(this, n("cmdalterar"), 2220, 6600, 1440, 495);
    cmdalterar->setText(n("Al&terar"));
    Cmdconfirma = cria<QPushButton>(this, n("Cmdconfirma"), 3780, 6600, 1440, 495);
    Cmdconfirma->setText(n("Con&firmar"));
    Cmdconfirma->setEnabled(false);
    cmdcancelar = cria<QPushButton>(this, n("cmdcancelar"), 5340, 6600, 1440, 495);
    cmdcancelar->setText(n("&Voltar"));
    for (QPushButton *b : {cmdlocalizar, cmdnenhuma, cmdalterar, Cmdconfirma, cmdcancelar}) b->setAutoDefault(false);

    for (QWidget *w : std::initializer_list<QWidget *>{txtendereço, txtbairro, txtcidade, mskcep, msktel1, msktel2})
        ui::Teclado::padrao(w);
    for (int i = 0; i < 4; ++i) {
        ui::Teclado::padrao(txtdiretor[i]);
        ui::Teclado::padrao(txtsecretário[i]);
    }
    ui::Teclado::maiusculas(lstestado);
    ui::Teclado::enterComoTab(lstestado);

    setTabOrder(txtendereço, txtbairro);
    setTabOrder(txtbairro, txtcidade);
    setTabOrder(txtcidade, lstestado);
    setTabOrder(lstestado, mskcep);
    setTabOrder(mskcep, msktel1);
    setTabOrder(msktel1, msktel2);
    setTabOrder(msktel2, optpublico);
    setTabOrder(optpublico, Optprivado);
    setTabOrder(Optprivado, cmdlocalizar);
    setTabOrder(cmdlocalizar, cmdnenhuma);
    setTabOrder(cmdnenhuma, txtdiretor[0]);
    for (int i = 0; i < 4; ++i) {
        setTabOrder(txtdiretor[i], txtsecretário[i]);
        if (i < 3) setTabOrder(txtsecretário[i], txtdiretor[i + 1]);
    }

    LigaTratador(cmdalterar, &QPushButton::clicked, this, &frmempresa::cmdalterar_Click);
    LigaTratador(Cmdconfirma, &QPushButton::clicked, this, &frmempresa::Cmdconfirma_Click);
    LigaTratador(cmdcancelar, &QPushButton::clicked, this, &frmempresa::cmdcancelar_Click);
    defineSaida(cmdcancelar);
    LigaTratador(cmdlocalizar, &QPushButton::clicked, this, &frmempresa::cmdlocalizar_Click);
    LigaTratador(cmdnenhuma, &QPushButton::clicked, this, &frmempresa::cmdnenhuma_Click);

    // The picture chooser hands its choice to this window's logo box.
    frmdiretorio::mostraImagem() = [](const QString &caminho) { Form<frmempresa>().mostraLogo(caminho); };
}

void frmempresa::Form_Load()
{
    AbreBanco();   // also brings the identity from the installation's settings
    lstestado->addItems(EstadosEmpresa());
    // One line high: exactly one state shows, the chosen one.
    lstestado->setFixedHeight(lstestado->sizeHintForRow(0) + 2 * lstestado->frameWidth());
    connect(lstestado, &QListWidget::currentItemChanged, lstestado,
            [this](QListWidgetItem *item) { if (item) lstestado->scrollToItem(item, QAbstractItemView::PositionAtTop); });
    // Its arrows and the wheel bring another state into the line: the one shown is the one chosen.
    connect(lstestado->verticalScrollBar(), &QScrollBar::valueChanged, lstestado, [this] {
        QListWidgetItem *vista = lstestado->itemAt(lstestado->viewport()->rect().topLeft());
        if (vista && (vista != lstestado->currentItem() || !vista->isSelected())) lstestado->setCurrentItem(vista);
    });
    auto &rs = g.rsempresa;
    try {
        if (rs.recordCount() == 0) {
            g.caminhoimagem = n(" ");
        } else {
            rs.moveFirst();
            const Variant logo = rs.value(n("logomarca"));
            g.caminhoimagem = logo.isNull() ? n(" ") : logo.toString();
            const QString caminho = g.caminhoimagem.toString();
            if (caminho != n(" ") && !mostraLogo(caminho))
                MsgBox(n("Número do erro: ") + n(" ") + QString::number(errFiguraInvalida));
        }
    } catch (const dao::DaoError &e) {
        if (e.number() > 0) MsgBox(n("Número do erro: ") + n(" ") + QString::number(e.number()));
    }
    try {
        mostraEmpresa();
    } catch (const dao::DaoError &e) {
        MsgBox(n("Número do erro: ") + n(" ") + QString::number(e.number()));
    }
}

bool frmempresa::mostraLogo(const QString &caminho)
{
    Foto->clear();
    // The record keeps the logo by its path on this computer: shown with it, and said where a school
    // brought from another computer looks for it in vain.
    const QString onde = QDir::toNativeSeparators(caminho.trimmed());
    Foto->setToolTip(onde.isEmpty() ? QString() : n("Arquivo do logotipo: ") + onde);
    const bool naoEncontrado = !onde.isEmpty() && !QFileInfo(caminho).isFile();
    lbllogo->setVisible(!naoEncontrado);
    if (naoEncontrado) {
        // A path breaks after each folder, where the box is too narrow for it.
        Foto->setText(n("Logotipo não encontrado em:\n") + QString(onde).replace(u'/', n("/\u200b")));
        return true;
    }
    if (onde.isEmpty()) return true;
    const QPixmap p = [&caminho] {
        ui::CursorEspera ampulheta;   // read on the window's thread, in under a second
        return QPixmap::fromImage(ui::ImagemDoLogo(caminho));
    }();
    if (p.isNull()) return false;
    const QSize area = Foto->contentsRect().size();
    Foto->setPixmap(p.width() > area.width() || p.height() > area.height()
                        ? p.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        : p);
    return true;
}

void frmempresa::mostraEmpresa()
{
    txtFirma->setText(g.razaosocial.toString().toUpper());
    txtfantasia->setText(g.nomefantasia.toString().toUpper());
    poeMascara(mskcnpj, g.cnpjescola.toString());
    poeMascara(mskinsc_estadual, g.inscestadual.toString());

    auto &rs = g.rsempresa;
    if (rs.recordCount() == 0) return;
    rs.moveFirst();
    // A Null in these leaves the box as it is: an empty list choice, an empty mask.
    const Variant estado = rs.value(n("estado"));
    if (!estado.isNull()) {
        const auto achados = lstestado->findItems(estado.toString(), Qt::MatchExactly);
        lstestado->setCurrentItem(achados.isEmpty() ? nullptr : achados.first());
        if (achados.isEmpty()) lstestado->clearSelection();
    }
    auto mascara = [&rs](QLineEdit *t, const char *campo) {
        const Variant v = rs.value(n(campo));
        if (!v.isNull()) poeMascara(t, v.toString());
    };
    mascara(msktel1, "tel1");
    mascara(msktel2, "tel2");
    mascara(mskcep, "cep");
    auto texto = [&rs](QLineEdit *t, const QString &campo) {
        const Variant v = rs.value(campo);
        if (!v.isNull()) t->setText(v.toString());
    };
    texto(txtendereço, n("endereco"));
    texto(txtbairro, n("bairro"));
    texto(txtcidade, n("cidade"));
    for (int i = 0; i < 4; ++i) texto(txtdiretor[i], n("diretor") + QString::number(i + 1));
    for (int i = 0; i < 4; ++i) texto(txtsecretário[i], n("secretário") + QString::number(i + 1));
    const Variant publico = rs.value(n("publico"));
    if (!publico.isNull()) {
        if (publico.toBool()) optpublico->setChecked(true);
        else Optprivado->setChecked(true);
    }
}

void frmempresa::ShowModalNoPrimeiroInicio()
{
    auto &janela = Form<frmempresa>();
    // Only while no one can log in yet: a school with operators (a backup restored before its record
    // was filled, a first request closed with Voltar) fills its record after a login.
    pedidoDoPrimeiroInicio = !g.rsempresa.hasRows() && NenhumOperadorCadastrado();
    const auto fim = qScopeGuard([] { pedidoDoPrimeiroInicio = false; });
    janela.ShowModal();
}

bool frmempresa::podeAlterar()
{
    // The first access sets up the school before any operator, and so any right, exists; so does the
    // first start's request, before any login, of a school that has no record and no operator yet.
    return g.primeiroacesso || pedidoDoPrimeiroInicio || VerificaAcesso(acessoAltera);
}

void frmempresa::cmdalterar_Click()
{
    if (!podeAlterar()) return;
    quadroEmpresa->setEnabled(true);
    frmresp->setEnabled(true);
    cmdcancelar->setText(n("&Cancelar"));
    cmdalterar->setEnabled(false);
    Cmdconfirma->setEnabled(true);
    // The button had the focus and is now disabled: the focus goes where the editing begins, not
    // on to "&Cancelar", where a space typed at once would close the window.
    txtendereço->setFocus();
}

void frmempresa::cmdcancelar_Click()
{
    // Nothing is saved; the next opening reads the record again.
    Unload(this);
}

void frmempresa::cmdlocalizar_Click()
{
    g.modoescolha = 1;   // picture mode
    frmdiretorio::ShowModal();
}

void frmempresa::cmdnenhuma_Click()
{
    g.caminhoimagem = n(" ");
    mostraLogo(QString());
}

void frmempresa::recusa(const QString &texto, QWidget *foco)
{
    MsgBox(texto, vbOKOnly);
    foco->setFocus();
}

void frmempresa::Cmdconfirma_Click()
{
    if (!podeAlterar()) return;
    const QListWidgetItem *item = lstestado->currentItem();
    const QString estado = item && item->isSelected() ? item->text() : QString();
    if (txtendereço->text().trimmed().isEmpty()) return recusa(n("Faltou o endereço."), txtendereço);
    if (txtbairro->text().trimmed().isEmpty()) return recusa(n("Faltou o bairro."), txtbairro);
    if (txtcidade->text().trimmed().isEmpty()) return recusa(n("Faltou a cidade."), txtcidade);
    if (estado.trimmed().isEmpty()) return recusa(n("Faltou o estado."), lstestado);
    if (textoMascara(mskcep) == n("__.___-___")) return recusa(n("Faltou o CEP."), mskcep);
    if (textoMascara(mskcep).contains(u'_')) return recusa(n("O CEP está errado."), mskcep);

    const bool publico = optpublico->isChecked();
    auto &rs = g.rsempresa;
    try {
        dao::Transacao t;
        // The school keeps one record: the first row is edited, a row is added only to an empty table.
        if (rs.recordCount() == 0) {
            rs.addNew();
        } else {
            rs.moveFirst();
            rs.edit();
        }
        const QString razao = g.razaosocial.toString().trimmed();
        rs[n("firma")] = razao;
        rs[n("razão_social")] = razao;
        rs[n("fantasia")] = g.nomefantasia.toString().trimmed();
        rs[n("cnpj")] = textoMascara(mskcnpj).trimmed();
        rs[n("insc_estadual")] = textoMascara(mskinsc_estadual);
        rs[n("endereco")] = txtendereço->text().trimmed();
        rs[n("cidade")] = txtcidade->text().trimmed();
        rs[n("bairro")] = txtbairro->text().trimmed();
        rs[n("estado")] = estado;
        rs[n("cep")] = textoMascara(mskcep);
        rs[n("tel1")] = textoMascara(msktel1);
        rs[n("tel2")] = textoMascara(msktel2);
        rs[n("logomarca")] = g.caminhoimagem.toString();
        // An emptied box clears the stored name.
        for (int i = 0; i < 4; ++i) rs[n("diretor") + QString::number(i + 1)] = txtdiretor[i]->text();
        for (int i = 0; i < 4; ++i) rs[n("secretário") + QString::number(i + 1)] = txtsecretário[i]->text();
        rs[n("publico")] = publico;
        rs.update();
        t.commit();
    } catch (const dao::DaoError &e) {
        abandonaEdicao(rs);
        MsgBox(e.description() + n(" ") + QString::number(e.number()), vbCritical);
        return;
    }
    g.tipoescola = publico ? n("PÚBLICO") : n("PRIVADO");
    if (ajustaMenusFinanceiros()) ajustaMenusFinanceiros()();
    MsgBox(n("Cadastro atualizado com sucesso."), vbOKOnly);
    quadroEmpresa->setEnabled(false);
    frmresp->setEnabled(false);
    cmdalterar->setEnabled(true);
    Cmdconfirma->setEnabled(false);
    cmdcancelar->setText(n("Sai&r"));
}
