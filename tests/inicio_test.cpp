#include "app/uConexaoBD.h"
#include "db/Conexao.h"
#include "db/Esquema.h"
#include "inicio/Argumentos.h"
#include "support/BancoTeste.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensTeste.h"
#include "support/PastaTemporaria.h"
#include "support/ProcessoTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct Execucao {
    int codigoSaida = -1;
    bool terminou = false;
    QStringList dialogos; // "title<TAB>text" of each dialog, in order
    QString saida;        // standard output and error together
};

// Starts the test build of the desktop program as a process, its dialogs answered and recorded;
// `variaveis` are added to its environment.
Execucao executarPrograma(const QStringList& argumentos,
                          const QList<std::pair<QString, QString>>& variaveis = {}) {
    PastaTemporaria pasta;
    const QString registro = pasta.filePath(QStringLiteral("dialogos.txt"));
    QProcess programa;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ambiente.insert(QStringLiteral("LIBERAPEDIDOS_TESTE_DIALOGOS"), registro);
    for (const auto& [nome, valor] : variaveis)
        ambiente.insert(nome, valor);
    programa.setProcessEnvironment(ambiente);
    programa.setProcessChannelMode(QProcess::MergedChannels);
    iniciarProcesso(programa, QStringLiteral(LP_BIN_DIR "/liberapedidos-teste"), argumentos);
    Execucao execucao;
    execucao.terminou = programa.waitForFinished(30000);
    if (!execucao.terminou)
        programa.kill();
    execucao.codigoSaida = programa.exitCode();
    execucao.saida = QString::fromUtf8(programa.readAll());
    QFile arquivo(registro);
    if (arquivo.open(QIODevice::ReadOnly))
        execucao.dialogos = QString::fromUtf8(arquivo.readAll()).split('\n', Qt::SkipEmptyParts);
    return execucao;
}

const QString prefixoFalha = QStringLiteral("Erro\tFalha ao conectar ao banco de dados\\n");

} // namespace

TEST(Inicio, SemArgumentosMostraOErroDeConexaoDuasVezesEEncerra) {
    const Execucao execucao = executarPrograma({});
    ASSERT_TRUE(execucao.terminou) << execucao.saida.toStdString();
    ASSERT_EQ(execucao.dialogos.size(), 2) << execucao.dialogos.join('\n').toStdString();
    EXPECT_TRUE(execucao.dialogos[0].startsWith(prefixoFalha))
        << execucao.dialogos[0].toStdString();
    EXPECT_GT(execucao.dialogos[0].size(), prefixoFalha.size()); // the database's own message
    EXPECT_EQ(execucao.dialogos[1], execucao.dialogos[0]);
    EXPECT_NE(execucao.codigoSaida, 0);
}

// An X server of the test's own, without a window manager: a window is active only when the
// program activates it, which no offscreen platform shows.
class ServidorX {
public:
    ServidorX() {
        processo_.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
        QByteArray numero;
        while (processo_.waitForReadyRead(10000)) {
            numero += processo_.readAllStandardOutput();
            if (numero.endsWith('\n'))
                break;
        }
        if (!numero.trimmed().isEmpty())
            tela = QStringLiteral(":") + QString::fromLatin1(numero.trimmed());
    }
    ~ServidorX() {
        processo_.terminate();
        processo_.waitForFinished();
    }
    ServidorX(const ServidorX&) = delete;
    ServidorX& operator=(const ServidorX&) = delete;

    QString tela; // the DISPLAY, empty when the server did not start

private:
    QProcess processo_;
};

// Enter answers the connection error both times it comes up, the second time too, when it is the
// program's only window and no modal loop activates it.
TEST(Inicio, ErroDeConexaoRespondidoComEnterAsDuasVezes) {
    const ServidorX servidor;
    ASSERT_FALSE(servidor.tela.isEmpty()) << "Xvfb (package xvfb) did not start";
    const Execucao execucao = executarPrograma(
        {}, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
             {QStringLiteral("DISPLAY"), servidor.tela},
             {QStringLiteral("LIBERAPEDIDOS_TESTE_DIALOGOS_TECLADO"), QStringLiteral("1")}});
    ASSERT_TRUE(execucao.terminou) << execucao.dialogos.join('\n').toStdString();
    ASSERT_EQ(execucao.dialogos.size(), 2) << execucao.dialogos.join('\n').toStdString();
    EXPECT_TRUE(execucao.dialogos[1].startsWith(prefixoFalha))
        << execucao.dialogos[1].toStdString();
    EXPECT_NE(execucao.codigoSaida, 0);
}

