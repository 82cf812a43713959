#pragma once

#include <QDateTime>
#include <QString>

struct sqlite3;

// Makes the embedded database answer the program's Oracle SQL as Oracle would.
namespace DialetoSqlite {

// The one text format of a date-time on SQLite, written and compared everywhere.
inline constexpr const char* formatoData = "yyyy-MM-dd HH:mm:ss";

// The fields of a date-time, as its text in that format spells them.
struct Momento {
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
};
Momento momentoDe(const QDateTime& data);
// Writes the text of `m` in that format into `escrito` (32 characters), returning its length.
int escreverMomento(const Momento& m, char* escrito);

// The date-time of a text in that format. Read by position when it is exactly in it (Qt's
// general parser costs tens of thousands of instructions a call, and a search reads two dates a
// row); otherwise as Qt's parser reads it, an invalid QDateTime when that fails too.
QDateTime lerDataHora(const QString& texto);

// Registers NVL, TRUNC, SYSDATE, TO_CHAR, TO_NUMBER and REGEXP_REPLACE on the handle.
void registrarFuncoes(sqlite3* handle);

// Rewrites a bare SYSDATE outside quoted text into the call SYSDATE().
QString reescreverSysdate(const QString& sql);

} // namespace DialetoSqlite
