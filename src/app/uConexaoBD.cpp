#include "app/uConexaoBD.h"

#include "app/Argumentos.h"
#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "ui/messages/UMensagem.h"

bool ConectarBD() {
    const QString banco = Argumento(3);
    const QString usuario = Argumento(4);
    const QString senha = Argumento(2);
    if (!BDWinthor)
        BDWinthor = new TConexao(QStringLiteral("BDWinthor"));
    try {
        BDWinthor->desconectar();
        BDWinthor->definirParametros(banco, usuario, senha);
        BDWinthor->conectar();
        return true;
    } catch (const ErroBD& erro) {
        BDWinthor->desconectar();
        TMsg::Erro(QStringLiteral("Falha ao conectar ao banco de dados\r") + erro.mensagem(),
                   QStringLiteral("Erro"));
        return false;
    }
}
