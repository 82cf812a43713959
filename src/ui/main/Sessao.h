#pragma once

#include "operator/uUsuario.h"
#include "ui/lookup/UConsultasWinthor.h"

#include <QDateTime>
#include <QString>

class TConexao;
class TExecutorMotor;

// What the main window and its pages share for the program's life: the screens' connection and
// the ERP lookups on it, the engine on its thread, the operator and routine of the command line,
// and the automatic mode's state. Start-up owns it; the window and its pages hold a reference.
struct TSessao {
    TSessao(TConexao& conexaoTelas, TExecutorMotor& motorLiberacao, TUsuario usuario,
            double codigoRotina, QString textoRotina)
        : conexao(conexaoTelas), consultas(conexaoTelas), motor(motorLiberacao),
          UsuarioLogado(std::move(usuario)), CodigoRotina(codigoRotina),
          rotina(std::move(textoRotina)) {}

    TConexao& conexao;
    TConsulta consultas;
    TExecutorMotor& motor;

    // Start-up values: the operator of the command line (blank when his login matches nobody),
    // the routine code, and the routine as typed, which heads the caption.
    TUsuario UsuarioLogado;
    double CodigoRotina = 0;
    QString rotina;

    // The automatic mode: armed (the timer may start a run), when the next run is due, and the
    // operator its releases are recorded under.
    bool ExecucaoAutomaticaAtiva = false;
    QDateTime DataProximaExecucao;
    TUsuario UsuarioAutomatico;

    // The window closes as soon as the work in progress has stopped: no dialog opens meanwhile.
    bool fechando = false;
};
