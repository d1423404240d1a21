// "Arquivo de Remessa": the due date asked until it is acceptable, the file built from the school's
// data, and written where the operator chooses, whole or not at all.
#include "payments/AbrePagamentos.h"

#include "core/AbreBanco.h"
#include "payments/Boletos.h"
#include "platform/dao/DaoError.h"
#include "platform/ui/Configuracao.h"
#include "platform/ui/Gravacao.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Relogio.h"
#include "platform/Texto.h"

#include <QDir>

namespace {

// The due date typed as DD/MM/AAAA (one-digit day and month allowed); invalid when it is no date.
QDate leData(const QString &texto)
{
    const QString t = texto.trimmed();
    for (const char *formato : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t, n(formato));
        if (d.isValid()) return d;
    }
    return {};
}

} // namespace

void GeraArquivoRemessa()
{
    if (!AcessoFinanceiro()) return;
    try {
        AbreBanco();
        const QDate hoje = ui::Relogio::hoje();
        QDate vencimento;
        while (!vencimento.isValid()) {
            const QString resposta =
                InputBox(n("Informe a data do vencimento no formato DD/MM/AAAA"), {}, hoje.toString(n("dd/MM/yyyy")));
            if (resposta.isEmpty()) return;
            const QDate d = leData(resposta);
            if (!d.isValid()) MsgBox(n("Data incorreta"));
            else if (d < hoje) MsgBox(n("Data não pode ser inferior a atual"));
            else if (d > hoje.addDays(30)) MsgBox(n("Data não pode ser superior a 30 dias"));
            else vencimento = d;
        }
        const pagamentos::DadosRemessa dados = pagamentos::leDadosRemessa();
        if (!pagamentos::identificacaoBancoValida(dados.identificacaoBanco)) {
            MsgBox(n("Identificação da escola no banco não configurada (identificacao_banco, 17 dígitos, em ") +
                       ui::Configuracao::arquivo() + n(")."),
                   vbCritical);
            return;
        }
        if (dados.cursos.isEmpty()) MsgBox(n(" não existe Curso encontrado."));
        QStringList pulados;
        const QByteArray bytes = pagamentos::geraRemessa(dados, hoje, vencimento, &pulados);
        if (!pulados.isEmpty())
            MsgBox(n("Fora da remessa, sem curso encontrado:\n") + pulados.join(u'\n'), vbExclamation);
        if (bytes.isEmpty()) {
            MsgBox(n("Nenhum aluno para a remessa. Nenhum arquivo foi gerado."), vbInformation);
            return;
        }
        MsgBox(hoje.toString(n("ddMMyy")));
        // Proposed in the user's documents folder: the program folder keeps the school's files, and
        // nothing chosen is written there.
        const QString caminho = EscolheArquivoSalvar(
            n("Arquivo de Remessa"),
            QDir(ui::Configuracao::pastaDocumentos()).filePath(pagamentos::nomeArquivoRemessa(hoje)),
            n("Remessa (*.rem)"));
        if (caminho.isEmpty()) return;
        // People's names, addresses and CPFs: for the user who runs the program alone, as the database.
        // Refused, or not to replace the file there: the box has said so.
        ui::Gravacao arquivo(caminho, ui::Gravacao::Remessa);
        if (arquivo.estado() == ui::Gravacao::Recusada || arquivo.estado() == ui::Gravacao::Desistida) return;
        if (!arquivo.escreve(bytes) || !arquivo.conclui())
            MsgBox(n("Não foi possível gravar o arquivo ") + caminho + n(": ") + arquivo.motivo(), vbCritical);
    } catch (const dao::DaoError &e) {
        MsgBox(n("Número  ") + QString::number(e.number()) + n(" - Informe este número ao suporte. "), vbCritical);
    }
}
