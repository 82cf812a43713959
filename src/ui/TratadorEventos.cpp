/*
 * Runs an action with any std::exception shown in the default error box, and turns an exception
 * into the text shown.
 */
#include "ui/TratadorEventos.h"

#include "db/ErroBD.h"
#include "ui/Aplicacao.h"

void executarTratando(const std::function<void()>& acao) {
    try {
        acao();
    } catch (const std::exception& erro) {
        TAplicacao::mostrarErroPadrao(mensagemDoErro(erro));
    }
}

QString mensagemDoErro(const std::exception& erro) {
    if (const auto* erroBD = dynamic_cast<const ErroBD*>(&erro))
        return erroBD->mensagem();
    return QString::fromUtf8(erro.what());
}