TEST(Inicio, ArquivoSqliteInexistenteNaoECriadoEASenhaNaoAparece) {
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("nao-existe.db"));
    const Execucao execucao = executarPrograma(
        {"DEMO", "senhaSecreta123", "sqlite:" + caminho, "usuario", "1234", "sexto", "setimo"});
    ASSERT_TRUE(execucao.terminou);
    ASSERT_EQ(execucao.dialogos.size(), 2);
    EXPECT_TRUE(execucao.dialogos[0].startsWith(prefixoFalha));
    EXPECT_TRUE(execucao.dialogos[0].contains(caminho));
    EXPECT_EQ(execucao.dialogos[1], execucao.dialogos[0]);
    EXPECT_FALSE(QFileInfo::exists(caminho));
    EXPECT_FALSE(execucao.dialogos.join(' ').contains("senhaSecreta123"));
    EXPECT_FALSE(execucao.saida.contains("senhaSecreta123"));
}

TEST(Inicio, RecusaRotinaNaoNumericaELoginSemAcesso) {
    BancoTeste banco("INSERT INTO PCEMPR (MATRICULA, NOME, NOME_GUERRA) VALUES (7, 'Ana', 'ANA');"
                     "INSERT INTO PCEMPR (MATRICULA, NOME, NOME_GUERRA) VALUES (8, 'Bia', 'BIA');"
                     "INSERT INTO PCCONTRO VALUES (7, 1234, 'S');"
                     "INSERT INTO PCCONTRO VALUES (8, 1234, 'N');");
    const struct {
        QStringList argumentos;
        const char* trecho;
    } casos[] = {
        {{"ANA", "", banco.nomeBanco(), "", "12x4"}, "Código da rotina inválido"},
        {{"ana", "", banco.nomeBanco(), "", "1234"}, "não está cadastrado"},
        {{"", "", banco.nomeBanco(), "", "1234"}, "Nenhum usuário"},
        {{"BIA", "", banco.nomeBanco(), "", "1234"}, "não tem permissão"},
        {{"ANA", "", banco.nomeBanco(), "", "999"}, "não tem permissão"},
    };
    for (const auto& caso : casos) {
        const Execucao execucao = executarPrograma(caso.argumentos);
        ASSERT_TRUE(execucao.terminou) << caso.trecho;
        ASSERT_EQ(execucao.dialogos.size(), 1) << caso.trecho;
        EXPECT_TRUE(execucao.dialogos[0].startsWith("Erro\t")) << caso.trecho;
        EXPECT_TRUE(execucao.dialogos[0].contains(QString::fromUtf8(caso.trecho)))
            << execucao.dialogos[0].toStdString();
        EXPECT_NE(execucao.codigoSaida, 0);
    }
}

// A database error while the operator is read or his access checked: the default error box with
// the database's message, and the program ends without its window, and without a crash.
TEST(Inicio, ErroDoBancoAoConferirOAcessoVaiParaACaixaDeErro) {
    BancoTeste banco("INSERT INTO PCEMPR (MATRICULA, NOME, NOME_GUERRA) VALUES (7, 'Ana', 'ANA');"
                     "ALTER TABLE PCCONTRO RENAME COLUMN ACESSO TO ACESSOANTIGO;");
    const Execucao execucao = executarPrograma({"ANA", "", banco.nomeBanco(), "", "1234"});
    ASSERT_TRUE(execucao.terminou);
    EXPECT_EQ(execucao.codigoSaida, 1) << execucao.saida.toStdString();
    ASSERT_EQ(execucao.dialogos.size(), 1) << execucao.saida.toStdString();
    EXPECT_TRUE(execucao.dialogos[0].contains(QStringLiteral("acesso"), Qt::CaseInsensitive))
        << execucao.dialogos[0].toStdString();
}

