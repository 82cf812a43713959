#include "engine/ExecucaoAutomatica.h"
#include "operator/uUsuario.h"
#include "servico/EscritorLog.h"
#include "servico/Servico.h"
#include "support/ImpressaoQt.h"
#include "support/MotorTeste.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace Fixtura;

namespace {

const QString programa = QStringLiteral(LP_BIN_DIR "/liberapedidos-servico");
const QString rotina = QStringLiteral("1234");

// What a finished process left: its exit, and its output split into lines.
struct Saida {
    bool terminou = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int codigo = -1;
    QStringList linhas; // standard output
    QString erros;      // standard error

    // The log lines without their time stamp (the text after the first ": ").
    QStringList textos() const {
        QStringList resultado;
        for (const QString& linha : linhas)
            resultado << linha.mid(linha.indexOf(QStringLiteral(": ")) + 2);
        return resultado;
    }
    int quantasContem(const QString& trecho) const {
        return static_cast<int>(linhas.filter(trecho).size());
    }
};

Saida concluir(QProcess& processo, QByteArray jaLido = {}) {
    Saida saida;
    saida.terminou = processo.waitForFinished(120000);
    if (!saida.terminou) {
        processo.kill();
        processo.waitForFinished();
    }
    saida.status = processo.exitStatus();
    saida.codigo = processo.exitCode();
    jaLido += processo.readAllStandardOutput();
    saida.linhas = QString::fromUtf8(jaLido).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    saida.erros = QString::fromUtf8(processo.readAllStandardError());
    return saida;
}

void iniciar(QProcess& processo, const QStringList& argumentos,
             const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment()) {
    processo.setProcessEnvironment(ambiente);
    processo.start(programa, argumentos);
    ASSERT_TRUE(processo.waitForStarted()) << processo.errorString().toStdString();
}

// Runs the service to its end, with `entrada` on its standard input (then closed).
Saida executarServico(
    const QStringList& argumentos, const QByteArray& entrada = {},
    const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment()) {
    QProcess processo;
    iniciar(processo, argumentos, ambiente);
    processo.write(entrada);
    processo.closeWriteChannel();
    return concluir(processo);
}

QStringList argumentos(const BancoTeste& banco, const QStringList& opcoes,
                       const QString& login = QStringLiteral("OPERADOR")) {
    return QStringList{login, QString(), banco.nomeBanco(), QString(), rotina} + opcoes;
}

QString dataTexto(int diasAtras, const QString& hora = QStringLiteral("08:00:00")) {
    return QDate::currentDate().addDays(-diasAtras).toString(Qt::ISODate) + QLatin1Char(' ') + hora;
}

// Operator 7 "OPERADOR" with access to the routine, supervisor 9 without it, and what
// cadastros() gives.
QString operadores() {
    return cadastros() +
           QStringLiteral("INSERT INTO PCEMPR (MATRICULA, NOME, NOME_GUERRA, CODFILIAL) "
                          "VALUES (9, 'SUPERVISOR', 'SUPERVISOR', '1');\n"
                          "INSERT INTO PCCONTRO VALUES (7, 1234, 'S');\n"
                          "INSERT INTO PCCONTRO VALUES (9, 1234, 'N');\n");
}

// Every row the release writes, with times of day masked (two runs a second apart differ
// only there).
QStringList estadoLiberacao(const BancoTeste& banco) {
    static const QRegularExpression hora(QStringLiteral("\\d{2}:\\d{2}:\\d{2}"));
    QStringList estado;
    for (const char* tabela :
         {"PCPEDC", "PCPEDI", "PCEST", "PCCORTEI", "KZINTEGRACAOORVALIBERAPEDIDO",
          "KZINTEGRACAOORVALOGC", "KZINTEGRACAOORVALOGI"}) {
        const QString nome = QString::fromLatin1(tabela);
        for (const QString& linha :
             banco.linhas(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(nome)))
            estado << nome + QLatin1Char(':') + QString(linha).replace(hora, "hh:mm:ss");
    }
    return estado;
}

QString posicoes(const BancoTeste& banco) {
    return banco.linhas("SELECT NUMPED || POSICAO FROM PCPEDC ORDER BY NUMPED").join(' ');
}

// Today's approval, one at the edge of the two days back, one a day too old; one order is
// served in full, one is cut.
QString fixturaPendentes() {
    return operadores() + pedido(1, dataTexto(0)) + item(1, 1, 2, 10) + estoque(1, 50) +
           pedido(2, dataTexto(2, "00:00:00")) + item(2, 2, 5, 4) + item(2, 1, 1, 10) +
           estoque(2, 3) + pedido(3, dataTexto(3, "23:59:59")) + item(3, 1, 1, 10) +
           totaisCabecalho();
}

} // namespace

