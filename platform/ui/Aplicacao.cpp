#include "Aplicacao.h"

#include "CaixaInesperada.h"
#include "ErroNumerado.h"
#include "Janelas.h"
#include "MsgBox.h"
#include "ProgramaEncerrado.h"
#include "Teclado.h"

#include <new>
#include <vector>

namespace ui {

namespace {
std::vector<Aplicacao::Descritor> &descritores()
{
    static std::vector<Aplicacao::Descritor> d;
    return d;
}
} // namespace

Aplicacao::Aplicacao(int &argc, char **argv) : QApplication(argc, argv)
{
    Teclado::regrasGerais(this);
    janelas::devolveTecladoDosDialogos(this);
}

void Aplicacao::descreveErros(Descritor descritor) { descritores().push_back(std::move(descritor)); }

QString Aplicacao::textoDoErro(std::exception_ptr erro)
{
    int numero = 0;
    QString descricao;
    for (const auto &d : descritores())
        if (d(erro, numero, descricao))
            return descricao + QStringLiteral(" ") + QString::number(numero);
    try {
        std::rethrow_exception(erro);
    } catch (const ErroNumerado &e) {
        return e.description() + QStringLiteral(" ") + QString::number(e.number());
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Memória insuficiente 7");   // the run time's own number for it
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Erro inesperado");
    }
}

bool Aplicacao::notify(QObject *receptor, QEvent *evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const ProgramaEncerrado &) {
        throw;
    } catch (const CaixaInesperada &) {
        throw;
    } catch (...) {
        const QString texto = textoDoErro(std::current_exception());
        try {
            MsgBox(texto, vbCritical);
        } catch (const ProgramaEncerrado &) {
            throw;
        } catch (const CaixaInesperada &) {
            throw;
        }
        return false;
    }
}

} // namespace ui
