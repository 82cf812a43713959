#include "servico/Servico.h"

#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "engine/uArgumentos.h"
#include "engine/uDmdBD.h"
#include "engine/uExecucaoAutomatica.h"
#include "operator/uUsuario.h"
#include "servico/OpcoesServico.h"
#include "servico/SinaisParada.h"
#include "servico/TelaServico.h"

#include <QCoreApplication>
#include <QDate>
#include <QTimer>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Raised by a start-up step that cannot go on; its text goes to standard error.
struct RecusaInicio {
    QString mensagem;
};

// One line of standard input, without echo when a person types it at a terminal.
QString lerSenhaDaEntrada() {
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    termios original = {};
    if (terminal && ::tcgetattr(STDIN_FILENO, &original) == 0) {
        termios semEco = original;
        semEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &semEco);
        std::cerr << "Senha do banco: " << std::flush;
    }
    std::string linha;
    const bool lida = static_cast<bool>(std::getline(std::cin, linha));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &original);
        std::cerr << std::endl;
    }
    if (!lida)
        throw RecusaInicio{QStringLiteral("A senha deveria vir da entrada padrão (senha \"-\"), "
                                          "mas nenhuma linha foi recebida.")};
    if (!linha.empty() && linha.back() == '\r')
        linha.pop_back();
    return QString::fromStdString(linha);
}

void conectar(const TOpcoesServico& opcoes) {
    BDWinthor = new TConexao(QStringLiteral("BDWinthor"));
    try {
        BDWinthor->definirParametros(opcoes.banco, opcoes.usuarioBanco, opcoes.senha);
        BDWinthor->conectar();
    } catch (const ErroBD& erro) {
        throw RecusaInicio{QStringLiteral("Falha ao conectar ao banco de dados: ") +
                           erro.mensagem()};
    }
    DmdBD = new TDmdBD(QCoreApplication::instance());
    VincularConexao(DmdBD);
}

// The desktop program's checks (the login names an employee with access to the routine),
// then the operator recorded on the releases.
TUsuario conferirOperador(const TOpcoesServico& opcoes) {
    try {
        const QString recusa = ConferirAcessoInicial(opcoes.login, opcoes.codigoRotina);
        if (!recusa.isEmpty())
            throw RecusaInicio{recusa};
        if (opcoes.matricula <= 0)
            return TUsuario::PorLogin(opcoes.login);
        TUsuario operador = TUsuario::PorMatricula(opcoes.matricula);
        if (operador.vazio())
            throw RecusaInicio{QStringLiteral("Usuário não encontrado: matrícula %1 (--matricula).")
                                   .arg(opcoes.matricula, 0, 'f', 0)};
        return operador;
    } catch (const ErroBD& erro) {
        throw RecusaInicio{QStringLiteral("Falha ao conferir o usuário no banco de dados: ") +
                           erro.mensagem()};
    }
}

// The runs, one after another, each a full interval after the previous one ended. A stop
// signal is only read between runs, so a run always reaches its commit or rollback.
class TAgendaExecucoes : public QObject {
public:
    TAgendaExecucoes(const TUsuario& operador, const TOpcoesServico& opcoes)
        : operador_(operador), opcoes_(opcoes) {
        proxima_.setSingleShot(true);
        proxima_.setTimerType(Qt::VeryCoarseTimer);
        connect(&proxima_, &QTimer::timeout, this, &TAgendaExecucoes::executarRodada);
        connect(&sinais_, &TSinaisParada::paradaPedida, this, &TAgendaExecucoes::aoPedirParada);
    }

    int executarUmaVez() {
        const TResultadoExecucao resultado = rodada();
        return resultado == TResultadoExecucao::Falhou ? CodigoSaida::liberacaoFalhou
                                                       : CodigoSaida::sucesso;
    }

    int executarAteParar() {
        EscreverErro(QStringLiteral("Liberação automática iniciada: usuário %1 (%2), %3 dia(s) "
                                    "retroativo(s), intervalo de %4 minuto(s).")
                         .arg(operador_.Matricula(), 0, 'f', 0)
                         .arg(operador_.Nome())
                         .arg(opcoes_.dias)
                         .arg(opcoes_.intervaloMinutos));
        QTimer::singleShot(0, this, &TAgendaExecucoes::executarRodada);
        QCoreApplication::exec();
        EscreverErro(QStringLiteral("Liberação automática encerrada."));
        return CodigoSaida::sucesso;
    }

private:
    TResultadoExecucao rodada() {
        executando_ = true;
        TResultadoExecucao resultado = TResultadoExecucao::Falhou;
        try {
            resultado = ExecutarProcessamentoAutomatico(operador_, opcoes_.dias,
                                                        opcoes_.codigoRotina, QDate::currentDate());
        } catch (const std::exception& erro) {
            // The run logs its own failures; this is only so that nothing unforeseen ends the
            // service from inside the event loop.
            RegistrarLogExecucao(QStringLiteral("ERRO: ") + QString::fromUtf8(erro.what()));
        }
        executando_ = false;
        return resultado;
    }

    void executarRodada() {
        if (TSinaisParada::paradaSolicitada()) {
            QCoreApplication::quit();
            return;
        }
        rodada();
        if (TSinaisParada::paradaSolicitada())
            QCoreApplication::quit();
        else
            proxima_.start(std::chrono::minutes(opcoes_.intervaloMinutos));
    }

    void aoPedirParada() {
        // During a run the signal is seen while the engine lets events through; the run goes
        // on and executarRodada stops after it.
        if (executando_)
            return;
        proxima_.stop();
        QCoreApplication::quit();
    }

    const TUsuario& operador_;
    const TOpcoesServico& opcoes_;
    TSinaisParada sinais_;
    QTimer proxima_;
    bool executando_ = false;
};

} // namespace

int ExecutarServico(const QStringList& argumentos) {
    TOpcoesServico opcoes;
    const QString erroOpcoes = LerOpcoes(argumentos, opcoes);
    if (!erroOpcoes.isEmpty()) {
        EscreverErro(erroOpcoes);
        return CodigoSaida::usoOuAcessoNegado;
    }
    if (opcoes.ajuda) {
        EscreverSaida(TextoAjuda().chopped(1));
        return CodigoSaida::sucesso;
    }

    std::optional<TUsuario> operador;
    try {
        if (opcoes.senhaPelaEntrada())
            opcoes.senha = lerSenhaDaEntrada();
        DefinirArgumentos(opcoes.argumentos());
        conectar(opcoes);
        operador = conferirOperador(opcoes);
    } catch (const RecusaInicio& recusa) {
        EscreverErro(recusa.mensagem);
        return CodigoSaida::usoOuAcessoNegado;
    }

    TTelaServico tela;
    TAgendaExecucoes agenda(*operador, opcoes);
    return opcoes.umaVez ? agenda.executarUmaVez() : agenda.executarAteParar();
}
