#pragma once

#include <QString>
#include <ostream>

// Lets GoogleTest print Qt texts (and lists of them) readably in failure messages.
inline void PrintTo(const QString& texto, std::ostream* saida) {
    *saida << '"' << texto.toStdString() << '"';
}
