// One demo database released on SQLite and on PostgreSQL leaves the same data: every row the
// release touches, time stamps aside, with numbers at the six decimals of the widest column.

#include "db/Conexao.h"
#include "db/Query.h"
#include "operator/uUsuario.h"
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

// The release's tables, each row as text, rows sorted (the backends keep no common order).
QStringList estado(const QString& banco, const QDate& hoje) {
    MotorNoBanco motor(banco);
    TConexao& conexao = motor.conexao;
    PesquisarPedidos(hoje.addDays(-3), hoje, 0, 0, 0);
    EXPECT_TRUE(LiberarPedidos(TUsuario::PorLogin(*BDWinthor, "DEMO"), true, rotina))
        << banco.toStdString();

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

} // namespace

TEST(IgualdadeBancos, LiberacaoDoDemoDeixaOsMesmosDados) {
    const QDate hoje = QDate::currentDate();
    PastaTemporaria pasta;
    const QString arquivo = pasta.filePath("demo.db");
    gerarDemo(arquivo, hoje);

    const QString nome = QStringLiteral("lp_igualdade_%1").arg(QCoreApplication::applicationPid());
    ScriptPostgres::executar("postgres",
                             QStringLiteral("CREATE DATABASE %1 TEMPLATE lp_modelo").arg(nome));
    const QString servidor = QStringLiteral("pgsql:") + ScriptPostgres::conexao(nome);
    gerarDemo(servidor, hoje);

    const QStringList sqlite = estado(QStringLiteral("sqlite:") + arquivo, hoje);
    const QStringList postgres = estado(servidor, hoje);
    ScriptPostgres::executar("postgres", QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(nome));

    EXPECT_GT(sqlite.filter(QRegularExpression("^PCCORTEI:")).size(), 0);
    ASSERT_EQ(sqlite.size(), postgres.size());
    for (int i = 0; i < sqlite.size(); ++i)
        EXPECT_EQ(sqlite[i], postgres[i]);
}