// The service runs where no display library is installed: it needs Qt's core and SQL only.
TEST(Servico, NaoDependeDasBibliotecasDeJanela) {
    QFile binario(programa);
    ASSERT_TRUE(binario.open(QIODevice::ReadOnly));
    const QByteArray conteudo = binario.readAll();
    EXPECT_TRUE(conteudo.contains("libQt6Core"));
    for (const char* biblioteca : {"libQt6Widgets", "libQt6Gui"})
        EXPECT_FALSE(conteudo.contains(biblioteca)) << biblioteca;
}

// The service's run is the automatic screen's run: the same lines and the same rows written,
// under the operator and routine of its command line.
TEST(Servico, UmaPassadaLiberaComoAExecucaoAutomaticaDaTela) {
    QStringList textosServico;
    QStringList estadoServico;
    {
        BancoTeste banco(fixturaPendentes());
        const Saida saida =
            executarServico(argumentos(banco, {"--dias", "2", "--matricula", "9", "--uma-vez"}));
        ASSERT_TRUE(saida.terminou);
        EXPECT_EQ(saida.codigo, 0) << saida.erros.toStdString();
        EXPECT_TRUE(saida.erros.isEmpty()) << saida.erros.toStdString();

        EXPECT_EQ(posicoes(banco), "1L 2L 3B");
        EXPECT_EQ(banco.linhas("SELECT NUMPED, CODFUNCLIBERA FROM PCPEDC ORDER BY NUMPED"),
                  (QStringList{"1|NULL", "2|9", "3|NULL"}));
        EXPECT_EQ(banco.linhas("SELECT NUMPED, CODPROD, QTCORTADA, CODFUNC, CODROTINA "
                               "FROM PCCORTEI"),
                  QStringList{"2|2|2|9|1234"});
        EXPECT_EQ(banco.linhas("SELECT NUMPED, CODUSUARIO, CORTE FROM KZINTEGRACAOORVALOGC "
                               "ORDER BY NUMPED"),
                  (QStringList{"1|9|N", "2|9|S"}));
        textosServico = saida.textos();
        estadoServico = estadoLiberacao(banco);
    }

    // The same fixture through the automatic screen's run, in this process.
    MotorTeste tela(fixturaPendentes());
    EXPECT_EQ(ExecutarProcessamentoAutomatico(TUsuario::PorMatricula(9), 2, rotina.toDouble(),
                                              QDate::currentDate()),
              TResultadoExecucao::Liberado);
    // The run's duration is the one figure the two runs need not share.
    const auto semDuracao = [](QStringList textos) {
        static const QRegularExpression duracao(QStringLiteral("; [0-9,]+ s$"));
        return textos.replaceInStrings(duracao, QStringLiteral("; ? s"));
    };
    EXPECT_EQ(semDuracao(textosServico), semDuracao(tela.tela.textos()));
    EXPECT_EQ(estadoServico, estadoLiberacao(tela.banco));
}

// Also where the system has no regional settings at all, the time stamps are Brazilian.
TEST(Servico, NadaPendenteEscreveTresLinhasESaiComZero) {
    BancoTeste banco(operadores() + pedido(1, dataTexto(2)) + item(1, 1, 1, 10) + estoque(1, 5));
    QProcessEnvironment semRegiao = QProcessEnvironment::systemEnvironment();
    for (const char* variavel : {"LC_ALL", "LC_TIME", "LANG", "LANGUAGE"})
        semRegiao.remove(QString::fromLatin1(variavel));
    semRegiao.insert("LC_ALL", "C");

    const Saida saida = executarServico(argumentos(banco, {"--uma-vez"}), {}, semRegiao);
    ASSERT_TRUE(saida.terminou);
    EXPECT_EQ(saida.codigo, 0);
    EXPECT_EQ(saida.textos(),
              (QStringList{"Iniciando processamento automático", "0 registros encontrados",
                           "Finalizando processamento automático"}));
    const QRegularExpression carimbo(
        QStringLiteral("^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}: [^ ]"));
    for (const QString& linha : saida.linhas)
        EXPECT_TRUE(carimbo.match(linha).hasMatch()) << linha.toStdString();
    EXPECT_TRUE(saida.linhas.value(0).startsWith(QDate::currentDate().toString("dd/MM/yyyy")));
    EXPECT_EQ(posicoes(banco), "1B");
}

TEST(Servico, PedidoQueFalhaEDesfeitoSozinhoESaiComUm) {
    BancoTeste banco(operadores() + pedido(1, dataTexto(0)) + item(1, 1, 2, 10) + estoque(1, 50) +
                     pedido(2, dataTexto(0)) + item(2, 1, 1, 10) +
                     BackendTeste::gatilhoFalha("BEFORE UPDATE ON KZINTEGRACAOORVALIBERAPEDIDO",
                                                "integração travada", "NEW.NUMPED = 2"));
    const Saida saida = executarServico(argumentos(banco, {"--uma-vez"}));
    ASSERT_TRUE(saida.terminou);
    EXPECT_EQ(saida.codigo, 1);
    ASSERT_EQ(saida.quantasContem(": ERRO no pedido 2: integração travada"), 1)
        << saida.linhas.join('\n').toStdString();
    EXPECT_EQ(saida.textos().last(), "Finalizando processamento automático");
    // Order 2 is undone alone; order 1 is released.
    EXPECT_EQ(posicoes(banco), "1L 2B");
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALOGC").toInt(), 1);
}

