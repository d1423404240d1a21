// The window statements of handler code: Form<F>() touches (and on the first touch loads) the
// window of class F, Unload discards it, IsLoaded tells whether it is loaded.
#pragma once

#include "CicloDeVida.h"
#include "Formulario.h"
#include "FormularioPrincipal.h"
#include "RegistroFormularios.h"

#include <QWidget>
#include <type_traits>
#include <typeinfo>

// The one window of class F; the first touch makes it and runs its Form_Load, without showing it.
template<class F>
F &Form()
{
    static_assert(std::is_base_of_v<QWidget, F> && std::is_base_of_v<ui::CicloDeVida, F>,
                  "a window is a Formulario or a FormularioPrincipal");
    if (QWidget *w = ui::RegistroFormularios::carregado(typeid(F)))
        return *static_cast<F *>(w);
    F *f = new F();
    ui::RegistroFormularios::carrega(typeid(F), f, f);
    return *f;
}

template<class F>
bool IsLoaded()
{
    return ui::RegistroFormularios::carregado(typeid(F)) != nullptr;
}

// Runs Form_Unload and discards the window; nothing happens when it is not loaded.
template<class F>
void Unload()
{
    ui::RegistroFormularios::descarrega(typeid(F));
}

inline void Unload(QWidget *janela)
{
    ui::RegistroFormularios::descarrega(janela);
}

// Unloads every window; for tests, between cases.
inline void UnloadAll()
{
    ui::RegistroFormularios::descarregaTodos();
}
