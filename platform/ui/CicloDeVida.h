// The events of a window's life that the form registry raises: Load, Activate and Unload.
#pragma once

namespace ui {

class CicloDeVida {
public:
    virtual ~CicloDeVida() = default;

    // Runs once, on the first touch, before the window is ever shown.
    virtual void Form_Load() {}
    // Runs each time the window becomes the active one.
    virtual void Form_Activate() {}
    // Runs when the window is unloaded, just before it is discarded.
    virtual void Form_Unload() {}
};

} // namespace ui
