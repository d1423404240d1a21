#include "Aplicacao.h"

#include "CaixaInesperada.h"
#include "ErroNumerado.h"
#include "Janelas.h"
#include "MsgBox.h"
#include "ProgramaEncerrado.h"
#include "Teclado.h"

#include <QThread>
#include <QWidget>

#include <new>
#include <utility>
#include <vector>

namespace ui {

namespace {
std::vector<Aplicacao::Descritor> &descritores()
{
    static std::vector<Aplicacao::Descritor> d;
    return d;
}

// The test device that left a handler inside an event loop, until it goes on up.
std::exception_ptr retido;

// The test device being handled goes on up to the test when no event loop lies between: else it is
// held and the modal window on top hidden, which ends its loop.
bool retemSeHouverLaco()
{
    if (QThread::currentThread()->loopLevel() == 0) throw;
    if (!retido) retido = std::current_exception();
    if (QWidget *janela = QApplication::activeModalWidget()) janela->hide();
    return false;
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

void Aplicacao::relancaRetido()
{
    if (retido) std::rethrow_exception(std::exchange(retido, nullptr));
}

bool Aplicacao::notify(QObject *receptor, QEvent *evento)
{
    bool entregue = false;
    try {
        entregue = QApplication::notify(receptor, evento);
    } catch (const ProgramaEncerrado &) {
        return retemSeHouverLaco();
    } catch (const CaixaInesperada &) {
        return retemSeHouverLaco();
    } catch (...) {
        const QString texto = textoDoErro(std::current_exception());
        try {
            MsgBox(texto, vbCritical);
        } catch (const ProgramaEncerrado &) {
            return retemSeHouverLaco();
        } catch (const CaixaInesperada &) {
            return retemSeHouverLaco();
        }
        return false;
    }
    // Held in a loop that was not the program's own, and that loop is over.
    if (retido && QThread::currentThread()->loopLevel() == 0) relancaRetido();
    return entregue;
}

} // namespace ui