namespace {

struct RecusaEsperada {
    QStringList argumentos;
    const char* mensagem;
};

// The service refuses to start: exit code 2, the message on standard error, no run.
void conferirRecusa(const RecusaEsperada& caso) {
    SCOPED_TRACE(caso.argumentos.join(' ').toStdString());
    const Saida saida = executarServico(caso.argumentos);
    ASSERT_TRUE(saida.terminou);
    EXPECT_EQ(saida.codigo, 2);
    EXPECT_TRUE(saida.erros.contains(QString::fromUtf8(caso.mensagem)))
        << saida.erros.toStdString();
    EXPECT_TRUE(saida.linhas.isEmpty());
}

} // namespace

// Nothing is searched or released when the command line is wrong; the message names what
// is wrong.
TEST(Servico, LinhaDeComandoInvalidaSaiComDoisENomeiaAOpcao) {
    BancoTeste banco(operadores() + pedido(1, dataTexto(0)) + item(1, 1, 1, 10) + estoque(1, 5));
    const QString nomeBanco = banco.nomeBanco();
    const RecusaEsperada casos[] = {
        {argumentos(banco, {"--uma-vez", "--dias", "0"}), "--dias"},
        {argumentos(banco, {"--uma-vez", "--dias", "dois"}), "--dias"},
        {argumentos(banco, {"--uma-vez", "--dias"}), "--dias"},
        {argumentos(banco, {"--uma-vez", "--intervalo=1.5"}), "--intervalo"},
        {argumentos(banco, {"--uma-vez", "--intervalo", "-1"}), "--intervalo"},
        {argumentos(banco, {"--uma-vez", "--matricula", "x"}), "--matricula"},
        {argumentos(banco, {"--uma-vez", "--matricula", "99"}), "--matricula"},
        {argumentos(banco, {"--uma-vez", "--dia", "2"}), "--dia"},
        {argumentos(banco, {"--uma-vez=sim"}), "--uma-vez"},
        {argumentos(banco, {"--uma-vez", "sobra"}), "sobra"},
        {{"OPERADOR", "", nomeBanco, "--uma-vez"}, "Faltam argumentos"},
        {{"OPERADOR", "", nomeBanco, "", "12x", "--uma-vez"}, "Código da rotina inválido"},
    };
    for (const RecusaEsperada& caso : casos)
        conferirRecusa(caso);
    EXPECT_EQ(posicoes(banco), "1B");
}

// 2 only for what a person must fix; a database that cannot be reached may come back by itself.
// Refusals go to standard error before any run; an outage is an "ERRO: " line of the log.
TEST(Servico, CodigosDeSaida) {
    BancoTeste banco(operadores() + pedido(1, dataTexto(0)) + item(1, 1, 1, 10) + estoque(1, 5));
    QTemporaryDir pasta;
    const QString ausente = QStringLiteral("sqlite:") + pasta.filePath("nao-existe.db");
    QFile(pasta.filePath("vazio.db")).open(QIODevice::WriteOnly);
    const QString vazio = QStringLiteral("sqlite:") + pasta.filePath("vazio.db");
    const struct {
        QStringList argumentos;
        int codigo;
        const char* saida; // expected on standard output, or nothing there when null
        const char* erros; // expected on standard error
    } casos[] = {
        {{"OPERADOR", "", ausente, "", rotina, "--uma-vez"},
         1,
         "ERRO: Falha ao conectar ao banco de dados",
         ""},
        {{"OPERADOR", "", vazio, "", rotina, "--uma-vez"},
         2,
         nullptr,
         "não é um banco de dados do ERP"},
        {argumentos(banco, {"--uma-vez"}, "NINGUEM"), 2, nullptr, "não está cadastrado"},
        {argumentos(banco, {"--uma-vez"}, "operador"), 2, nullptr, "não está cadastrado"},
        {argumentos(banco, {"--uma-vez"}, "SUPERVISOR"), 2, nullptr, "não tem permissão de acesso"},
        {argumentos(banco, {"--uma-vez"}, ""), 2, nullptr, "Nenhum usuário"},
        {argumentos(banco, {"--uma-vez", "--dias", "0"}), 2, nullptr, "--dias"},
        {{"--help"}, 0, "Códigos de saída", ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.argumentos.join(' ').toStdString());
        const Saida saida = executarServico(caso.argumentos);
        ASSERT_TRUE(saida.terminou);
        EXPECT_EQ(saida.codigo, caso.codigo);
        EXPECT_TRUE(saida.erros.contains(QString::fromUtf8(caso.erros)))
            << saida.erros.toStdString();
        if (caso.saida)
            EXPECT_EQ(saida.quantasContem(QString::fromUtf8(caso.saida)), 1)
                << saida.linhas.join('\n').toStdString();
        else
            EXPECT_TRUE(saida.linhas.isEmpty());
    }
    EXPECT_EQ(posicoes(banco), "1B");
}

