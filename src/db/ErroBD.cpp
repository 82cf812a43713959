#include "db/ErroBD.h"

#include <QSqlError>

QString mensagemErroBD(const QSqlError& erro) {
    QString texto = erro.databaseText().trimmed();
    const QString driver = erro.driverText().trimmed();
    if (texto.isEmpty())
        texto = driver;
    else if (!driver.isEmpty() && !texto.contains(driver))
        texto = driver + QStringLiteral(": ") + texto;
    return texto.isEmpty() ? QStringLiteral("erro desconhecido do banco de dados") : texto;
}
