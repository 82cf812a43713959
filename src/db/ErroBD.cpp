#include "db/ErroBD.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>

namespace {

// What a server sends around its message: PostgreSQL's severity ("ERROR:  "), the lines that
// locate the error inside a function ("CONTEXT: ...") and the state code Qt appends ("(P0001)").
QString semMolduraDoServidor(QString texto, const QString& codigo) {
    const QString codigoAnexado = QLatin1Char('(') + codigo + QLatin1Char(')');
    if (!codigo.isEmpty() && texto.endsWith(codigoAnexado))
        texto.chop(codigoAnexado.size());
    static const QRegularExpression severidade(QStringLiteral("^(ERROR|FATAL|PANIC|ERRO):\\s+"));
    QStringList linhas;
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        linha = linha.trimmed().remove(severidade);
        if (!linha.isEmpty() && !linha.startsWith(QLatin1String("CONTEXT:")))
            linhas << linha;
    }
    return linhas.join(QLatin1Char(' '));
}

// Lock waits that ran out: PostgreSQL's lock_not_available, Oracle's resource busy.
bool ehTravamento(const QString& codigo) {
    static const QStringList codigos{QStringLiteral("55P03"), QStringLiteral("54"),
                                     QStringLiteral("30006"), QStringLiteral("ORA-00054"),
                                     QStringLiteral("ORA-30006")};
    return codigos.contains(codigo);
}

} // namespace

QString mensagemErroBD(const QSqlError& erro) {
    // The driver's own text ("Unable to fetch row") is an English lead-in the operator cannot
    // use; it only stands in when the database said nothing.
    QString texto = semMolduraDoServidor(erro.databaseText().trimmed(), erro.nativeErrorCode());
    if (texto.isEmpty())
        texto = erro.driverText().trimmed();
    return texto.isEmpty() ? QStringLiteral("erro desconhecido do banco de dados") : texto;
}

ErroBD erroDoDriver(const QSqlError& erro) {
    return ErroBD(mensagemErroBD(erro), ehTravamento(erro.nativeErrorCode()));
}
