#pragma once

#include <QString>

class QFontMetrics;
class QLabel;
class QWidget;
class TGrade;

// A status line, empty until an export of `grade` writes a file, then naming it ("Arquivo salvo
// em ...") and shown: a long path keeps both its beginning and its end, the file's name, in
// sight; the tooltip has it whole. The caller places it; in a layout it takes the room it is
// given, never asking for the path's width.
QLabel* novoRotuloArquivoSalvo(TGrade* grade, QWidget* dono);

// The line for `caminho` as it fits in `largura` pixels: "Arquivo salvo em " and the path, the
// folders in its middle shortened to "…" when there is no room for them; empty without a path.
QString TextoArquivoSalvo(const QString& caminho, const QFontMetrics& medidas, int largura);