// What the command line brings is echoed escaped and cut: a login of line breaks cannot write
// a line of its own, a huge one cannot flood the log; a routine code too large says so.
TEST(Servico, ArgumentosEcoadosSemControlesECortados) {
    BancoTeste banco(operadores());
    const struct {
        QStringList argumentos;
        const char* trecho;
    } casos[] = {
        {argumentos(banco, {"--uma-vez"}, "ANA\nERRO: linha forjada"), "ANA\\nERRO: linha forjada"},
        {argumentos(banco, {"--uma-vez"}, QString(100000, QLatin1Char('X'))), "XXX…"},
        {argumentos(banco, {"--uma-vez", "extra\r\n"}), "extra\\r\\n"},
        {{"OPERADOR", "", banco.nomeBanco(), "", "99999999999999999999", "--uma-vez"},
         "grande demais"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.trecho);
        const Saida saida = executarServico(caso.argumentos);
        ASSERT_TRUE(saida.terminou);
        EXPECT_EQ(saida.codigo, 2);
        EXPECT_TRUE(saida.erros.contains(QString::fromUtf8(caso.trecho)))
            << saida.erros.toStdString();
        EXPECT_EQ(saida.erros.trimmed().count(QLatin1Char('\n')), 0) << saida.erros.toStdString();
        EXPECT_LT(saida.erros.size(), 400);
    }
}

// In continuous mode a database missing at start-up is an outage to wait out, not a reason to
// end: one "ERRO: " line per attempt, and the service stays until it is told to stop.
TEST(Servico, BancoInacessivelNoInicioNaoEncerraOServico) {
    QTemporaryDir pasta;
    const QString ausente = QStringLiteral("sqlite:") + pasta.filePath("nao-existe.db");
    QProcess processo;
    iniciar(processo, {"OPERADOR", "", ausente, "", rotina, "--intervalo", "60"});
    QByteArray lido;
    while (!lido.contains("ERRO: ") && processo.waitForReadyRead(30000))
        lido += processo.readAllStandardOutput();
    ASSERT_TRUE(lido.contains("ERRO: "));
    EXPECT_FALSE(processo.waitForFinished(500));
    processo.terminate();
    const Saida saida = concluir(processo, lido);
    ASSERT_TRUE(saida.terminou);
    EXPECT_EQ(saida.codigo, 0);
    EXPECT_EQ(saida.quantasContem("ERRO: Falha ao conectar ao banco de dados"), 1);
    EXPECT_EQ(saida.linhas.size(), 1);
}

TEST(Servico, SenhaLidaDaEntradaPadrao) {
    BancoTeste banco(operadores() + pedido(1, dataTexto(0)) + item(1, 1, 1, 10) + estoque(1, 5));
    QStringList comHifen = argumentos(banco, {"--uma-vez"});
    comHifen[1] = QStringLiteral("-");

    const Saida semLinha = executarServico(comHifen);
    ASSERT_TRUE(semLinha.terminou);
    EXPECT_EQ(semLinha.codigo, 2);
    EXPECT_TRUE(semLinha.erros.contains("entrada padrão")) << semLinha.erros.toStdString();
    EXPECT_EQ(posicoes(banco), "1B");

    const Saida lida = executarServico(comHifen, "segredo-da-entrada\r\nsegunda linha\n");
    ASSERT_TRUE(lida.terminou);
    EXPECT_EQ(lida.codigo, 0) << lida.erros.toStdString();
    EXPECT_EQ(lida.quantasContem("Liberando pedido."), 1);
    EXPECT_FALSE(lida.linhas.join('\n').contains("segredo"));
    EXPECT_FALSE(lida.erros.contains("segredo"));
    EXPECT_EQ(posicoes(banco), "1L");
}

