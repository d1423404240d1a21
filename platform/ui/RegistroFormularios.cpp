/*
 * Keeps one registry entry per loaded window, holding its class, a guarded pointer that goes null
 * when the window is deleted, and the lifecycle whose Form_Load and Form_Unload it runs. The form
 * templates look a class up with carregado, register a new window with carrega, and end it with
 * descarrega. Dead entries are pruned before lookups, and a list of windows being unloaded stops
 * an Unload inside Form_Unload from running twice.
 */
#include "RegistroFormularios.h"

#include "CicloDeVida.h"
#include "Janelas.h"
#include "Programa.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace ui {

namespace {

struct Entrada {
    std::type_index tipo;
    QPointer<QWidget> janela;
    CicloDeVida *ciclo;
};

std::vector<Entrada> &entradas()
{
    static std::vector<Entrada> e;
    return e;
}

// Windows whose Form_Unload is running, so that an Unload inside it does not recurse.
QList<QWidget *> &descarregando()
{
    static QList<QWidget *> d;
    return d;
}

void limpaMortas()
{
    auto &e = entradas();
    // QPointer goes null when its window is deleted by any route, so an entry whose window was
    // destroyed is dropped here.
    std::erase_if(e, [](const Entrada &x) { return x.janela.isNull(); });
}

} // namespace

QWidget *RegistroFormularios::carregado(std::type_index tipo)
{
    limpaMortas();
    for (const Entrada &x : entradas())
        if (x.tipo == tipo)
            return x.janela.data();
    return nullptr;
}

void RegistroFormularios::carrega(std::type_index tipo, QWidget *janela, CicloDeVida *ciclo)
{
    limpaMortas();
    entradas().push_back({tipo, janela, ciclo});
    if (janela->windowTitle().isEmpty())
        janela->setWindowTitle(Programa::titulo());
    centraNaTela(janela);
    const QPoint antes = janela->pos();
    const QSize tamanho = janela->size();
    // Form_Load may unload and delete the window, so it is read through this guard afterwards.
    QPointer<QWidget> guarda(janela);
    ciclo->Form_Load();
    // A Load that resizes the window without placing it still leaves it centred.
    if (guarda && janela->pos() == antes && janela->size() != tamanho) centraNaTela(janela);
}

void RegistroFormularios::descarrega(QWidget *janela)
{
    if (!janela || descarregando().contains(janela))
        return;
    QPointer<QWidget> guarda(janela);
    CicloDeVida *ciclo = dynamic_cast<CicloDeVida *>(janela);
    // The lifecycle registered for the window takes priority over the one found by casting the
    // window.
    for (const Entrada &x : entradas())
        if (x.janela == janela)
            ciclo = x.ciclo;
    if (ciclo) {
        descarregando().append(janela);
        // The destructor takes the window off the list even when Form_Unload throws, so a later
        // Unload of it is not ignored.
        struct Sai {
            QWidget *w;
            ~Sai() { descarregando().removeOne(w); }
        } sai{janela};
        ciclo->Form_Unload();
    }
    // Dead entries go in the same pass.
    std::erase_if(entradas(), [janela](const Entrada &x) { return x.janela == janela || x.janela.isNull(); });
    if (guarda) {
        guarda->hide();   // also ends a modal exec() of the window
        guarda->deleteLater();
    }
}

void RegistroFormularios::descarrega(std::type_index tipo)
{
    if (QWidget *w = carregado(tipo))
        descarrega(w);
}

void RegistroFormularios::descarregaTodos()
{
    while (true) {
        limpaMortas();
        if (entradas().empty())
            break;
        // The list is read again after each Unload, because one Form_Unload may unload other
        // windows, so windows go from the last loaded back to the first.
        descarrega(entradas().back().janela.data());
    }
    // Runs the deleteLater calls made above now instead of waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<QWidget *> RegistroFormularios::carregados()
{
    limpaMortas();
    QList<QWidget *> l;
    for (const Entrada &x : entradas())
        l << x.janela.data();
    return l;
}

} // namespace ui
