// One demo database released on SQLite and on PostgreSQL leaves the same data: every row the
// release touches, time stamps aside, with numbers at the six decimals of the widest column. The
// server plans the release's statements its own way (joins, scans, the order its rows come in),
// which the embedded database never does: so the demo is also released with the irregular rows
// a site has and the generator does not make.

#include "db/Conexao.h"
#include "db/Query.h"
#include "operator/uUsuario.h"
#include "support/LeituraSqlite.h"
#include "support/MotorTeste.h"
#include "support/PastaTemporaria.h"
#include "support/ScriptPostgres.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int pedidos = 300;
constexpr double rotina = 1234;

// The demo as written, and with the rows scripts/digestos-liberacao adds: an order holding one
// product twice (its sequence repeated or null), fractional quantities and stock, null stock
// figures; and a product held twice at one quantity and two prices, where which row is cut first
// follows the order the item read gives rows of equal quantity.
struct CasoDemo {
    const char* nome;
    QStringList alteracoes; // run on the demo before its release
};

const CasoDemo casos[] = {
    {"demo", {}},
    {"irregular",
     {"INSERT INTO PCPEDI (NUMPED, CODPROD, NUMSEQ, QT, PVENDA, PTABELA, VLCUSTOREP, VLCUSTOCONT, "
      "VLCUSTOREAL, VLCUSTOFIN, POSICAO) "
      "SELECT NUMPED, CODPROD, CASE WHEN NUMPED % 2 = 0 THEN NULL ELSE NUMSEQ END, QT + 3, "
      "PVENDA, PTABELA, VLCUSTOREP, VLCUSTOCONT, VLCUSTOREAL, VLCUSTOFIN, POSICAO "
      "FROM PCPEDI WHERE NUMPED % 7 = 0 AND NUMSEQ = 1",
      "INSERT INTO PCPEDI (NUMPED, CODPROD, NUMSEQ, QT, PVENDA, PTABELA, VLCUSTOREP, VLCUSTOCONT, "
      "VLCUSTOREAL, VLCUSTOFIN, POSICAO) "
      "SELECT NUMPED, CODPROD, NUMSEQ + 50, QT, PVENDA * 2, PTABELA, VLCUSTOREP, VLCUSTOCONT, "
      "VLCUSTOREAL, VLCUSTOFIN, POSICAO FROM PCPEDI WHERE NUMPED % 3 = 0 AND NUMSEQ = 2",
      "UPDATE PCPEDI SET NUMSEQ = NULL WHERE NUMPED % 14 = 0",
      "UPDATE PCPEDI SET QT = QT * 0.3 + 0.1 WHERE NUMPED % 5 = 0",
      "UPDATE PCEST SET QTESTGER = QTESTGER + 0.3, QTRESERV = COALESCE(QTRESERV, 0) + 0.1 "
      "WHERE CODPROD % 4 = 0",
      "UPDATE PCEST SET QTRESERV = NULL, QTBLOQUEADA = NULL WHERE CODPROD % 6 = 1",
      "UPDATE PCEST SET QTESTGER = NULL WHERE CODPROD % 29 = 3"}},
};

