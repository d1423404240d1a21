/*
 * Each box is built as a CaixaVista (kind, text, title, buttons, default answer) and handed to
 * RespondeCaixas::atual().responde, and the box's answer is then read back from the same
 * CaixaVista: the pressed button from resposta, a text or path from respostaTexto. An empty title
 * falls back to the program's title.
 */
#include "MsgBox.h"

#include "Programa.h"
#include "RespondeCaixas.h"

using ui::CaixaVista;

namespace {
QString tituloOuPrograma(const QString &titulo)
{
    return titulo.isEmpty() ? ui::Programa::titulo() : titulo;
}
} // namespace

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    CaixaVista c;
    c.tipo = CaixaVista::Mensagem;
    c.texto = prompt;
    c.titulo = tituloOuPrograma(title);
    // The style value packs three groups: bits 0x7 hold the buttons, 0x70 the icon, 0x300 the
    // default button. For vbYesNo + vbQuestion + vbDefaultButton2 = 292: botoes 4, icone 32,
    // padrao 256, so botaoPadrao is 2.
    c.botoes = buttons & 0x7;
    c.icone = buttons & 0x70;
    const int padrao = buttons & 0x300;
    // Anything but 256 or 512 in the default-button bits, including 768, makes the first button
    // the default.
    c.botaoPadrao = padrao == vbDefaultButton3 ? 3 : padrao == vbDefaultButton2 ? 2 : 1;
    ui::RespondeCaixas::atual().responde(c);
    return c.resposta;
}

namespace {
QString entrada(const QString &prompt, const QString &title, const QString &defaultText, bool oculta)
{
    CaixaVista c;
    c.tipo = CaixaVista::Entrada;
    c.texto = prompt;
    c.titulo = tituloOuPrograma(title);
    c.botoes = vbOKCancel;
    c.padrao = defaultText;
    c.oculta = oculta;
    ui::RespondeCaixas::atual().responde(c);
    return c.respostaTexto;
}
} // namespace

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return entrada(prompt, title, defaultText, false);
}

QString InputBoxOculta(const QString &prompt, const QString &title) { return entrada(prompt, title, {}, true); }

namespace {
// The choosers: a title that is also the prompt, a starting folder and a name filter.
QString escolhe(CaixaVista::Tipo tipo, const QString &titulo, const QString &pastaInicial, const QString &filtro)
{
    CaixaVista c;
    c.tipo = tipo;
    c.texto = titulo;
    // A chooser uses its title as its prompt too.
    c.titulo = tituloOuPrograma(titulo);
    c.padrao = pastaInicial;
    c.filtro = filtro;
    ui::RespondeCaixas::atual().responde(c);
    return c.respostaTexto;
}
} // namespace

QString EscolheArquivo(const QString &titulo, const QString &pastaInicial, const QString &filtro)
{
    return escolhe(CaixaVista::Arquivo, titulo, pastaInicial, filtro);
}

QString EscolheArquivoSalvar(const QString &titulo, const QString &pastaInicial, const QString &filtro)
{
    return escolhe(CaixaVista::Salvar, titulo, pastaInicial, filtro);
}

QString EscolhePasta(const QString &titulo, const QString &pastaInicial)
{
    return escolhe(CaixaVista::Pasta, titulo, pastaInicial, {});
}
