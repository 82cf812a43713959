#include "app/uInicio.h"

#include "app/uArgumentos.h"
#include "app/uConexaoBD.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"
#include "ui/main/uFrmPrincipal.h"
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

// Why the operator may not start the program, or empty when he may.
QString ConferirInicio() {
    const std::optional<double> rotina = LerCodigoRotina(Argumento(5));
    if (!rotina)
        return MensagemCodigoRotinaInvalido(Argumento(5));
    return ConferirAcessoInicial(Argumento(1), *rotina);
}

} // namespace

int ExecutarPrograma() {
    const bool conectado = ConectarBD();
    CriarModuloDeDados();
    if (!conectado)
        return EncerrarAposFalhaDeConexao();

    const QString recusa = ConferirInicio();
    if (!recusa.isEmpty()) {
        TMsg::Erro(recusa, tituloErro);
        return 1;
    }

    FrmPrincipal = new TFrmPrincipal();
    FrmPrincipal->show();
    const int codigo = QApplication::exec();
    delete FrmPrincipal;
    FrmPrincipal = nullptr;
    return codigo;
}
