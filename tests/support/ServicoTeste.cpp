/*
 * Starts the service binary as a child process, feeds its standard input, waits for it to end and
 * splits what it printed into lines. It also builds the argument lists, dates and SQL fixtures
 * those runs work on. iniciar starts the process in a given environment, and executarServico
 * writes the input, closes the channel and hands over to concluir. A test that must act mid-run
 * reads with lerAte and then passes what it already read to concluir, so no output is lost.
 * conferirPedidosInteiros reads the database after a run and checks that every trace of a release
 * agrees.
 */
#include "support/ServicoTeste.h"

#include "support/MotorTeste.h"
#include "support/ProcessoTeste.h"

#include <QDate>

namespace ServicoTeste {

// LP_BIN_DIR is pasted before the name by string-literal concatenation, which gives the built
// service's full path.
const QString programa = QStringLiteral(LP_BIN_DIR "/liberapedidos-servico");
// Passed as the fifth argument by argumentos(). It is the same code that operadores() grants to
// operator 7 and denies to 9.
const QString rotina = QStringLiteral("1234");

QStringList Saida::textos() const {
    QStringList resultado;
    // The text is taken from just past the first ": ". For "08:00:01: Fim" the colons inside the
    // time are not followed by a space, so the result is "Fim".
    for (const QString& linha : linhas)
        resultado << linha.mid(linha.indexOf(QStringLiteral(": ")) + 2);
    return resultado;
}

int Saida::quantasContem(const QString& trecho) const {
    // filter matches a substring anywhere in a line and is case-sensitive. A line that holds the
    // text twice still counts once.
    return static_cast<int>(linhas.filter(trecho).size());
}

Saida concluir(QProcess& processo, QByteArray jaLido) {
    Saida saida;
    // If the process is still running after two minutes it is killed and waited on again, so its
    // exit code and leftover output can still be read. terminou stays false in that case.
    saida.terminou = processo.waitForFinished(120000);
    if (!saida.terminou) {
        processo.kill();
        processo.waitForFinished();
    }
    saida.status = processo.exitStatus();
    saida.codigo = processo.exitCode();
    // Output already consumed by lerAte goes first, so the lines keep their original order.
    jaLido += processo.readAllStandardOutput();
    // Windows ends lines written to a pipe with CR LF.
    saida.linhas = QString::fromUtf8(jaLido)
                       .remove(QLatin1Char('\r'))
                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Standard error is kept whole and is not split into lines.
    saida.erros = QString::fromUtf8(processo.readAllStandardError());
    return saida;
}

void iniciar(QProcess& processo, const QStringList& argumentos,
             const QProcessEnvironment& ambiente) {
    processo.setProcessEnvironment(ambiente);
    // ASSERT_TRUE can only return from this void function. A failed start ends iniciar but not the
    // calling test, and the message carries QProcess's reason.
    ASSERT_TRUE(iniciarProcesso(processo, programa, argumentos))
        << processo.errorString().toStdString();
}

Saida executarServico(const QStringList& argumentos, const QByteArray& entrada,
                      const QProcessEnvironment& ambiente) {
    QProcess processo;
    iniciar(processo, argumentos, ambiente);
    // The whole input is written before the channel is closed, so the service reaches end of input
    // only after reading all of it.
    processo.write(entrada);
    processo.closeWriteChannel();
    return concluir(processo);
}

bool lerAte(QProcess& processo, QByteArray& lido, const char* trecho) {
    // Each wait lasts up to 30 seconds. The loop stops once the text has been seen, or when
    // nothing arrives in that time, or when the process ends.
    while (!lido.contains(trecho) && processo.waitForReadyRead(30000))
        lido += processo.readAllStandardOutput();
    return lido.contains(trecho);
}

QStringList argumentos(const BancoTeste& banco, const QStringList& opcoes, const QString& login) {
    // The arguments are positional: login, an empty field, the database name, another empty field
    // and the routine code, followed by the options.
    return QStringList{login, QString(), banco.nomeBanco(), QString(), rotina} + opcoes;
}

QString dataTexto(int diasAtras, const QString& hora) {
    // With diasAtras 1 and the default hour this gives yesterday as "YYYY-MM-DD 08:00:00".
    return QDate::currentDate().addDays(-diasAtras).toString(Qt::ISODate) + QLatin1Char(' ') + hora;
}

QString operadores() {
    // The PCCONTRO rows give routine 1234, the same value as rotina, to employee 7 ('S') and
    // refuse it to 9 ('N').
    return Fixtura::cadastros() +
           QStringLiteral("INSERT INTO PCEMPR (MATRICULA, NOME, NOME_GUERRA, CODFILIAL) "
                          "VALUES (9, 'SUPERVISOR', 'SUPERVISOR', '1');\n"
                          "INSERT INTO PCCONTRO VALUES (7, 1234, 'S');\n"
                          "INSERT INTO PCCONTRO VALUES (9, 1234, 'N');\n");
}

QString posicoes(const BancoTeste& banco) {
    // Ordering by NUMPED keeps the text stable from run to run, whatever order the rows were
    // written in.
    return banco.linhas("SELECT NUMPED || POSICAO FROM PCPEDC ORDER BY NUMPED").join(' ');
}

QString fixturaLonga(int quantidade) {
    // The recursive CTE numbers the orders from 1 to quantidade. Every order in PCPEDC gets two
    // items of product 1, each with quantity 1 at price 10, which matches VLTOTAL 20 and NUMITENS
    // 2. Each order is dated yesterday and marked approved in the integration table today.
    return operadores() + Fixtura::estoque(1, 1e9) +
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

int conferirPedidosInteiros(const BancoTeste& banco) {
    // banco.linhas joins each row's columns with '|', so the single row splits into five fields. A
    // missing field reads as an empty string, which converts to 0.
    const QStringList contagens = banco.linhas(
        "SELECT (SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'L'), "
        "(SELECT COUNT(*) FROM PCPEDI WHERE POSICAO = 'L'), "
        "(SELECT COUNT(*) FROM KZINTEGRACAOORVALIBERAPEDIDO WHERE DTLIBERAWINTHOR IS NOT NULL), "
        "(SELECT COUNT(*) FROM KZINTEGRACAOORVALOGC), (SELECT QTRESERV FROM PCEST)");
    const QStringList valores = contagens.value(0).split('|');
    EXPECT_EQ(valores.size(), 5) << contagens.join('\n').toStdString();
    const int liberados = valores.value(0).toInt();
    // The check expects each released order to hold two items and to reserve 1 unit per item.
    // Items and reserved stock are therefore twice the orders, and the integration dates and log
    // rows equal the orders. For example, 4 released gives 8 items, 4 dates, 4 log rows and
    // QTRESERV 8.
    EXPECT_EQ(valores.value(1).toInt(), 2 * liberados);
    EXPECT_EQ(valores.value(2).toInt(), liberados);
    EXPECT_EQ(valores.value(3).toInt(), liberados);
    EXPECT_EQ(valores.value(4).toDouble(), 2.0 * liberados);
    return liberados;
}

} // namespace ServicoTeste
