#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

// Seeded demo databases, some with irregular data (repeated products, fractional quantities,
// null stock figures), released by the service: what the release leaves in every table it
// touches must stay what the recorded digests say, whatever way the engine writes it.
// After a wanted change of behaviour, record the digests again with
//   scripts/digestos-liberacao build > tests/dados/digestos-liberacao.txt
// and compare the dumps of the old and new engine with its --despejo option.
TEST(DigestosLiberacao, DadosFinaisIguaisAosRegistrados) {
    QFile registrados(QStringLiteral(LP_SOURCE_DIR "/tests/dados/digestos-liberacao.txt"));
    ASSERT_TRUE(registrados.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList esperados =
        QString::fromUtf8(registrados.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    QProcess script;
    script.start(QStringLiteral(LP_SOURCE_DIR "/scripts/digestos-liberacao"),
                 {QStringLiteral(LP_BIN_DIR)});
    ASSERT_TRUE(script.waitForFinished(240000));
    const QString erros = QString::fromUtf8(script.readAllStandardError());
    ASSERT_EQ(script.exitCode(), 0) << erros.toStdString();
    const QStringList obtidos = QString::fromUtf8(script.readAllStandardOutput())
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(obtidos.size(), esperados.size()) << erros.toStdString();
    for (qsizetype i = 0; i < esperados.size(); ++i)
        EXPECT_EQ(obtidos[i].toStdString(), esperados[i].toStdString());
}
