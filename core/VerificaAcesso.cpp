#include "core/VerificaAcesso.h"

#include "platform/ui/MsgBox.h"
#include "core/Globais.h"

namespace {

// A right read from opusua is a Boolean; anything else (nothing loaded, a stray text) denies.
bool permite(const Variant &direito)
{
    return direito.isNumeric() && direito.toBool();
}

} // namespace

bool NenhumOperadorCadastrado() { return g.rsopusua.isOpen() && !g.rsopusua.hasRows(); }

bool OperadorAdministrador()
{
    const QString cargo = g.cargooperador.toString().toUpper();
    return cargo == QStringLiteral("ADMINISTRADOR") || cargo == QStringLiteral("SUPERVISOR");
}

bool VerificaAcesso(int tipo, int botoes, const QString &titulo)
{
    const char *frase = nullptr;
    bool permitido = true;
    switch (tipo) {
    case 0: permitido = permite(g.dirinclui_A); frase = " aos Módulos de INCLUSÃO "; break;
    case 1: permitido = permite(g.diraltera_A); frase = " aos Módulos de ALTERAÇÃO "; break;
    // Excluding people (delete, send to the archive) asks for the "Cadastro" group's own right.
    case 13: permitido = permite(g.direxclui_A); frase = " aos Módulos de EXCLUSÃO "; break;
    case 12: permitido = g.dirvisualiza_A; frase = " ao Módulo de FECHAMENTO "; break;
    // Kind 14 tests a right of the financial group but has always said "ALTERAÇÃO" like kind 1.
    case 14: permitido = permite(g.diraltera_C); frase = " aos Módulos de ALTERAÇÃO "; break;
    case 15: permitido = permite(g.direxclui_C); frase = " aos Módulos de EXCLUSÃO "; break;
    case 16: permitido = g.dirvisualiza_C; frase = " ao Módulo de VISUALIZAÇÃO "; break;
    case 17: permitido = permite(g.dirinclui_C); frase = " ao Módulo FINANCEIRO "; break;
    case 18:
        // With no operator registered yet (the first access of a new installation) the restore takes
        // no one's rights: a school moving to a new computer brings its backup back.
        permitido = OperadorAdministrador() || NenhumOperadorCadastrado();
        frase = " ao Módulo de RECUPERAÇÃO DE BACKUP ";
        break;
    default: break;
    }
    if (permitido)
        return true;
    const QString mensagem = QStringLiteral("O Usuário ") + g.operadoratual.toString() + QStringLiteral(" - ")
        + QStringLiteral(" não tem Acesso ") + QString::fromUtf8(frase) + QStringLiteral(" do Sistema ")
        + g.titulosistema.toString() + QStringLiteral(".");
    MsgBox(mensagem, botoes, titulo);
    return false;
}
