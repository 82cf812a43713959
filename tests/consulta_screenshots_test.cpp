// Saves a picture of each search dialog, with a search done over the demo database, into the
// folder named by LP_SCREENSHOTS_DIR (tools/screenshots/consultas.sh runs it under a real X
// server). Without that variable there is nothing to do.
#include "support/BancoDemo.h"
#include "support/BancoTeste.h"
#include "support/ModaisTeste.h"
#include "ui/lookup/UConsultasWinthor.h"
#include "ui/lookup/UFrmConsultaBase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(ConsultaTelas, SalvaUmaImagemDeCadaDialogoDePesquisa) {
    const QString pasta = qEnvironmentVariable("LP_SCREENSHOTS_DIR");
    if (pasta.isEmpty())
        GTEST_SKIP() << "LP_SCREENSHOTS_DIR not set";
    ASSERT_TRUE(QDir().mkpath(pasta));

    const BancoDemo banco(20);
    const TConsulta consultas(*BDWinthor);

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
        consultas.Pesquisar(dialogo.tipo);
        EXPECT_EQ(modais.vistas.size(), 1);
    }
}
