#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

struct sqlite3;

// A connection of its own on an SQLite file, straight through SQLite's interface (the Windows
// builds of Qt carry no SQLite driver), for tests that read what a program wrote. It waits for
// a write lock as long as the program's own connection does.
class LeituraSqlite {
public:
    explicit LeituraSqlite(const QString& caminho, bool somenteLeitura = true);
    ~LeituraSqlite();
    LeituraSqlite(const LeituraSqlite&) = delete;
    LeituraSqlite& operator=(const LeituraSqlite&) = delete;

    // Each row as its columns (null as an invalid QVariant). Throws std::runtime_error.
    std::vector<std::vector<QVariant>> consultar(const QString& sql) const;
    // The first column of the first row, or an invalid value when no row.
    QVariant valor(const QString& sql) const;
    // Each row as its columns joined by '|', null as "NULL".
    QStringList linhas(const QString& sql) const;

private:
    sqlite3* banco_ = nullptr;
};
