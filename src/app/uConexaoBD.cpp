/*
 * Opens the program's connection from the command line, showing any ErroBD in an error dialog
 * instead of letting it escape to the caller.
 */
#include "app/uConexaoBD.h"

#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "inicio/Argumentos.h"
#include "ui/messages/UMensagem.h"

bool ConectarBD(TConexao& conexao, const TArgumentos& argumentos) {
    try {
        // Closed first, so a repeated call on the same connection starts from the same state.
        conexao.desconectar();
        conexao.definirParametros(argumentos.argumento(3), argumentos.argumento(4),
                                  argumentos.argumento(2));
        conexao.conectar();
        return true;
    } catch (const ErroBD& erro) {
        conexao.desconectar();
        TMsg::Erro(QStringLiteral("Falha ao conectar ao banco de dados\r") + erro.mensagem(),
                   QStringLiteral("Erro"));
        return false;
    }
}
