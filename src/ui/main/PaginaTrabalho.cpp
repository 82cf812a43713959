#include "ui/main/PaginaTrabalho.h"

#include "ui/Aplicacao.h"
#include "ui/Campos.h"
#include "ui/main/Sessao.h"

bool TPaginaTrabalho::focusNextPrevChild(bool proximo) {
    return Campos::focarProximoNaPagina(this, proximo);
}

TExecutorMotor& TPaginaTrabalho::motor() const {
    return sessao().motor;
}

void TPaginaTrabalho::mostrarFalhaDoMotor(const QString& mensagem) {
    TAplicacao::mostrarErroPadrao(mensagem);
}
