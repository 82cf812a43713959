#include "db/ErroBD.h"

#include <QSqlError>

QString mensagemErroBD(const QSqlError& erro) {
    // The driver's own text ("Unable to fetch row") is an English lead-in the operator cannot
    // use; it only stands in when the database said nothing.
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = erro.driverText().trimmed();
    return texto.isEmpty() ? QStringLiteral("erro desconhecido do banco de dados") : texto;
}