// At a terminal the password is typed without echo, and the echo comes back however the prompt
// ends: a line, the end of input, or Ctrl+C (which still ends the process as it would have).
TEST(Servico, EcoDoTerminalVoltaEmQualquerSaidaDaSenha) {
    const struct {
        const char* digitado;
        bool morto; // by the interrupt
        int codigo;
    } casos[] = {{"segredo\n", false, 1}, {"\x04", false, 2}, {"\x03", true, 0}};
    QTemporaryDir pasta;
    const QByteArray ausente =
        (QStringLiteral("sqlite:") + pasta.filePath("nao-existe.db")).toUtf8();
    const QByteArray caminho = programa.toUtf8();
    for (const auto& caso : casos) {
        SCOPED_TRACE(QByteArray(caso.digitado).toHex().toStdString());
        int mestre = -1;
        const pid_t filho = ::forkpty(&mestre, nullptr, nullptr, nullptr);
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            ::execl(caminho.constData(), caminho.constData(), "OPERADOR", "-", ausente.constData(),
                    "", "1234", "--uma-vez", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        QByteArray lido;
        pollfd espera = {mestre, POLLIN, 0};
        char bloco[256];
        while (!lido.contains("Senha do banco: ") && ::poll(&espera, 1, 10000) > 0) {
            const ssize_t n = ::read(mestre, bloco, sizeof bloco);
            if (n <= 0)
                break;
            lido.append(bloco, n);
        }
        ASSERT_TRUE(lido.contains("Senha do banco: "));
        termios durante = {};
        ::tcgetattr(mestre, &durante);
        EXPECT_EQ(durante.c_lflag & ECHO, 0u);

        ASSERT_EQ(::write(mestre, caso.digitado, std::strlen(caso.digitado)),
                  static_cast<ssize_t>(std::strlen(caso.digitado)));
        // Drains the terminal so the child never blocks on it, until it ends.
        while (::poll(&espera, 1, 10000) > 0 && ::read(mestre, bloco, sizeof bloco) > 0) {
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
        termios depois = {};
        ::tcgetattr(mestre, &depois);
        ::close(mestre);
        EXPECT_NE(depois.c_lflag & ECHO, 0u);
        EXPECT_EQ(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGINT, caso.morto);
        if (!caso.morto) {
            EXPECT_EQ(WEXITSTATUS(estado), caso.codigo);
        }
    }
}

// A stop signal while the service waits for its next run ends it at once, with no new run.
TEST(Servico, SinalDeParadaDuranteAEsperaEncerraSemNovaExecucao) {
    BancoTeste banco(operadores());
    for (const int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal);
        QProcess processo;
        iniciar(processo, argumentos(banco, {"--intervalo", "60"}));
        QByteArray lido;
        while (!lido.contains("Finalizando processamento automático") &&
               processo.waitForReadyRead(30000))
            lido += processo.readAllStandardOutput();
        ASSERT_TRUE(lido.contains("Finalizando processamento automático"));
        ::kill(static_cast<pid_t>(processo.processId()), sinal);
        const Saida saida = concluir(processo, lido);
        ASSERT_TRUE(saida.terminou);
        EXPECT_EQ(saida.status, QProcess::NormalExit);
        EXPECT_EQ(saida.codigo, 0);
        EXPECT_EQ(saida.quantasContem("Iniciando processamento automático"), 1);
    }
}

namespace {

// Many orders approved today, each served in full from one ample stock row: a long run.
QString fixturaLonga(int quantidade) {
    return operadores() + estoque(1, 1e9) +
           QStringLiteral(
               "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)\n"
               "INSERT INTO PCPEDC (NUMPED, CODFILIAL, DATA, POSICAO, CODCLI, CODUSUR, NUMCAR, "
               "CODEMITENTE, VLTOTAL, VLATEND, NUMITENS) SELECT I, '1', '%2', 'B', 1, 1, 55, 66, "
               "20, 20, 2 FROM N;\n"
               "INSERT INTO PCPEDI (NUMPED, CODPROD, NUMSEQ, QT, PVENDA, PTABELA, POSICAO) "
               "SELECT NUMPED, 1, 1, 1, 10, 11, 'B' FROM PCPEDC;\n"
               "INSERT INTO PCPEDI (NUMPED, CODPROD, NUMSEQ, QT, PVENDA, PTABELA, POSICAO) "
               "SELECT NUMPED, 1, 2, 1, 10, 11, 'B' FROM PCPEDC;\n"
               "INSERT INTO KZINTEGRACAOORVALIBERAPEDIDO (NUMPED, DTLIBERAORVA) "
               "SELECT NUMPED, '%3' FROM PCPEDC;\n")
               .arg(quantidade)
               .arg(dataTexto(1), dataTexto(0));
}

// Every order is released whole or not at all: each trace of the release counts the same
// orders. Read in one statement, so a commit between two reads cannot tell them apart. Returns
// how many were released.
int conferirPedidosInteiros(const BancoTeste& banco) {
    const QStringList contagens = banco.linhas(
        "SELECT (SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'L'), "
        "(SELECT COUNT(*) FROM PCPEDI WHERE POSICAO = 'L'), "
        "(SELECT COUNT(*) FROM KZINTEGRACAOORVALIBERAPEDIDO WHERE DTLIBERAWINTHOR IS NOT NULL), "
        "(SELECT COUNT(*) FROM KZINTEGRACAOORVALOGC), (SELECT QTRESERV FROM PCEST)");
    const QStringList valores = contagens.value(0).split('|');
    EXPECT_EQ(valores.size(), 5) << contagens.join('\n').toStdString();
    const int liberados = valores.value(0).toInt();
    EXPECT_EQ(valores.value(1).toInt(), 2 * liberados);
    EXPECT_EQ(valores.value(2).toInt(), liberados);
    EXPECT_EQ(valores.value(3).toInt(), liberados);
    EXPECT_EQ(valores.value(4).toDouble(), 2.0 * liberados);
    return liberados;
}

} // namespace

// SIGTERM in the middle of a long run: the run ends at an order boundary, keeping every order
// it finished whole, and no new run starts.
TEST(Servico, SigtermDuranteUmaExecucaoLongaNuncaDeixaMeiaExecucao) {
    constexpr int quantidade = 3000;
    BancoTeste banco(fixturaLonga(quantidade));

    QProcess processo;
    iniciar(processo, argumentos(banco, {}));
    QByteArray lido;
    while (!lido.contains("Liberando pedido") && processo.waitForReadyRead(30000))
        lido += processo.readAllStandardOutput();
    ASSERT_TRUE(lido.contains("Liberando pedido"));
    // The signal must land inside the run for this test to show anything.
    ASSERT_FALSE(lido.contains("Finalizando processamento automático"));
    processo.terminate();
    const Saida saida = concluir(processo, lido);

    ASSERT_TRUE(saida.terminou);
    EXPECT_EQ(saida.status, QProcess::NormalExit);
    EXPECT_EQ(saida.codigo, 0) << saida.erros.toStdString();
    EXPECT_EQ(saida.quantasContem("Iniciando processamento automático"), 1);
    EXPECT_EQ(saida.quantasContem("ERRO"), 0);
    EXPECT_EQ(saida.textos().last(), "Finalizando processamento automático");
    const int liberados = conferirPedidosInteiros(banco);
    EXPECT_GT(liberados, 0);
    EXPECT_EQ(saida.quantasContem("Liberando pedido."), liberados);
}

// A reader that stops reading (a full pipe) never holds the run: its transaction commits, and
// the process still ends, once or on SIGTERM, telling on standard error what never got out.
TEST(Servico, LeitorParadoNaoSeguraAExecucao) {
    constexpr int quantidade = 3000; // far more log than a pipe holds
    for (const bool umaVez : {true, false}) {
        SCOPED_TRACE(umaVez ? "--uma-vez" : "continuo");
        BancoTeste banco(fixturaLonga(quantidade));
        QProcess leitor; // takes the service's output and never reads it
        QProcess processo;
        processo.setStandardOutputProcess(&leitor);
        leitor.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        iniciar(processo, argumentos(banco, umaVez ? QStringList{"--uma-vez"} : QStringList{}));

        for (int espera = 0; espera < 600 && conferirPedidosInteiros(banco) < quantidade; ++espera)
            QThread::msleep(100);
        ASSERT_EQ(conferirPedidosInteiros(banco), quantidade);
        if (!umaVez)
            processo.terminate();
        const Saida saida = concluir(processo);
        leitor.kill();
        leitor.waitForFinished();
        ASSERT_TRUE(saida.terminou);
        EXPECT_EQ(saida.status, QProcess::NormalExit);
        EXPECT_EQ(saida.codigo, 0) << saida.erros.toStdString();
        EXPECT_TRUE(saida.erros.contains("não chegaram à saída padrão"))
            << saida.erros.toStdString();
    }
}

// The log writer: a reader that takes nothing never makes the writer wait; what finds the queue
// full is counted, said as soon as the reader takes lines again, and nothing else is lost.
TEST(EscritorLog, FilaCheiaDescartaContaEAvisa) {
    std::mutex trava;
    std::condition_variable liberou;
    bool leitorParado = true;
    std::vector<std::string> escritas;
    std::promise<void> primeiraTomada;
    TEscritorLog escritor(
        [&](const std::string& linha) {
            if (escritas.empty())
                primeiraTomada.set_value();
            std::unique_lock espera(trava);
            liberou.wait(espera, [&] { return !leitorParado; });
            escritas.push_back(linha);
            return true;
        },
        3);
    escritor.escrever("linha 1");
    primeiraTomada.get_future().wait();
    for (int i = 2; i <= 10; ++i)
        escritor.escrever("linha " + std::to_string(i));
    {
        const std::lock_guard guarda(trava);
        leitorParado = false;
    }
    liberou.notify_all();
    EXPECT_EQ(escritor.encerrar(std::chrono::seconds(5)), 6u);
    // The first line was taken before the queue filled; three waited; six found it full.
    EXPECT_EQ(escritas,
              (std::vector<std::string>{"linha 1\n",
                                        "(6 linhas do log descartada(s): a saída não estava "
                                        "sendo lida)\n",
                                        "linha 2\n", "linha 3\n", "linha 4\n"}));
}

// Each run opens the database afresh: a file replaced under the service is the one the next run
// reads, and while there is no file each run is one "ERRO: " line.
TEST(Servico, ArquivoSubstituidoELidoNaProximaExecucao) {
    const BancoTeste primeiro(operadores() + pedido(1, dataTexto(0)) + item(1, 1, 1, 10) +
                              estoque(1, 5));
    const BancoTeste segundo(operadores() + pedido(2, dataTexto(0)) + item(2, 1, 1, 10) +
                             estoque(1, 5));
    if (!primeiro.nomeBanco().startsWith(QStringLiteral("sqlite:")))
        GTEST_SKIP() << "Só o banco embutido é um arquivo que se pode substituir.";
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("banco.db"));
    // A whole copy, whatever the journal mode of the original.
    const auto copiar = [&](const BancoTeste& banco) {
        banco.executar(QStringLiteral("VACUUM INTO '%1';").arg(caminho));
    };
    copiar(primeiro);
    TOpcoesServico opcoes;
    ASSERT_EQ(LerOpcoes({"OPERADOR", "", "sqlite:" + caminho, "", rotina}, opcoes), QString());
    TelaGravadora tela;
    TServico servico(opcoes);

    const struct {
        std::function<void()> antes;
        TServico::TDesfecho desfecho;
        const char* trecho; // in the run's lines
    } rodadas[] = {
        {[] {}, TServico::TDesfecho::Executada, "Pedido: 1. Não necessita de corte."},
        {[&] { QFile::remove(caminho); }, TServico::TDesfecho::Inacessivel,
         "ERRO: Falha ao conectar ao banco de dados"},
        {[&] { copiar(segundo); }, TServico::TDesfecho::Executada,
         "Pedido: 2. Não necessita de corte."},
    };
    for (const auto& rodada : rodadas) {
        SCOPED_TRACE(rodada.trecho);
        rodada.antes();
        tela.linhas.clear();
        EXPECT_EQ(servico.rodada(), rodada.desfecho);
        EXPECT_EQ(tela.linhas.filter(QString::fromUtf8(rodada.trecho)).size(), 1)
            << tela.linhas.join('\n').toStdString();
        EXPECT_EQ(tela.linhas.filter("ERRO").size(),
                  rodada.desfecho == TServico::TDesfecho::Inacessivel ? 1 : 0);
    }
}

