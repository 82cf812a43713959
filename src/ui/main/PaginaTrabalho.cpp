#include "ui/main/PaginaTrabalho.h"

#include "ui/Campos.h"

bool TPaginaTrabalho::focusNextPrevChild(bool proximo) {
    return Campos::focarProximoNaPagina(this, proximo);
}
