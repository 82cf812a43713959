// The three descriptions of the database agree on the program's tables and columns: the
// embedded schema, the Oracle scripts installed at a site and the PostgreSQL scripts.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Table name -> its columns in order, each "NAME TYPE" with Oracle's type names.
using Tabelas = QMap<QString, QStringList>;

QString ler(const QString& caminho) {
    QFile arquivo(caminho);
    EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return QString::fromUtf8(arquivo.readAll());
}

// PostgreSQL's spelling of a type, read back as Oracle's.
QString tipoOracle(QString tipo) {
    static const struct {
        QRegularExpression de;
        QString para;
    } trocas[] = {{QRegularExpression("^NUMERIC\\("), "NUMBER("},
                  {QRegularExpression("^VARCHAR\\("), "VARCHAR2("},
                  {QRegularExpression("^TIMESTAMP\\(0\\)$"), "DATE"}};
    for (const auto& troca : trocas)
        tipo.replace(troca.de, troca.para);
    return tipo;
}

// The columns of every CREATE TABLE of the scripts, lines of table constraints aside.
Tabelas tabelasDe(const QStringList& caminhos) {
    static const QRegularExpression tabela(R"(CREATE TABLE (\w+)\s*\((.*?)\);)",
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression comentario("--[^\n]*");
    static const QRegularExpression coluna(R"(^\s*(\w+)\s+(\w+(?:\([\d,\s]+\))?))");
    Tabelas tabelas;
    for (const QString& caminho : caminhos) {
        const QString texto = ler(caminho).remove(comentario);
        for (auto criacao = tabela.globalMatch(texto); criacao.hasNext();) {
            const auto achado = criacao.next();
            QStringList colunas;
            // Commas inside a type's parentheses do not split columns.
            const QStringList partes =
                achado.captured(2).split(QRegularExpression(R"(,(?![^(]*\)))"));
            for (const QString& parte : partes) {
                const auto definicao = coluna.match(parte);
                if (!definicao.hasMatch() || definicao.captured(1) == "PRIMARY")
                    continue;
                colunas << definicao.captured(1) + ' ' +
                               tipoOracle(definicao.captured(2).remove(' '));
            }
            tabelas.insert(achado.captured(1), colunas);
        }
    }
    return tabelas;
}

QStringList scripts(const QString& pasta) {
    const QDir dir(QStringLiteral(LP_SOURCE_DIR "/db/") + pasta);
    QStringList caminhos;
    for (const QString& nome : dir.entryList({"*.sql"}, QDir::Files, QDir::Name))
        caminhos << dir.filePath(nome);
    return caminhos;
}

} // namespace

TEST(Esquema, ScriptsConcordamNasTabelasENasColunas) {
    const Tabelas embutido = tabelasDe({QStringLiteral(LP_SOURCE_DIR "/db/schema.sql")});
    const Tabelas oracle = tabelasDe(scripts("oracle"));
    const Tabelas postgres = tabelasDe(scripts("postgresql"));
    ASSERT_EQ(embutido.size(), 44);
    ASSERT_EQ(oracle.size(), 7);

    EXPECT_EQ(postgres, embutido);
    for (auto tabela = oracle.cbegin(); tabela != oracle.cend(); ++tabela)
        EXPECT_EQ(tabela.value(), embutido.value(tabela.key())) << tabela.key().toStdString();
}

// The item log copies the ERP's quantities, prices and stock figures: each of its columns holds
// what the ERP's column it copies holds, so no legal value of the ERP can fail a release.
TEST(Esquema, LogDeItensTemAsColunasDoErp) {
    const Tabelas embutido = tabelasDe({QStringLiteral(LP_SOURCE_DIR "/db/schema.sql")});
    const auto tipo = [&](const QString& tabela, const QString& nome) {
        const QStringList achadas =
            embutido.value(tabela).filter(QRegularExpression("^" + nome + " "));
        return achadas.isEmpty() ? QString() : achadas.first().section(' ', 1);
    };
    const struct {
        const char* log;
        const char* tabela;
        const char* coluna;
    } copias[] = {
        {"QTPEDANTES", "PCPEDI", "QT"},
        {"QTPEDDEPOIS", "PCPEDI", "QT"},
        {"PVENDAPED", "PCPEDI", "PVENDA"},
        {"PTABELAPED", "PCPEDI", "PTABELA"},
        {"VLCUSTOREPPED", "PCPEDI", "VLCUSTOREP"},
        {"VLCUSTOCONTPED", "PCPEDI", "VLCUSTOCONT"},
        {"VLCUSTOREALPED", "PCPEDI", "VLCUSTOREAL"},
        {"VLCUSTOFINPED", "PCPEDI", "VLCUSTOFIN"},
        {"QTESTGER", "PCEST", "QTESTGER"},
        {"QTRESERV", "PCEST", "QTRESERV"},
        {"QTBLOQUEADA", "PCEST", "QTBLOQUEADA"},
        {"QTPENDENTE", "PCEST", "QTPENDENTE"},
        {"QTINDENIZ", "PCEST", "QTINDENIZ"},
    };
    for (const auto& copia : copias) {
        const QString doLog = tipo("KZINTEGRACAOORVALOGI", copia.log);
        EXPECT_FALSE(doLog.isEmpty()) << copia.log;
        EXPECT_EQ(doLog, tipo(copia.tabela, copia.coluna)) << copia.log;
    }
    // Stock less reserved, blocked and pending: one integer digit more than each of them.
    EXPECT_EQ(tipo("KZINTEGRACAOORVALOGI", "QTDISPONIVEL"), "NUMBER(21,6)");
}

// The script that widens an existing site's item log brings every column it names to the type
// a new site's table gets.
TEST(Esquema, AlteracaoDoLogDeItensLevaAosTiposDaCriacao) {
    const Tabelas oracle = tabelasDe(scripts("oracle"));
    static const QRegularExpression modificacao(R"(ALTER TABLE (\w+) MODIFY\s*\((.*?)\);)",
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression coluna(R"(^\s*(\w+)\s+(\w+(?:\([\d,\s]+\))?))");
    int modificadas = 0;
    for (const QString& caminho : scripts("oracle"))
        for (auto achado = modificacao.globalMatch(ler(caminho)); achado.hasNext();) {
            const auto alteracao = achado.next();
            for (const QString& parte :
                 alteracao.captured(2).split(QRegularExpression(R"(,(?![^(]*\)))"))) {
                const auto definicao = coluna.match(parte);
                ASSERT_TRUE(definicao.hasMatch()) << parte.toStdString();
                EXPECT_TRUE(
                    oracle.value(alteracao.captured(1))
                        .contains(definicao.captured(1) + ' ' + definicao.captured(2).remove(' ')))
                    << definicao.captured(0).toStdString();
                ++modificadas;
            }
        }
    EXPECT_EQ(modificadas, 14);
}
