#include "app/Inicio.h"

#include "app/uConexaoBD.h"
#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "engine/ExecutorMotor.h"
#include "engine/uDmdBD.h"
#include "inicio/Argumentos.h"
#include "operator/uUsuario.h"
#include "ui/TratadorEventos.h"
#include "ui/main/Sessao.h"
#include "ui/main/uFrmPrincipal.h"
#include "ui/messages/UMensagem.h"

#include <QApplication>
#include <optional>

namespace {

const QString tituloErro = QStringLiteral("Erro");

// The connection failed and its error dialog was answered once: it comes up again as the
// program's only window, and its "OK" ends the program. The main screen never shows.
int EncerrarAposFalhaDeConexao() {
    TMsg::Mensagens().FormMensagem()->show();
    const int codigo = QApplication::exec();
    return codigo == 0 ? 1 : codigo;
}

// Closes the screens' connection however the program ends. On the embedded file the close is
// SQLite's last checkpoint: the -wal goes, and the .db alone holds every release.
class TFechamentoConexao {
public:
    explicit TFechamentoConexao(TConexao& conexao) : conexao_(conexao) {}
    ~TFechamentoConexao() {
        conexao_.desconectar();
        if (!conexao_.avisoAoFechar().isEmpty())
            TMsg::Alerta(conexao_.avisoAoFechar(), QStringLiteral("Aviso"));
    }
    TFechamentoConexao(const TFechamentoConexao&) = delete;
    TFechamentoConexao& operator=(const TFechamentoConexao&) = delete;

private:
    TConexao& conexao_;
};

} // namespace

TResolucaoInicio ResolverInicio(TConexao& conexao, const TArgumentos& argumentos) {
    TResolucaoInicio resolucao;
    TDadosInicio& dados = resolucao.dados;
    dados.rotina = argumentos.argumento(5);
    const std::optional<double> codigo = LerCodigoRotina(dados.rotina);
    if (!codigo) {
        resolucao.recusa = MensagemCodigoRotinaInvalido(dados.rotina);
        return resolucao;
    }
    dados.codigoRotina = *codigo;
    try {
        ConferirColunasDaLiberacao(conexao);
    } catch (const ErroBD& erro) {
        if (!erro.configuracao())
            throw;
        resolucao.recusa = erro.mensagem();
        return resolucao;
    }
    const QString login = argumentos.argumento(1);
    dados.usuario = TUsuario::PorLogin(conexao, login);
    resolucao.recusa = ConferirAcessoInicial(conexao, login, dados.usuario, dados.codigoRotina);
    return resolucao;
}

int ExecutarPrograma(const TArgumentos& argumentos) {
    TConexao conexao(QStringLiteral("BDWinthor"));
    const TFechamentoConexao fechamento(conexao);
    if (!ConectarBD(conexao, argumentos))
        return EncerrarAposFalhaDeConexao();

    // A database error while the operator is read or his access checked goes to the default
    // error box, as any other; with his access unknown the program does not open.
    std::optional<TResolucaoInicio> resolucao;
    executarTratando([&] { resolucao = ResolverInicio(conexao, argumentos); });
    if (!resolucao)
        return 1;
    const TResolucaoInicio& inicio = *resolucao;
    if (!inicio.recusa.isEmpty()) {
        TMsg::Erro(inicio.recusa, tituloErro);
        return 1;
    }

    conexao.reabrirQuandoPerdida(true);
    // Declared after the connection: the engine closes its own before the screens' goes.
    TExecutorMotor motor(conexao);
    TSessao sessao(conexao, motor, inicio.dados.usuario, inicio.dados.codigoRotina,
                   inicio.dados.rotina);
    TFrmPrincipal janela(sessao);
    janela.show();
    return QApplication::exec();
}
