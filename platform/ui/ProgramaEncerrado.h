// Thrown, in test mode, where the program would have ended at once.
#pragma once

namespace ui {

// Not a std::exception, so that no error trap of the program catches it on the way out.
class ProgramaEncerrado {};

} // namespace ui
