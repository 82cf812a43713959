/*
 * Builds the engine fixtures for tests and the SQL script text that fills their databases.
 * MotorTeste and MotorNoBanco each put their engine into one file-level pointer on construction
 * and put back the pointer they replaced on destruction, so MotorAtual() names the innermost live
 * one, and instances must be destroyed in reverse order of creation. Both constructors also clear
 * the shared last-search result. The Fixtura functions return INSERT and UPDATE text that a test
 * joins and passes to MotorTeste, which runs it as one transaction.
 */
#include "support/MotorTeste.h"

#include "db/Conexao.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// One transaction for the whole script: a commit per statement makes fixtures slow.
QString emUmaTransacao(const QString& script) {
    // An empty fixture stays empty instead of becoming a bare BEGIN/COMMIT pair.
    return script.isEmpty() ? script
                            : QStringLiteral("BEGIN;\n") + script + QStringLiteral("\nCOMMIT;");
}

} // namespace

namespace {

TDmdBD* motorAtual = nullptr;

} // namespace

TTabela& UltimaPesquisa() {
    // A function-local static: one result shared by every engine, emptied by each constructor.
    static TTabela pesquisa;
    return pesquisa;
}

TDmdBD& MotorAtual() {
    if (!motorAtual)
        throw std::runtime_error("nenhum motor de teste vivo");
    return *motorAtual;
}

MotorTeste::MotorTeste(const QString& fixtura)
    : banco(emUmaTransacao(fixtura)), dmd(BDWinthor), tela(dmd),
      anterior_(std::exchange(motorAtual, &dmd)) {
    UltimaPesquisa() = {};
}

MotorTeste::~MotorTeste() {
    motorAtual = anterior_;
}

MotorNoBanco::MotorNoBanco(const QString& banco, const QString& nomeConexao)
    : conexao(nomeConexao), dmd(&conexao), tela(dmd), conexaoAnterior_(BDWinthor) {
    conexao.definirParametros(banco, {}, {});
    conexao.conectar();
    // VincularConexao runs only once the connection is open, and only after that is the connection
    // made global and the engine made current.
    dmd.VincularConexao();
    BDWinthor = &conexao;
    anterior_ = std::exchange(motorAtual, &dmd);
    UltimaPesquisa() = {};
}

MotorNoBanco::~MotorNoBanco() {
    motorAtual = anterior_;
    BDWinthor = conexaoAnterior_;
}

