/*
 * Stands in for the boxes while a test runs. Construction installs it in place of the previous
 * responder, and destruction puts that one back. Each espera call queues an expected box, and
 * responde checks every box shown against the head of the queue by kind and exact text.
 */
#include "CaixasRoteiro.h"

#include "CaixaInesperada.h"

namespace ui {

CaixasRoteiro::CaixasRoteiro() { anterior_ = RespondeCaixas::instala(this); }

CaixasRoteiro::~CaixasRoteiro() { RespondeCaixas::instala(anterior_); }

CaixasRoteiro &CaixasRoteiro::espera(const QString &texto, int resposta)
{
    roteiro_.append({CaixaVista::Mensagem, texto, resposta, {}});
    return *this;
}

CaixasRoteiro &CaixasRoteiro::esperaEntrada(const QString &texto, const QString &resposta)
{
    roteiro_.append({CaixaVista::Entrada, texto, 0, resposta});
    return *this;
}

CaixasRoteiro &CaixasRoteiro::esperaArquivo(const QString &titulo, const QString &caminho)
{
    roteiro_.append({CaixaVista::Arquivo, titulo, 0, caminho});
    return *this;
}

CaixasRoteiro &CaixasRoteiro::esperaPasta(const QString &titulo, const QString &caminho)
{
    roteiro_.append({CaixaVista::Pasta, titulo, 0, caminho});
    return *this;
}

CaixasRoteiro &CaixasRoteiro::esperaSalvar(const QString &titulo, const QString &caminho)
{
    roteiro_.append({CaixaVista::Salvar, titulo, 0, caminho});
    return *this;
}

QStringList CaixasRoteiro::textos() const
{
    QStringList t;
    for (const CaixaVista &c : vistas_)
        t << c.texto;
    return t;
}

QStringList CaixasRoteiro::verificaFim() const
{
    QStringList problemas = falhas_;
    // Scripted boxes that never appeared follow the failures, in script order.
    for (const Esperada &e : roteiro_)
        problemas << QStringLiteral("caixa esperada não apareceu: \"%1\"").arg(e.texto);
    return problemas;
}

void CaixasRoteiro::limpa()
{
    roteiro_.clear();
    vistas_.clear();
    falhas_.clear();
}

void CaixasRoteiro::responde(CaixaVista &c)
{
    // The box is recorded before it is checked, so vistas() also holds an unexpected box, with no
    // answer filled in.
    vistas_.append(c);
    QString falha;
    if (roteiro_.isEmpty())
        falha = QStringLiteral("caixa inesperada: ") + descreve(c);
    else if (roteiro_.first().tipo != c.tipo || roteiro_.first().texto != c.texto)
        falha = QStringLiteral("caixa inesperada: %1; esperada: \"%2\"").arg(descreve(c), roteiro_.first().texto);
    if (!falha.isEmpty()) {
        falhas_ << falha;
        throw CaixaInesperada(falha);
    }
    // Only a matching entry is taken off the script. After a mismatch the entry stays, and
    // verificaFim reports it as never shown.
    const Esperada e = roteiro_.takeFirst();
    c.resposta = e.resposta;
    c.respostaTexto = e.respostaTexto;
    // Replaces the copy recorded above with the answered box.
    vistas_.last() = c;
}

} // namespace ui
