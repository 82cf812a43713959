#include "servico/Servico.h"

#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "engine/HistoricoExecucoes.h"
#include "engine/uDmdBD.h"
#include "inicio/Argumentos.h"
#include "inicio/Regional.h"
#include "operator/uUsuario.h"
#include "plataforma/Plataforma.h"
#include "servico/ArquivoSenha.h"
#include "servico/Metricas.h"
#include "servico/TelaServico.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <exception>
#include <string>
#include <thread>

namespace {

const QString prefixoErro = QStringLiteral("ERRO: ");

// Raised by a start-up step that cannot go on; its text goes to standard error.
struct RecusaInicio {
    QString mensagem;
};

QString lerSenhaDaEntrada() {
    std::string linha;
    if (!Plataforma::LerLinhaSemEco("Senha do banco: ", linha))
        throw RecusaInicio{QStringLiteral("A senha deveria vir da entrada padrão (senha \"-\"), "
                                          "mas nenhuma linha foi recebida.")};
    return QString::fromStdString(linha);
}

QString lerSenhaDoArquivo(const QString& caminho) {
    QString senha;
    const QString erro = LerArquivoSenha(caminho, senha);
    if (!erro.isEmpty())
        throw RecusaInicio{erro};
    return senha;
}

QString lerSenha(const TOpcoesServico& opcoes) {
    return opcoes.arquivoSenha.isEmpty() ? lerSenhaDaEntrada()
                                         : lerSenhaDoArquivo(opcoes.arquivoSenha);
}

// Under the Service Control Manager the working folder is the system's own
// (C:\Windows\System32): a relative path would land there.
QString conferirCaminhosAbsolutos(const TOpcoesServico& opcoes) {
    if (!Plataforma::SobGerenciadorDeServicos())
        return {};
    const QString prefixoSqlite = QStringLiteral("sqlite:");
    const struct {
        QString caminho;
        QString oque;
    } caminhos[] = {
        {opcoes.banco.startsWith(prefixoSqlite) ? opcoes.banco.mid(prefixoSqlite.size())
                                                : QString(),
         QStringLiteral("do banco SQLite")},
        {opcoes.arquivoLog, QStringLiteral("de --log")},
        {opcoes.arquivoSenha, QStringLiteral("de --senha-arquivo")},
        {opcoes.arquivoMetricas, QStringLiteral("de --metricas")},
    };
    for (const auto& item : caminhos)
        if (!item.caminho.isEmpty() && QFileInfo(item.caminho).isRelative())
            return QStringLiteral("O caminho %1 (\"%2\") precisa ser completo quando o programa "
                                  "roda como serviço do Windows, cuja pasta de trabalho é a do "
                                  "sistema. Informe-o a partir da unidade, por exemplo "
                                  "C:\\LiberaPedidos\\%3.")
                .arg(item.oque, TextoParaMostrar(item.caminho, 260),
                     TextoParaMostrar(QFileInfo(item.caminho).fileName()));
    return {};
}

// The log file: --log, or the system's default (under the Service Control Manager); none
// leaves the log on standard output. A relative --log under the manager is refused, and the
// refusal goes to the default file.
QString abrirArquivoLog(const TOpcoesServico& opcoes) {
    QString caminho = opcoes.arquivoLog;
    if (caminho.isEmpty() ||
        (Plataforma::SobGerenciadorDeServicos() && QFileInfo(caminho).isRelative()))
        caminho = QString::fromStdString(Plataforma::ArquivoLogPadrao());
    return caminho.isEmpty() ? QString() : UsarArquivoLog(caminho);
}

// Waits for the next run, a slice at a time, so a stop request is seen within a moment.
// False when a stop was requested.
bool esperar(std::chrono::minutes intervalo) {
    constexpr auto fatia = std::chrono::milliseconds(200);
    const auto fim = std::chrono::steady_clock::now() + intervalo;
    while (!Plataforma::ParadaSolicitada()) {
        if (std::chrono::steady_clock::now() >= fim)
            return true;
        std::this_thread::sleep_for(fatia);
    }
    return false;
}

} // namespace

TServico::TServico(const TOpcoesServico& opcoes)
    : opcoes_(opcoes), conexao_(std::make_unique<TConexao>(QStringLiteral("BDWinthor"))),
      dmd_(std::make_unique<TDmdBD>(conexao_.get())) {
    conexao_->definirParametros(opcoes.banco, opcoes.usuarioBanco, opcoes.senha);
    dmd_->definirModoAutomatico(TModoExecucao::Servico);
    LigarSaidasDoServico(*dmd_);
}

