/*
 * Serves positional arguments from the list DefinirArgumentos set, or else from the command line.
 */
#include "engine/uArgumentos.h"

#include <QCoreApplication>
#include <optional>

namespace {
std::optional<QStringList> argumentosDefinidos;
}

QString Argumento(int posicao) {
    if (posicao < 1)
        return {};
    // The set list has no program name, so position 1 is its index 0.
    if (argumentosDefinidos)
        return argumentosDefinidos->value(posicao - 1);
    return QCoreApplication::arguments().value(posicao);
}

void DefinirArgumentos(const QStringList& argumentos) {
    argumentosDefinidos = argumentos;
}
