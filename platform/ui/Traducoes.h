// The standard dialogs (file choosers, print dialogs, the preview's buttons) in Brazilian
// Portuguese, from Qt's own translations.
#pragma once

namespace ui {

// Call once, right after the QApplication is made. False when Qt's translation is not installed
// (the dialogs then stay in English).
bool CarregaTraducoes();

} // namespace ui