// Only the test build answers dialogs: the shipped programs do not hold the variable's name,
// and the desktop program started with it leaves its dialog up for a person and writes no file.
TEST(Inicio, VariavelDeTesteNaoMudaNadaNosProgramasEntregues) {
    const QByteArray variavel = "LIBERAPEDIDOS_TESTE_DIALOGOS";
    const struct {
        const char* programa;
        bool temGancho;
    } casos[] = {
        {"liberapedidos", false}, {"liberapedidos-servico", false}, {"liberapedidos-teste", true}};
    for (const auto& caso : casos) {
        QFile binario(QStringLiteral(LP_BIN_DIR "/") + QString::fromLatin1(caso.programa) +
                      QStringLiteral(LP_SUFIXO_EXE));
        ASSERT_TRUE(binario.open(QIODevice::ReadOnly)) << caso.programa;
        EXPECT_EQ(binario.readAll().contains(variavel), caso.temGancho) << caso.programa;
    }

    PastaTemporaria pasta;
    const QString registro = pasta.filePath(QStringLiteral("dialogos.txt"));
    QProcess programa;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ambiente.insert(QString::fromLatin1(variavel), registro);
    programa.setProcessEnvironment(ambiente);
    ASSERT_TRUE(iniciarProcesso(programa, QStringLiteral(LP_BIN_DIR "/liberapedidos"), {}));
    EXPECT_FALSE(programa.waitForFinished(3000)); // the connection error waits for its "OK"
    EXPECT_FALSE(QFileInfo::exists(registro));
    programa.kill();
    programa.waitForFinished();
}

