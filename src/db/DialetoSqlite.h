#pragma once

#include <QString>

struct sqlite3;

// Makes the embedded database answer the program's Oracle SQL as Oracle would.
namespace DialetoSqlite {

// The one text format of a date-time on SQLite, written and compared everywhere.
inline constexpr const char* formatoData = "yyyy-MM-dd HH:mm:ss";

// Registers NVL, TRUNC, SYSDATE, TO_CHAR, TO_NUMBER and REGEXP_REPLACE on the handle.
void registrarFuncoes(sqlite3* handle);

// Rewrites a bare SYSDATE outside quoted text into the call SYSDATE().
QString reescreverSysdate(const QString& sql);

} // namespace DialetoSqlite
