#pragma once

#include <QString>

// While the process runs, every message dialog that comes up is written to `arquivoRegistro`
// (one line: the title, a tab and the text as shown, its line breaks written as "\n") and
// answered with its first button.
void ResponderDialogosAutomaticamente(const QString& arquivoRegistro);