// The routine code means the same whatever the regional settings: plain digits only, since
// "1.234" would be 1234 in Brazil and 1.234 in the United States.
TEST(Argumentos, CodigoDaRotinaLidoIgualEmQualquerRegiao) {
    const struct {
        const char* texto;
        std::optional<double> codigo;
    } casos[] = {{"1234", 1234},
                 {" 1234 ", 1234},
                 {"0042", 42},
                 {"1.234", {}},
                 {"1,234", {}},
                 {"1234,0", {}},
                 {"-5", {}},
                 {"12x4", {}},
                 {"", {}},
                 {"999999", 999999},
                 {"1000000", {}},
                 {"0000999999", 999999},
                 {"99999999999999999999", {}}};
    const QLocale anterior;
    for (const QLocale& regiao : {QLocale(QLocale::Portuguese, QLocale::Brazil),
                                  QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        QLocale::setDefault(regiao);
        for (const auto& caso : casos)
            EXPECT_EQ(LerCodigoRotina(QString::fromLatin1(caso.texto)), caso.codigo)
                << caso.texto << " em " << regiao.name().toStdString();
    }
    QLocale::setDefault(anterior);
}

// A code larger than the routine column holds is refused as such, never shown as "1e+20".
TEST(Argumentos, CodigoDaRotinaGrandeDemaisERecusadoComoTal) {
    const QString recusa = MensagemCodigoRotinaInvalido(QStringLiteral("99999999999999999999"));
    EXPECT_TRUE(recusa.contains("grande demais")) << recusa.toStdString();
    EXPECT_TRUE(recusa.contains("99999999999999999999"));
    EXPECT_FALSE(recusa.contains("e+"));
    EXPECT_TRUE(MensagemCodigoRotinaInvalido(QStringLiteral("12x4")).contains("inválido"));
}

// What the command line brings is shown with its control characters escaped and cut short:
// no forged line in a log, no message flooded.
TEST(Argumentos, TextoMostradoSemControlesECortado) {
    const struct {
        QString texto;
        QString mostrado;
    } casos[] = {
        {QStringLiteral("ANA"), QStringLiteral("ANA")},
        {QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("JOSÉ DA SILVA")},
        {QStringLiteral("ANA\nERRO: falso"), QStringLiteral("ANA\\nERRO: falso")},
        {QStringLiteral("A\tB\rC"), QStringLiteral("A\\tB\\rC")},
        {QString::fromUtf8("A\x1b[31mB"), QStringLiteral("A\\u001b[31mB")},
        {QString::fromUtf8("ANA\u202eLATOT"), QStringLiteral("ANA\\u202eLATOT")},
        {QString(100000, QLatin1Char('X')), QString(60, QLatin1Char('X')) + QStringLiteral("…")},
        {QString(60, QLatin1Char('X')), QString(60, QLatin1Char('X'))},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(TextoParaMostrar(caso.texto), caso.mostrado);
}

TEST(ConectarBD, MensagemTemRetornoDeCarroEReusaAConexao) {
    TConexao conexao(QStringLiteral("BDWinthor"));
    MensagensTeste mensagens;
    EXPECT_FALSE(ConectarBD(
        conexao, TArgumentos({"DEMO", "segredo", "sqlite:/nao/existe.db", "u", "1234"})));
    ASSERT_EQ(mensagens.mostradas.size(), 1);
    EXPECT_EQ(mensagens.mostradas[0].titulo, "Erro");
    EXPECT_TRUE(mensagens.mostradas[0].texto.startsWith("Falha ao conectar ao banco de dados\r"));
    EXPECT_FALSE(mensagens.mostradas[0].texto.contains("segredo"));
    EXPECT_EQ(conexao.parametros().size(), 4);

    PastaTemporaria pasta;
    CriarBancoSqlite(pasta.filePath("b.db"));
    EXPECT_TRUE(ConectarBD(
        conexao, TArgumentos({"DEMO", "", "sqlite:" + pasta.filePath("b.db"), "", "1234"})));
    EXPECT_TRUE(conexao.conectado());
}

// The desktop program closes its connection on its way out, a refusal after connecting too:
// the close is SQLite's last checkpoint, so the .db alone holds everything and no -wal or -shm
// is left beside it for a backup to miss.
TEST(Inicio, ConexaoFechadaAoSairNaoDeixaWal) {
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("erp.db"));
    CriarBancoSqlite(caminho);
    Esquema::executarScriptSqlite(
        caminho, "INSERT INTO PCEMPR (MATRICULA, NOME, NOME_GUERRA) VALUES (8, 'Bia', 'BIA');"
                 "INSERT INTO PCCONTRO VALUES (8, 1234, 'N');");
    const Execucao execucao = executarPrograma({"BIA", "", "sqlite:" + caminho, "", "1234"});
    ASSERT_TRUE(execucao.terminou);
    ASSERT_EQ(execucao.dialogos.size(), 1);
    EXPECT_TRUE(execucao.dialogos[0].contains("não tem permissão"));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"erp.db"});
}

// A core dump would hold the database password: every program turns them off before anything
// else, its hard limit included, so nothing it starts can turn them on again.
TEST(Inicio, ProgramasSemDespejoDeMemoria) {
    if (!QFileInfo::exists(QStringLiteral("/proc/self/limits")))
        GTEST_SKIP() << "os limites de um processo são lidos em /proc";
    PastaTemporaria pasta;
    const QString ausente = "sqlite:" + pasta.filePath(QStringLiteral("nao-existe.db"));
    const struct {
        const char* programa;
        QStringList argumentos; // each keeps the process waiting
    } casos[] = {
        {"liberapedidos", {}},
        {"liberapedidos-servico", {"DEMO", "segredo", ausente, "", "1234", "--intervalo", "60"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.programa);
        QProcess programa;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        programa.setProcessEnvironment(ambiente);
        programa.start(QStringLiteral(LP_BIN_DIR "/") + QString::fromLatin1(caso.programa),
                       caso.argumentos);
        ASSERT_TRUE(programa.waitForStarted());
        const QString limites = QStringLiteral("/proc/%1/limits").arg(programa.processId());
        static const QRegularExpression semDespejo(
            QStringLiteral("Max core file size\\s+0\\s+0\\s"));
        QString lidos;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QFile arquivo(limites);
                lidos = arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll())
                                                          : QString();
                return semDespejo.match(lidos).hasMatch();
            },
            10000))
            << lidos.toStdString();
        programa.kill();
        programa.waitForFinished();
    }
}
