// Thrown when a box comes up that the test did not script, or not the one it expected.
#pragma once

#include <QString>

namespace ui {

// Deliberately not a std::exception: the program's own error traps catch those, and a test's
// failure must not be swallowed by the code under test.
class CaixaInesperada {
public:
    explicit CaixaInesperada(const QString &mensagem) : mensagem_(mensagem) {}
    QString mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

} // namespace ui
