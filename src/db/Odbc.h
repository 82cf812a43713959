#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// What the program asks of ODBC itself, beside Qt's driver: the state code of an error, which
// Qt's driver drops, and the drivers a machine has, to reach Oracle without Qt's Oracle driver.
namespace Odbc {

// The kind of handle QSqlDriver::handle() (a connection) or QSqlResult::handle() (a statement)
// gives for Qt's ODBC driver.
enum class TipoHandle { Conexao, Comando };

// The SQLSTATE of the first diagnostic record of `handle` (a QVariant holding an SQLHANDLE, as
// Qt gives it), or an empty text when there is none.
QString estadoSql(const QVariant& handle, TipoHandle tipo);

// The names of the ODBC drivers installed on this machine, as the driver manager lists them.
QStringList driversInstalados();

// The driver that reaches Oracle: `configurado` (the administrator's setting) when given, else
// the first installed driver whose name begins "Oracle in", as Oracle's installer names them;
// empty when there is none.
QString driverOracle(const QStringList& instalados, const QString& configurado);

// The setting that names the Oracle ODBC driver, for a machine with more than one.
inline constexpr const char* variavelDriverOracle = "LIBERAPEDIDOS_DRIVER_ORACLE";

// The connection text that opens Oracle's connect name through `driver`.
QString textoConexaoOracle(const QString& driver, const QString& nomeConexao,
                           const QString& usuario, const QString& senha);

// The connection text of `texto` (a data source name or a connection text) with the settings
// PostgreSQL's ODBC driver needs for a release: errors left to the program, which undoes an
// order to its own savepoint (the driver's default savepoint per statement would release the
// program's), values sent inside the statement's text, without a prepared statement on the
// server that an aborted transaction would leave behind, and a silent server given up.
QString textoConexaoPostgres(const QString& texto);

// The text as Qt's driver must be given it to open exactly `texto` (Qt reads a text without a
// driver or server for a data source name and puts "DSN=" before it).
QString textoParaQt(const QString& texto);

// A value as a connection text carries it: in braces when it holds a character that would end
// it or change its meaning.
QString valorConexao(const QString& valor);

} // namespace Odbc