// A run that wrote closes its connection: the close is SQLite's last checkpoint, so nothing but
// the .db is left for a backup to copy.
TEST(Servico, ConexaoFechadaAoSairNaoDeixaWal) {
    SO_NO_SQLITE("Só o banco embutido tem -wal.");
    const BancoTeste banco(fixturaPendentes());
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("erp.db"));
    banco.executar(QStringLiteral("VACUUM INTO '%1';").arg(caminho));
    const Saida saida = executarServico({QStringLiteral("OPERADOR"), QString(), "sqlite:" + caminho,
                                         QString(), rotina, QStringLiteral("--uma-vez")});
    ASSERT_TRUE(saida.terminou);
    EXPECT_EQ(saida.codigo, 0) << saida.erros.toStdString();
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"erp.db"});
}

// Qt's own messages (here its plugin loader's, asked for by QT_DEBUG_PLUGINS) never reach the
// service's output: they go to the debug log when one is named. A server that cannot be reached
// is said in Portuguese.
TEST(Servico, MensagensDoQtVaoSoParaOLogDeDepuracao) {
    QTemporaryDir pasta;
    const QString depuracao = pasta.filePath(QStringLiteral("depuracao.log"));
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    const QStringList semServidor = {QStringLiteral("OPERADOR"),
                                     QString(),
                                     "pgsql:host=" + pasta.filePath("nada") + " port=5432",
                                     QString(),
                                     rotina,
                                     QStringLiteral("--uma-vez")};

    Saida saida = executarServico(semServidor, {}, ambiente);
    ASSERT_TRUE(saida.terminou);
    EXPECT_EQ(saida.codigo, 1);
    EXPECT_EQ(saida.erros, "");
    EXPECT_EQ(saida.quantasContem("Não foi possível conectar ao servidor do banco de dados: "), 1)
        << saida.linhas.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(depuracao));

    ambiente.insert(QStringLiteral("LIBERAPEDIDOS_DEPURACAO"), depuracao);
    saida = executarServico(semServidor, {}, ambiente);
    EXPECT_EQ(saida.erros, "");
    QFile arquivo(depuracao);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.readAll().contains("depuração: ")) << "the plugin loader's notes";
}

