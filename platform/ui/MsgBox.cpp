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
    c.botoes = buttons & 0x7;
    c.icone = buttons & 0x70;
    const int padrao = buttons & 0x300;
    c.botaoPadrao = padrao == vbDefaultButton3 ? 3 : padrao == vbDefaultButton2 ? 2 : 1;
    ui::RespondeCaixas::atual().responde(c);
    return c.resposta;
}

QString InputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    CaixaVista c;
    c.tipo = CaixaVista::Entrada;
    c.texto = prompt;
    c.titulo = tituloOuPrograma(title);
    c.botoes = vbOKCancel;
    c.padrao = defaultText;
    ui::RespondeCaixas::atual().responde(c);
    return c.respostaTexto;
}

QString EscolheArquivo(const QString &titulo, const QString &pastaInicial, const QString &filtro)
{
    CaixaVista c;
    c.tipo = CaixaVista::Arquivo;
    c.texto = titulo;
    c.titulo = tituloOuPrograma(titulo);
    c.padrao = pastaInicial;
    c.filtro = filtro;
    ui::RespondeCaixas::atual().responde(c);
    return c.respostaTexto;
}

QString EscolheArquivoSalvar(const QString &titulo, const QString &pastaInicial, const QString &filtro)
{
    CaixaVista c;
    c.tipo = CaixaVista::Salvar;
    c.texto = titulo;
    c.titulo = tituloOuPrograma(titulo);
    c.padrao = pastaInicial;
    c.filtro = filtro;
    ui::RespondeCaixas::atual().responde(c);
    return c.respostaTexto;
}

QString EscolhePasta(const QString &titulo, const QString &pastaInicial)
{
    CaixaVista c;
    c.tipo = CaixaVista::Pasta;
    c.texto = titulo;
    c.titulo = tituloOuPrograma(titulo);
    c.padrao = pastaInicial;
    ui::RespondeCaixas::atual().responde(c);
    return c.respostaTexto;
}
