/*
 * Gives the program's positional arguments, from the command line or from a list set by
 * DefinirArgumentos, and reads and words argument 5's routine code.
 */
#include "app/Argumentos.h"

#include <QCoreApplication>

namespace {
// A set list has no program name, hence posicao - 1 below.
std::optional<QStringList> argumentosDefinidos;
}

QString Argumento(int posicao) {
    if (posicao < 1)
        return {};
    if (argumentosDefinidos)
        return argumentosDefinidos->value(posicao - 1);
    return QCoreApplication::arguments().value(posicao);
}

void DefinirArgumentos(const QStringList& argumentos) {
    argumentosDefinidos = argumentos;
}

std::optional<double> LerCodigoRotina(const QString& texto) {
    const QString digitos = texto.trimmed();
    if (digitos.isEmpty())
        return std::nullopt;
    // Only ASCII digits pass, so "12 34" or "1.234" is refused; "0012" gives 12.
    for (const QChar c : digitos)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return digitos.toDouble();
}

QString MensagemCodigoRotinaInvalido(const QString& texto) {
    return QStringLiteral("Código da rotina inválido: \"%1\". Informe o número da rotina só com "
                          "algarismos, sem pontos nem vírgulas.")
        .arg(texto);
}
