#pragma once

#include "support/BancoTeste.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Running liberapedidos-servico as a process, shared by the service's tests of every system.
namespace ServicoTeste {

extern const QString programa;
extern const QString rotina;

// What a finished process left: its exit, and its output split into lines.
struct Saida {
    bool terminou = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int codigo = -1;
    QStringList linhas; // standard output
    QString erros;      // standard error

    // The log lines without their time stamp (the text after the first ": ").
    QStringList textos() const;
    int quantasContem(const QString& trecho) const;
};

// Waits for the process to end (killing it after two minutes) and collects what it wrote,
// after `jaLido` of its standard output already taken.
Saida concluir(QProcess& processo, QByteArray jaLido = {});

void iniciar(QProcess& processo, const QStringList& argumentos,
             const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment());

// Runs the service to its end, with `entrada` on its standard input (then closed).
Saida executarServico(
    const QStringList& argumentos, const QByteArray& entrada = {},
    const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment());

// Reads standard output until `trecho` comes (true) or the process goes quiet.
bool lerAte(QProcess& processo, QByteArray& lido, const char* trecho);

QStringList argumentos(const BancoTeste& banco, const QStringList& opcoes,
                       const QString& login = QStringLiteral("OPERADOR"));

// Today minus `diasAtras`, at `hora`, as the database stores it.
QString dataTexto(int diasAtras, const QString& hora = QStringLiteral("08:00:00"));

// Operator 7 "OPERADOR" with access to the routine, supervisor 9 without it, and what
// Fixtura::cadastros() gives.
QString operadores();

// The orders' positions, "1L 2B".
QString posicoes(const BancoTeste& banco);

// Many orders approved today, each served in full from one ample stock row: a long run.
QString fixturaLonga(int quantidade);

// Every order is released whole or not at all: each trace of the release counts the same
// orders. Read in one statement, so a commit between two reads cannot tell them apart. Returns
// how many were released.
int conferirPedidosInteiros(const BancoTeste& banco);

} // namespace ServicoTeste