TServico::~TServico() {
    dmd_.reset();
}

// A fresh connection for each run: the file or server of the last run may be gone. A database
// that can never work as given (no database of the ERP's, an unknown kind of name) is a refusal.
TServico::TDesfecho TServico::abrirConexao() {
    try {
        conexao_->desconectar();
        conexao_->conectar();
        ConferirColunasDaLiberacao(*conexao_);
    } catch (const ErroBD& erro) {
        conexao_->desconectar();
        const QString texto =
            QStringLiteral("Falha ao conectar ao banco de dados: ") + erro.mensagem();
        if (erro.configuracao()) {
            EscreverErro(texto);
            return TDesfecho::Recusada;
        }
        dmd_->RegistrarLogExecucao(prefixoErro + texto);
        return TDesfecho::Inacessivel;
    }
    // The statements follow the new session's dialect, and the history's tables may have been
    // created since the last run.
    dmd_->VincularConexao();
    return TDesfecho::Executada;
}

// The desktop program's checks (the login names an employee with access to the routine),
// then the operator recorded on the releases. A database error here is an outage, not a
// refusal: it throws.
bool TServico::conferirOperador(QString& recusa) {
    const TUsuario logado = TUsuario::PorLogin(*conexao_, opcoes_.login);
    recusa = ConferirAcessoInicial(*conexao_, opcoes_.login, logado, opcoes_.codigoRotina);
    if (!recusa.isEmpty())
        return false;
    if (opcoes_.matricula <= 0) {
        operador_ = std::make_unique<TUsuario>(logado);
        return true;
    }
    TUsuario operador = TUsuario::PorMatricula(*conexao_, opcoes_.matricula);
    if (operador.vazio()) {
        recusa = QStringLiteral("Usuário não encontrado: matrícula %1 (--matricula).")
                     .arg(NumeroInteiro(opcoes_.matricula));
        return false;
    }
    operador_ = std::make_unique<TUsuario>(operador);
    return true;
}

TServico::TDesfecho TServico::rodada() {
    const TDesfecho desfecho = executarRodada();
    fecharConexao();
    return desfecho;
}

// Closed after each run: on the embedded file the close moves the -wal into the .db, which alone
// is then the whole database until the next run; what the close could not do is told.
void TServico::fecharConexao() {
    conexao_->desconectar();
    if (!conexao_->avisoAoFechar().isEmpty())
        dmd_->RegistrarLogExecucao(conexao_->avisoAoFechar());
}

TServico::TDesfecho TServico::executarRodada() {
    rodada_ = {};
    if (const TDesfecho conexao = abrirConexao(); conexao != TDesfecho::Executada)
        return conexao;
    try {
        QString recusa;
        if (!operador_ && !conferirOperador(recusa)) {
            EscreverErro(recusa);
            return TDesfecho::Recusada;
        }
        rodada_ = ExecutarRodadaAutomatica(*dmd_, *operador_, opcoes_.dias, opcoes_.codigoRotina,
                                           QDate::currentDate());
    } catch (const ErroBD& erro) {
        dmd_->RegistrarLogExecucao(prefixoErro + erro.mensagem());
        if (erro.configuracao())
            return TDesfecho::Recusada;
        return operador_ ? TDesfecho::Executada : TDesfecho::Inacessivel;
    } catch (const std::exception& erro) {
        // The run logs its own failures; this only keeps anything unforeseen from ending the
        // service.
        dmd_->RegistrarLogExecucao(prefixoErro + QString::fromUtf8(erro.what()));
    }
    return TDesfecho::Executada;
}

namespace {

// The monitor's file, written after every run: what the run did, and when the service last ran
// without a failure (kept across a restart from the file written before).
class TMonitor {
public:
    explicit TMonitor(const QString& arquivo)
        : arquivo_(arquivo),
          ultimoSucesso_(arquivo.isEmpty() ? QDateTime() : LerUltimoSucesso(arquivo)) {}

