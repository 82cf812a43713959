#pragma once

#include <QObject>
#include <exception>
#include <functional>

// Qt leaves undefined what happens when an exception crosses its event loop, so every handler
// that reaches the database runs inside this guard: a database error (or any other) is shown in
// the default error box with its message, and the window stays as it was.
void executarTratando(const std::function<void()>& acao);

// The text of an exception as the operator reads it: the database's own message for ErroBD,
// what() read as UTF-8 otherwise (every message of this program is built from a QString).
QString mensagemDoErro(const std::exception& erro);

// Connects a signal to a handler of `receptor` through executarTratando. The handler takes no
// arguments: whatever the signal carries is ignored.
template <class Emissor, class Sinal, class Receptor>
QMetaObject::Connection conectarTratando(Emissor* emissor, Sinal sinal, Receptor* receptor,
                                         void (Receptor::*tratador)()) {
    return QObject::connect(emissor, sinal, receptor, [receptor, tratador] {
        executarTratando([&] { (receptor->*tratador)(); });
    });
}
