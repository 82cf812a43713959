#pragma once

class TArgumentos;
class TConexao;

// Opens `conexao` (the program's BDWinthor) from arguments 2 (password), 3 (database name) and
// 4 (database user). On failure it shows the error dialog with the database's message and
// returns false; it may be called again on the same connection.
bool ConectarBD(TConexao& conexao, const TArgumentos& argumentos);