void gerarDemo(const QString& destino, const QDate& hoje) {
    QProcess demo;
    demo.start(QStringLiteral(LP_BIN_DIR "/liberapedidos-demo"),
               {"--pedidos", QString::number(pedidos), "--semente", "7", "--hoje",
                hoje.toString(Qt::ISODate), destino});
    ASSERT_TRUE(demo.waitForFinished(120000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
}

// What a time of day or a clock-read column holds differs between two runs.
const QStringList colunasDoRelogio{"HORA", "MINUTO", "HORALIBERA", "MINUTOLIBERA"};

QString texto(const QVariant& valor) {
    static const QRegularExpression hora(QStringLiteral("\\d{2}:\\d{2}:\\d{2}"));
    if (valor.isNull())
        return QStringLiteral("NULL");
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::LongLong ||
        valor.typeId() == QMetaType::Int) {
        const double numero = std::round(valor.toDouble() * 1e6) / 1e6;
        return QString::number(numero == 0 ? 0.0 : numero, 'f', 6);
    }
    return TQuery::comoTexto(valor).replace(hora, QStringLiteral("hh:mm:ss"));
}

// Releases what the demo has pending, as the manual page does.
void liberar(const QString& banco, const QDate& hoje) {
    MotorNoBanco motor(banco);
    PesquisarPedidos(hoje.addDays(-3), hoje, 0, 0, 0);
    EXPECT_TRUE(LiberarPedidos(TUsuario::PorLogin(*BDWinthor, "DEMO"), true, rotina))
        << banco.toStdString();
}

// The release's tables, each row as text, rows sorted (the backends keep no common order).
QStringList estado(const QString& banco) {
    TConexao conexao(QStringLiteral("leitura"));
    conexao.definirParametros(banco, {}, {});
    conexao.conectar();
    QStringList resultado;
    for (const char* tabela :
         {"PCPEDC", "PCPEDI", "PCEST", "PCCORTEI", "KZINTEGRACAOORVALIBERAPEDIDO",
          "KZINTEGRACAOORVALOGC", "KZINTEGRACAOORVALOGI"}) {
        TQuery linhas(nullptr, &conexao);
        linhas.definirSQL(QStringLiteral("SELECT * FROM ") + tabela);
        linhas.abrir();
        QStringList daTabela;
        for (linhas.primeiro(); !linhas.fim(); linhas.proximo()) {
            QStringList valores;
            for (int i = 0; i < linhas.colunas().size(); ++i)
                valores << (colunasDoRelogio.contains(linhas.colunas()[i].toUpper())
                                ? QStringLiteral("-")
                                : texto(linhas.valor(linhas.linhaAtual(), i)));
            daTabela << QString::fromLatin1(tabela) + ':' + valores.join('|');
        }
        daTabela.sort();
        resultado << daTabela;
    }
    return resultado;
}

void alterarArquivo(const QString& arquivo, const CasoDemo& caso) {
    LeituraSqlite banco(arquivo, false);
    for (const QString& alteracao : caso.alteracoes)
        banco.consultar(alteracao);
}

// A database of the cluster with the demo written into it, dropped at the end.
class DemoNoServidor {
public:
    DemoNoServidor(const QString& nome, const QDate& hoje, const CasoDemo& caso) : nome_(nome) {
        ScriptPostgres::executar("postgres",
                                 QStringLiteral("CREATE DATABASE %1 TEMPLATE lp_modelo").arg(nome));
        gerarDemo(pgsql(), hoje);
        if (!caso.alteracoes.isEmpty())
            ScriptPostgres::executar(nome, caso.alteracoes.join(QStringLiteral(";\n")));
    }
    ~DemoNoServidor() {
        ScriptPostgres::executar("postgres",
                                 QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(nome_));
    }
    QString pgsql() const { return QStringLiteral("pgsql:") + ScriptPostgres::conexao(nome_); }
    QString odbc() const { return ScriptPostgres::conexaoOdbc(nome_); }

private:
    QString nome_;
};

void compararEstados(const QStringList& esperado, const QStringList& obtido) {
    EXPECT_GT(esperado.filter(QRegularExpression("^PCCORTEI:")).size(), 0);
    ASSERT_EQ(esperado.size(), obtido.size());
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(esperado[i], obtido[i]);
}

QString nomeBanco(const char* qual) {
    return QStringLiteral("lp_igualdade_%1_%2").arg(qual).arg(QCoreApplication::applicationPid());
}

} // namespace

TEST(IgualdadeBancos, LiberacaoDoDemoDeixaOsMesmosDados) {
    const QDate hoje = QDate::currentDate();
    for (const CasoDemo& caso : casos) {
        SCOPED_TRACE(caso.nome);
        PastaTemporaria pasta;
        const QString arquivo = QStringLiteral("sqlite:") + pasta.filePath("demo.db");
        gerarDemo(pasta.filePath("demo.db"), hoje);
        alterarArquivo(pasta.filePath("demo.db"), caso);
        const DemoNoServidor servidor(nomeBanco("pgsql"), hoje, caso);

        liberar(arquivo, hoje);
        liberar(servidor.pgsql(), hoje);
        compararEstados(estado(arquivo), estado(servidor.pgsql()));
    }
}

// The same server reached through ODBC, the way Windows reaches it: the same data as through
// libpq, both read back through libpq.
TEST(IgualdadeBancos, LiberacaoPeloOdbcDeixaOQueOPgsqlDeixa) {
    const QDate hoje = QDate::currentDate();
    for (const CasoDemo& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const DemoNoServidor pgsql(nomeBanco("pgsql"), hoje, caso);
        const DemoNoServidor odbc(nomeBanco("odbc"), hoje, caso);

        liberar(pgsql.pgsql(), hoje);
        liberar(odbc.odbc(), hoje);
        compararEstados(estado(pgsql.pgsql()), estado(odbc.pgsql()));
    }
}
