/*
 * Builds a box's one-line text, named as the program calls the box. A message box also shows its
 * title, buttons, icon and default as raw numbers.
 */
#include "CaixaVista.h"

namespace ui {

QString descreve(const CaixaVista &c)
{
    switch (c.tipo) {
    case CaixaVista::Mensagem:
        return QStringLiteral("MsgBox \"%1\" (título \"%2\", botões %3, ícone %4, padrão %5)")
            .arg(c.texto, c.titulo).arg(c.botoes).arg(c.icone).arg(c.botaoPadrao);
    case CaixaVista::Entrada:
        return QStringLiteral("InputBox \"%1\" (título \"%2\")").arg(c.texto, c.titulo);
    case CaixaVista::Arquivo:
        return QStringLiteral("EscolheArquivo \"%1\"").arg(c.texto);
    case CaixaVista::Pasta:
        return QStringLiteral("EscolhePasta \"%1\"").arg(c.texto);
    case CaixaVista::Salvar:
        return QStringLiteral("EscolheArquivoSalvar \"%1\"").arg(c.texto);
    }
    // A kind outside the five falls through to the bare text.
    return c.texto;
}

} // namespace ui