    TServico::TDesfecho rodada(TServico& servico) {
        QElapsedTimer cronometro;
        cronometro.start();
        const TServico::TDesfecho desfecho = servico.rodada();
        if (!arquivo_.isEmpty())
            gravar(servico.ultimaRodada(), desfecho, cronometro.elapsed());
        return desfecho;
    }

private:
    void gravar(const TRodadaAutomatica& rodada, TServico::TDesfecho desfecho, qint64 duracaoMs) {
        TMetricasServico metricas;
        metricas.ultimaExecucao = QDateTime::currentDateTime();
        if (desfecho == TServico::TDesfecho::Executada &&
            rodada.resultado != TResultadoExecucao::Falhou)
            ultimoSucesso_ = metricas.ultimaExecucao;
        metricas.ultimaExecucaoComSucesso = ultimoSucesso_;
        const TResumoLiberacao& resumo = rodada.resumo;
        metricas.encontrados = rodada.encontrados;
        metricas.liberados = resumo.liberados + resumo.liberadosComCorte;
        metricas.comCorte = resumo.liberadosComCorte;
        metricas.cancelados = resumo.cancelados;
        // A run undone as a whole failed every order it found.
        metricas.falharam = resumo.confirmado                                ? resumo.falharam
                            : rodada.resultado == TResultadoExecucao::Falhou ? rodada.encontrados
                                                                             : 0;
        metricas.duracaoSegundos = double(duracaoMs) / 1000.0;
        metricas.bancoAcessivel = desfecho != TServico::TDesfecho::Inacessivel;
        const QString erro = GravarMetricas(arquivo_, metricas);
        if (!erro.isEmpty())
            EscreverErro(erro);
    }

    QString arquivo_;
    QDateTime ultimoSucesso_;
};

int executarUmaVez(TServico& servico, TMonitor& monitor) {
    switch (monitor.rodada(servico)) {
    case TServico::TDesfecho::Recusada:
        return CodigoSaida::corrigirConfiguracao;
    case TServico::TDesfecho::Inacessivel:
        return CodigoSaida::execucaoFalhou;
    case TServico::TDesfecho::Executada:
        break;
    }
    return servico.resultado() == TResultadoExecucao::Falhou ? CodigoSaida::execucaoFalhou
                                                             : CodigoSaida::sucesso;
}

// The runs, each a full interval after the previous one ended. A database that cannot be
// reached, at start-up too, is tried again at the next run.
int executarAteParar(TServico& servico, TMonitor& monitor, const TOpcoesServico& opcoes) {
    EscreverErro(QStringLiteral("Liberação automática iniciada: %1 dia(s) retroativo(s), "
                                "intervalo de %2 minuto(s).")
                     .arg(opcoes.dias)
                     .arg(opcoes.intervaloMinutos));
    do {
        if (monitor.rodada(servico) == TServico::TDesfecho::Recusada)
            return CodigoSaida::corrigirConfiguracao;
    } while (!Plataforma::ParadaSolicitada() &&
             esperar(std::chrono::minutes(opcoes.intervaloMinutos)));
    EscreverErro(QStringLiteral("Liberação automática encerrada."));
    return CodigoSaida::sucesso;
}

int executar(const QStringList& argumentos) {
    TOpcoesServico opcoes;
    QString erro = LerOpcoes(argumentos, opcoes);
    if (erro.isEmpty() && opcoes.ajuda) {
        EscreverSaida(TextoAjuda().chopped(1));
        return CodigoSaida::sucesso;
    }
    if (erro.isEmpty())
        erro = conferirCaminhosAbsolutos(opcoes);
    // Before anything is said, so that a refusal too is found where the log is read: a service
    // has nowhere else.
    const QString erroLog = abrirArquivoLog(opcoes);
    if (erro.isEmpty())
        erro = erroLog;
    if (!erro.isEmpty()) {
        EscreverErro(erro);
        return CodigoSaida::corrigirConfiguracao;
    }
    try {
        if (opcoes.senhaPelaEntrada())
            opcoes.senha = lerSenha(opcoes);
    } catch (const RecusaInicio& recusa) {
        EscreverErro(recusa.mensagem);
        return CodigoSaida::corrigirConfiguracao;
    }
    // After the password prompt, whose own handling of Ctrl+C puts the echo back.
    Plataforma::InstalarPedidoParada();

    TServico servico(opcoes);
    TMonitor monitor(opcoes.arquivoMetricas);
    return opcoes.umaVez ? executarUmaVez(servico, monitor)
                         : executarAteParar(servico, monitor, opcoes);
}

} // namespace

int ExecutarServico(const QStringList& argumentos) {
    const int codigo = executar(argumentos);
    EncerrarSaidas();
    return codigo;
}
