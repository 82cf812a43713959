#include "engine/ExecucaoAutomatica.h"
#include "operator/uUsuario.h"
#include "servico/ArquivoLog.h"
#include "servico/ArquivoSenha.h"
#include "servico/EscritorLog.h"
#include "servico/OpcoesServico.h"
#include "servico/Servico.h"
#include "support/ImpressaoQt.h"
#include "support/MotorTeste.h"
#include "support/PastaTemporaria.h"
#include "support/ServicoTeste.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <condition_variable>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

using namespace Fixtura;
using namespace ServicoTeste;

namespace {

// Every row the release writes, with times of day masked (two runs a second apart differ
// only there, in the date-times and in the hour and minute columns, which the two runs may take
// on either side of a minute's turn).
QStringList estadoLiberacao(const BancoTeste& banco) {
    static const QRegularExpression hora(QStringLiteral("\\d{2}:\\d{2}:\\d{2}"));
    banco.executar("UPDATE PCPEDC SET HORALIBERA = NULL, MINUTOLIBERA = NULL;"
                   "UPDATE PCCORTEI SET HORA = NULL, MINUTO = NULL;");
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
    QFile binario(programa + QStringLiteral(LP_SUFIXO_EXE));
    ASSERT_TRUE(binario.open(QIODevice::ReadOnly));
    const QByteArray conteudo = binario.readAll();
    // libQt6Core.so.6 on Linux, Qt6Core.dll on Windows.
    EXPECT_TRUE(conteudo.contains("Qt6Core"));
    for (const char* biblioteca : {"Qt6Widgets", "Qt6Gui"})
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
    EXPECT_EQ(ExecutarProcessamentoAutomatico(MotorAtual(), TUsuario::PorMatricula(*BDWinthor, 9),
                                              2, rotina.toDouble(), QDate::currentDate()),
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
    BancoTeste banco(operadores() + pedido(1, dataTexto(0)) + item(1, 1, 1, 10) + estoque(1, 5) +
                     (BackendTeste::postgres() ? "" : "PRAGMA journal_mode = DELETE;\n"));
    PastaTemporaria pasta;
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
    // Refused starts leave the file as they found it, its journal mode too.
    if (!BackendTeste::postgres()) {
        EXPECT_EQ(banco.valor("PRAGMA journal_mode").toString(), "delete");
    }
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
        // Within Windows' command line limit (32,767 characters).
        {argumentos(banco, {"--uma-vez"}, QString(20000, QLatin1Char('X'))), "XXX…"},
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

namespace {

#ifdef Q_OS_WIN
const QByteArray fimDeLinhaArquivo = "\r\n";
#else
const QByteArray fimDeLinhaArquivo = "\n";
#endif

QByteArray conteudo(const QString& caminho) {
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

} // namespace

// The password from the first line of a file (SENHA "-"), never shown; a file that cannot give
// one, or a password also on the command line, is a refusal that names the file or the option.
TEST(Servico, SenhaLidaDeArquivo) {
    BancoTeste banco(operadores() + pedido(1, dataTexto(0)) + item(1, 1, 1, 10) + estoque(1, 5));
    PastaTemporaria pasta;
    const QString comSenha = pasta.filePath(QStringLiteral("senha.txt"));
    const QString vazio = pasta.filePath(QStringLiteral("vazio.txt"));
    QFile(vazio).open(QIODevice::WriteOnly);
    {
        QFile arquivo(comSenha);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("segredo-do-arquivo\r\nsegunda linha\n");
    }
    const QString ausente = pasta.filePath(QStringLiteral("nao-existe.txt"));
    const struct {
        QString senha;
        QString arquivo;
        int codigo;
        const char* erros; // on standard error
    } casos[] = {
        {"-", comSenha, 0, ""},
        {"-", ausente, 2, "nao-existe.txt"},
        {"-", vazio, 2, "está vazio"},
        {"na-linha", comSenha, 2, "--senha-arquivo"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.arquivo.toStdString());
        QStringList linha = argumentos(banco, {"--uma-vez", "--senha-arquivo", caso.arquivo});
        linha[1] = caso.senha;
        const Saida saida = executarServico(linha);
        ASSERT_TRUE(saida.terminou);
        EXPECT_EQ(saida.codigo, caso.codigo) << saida.erros.toStdString();
        EXPECT_TRUE(saida.erros.contains(QString::fromUtf8(caso.erros)))
            << saida.erros.toStdString();
        EXPECT_FALSE((saida.linhas.join('\n') + saida.erros).contains("segredo"));
    }
    EXPECT_EQ(posicoes(banco), "1L");
}

// --log: the log and the refusals go to the file, appended, in UTF-8 with the system's line
// ends; standard output stays empty.
TEST(Servico, LogNoArquivoComOsFinsDeLinhaDoSistema) {
    BancoTeste banco(operadores() + pedido(1, dataTexto(0)) + item(1, 1, 1, 10) + estoque(1, 5));
    PastaTemporaria pasta;
    const QString log = pasta.filePath(QStringLiteral("pasta nova/servico.log"));
    const Saida passada = executarServico(argumentos(banco, {"--uma-vez", "--log", log}));
    ASSERT_TRUE(passada.terminou);
    EXPECT_EQ(passada.codigo, 0) << passada.erros.toStdString();
    EXPECT_TRUE(passada.linhas.isEmpty());
    const Saida recusa = executarServico(
        argumentos(banco, {"--uma-vez", "--log=" + log}, QStringLiteral("NINGUEM")));
    EXPECT_EQ(recusa.codigo, 2);
    EXPECT_TRUE(recusa.erros.contains("não está cadastrado")) << recusa.erros.toStdString();

    const QByteArray escrito = conteudo(log);
    const QList<QByteArray> linhas = escrito.split('\n');
    ASSERT_GE(linhas.size(), 5) << escrito.toStdString();
    EXPECT_TRUE(linhas[0].endsWith(QByteArray("Iniciando processamento automático") +
                                   fimDeLinhaArquivo.chopped(1)))
        << linhas[0].toStdString();
    EXPECT_TRUE(escrito.endsWith(fimDeLinhaArquivo));
    EXPECT_EQ(escrito.count(fimDeLinhaArquivo), escrito.count('\n'));
    EXPECT_TRUE(escrito.contains("Pedido: 1. Não necessita de corte. Liberando pedido."));
    EXPECT_TRUE(escrito.contains("não está cadastrado"));
    EXPECT_EQ(posicoes(banco), "1L");
}

// What the service writes to a pipe is its UTF-8 as is; to a file, UTF-8 with the system's line
// ends. (A Windows console gets UTF-16: tests/windows/console.)
TEST(Servico, SaidaEmUtf8NoPipeENoArquivo) {
    PastaTemporaria pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("ajuda.txt"));
    QProcess noPipe;
    QProcess noArquivo;
    noArquivo.setStandardOutputFile(arquivo);
    for (QProcess* processo : {&noPipe, &noArquivo}) {
        iniciar(*processo, {"--help"});
        ASSERT_TRUE(processo->waitForFinished(60000));
        EXPECT_EQ(processo->exitCode(), 0);
    }
    const QByteArray pelaPipe = noPipe.readAllStandardOutput();
    EXPECT_TRUE(pelaPipe.contains("Códigos de saída")) << pelaPipe.toStdString();
    EXPECT_FALSE(pelaPipe.contains('\r'));
    const QByteArray escrito = conteudo(arquivo);
    EXPECT_EQ(escrito, QByteArray(pelaPipe).replace("\n", fimDeLinhaArquivo));
}

// Past its limit the log file becomes ARQUIVO.1 (the one before is dropped) and a new one
// begins: whole lines, the newest kept, never much more than twice the limit on disk.
TEST(ArquivoLog, PassandoDoLimiteViraPontoUmENovoArquivoComeca) {
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("servico.log"));
    TArquivoLog arquivo(caminho, 100);
    ASSERT_EQ(arquivo.abrir(), "");
    for (int i = 1; i <= 20; ++i)
        ASSERT_TRUE(arquivo.gravar(QStringLiteral("linha %1 do log de execução\n")
                                       .arg(i, 2, 10, QLatin1Char('0'))
                                       .toStdString()));
    const QByteArray atual = conteudo(caminho);
    const QByteArray anterior = conteudo(caminho + QStringLiteral(".1"));
    EXPECT_LE(atual.size(), 100 + 40);
    EXPECT_LE(anterior.size(), 100 + 40);
    const QList<QByteArray> linhas = (anterior + atual).trimmed().split('\n');
    ASSERT_GE(linhas.size(), 4);
    EXPECT_TRUE(linhas.last().startsWith("linha 20 do log")) << linhas.last().toStdString();
    for (qsizetype i = 1; i < linhas.size(); ++i)
        EXPECT_EQ(linhas[i].left(8).mid(6).toInt(), linhas[i - 1].left(8).mid(6).toInt() + 1)
            << (anterior + atual).toStdString();
    EXPECT_FALSE(QFile::exists(caminho + QStringLiteral(".2")));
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
        [&](const std::string& linha, TEscritorLog::TCanal) {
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
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("banco.db"));
    // A whole copy, whatever the journal mode of the original.
    const auto copiar = [&](const BancoTeste& banco) {
        banco.executar(QStringLiteral("VACUUM INTO '%1';").arg(caminho));
    };
    copiar(primeiro);
    TOpcoesServico opcoes;
    ASSERT_EQ(LerOpcoes({"OPERADOR", "", "sqlite:" + caminho, "", rotina}, opcoes), QString());
    TServico servico(opcoes);
    TelaGravadora tela(servico.motor());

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
    PastaTemporaria pasta;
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
    PastaTemporaria pasta;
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

// A database without a column the release needs is one configuration error naming it, before
// any order is read or written: not one failure per order, run after run.
TEST(Servico, ColunaAusenteEUmErroDeConfiguracao) {
    const struct {
        const char* tabela;
        const char* coluna;
    } casos[] = {{"PCPEDI", "PTABELA"}, {"PCCORTEI", "MOTIVO"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.coluna);
        BancoTeste banco(operadores() + pedido(1, dataTexto(0)) + item(1, 1, 1, 10) +
                         estoque(1, 5) +
                         QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;")
                             .arg(QLatin1String(caso.tabela), QLatin1String(caso.coluna)));
        const Saida saida = executarServico(argumentos(banco, {"--uma-vez"}));
        ASSERT_TRUE(saida.terminou);
        EXPECT_EQ(saida.codigo, 2);
        EXPECT_TRUE(
            saida.erros.contains(QStringLiteral("A coluna %1.%2 não existe")
                                     .arg(QLatin1String(caso.tabela), QLatin1String(caso.coluna))))
            << saida.erros.toStdString();
        EXPECT_EQ(saida.quantasContem("ERRO no pedido"), 0);
        EXPECT_EQ(posicoes(banco), "1B");
    }
}

// An Oracle connect name on a machine without Qt's Oracle driver: the Oracle ODBC driver the
// machine lists is the one used; with none, the administrator is told what to install.
TEST(Servico, NomeDoOracleUsaODriverOdbcDaMaquina) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "a lista de drivers ODBC do Windows está no registro";
#endif
    PastaTemporaria pasta;
    const struct {
        const char* odbcinst;
        const char* erro;
    } casos[] = {
        {"[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n", "Instale o Oracle Instant Client"},
        {"[Oracle in instantclient_21_13]\nDriver=/nao/existe/libsqora.so.21.1\n",
         "O driver ODBC não pôde ser carregado: Can't open lib '/nao/existe/libsqora.so.21.1'"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.odbcinst);
        QFile odbcinst(pasta.filePath(QStringLiteral("odbcinst.ini")));
        ASSERT_TRUE(odbcinst.open(QIODevice::WriteOnly | QIODevice::Truncate));
        odbcinst.write(caso.odbcinst);
        odbcinst.close();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("ODBCSYSINI"), pasta.path());
        const Saida saida = executarServico(
            {"OPERADOR", "segredo", "WINT", "erp", rotina, "--uma-vez"}, {}, ambiente);
        ASSERT_TRUE(saida.terminou);
        EXPECT_EQ(saida.codigo, 2);
        EXPECT_TRUE(saida.erros.contains(QString::fromUtf8(caso.erro)))
            << saida.erros.toStdString();
        EXPECT_FALSE(saida.erros.contains("segredo"));
    }
}

// A reader stuck for good: the end of the process does not wait for it beyond its patience.
TEST(EscritorLog, LeitorPresoNaoSeguraOEncerramento) {
    auto preso = std::make_shared<std::promise<void>>();
    auto* escritor = new TEscritorLog(
        [futuro = preso->get_future().share()](const std::string&, TEscritorLog::TCanal) {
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
    PastaTemporaria pasta;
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

namespace {

// A system whose regional settings are American: its own dates would be "12/13/2026 4:05:54 PM".
QProcessEnvironment ambienteAmericano() {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const char* variavel : {"LC_ALL", "LC_TIME", "LANG", "LANGUAGE"})
        ambiente.remove(QString::fromLatin1(variavel));
    ambiente.insert("LANG", "en_US.UTF-8");
    ambiente.insert("LC_ALL", "en_US.UTF-8");
    return ambiente;
}

QStringList linhasDoArquivo(const QString& caminho) {
    return QString::fromUtf8(conteudo(caminho))
        .remove(QLatin1Char('\r'))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// The log and the messages come out in the order they happened, in a log file as in one pipe
// that takes both outputs (a journal): a message written after a long run comes after its
// lines. Every line is stamped dd/mm/aaaa hh:mm:ss, whatever the regional settings.
TEST(Servico, LinhasNaOrdemEmQueAconteceramCarimbadasNumFormatoSo) {
    PastaTemporaria pasta;
    const QRegularExpression carimbo(
        QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4}) (\\d{2}:\\d{2}:\\d{2}): \\S"));
    for (const bool comArquivo : {true, false}) {
        SCOPED_TRACE(comArquivo ? "--log" : "saída e erros numa pipe só");
        BancoTeste banco(fixturaLonga(300));
        const QString log = pasta.filePath(QStringLiteral("servico.log"));
        // A folder where the metrics file should be: the message about it comes after the run.
        QStringList opcoes{"--uma-vez", "--metricas", pasta.path()};
        if (comArquivo)
            opcoes << "--log" << log;
        QProcess processo;
        processo.setProcessChannelMode(QProcess::MergedChannels);
        iniciar(processo, argumentos(banco, opcoes), ambienteAmericano());
        ASSERT_TRUE(processo.waitForFinished(120000));
        const QString saida = QString::fromUtf8(processo.readAllStandardOutput()).remove('\r');
        const QStringList linhas =
            comArquivo ? linhasDoArquivo(log) : saida.split('\n', Qt::SkipEmptyParts);
        ASSERT_GT(linhas.size(), 300) << saida.toStdString();

        const auto posicao = [&](const char* trecho) {
            for (qsizetype i = linhas.size() - 1; i >= 0; --i)
                if (linhas[i].contains(QString::fromUtf8(trecho)))
                    return i;
            return qsizetype(-1);
        };
        EXPECT_GT(posicao("Finalizando processamento automático"), 300);
        EXPECT_EQ(posicao("arquivo de métricas"), linhas.size() - 1) << linhas.last().toStdString();
        QString anterior;
        for (const QString& linha : linhas) {
            const auto achado = carimbo.match(linha);
            ASSERT_TRUE(achado.hasMatch()) << linha.toStdString();
            const QString momento =
                achado.captured(3) + achado.captured(2) + achado.captured(1) + achado.captured(4);
            EXPECT_LE(anterior, momento) << linha.toStdString();
            anterior = momento;
        }
        QFile::remove(log);
    }
}

// The password file as Notepad, PowerShell 5.1 or an editor saves it; another encoding (a
// console's OEM code page, ANSI, UTF-16 without its mark) is refused, naming those read.
TEST(ArquivoSenha, CodificacoesLidasEAsOutrasRecusadas) {
    PastaTemporaria pasta;
    const QString senha = QStringLiteral("çãé-Senha1");
    const auto utf16 = [&](QStringConverter::Encoding codificacao, const QString& texto) {
        return QByteArray(QStringEncoder(codificacao)(texto));
    };
    const struct {
        const char* nome;
        QByteArray conteudo;
        bool lida;
    } casos[] = {
        {"UTF-8", senha.toUtf8() + "\r\noutra linha\n", true},
        {"UTF-8 com BOM", "\xEF\xBB\xBF" + senha.toUtf8() + "\n", true},
        {"UTF-16 LE com BOM",
         utf16(QStringConverter::Utf16LE, QChar(0xFEFF) + senha + QStringLiteral("\r\n")), true},
        {"UTF-16 BE com BOM", utf16(QStringConverter::Utf16BE, QChar(0xFEFF) + senha), true},
        {"CP850 (console)", QByteArray("\x87\xC6\x82-Senha1\r\n"), false},
        {"Windows-1252", QByteArray("\xE7\xE3\xE9-Senha1\r\n"), false},
        {"UTF-16 LE sem BOM", utf16(QStringConverter::Utf16LE, senha), false},
        {"UTF-32 LE com BOM", QByteArray("\xFF\xFE\0\0", 4) + QByteArray("x\0\0\0", 4), false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString caminho = pasta.filePath(QStringLiteral("senha.txt"));
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(caso.conteudo);
        arquivo.close();
        QString lida;
        const QString erro = LerArquivoSenha(caminho, lida);
        if (caso.lida) {
            EXPECT_EQ(erro, "");
            EXPECT_EQ(lida, senha);
        } else {
            EXPECT_TRUE(erro.contains("UTF-8 (com ou sem BOM) ou UTF-16 com BOM"))
                << erro.toStdString();
            EXPECT_TRUE(erro.contains("senha.txt")) << erro.toStdString();
            EXPECT_FALSE(erro.contains("Senha1"));
        }
    }
}

// --help fits a console of 80 columns without a line wrapping (a line of exactly 80 leaves an
// empty one below it in the Windows console).
TEST(Servico, AjudaCabeEmOitentaColunas) {
    for (const QString& linha : TextoAjuda().split(QLatin1Char('\n')))
        EXPECT_LE(linha.size(), 79) << linha.toStdString();
}

// --metricas creates its folder, as --log does; a file a monitor holds open while the run
// ends is replaced or the run says it could not be, never lost without a word.
TEST(Servico, MetricasCriamAPastaENuncaSePerdemEmSilencio) {
    PastaTemporaria pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pasta nova/métricas/lp.prom"));
    BancoTeste banco(operadores() + pedido(1, dataTexto(0)) + item(1, 1, 1, 10) + estoque(1, 5));
    const Saida primeira = executarServico(argumentos(banco, {"--uma-vez", "--metricas", arquivo}));
    EXPECT_TRUE(primeira.erros.isEmpty()) << primeira.erros.toStdString();
    ASSERT_EQ(lerMetricas(arquivo).value("liberapedidos_pedidos_liberados"), "1");
    QFile leitor(arquivo);
    ASSERT_TRUE(leitor.open(QIODevice::ReadOnly));
    const Saida segunda = executarServico(argumentos(banco, {"--uma-vez", "--metricas", arquivo}));
    const bool substituido = lerMetricas(arquivo).value("liberapedidos_pedidos_liberados") == "0";
    const bool avisado = segunda.erros.contains(QDir::toNativeSeparators(arquivo));
    EXPECT_TRUE(substituido || avisado) << segunda.erros.toStdString();
    EXPECT_NE(substituido, avisado) << segunda.erros.toStdString();
    leitor.close();

    // What a process ended between writing beside the file and renaming it leaves behind goes
    // at the next write; other files stay.
    const QString sobra = arquivo + QStringLiteral(".Ab3xYz");
    const QString outro = arquivo + QStringLiteral(".copia");
    for (const QString& caminho : {sobra, outro}) {
        QFile arquivoDeixado(caminho);
        ASSERT_TRUE(arquivoDeixado.open(QIODevice::WriteOnly));
    }
    executarServico(argumentos(banco, {"--uma-vez", "--metricas", arquivo}));
    EXPECT_FALSE(QFile::exists(sobra));
    EXPECT_TRUE(QFile::exists(outro));
}