// A reader stuck for good: the end of the process does not wait for it beyond its patience.
TEST(EscritorLog, LeitorPresoNaoSeguraOEncerramento) {
    auto preso = std::make_shared<std::promise<void>>();
    auto* escritor = new TEscritorLog(
        [futuro = preso->get_future().share()](const std::string&) {
            futuro.wait();
            return true;
        },
        100);
    escritor->escrever("primeira");
    escritor->escrever("segunda");
    EXPECT_EQ(escritor->encerrar(std::chrono::milliseconds(200)), 2u);
    preso->set_value(); // lets the abandoned thread finish
    delete escritor;
}

namespace {

// The metrics file as name -> value, comments aside.
QMap<QString, QString> lerMetricas(const QString& caminho) {
    QFile arquivo(caminho);
    EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly)) << caminho.toStdString();
    QMap<QString, QString> metricas;
    for (const QString& linha : QString::fromUtf8(arquivo.readAll()).split('\n'))
        if (!linha.isEmpty() && !linha.startsWith('#'))
            metricas.insert(linha.section(' ', 0, 0), linha.section(' ', 1));
    return metricas;
}

QString contagensMetricas(const QMap<QString, QString>& m) {
    return QStringList{
        m.value("liberapedidos_pedidos_encontrados"), m.value("liberapedidos_pedidos_liberados"),
        m.value("liberapedidos_pedidos_cortados"),    m.value("liberapedidos_pedidos_cancelados"),
        m.value("liberapedidos_pedidos_com_erro"),    m.value("liberapedidos_banco_acessivel")}
        .join(' ');
}

} // namespace

