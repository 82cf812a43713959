#include "engine/uExecucaoAutomatica.h"
#include "operator/uUsuario.h"
#include "support/MotorTeste.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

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
    EXPECT_EQ(textosServico, tela.tela.textos());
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
                     "CREATE TRIGGER falha BEFORE UPDATE ON KZINTEGRACAOORVALIBERAPEDIDO "
                     "WHEN NEW.NUMPED = 2 BEGIN SELECT RAISE(ABORT, 'integração travada'); END;");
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

// The desktop program's start-up checks, reported on standard error instead of a dialog.
TEST(Servico, ConexaoOuOperadorRecusadoSaiComDois) {
    BancoTeste banco(operadores() + pedido(1, dataTexto(0)) + item(1, 1, 1, 10) + estoque(1, 5));
    QTemporaryDir pasta;
    const QString ausente = QStringLiteral("sqlite:") + pasta.filePath("nao-existe.db");
    const RecusaEsperada casos[] = {
        {{"OPERADOR", "", ausente, "", rotina, "--uma-vez"}, "Falha ao conectar ao banco de dados"},
        {argumentos(banco, {"--uma-vez"}, "NINGUEM"), "não está cadastrado"},
        {argumentos(banco, {"--uma-vez"}, "operador"), "não está cadastrado"},
        {argumentos(banco, {"--uma-vez"}, "SUPERVISOR"), "não tem permissão de acesso"},
        {argumentos(banco, {"--uma-vez"}, ""), "Nenhum usuário"},
    };
    for (const RecusaEsperada& caso : casos)
        conferirRecusa(caso);
    EXPECT_EQ(posicoes(banco), "1B");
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

// SIGTERM in the middle of a long run: the run goes to its end and is committed whole before
// the process exits, and no new run starts.
TEST(Servico, SigtermDuranteUmaExecucaoLongaNuncaDeixaMeiaExecucao) {
    constexpr int quantidade = 3000;
    const QString hoje = dataTexto(0);
    BancoTeste banco(
        operadores() + estoque(1, 1e9) +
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
            "SELECT NUMPED, '%2' FROM PCPEDC;\n")
            .arg(quantidade)
            .arg(hoje));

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
    EXPECT_EQ(saida.quantasContem("Liberando pedido."), quantidade);
    EXPECT_EQ(saida.quantasContem("ERRO: "), 0);
    EXPECT_EQ(saida.textos().last(), "Finalizando processamento automático");

    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'L'").toInt(), quantidade);
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM PCPEDI WHERE POSICAO = 'L'").toInt(),
              2 * quantidade);
    EXPECT_EQ(banco
                  .valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALIBERAPEDIDO "
                         "WHERE DTLIBERAWINTHOR IS NOT NULL")
                  .toInt(),
              quantidade);
    EXPECT_EQ(banco.valor("SELECT COUNT(*) FROM KZINTEGRACAOORVALOGC").toInt(), quantidade);
    EXPECT_EQ(banco.valor("SELECT QTRESERV FROM PCEST").toDouble(), 2.0 * quantidade);
}
