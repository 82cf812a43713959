#include "app/Inicio.h"

#include "app/Argumentos.h"
#include "app/uConexaoBD.h"
#include "db/Conexao.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"
#include "ui/messages/UMensagem.h"

#include <QApplication>

namespace {

const QString tituloErro = QStringLiteral("Erro");

void CriarModuloDeDados() {
    DmdBD = new TDmdBD(qApp);
    VincularConexao(DmdBD);
}

// The connection failed and its error dialog was answered once: it comes up again as the
// program's only window, and its "OK" ends the program. The main screen never shows.
int EncerrarAposFalhaDeConexao() {
    FrmPrincipal = new TFrmPrincipal();
    FormMensagem->show();
    const int codigo = QApplication::exec();
    delete FrmPrincipal;
    FrmPrincipal = nullptr;
    return codigo == 0 ? 1 : codigo;
}

// Closes the shared connection however the program ends. On the embedded file the close is
// SQLite's last checkpoint: the -wal goes, and the .db alone holds every release.
class TFechamentoConexao {
public:
    TFechamentoConexao() = default;
    ~TFechamentoConexao() {
        if (BDWinthor)
            BDWinthor->desconectar();
    }
    TFechamentoConexao(const TFechamentoConexao&) = delete;
    TFechamentoConexao& operator=(const TFechamentoConexao&) = delete;
};

} // namespace

TResolucaoInicio ResolverInicio() {
    TResolucaoInicio resolucao;
    TDadosInicio& dados = resolucao.dados;
    dados.rotina = Argumento(5);
    const std::optional<double> codigo = LerCodigoRotina(dados.rotina);
    if (!codigo) {
        resolucao.recusa = MensagemCodigoRotinaInvalido(dados.rotina);
        return resolucao;
    }
    dados.codigoRotina = *codigo;
    const QString login = Argumento(1);
    dados.usuario = TUsuario::PorLogin(login);
    resolucao.recusa = ConferirAcessoInicial(login, dados.usuario, dados.codigoRotina);
    return resolucao;
}

int ExecutarPrograma() {
    const TFechamentoConexao fechamento;
    const bool conectado = ConectarBD();
    CriarModuloDeDados();
    if (!conectado)
        return EncerrarAposFalhaDeConexao();

    const TResolucaoInicio inicio = ResolverInicio();
    if (!inicio.recusa.isEmpty()) {
        TMsg::Erro(inicio.recusa, tituloErro);
        return 1;
    }

    FrmPrincipal = new TFrmPrincipal();
    FrmPrincipal->definirInicio(inicio.dados);
    FrmPrincipal->show();
    const int codigo = QApplication::exec();
    delete FrmPrincipal;
    FrmPrincipal = nullptr;
    return codigo;
}