// After every run the metrics file tells what it did; the last success stays through runs that
// fail (an order, the whole run, the database out of reach), also when the service restarts.
TEST(Servico, MetricasDepoisDeCadaExecucao) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("liberapedidos.prom");
    const auto rodar = [&](const QStringList& argumentosServico) {
        const Saida saida = executarServico(argumentosServico + QStringList{"--metricas", arquivo});
        EXPECT_TRUE(saida.terminou);
        EXPECT_TRUE(saida.erros.isEmpty()) << saida.erros.toStdString();
        // Replaced at once: no temporary file left beside it.
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"liberapedidos.prom"});
        return lerMetricas(arquivo);
    };

    QMap<QString, QString> metricas;
    {
        BancoTeste banco(fixturaPendentes());
        metricas = rodar(argumentos(banco, {"--dias", "2", "--uma-vez"}));
    }
    EXPECT_EQ(contagensMetricas(metricas), "2 2 1 0 0 1");
    const QString sucesso =
        metricas.value("liberapedidos_ultima_execucao_sucesso_timestamp_seconds");
    EXPECT_EQ(sucesso, metricas.value("liberapedidos_ultima_execucao_timestamp_seconds"));
    EXPECT_GT(sucesso.toLongLong(), 0);
    EXPECT_TRUE(metricas.contains("liberapedidos_execucao_duracao_seconds"));

    {
        BancoTeste banco(operadores() + pedido(1, dataTexto(0)) + item(1, 1, 2, 10) +
                         estoque(1, 50) + pedido(2, dataTexto(0)) + item(2, 1, 1, 10) +
                         BackendTeste::gatilhoFalha("BEFORE UPDATE ON KZINTEGRACAOORVALIBERAPEDIDO",
                                                    "integração travada", "NEW.NUMPED = 2"));
        metricas = rodar(argumentos(banco, {"--uma-vez"}));
    }
    EXPECT_EQ(contagensMetricas(metricas), "2 1 0 0 1 1");
    EXPECT_EQ(metricas.value("liberapedidos_ultima_execucao_sucesso_timestamp_seconds"), sucesso);

    {
        // Another program holds the database for the whole run: the run is undone, every order
        // it found counted as failed.
        BancoTeste banco(operadores() + pedido(1, dataTexto(0)) + item(1, 1, 2, 10) +
                         estoque(1, 50) + pedido(2, dataTexto(0)) + item(2, 1, 1, 10));
        TConexao outro(QStringLiteral("OutroPrograma"));
        outro.definirParametros(banco.nomeBanco(), {}, {});
        outro.conectar();
        outro.iniciarTransacao();
        outro.travarTabela(QStringLiteral("KZINTEGRACAOORVALOGC"));
        metricas = rodar(argumentos(banco, {"--uma-vez"}));
        outro.desfazer();
    }
    EXPECT_EQ(contagensMetricas(metricas), "2 0 0 0 2 1");
    EXPECT_EQ(metricas.value("liberapedidos_ultima_execucao_sucesso_timestamp_seconds"), sucesso);

    const QString ausente = QStringLiteral("sqlite:") + pasta.filePath("nao-existe.db");
    metricas = rodar({"OPERADOR", "", ausente, "", rotina, "--uma-vez"});
    EXPECT_EQ(contagensMetricas(metricas), "0 0 0 0 0 0");
    EXPECT_EQ(metricas.value("liberapedidos_ultima_execucao_sucesso_timestamp_seconds"), sucesso);
}
