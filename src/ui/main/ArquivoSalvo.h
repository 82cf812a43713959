#pragma once

class QLabel;
class QWidget;
class TGrade;

// A status line, empty until an export of `grade` writes a file, then naming it ("Arquivo salvo
// em ...") and shown: a long path keeps its end, the file's name, in sight; the tooltip has it
// whole. The caller places it; in a layout it takes the room it is given, never asking for the
// path's width.
QLabel* novoRotuloArquivoSalvo(TGrade* grade, QWidget* dono);
