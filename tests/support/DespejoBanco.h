#pragma once

#include <QString>
#include <QStringList>

// Everything a database holds, as text, through a connection of its own: of an SQLite file its
// schema (tables, indexes, triggers) and every row of every table in rowid order; of a
// PostgreSQL database ("pgsql:CONNINFO") its triggers and every row of every table in the order
// of their values. Two dumps are equal exactly when the databases hold the same data.
QStringList DespejarBanco(const QString& caminho);
