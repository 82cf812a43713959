#pragma once

#include <QString>
#include <QStringList>

// What the service was told on its command line: the desktop program's five positional
// arguments, then its own options.
struct TOpcoesServico {
    QString login;
    QString senha; // "-": read one line from standard input, or from --senha-arquivo
    QString banco;
    QString usuarioBanco;
    QString rotina;
    double codigoRotina = 0;

    int dias = 1;             // approvals of today and this many days before
    int intervaloMinutos = 1; // from the end of one run to the start of the next
    double matricula = 0;     // operator recorded on the releases; 0: the login's
    QString arquivoMetricas;  // written after every run for a monitor; empty: none
    bool umaVez = false;
    bool ajuda = false;
    QString arquivoLog;   // --log: the log goes there instead of standard output
    QString arquivoSenha; // --senha-arquivo: the password is its first line

    bool senhaPelaEntrada() const { return senha == QLatin1String("-"); }
};

// Reads the command line (program name excluded) into `opcoes`. Returns the reason it cannot
// be used, naming the option at fault, or an empty text.
QString LerOpcoes(const QStringList& argumentos, TOpcoesServico& opcoes);

// The usage text of --help.
QString TextoAjuda();
