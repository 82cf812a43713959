// Saves a picture of each search dialog, with a search done over the demo database, into the
// folder named by LP_SCREENSHOTS_DIR (tools/screenshots/consultas.sh runs it under a real X
// server). Without that variable there is nothing to do.
#include "db/Conexao.h"
#include "support/ModaisTeste.h"
#include "ui/lookup/UConsultasWinthor.h"
#include "ui/lookup/UFrmConsultaBase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>

TEST(ConsultaTelas, SalvaUmaImagemDeCadaDialogoDePesquisa) {
    const QString pasta = qEnvironmentVariable("LP_SCREENSHOTS_DIR");
    if (pasta.isEmpty())
        GTEST_SKIP() << "LP_SCREENSHOTS_DIR not set";
    ASSERT_TRUE(QDir().mkpath(pasta));

    QTemporaryDir temporaria;
    const QString banco = temporaria.filePath(QStringLiteral("demo.db"));
    ASSERT_EQ(QProcess::execute(QStringLiteral(LP_BIN_DIR "/liberapedidos-demo"),
                                {QStringLiteral("--pedidos"), QStringLiteral("20"), banco}),
              0);
    TConexao conexao;
    TConexao* anterior = std::exchange(BDWinthor, &conexao);
    conexao.definirParametros(QStringLiteral("sqlite:") + banco, {}, {});
    conexao.conectar();

    const struct {
        TTipoConsulta tipo;
        const char* busca;
        const char* arquivo;
    } dialogos[] = {
        {TTipoConsulta::cliente, "MERCA", "pesquisa-clientes.png"},
        {TTipoConsulta::fornecedor, "LTDA", "pesquisa-fornecedores.png"},
    };
    for (const auto& dialogo : dialogos) {
        ModaisTeste modais([&](QWidget* janela) {
            auto* consulta = qobject_cast<TFrmConsultaBase*>(janela);
            if (!consulta)
                return ModaisTeste::fechar(janela);
            auto* edtBusca = consulta->findChild<QLineEdit*>(QStringLiteral("edtBusca"));
            QTest::keyClicks(edtBusca, QString::fromUtf8(dialogo.busca));
            QTest::mouseClick(consulta->findChild<QPushButton*>(QStringLiteral("btnBuscar")),
                              Qt::LeftButton);
            QTest::qWait(100);
            const QString caminho = QDir(pasta).filePath(QString::fromLatin1(dialogo.arquivo));
            EXPECT_TRUE(consulta->grab().save(caminho)) << caminho.toStdString();
            consulta->reject();
        });
        TConsulta::Pesquisar(dialogo.tipo);
        EXPECT_EQ(modais.vistas.size(), 1);
    }
    BDWinthor = anterior;
}
