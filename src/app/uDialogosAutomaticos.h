#pragma once

#include <QString>

// For program-level tests only: while the process runs, every message dialog that comes up is
// written to `arquivoRegistro` (one line: the title, a tab and the text as shown, its line
// breaks written as "\n") and answered with its first button. Started by main when the environment
// variable LIBERAPEDIDOS_TESTE_DIALOGOS names that file.
void ResponderDialogosAutomaticamente(const QString& arquivoRegistro);