namespace Fixtura {

namespace {

QString sql(double valor) {
    // NaN (Fixtura::nulo) becomes SQL NULL; other values print with up to 15 significant digits,
    // e.g. 0.3 gives "0.3" and 1e20 gives "1e+20".
    return std::isnan(valor) ? QStringLiteral("NULL") : QString::number(valor, 'g', 15);
}

} // namespace

QString cadastros() {
    QString script =
        QStringLiteral("INSERT INTO PCEMPR (MATRICULA, NOME, NOME_GUERRA, CODFILIAL) "
                       "VALUES (7, 'OPERADOR TESTE', 'OPERADOR', '1');\n"
                       "INSERT INTO PCCLIENT (CODCLI, CLIENTE) VALUES (1, 'CLIENTE UM');\n"
                       "INSERT INTO PCCLIENT (CODCLI, CLIENTE) VALUES (2, 'CLIENTE DOIS');\n"
                       "INSERT INTO PCUSUARI (CODUSUR, NOME) VALUES (1, 'RCA UM');\n"
                       "INSERT INTO PCUSUARI (CODUSUR, NOME) VALUES (2, 'RCA DOIS');\n");
    // Codes 1 to 9 with the letter running backwards: product 1 is 'PRODUTO I' and product 9
    // 'PRODUTO A'. The two numbers are code/10 and code/100, e.g. 0.3 and 0.03 for product 3.
    for (int produto = 1; produto <= 9; ++produto)
        script += QStringLiteral("INSERT INTO PCPRODUT VALUES (%1, 'PRODUTO %2', %3, %4);\n")
                      .arg(produto)
                      .arg(QChar(u'A' + 9 - produto)) // descriptions in reverse code order
                      .arg(sql(produto / 10.0), sql(produto / 100.0));
    return script;
}

QString pedido(int numero, const QString& aprovacao, const QString& posicao) {
    // %1 occurs twice and fills both NUMPED columns; .arg(posicao, aprovacao) then fills %2 and %3
    // in that order.
    return QStringLiteral(
               "INSERT INTO PCPEDC (NUMPED, CODFILIAL, DATA, POSICAO, CODCLI, CODUSUR, NUMCAR, "
               "CODEMITENTE) VALUES (%1, '1', '2026-03-09 00:00:00', '%2', 1, 1, 55, 66);\n"
               "INSERT INTO KZINTEGRACAOORVALIBERAPEDIDO (NUMPED, DTLIBERAORVA) "
               "VALUES (%1, '%3');\n")
        .arg(numero)
        .arg(posicao, aprovacao);
}

QString item(int pedido, int produto, double quantidade, double preco, double sequencia) {
    // After pedido and produto take %1 and %2, the eight-value arg fills %3 to %10 in order, so
    // the default sequence nulo writes NULL into NUMSEQ. For preco 10: PTABELA 11 and costs 5, 6,
    // 7 and 8.
    return QStringLiteral("INSERT INTO PCPEDI (NUMPED, CODPROD, NUMSEQ, QT, PVENDA, PTABELA, "
                          "VLCUSTOREP, VLCUSTOCONT, VLCUSTOREAL, VLCUSTOFIN, POSICAO) "
                          "VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, 'B');\n")
        .arg(pedido)
        .arg(produto)
        .arg(sql(sequencia), sql(quantidade), sql(preco), sql(preco + 1), sql(preco * 0.5),
             sql(preco * 0.6), sql(preco * 0.7), sql(preco * 0.8));
}

QString estoque(int produto, double gerencial, double reservado, double bloqueado,
                double pendente) {
    return QStringLiteral("INSERT INTO PCEST (CODFILIAL, CODPROD, QTESTGER, QTRESERV, "
                          "QTBLOQUEADA, QTPENDENTE, QTINDENIZ) VALUES ('1', %1, %2, %3, %4, "
                          "%5, 1);\n")
        .arg(produto)
        .arg(sql(gerencial), sql(reservado), sql(bloqueado), sql(pendente));
}

QString totaisCabecalho() {
    // %1 becomes an item column, e.g. the sum of QT * I.PVENDA over that order's items; VLTOTAL
    // and VLATEND both take the same sum.
    const QString soma = QStringLiteral("(SELECT SUM(I.QT * %1) FROM PCPEDI I "
                                        "WHERE I.NUMPED = PCPEDC.NUMPED)");
    const QString somaProduto = QStringLiteral(
        "(SELECT SUM(I.QT * P.%1) FROM PCPEDI I JOIN PCPRODUT P ON P.CODPROD = I.CODPROD "
        "WHERE I.NUMPED = PCPEDC.NUMPED)");
    // The UPDATE has no WHERE, so every order is recomputed; it belongs after all items in a
    // script. An order without items gets NULL sums (SQL SUM over no rows) and NUMITENS 0.
    return QStringLiteral("UPDATE PCPEDC SET VLTOTAL = %1, VLATEND = %1, VLTABELA = %2, "
                          "VLCUSTOREP = %3, VLCUSTOCONT = %4, VLCUSTOREAL = %5, "
                          "VLCUSTOFIN = %6, TOTPESO = %7, TOTVOLUME = %8, NUMITENS = "
                          "(SELECT COUNT(*) FROM PCPEDI I WHERE I.NUMPED = PCPEDC.NUMPED);\n")
        .arg(soma.arg("I.PVENDA"), soma.arg("I.PTABELA"), soma.arg("I.VLCUSTOREP"),
             soma.arg("I.VLCUSTOCONT"), soma.arg("I.VLCUSTOREAL"), soma.arg("I.VLCUSTOFIN"),
             somaProduto.arg("PESOBRUTO"), somaProduto.arg("VOLUME"));
}

} // namespace Fixtura
