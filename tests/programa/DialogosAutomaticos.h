#pragma once

#include <QString>

// While the process runs, every message dialog (and the default error box) that comes up is written
// to `arquivoRegistro` (one line: the title, a tab and the text as shown, its line breaks written
// as "\n") and answered with its first button. Answered `peloTeclado`, the dialog gets Enter where
// a keyboard's key goes, the focused widget of the active window: a dialog that is not active gets
// nothing.
void ResponderDialogosAutomaticamente(const QString& arquivoRegistro, bool peloTeclado = false);
