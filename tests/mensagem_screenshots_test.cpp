/*
 * Shows each of the five message kinds through TMsg with a sample title and text and, while each
 * dialog is on screen, saves a picture of the program's shared message form as a PNG in the folder
 * named by the environment. Grabbing happens in the aoMostrar hook of a MensagensTeste made fresh
 * for each dialog, so the picture is taken before the call returns; the test expects the hook to
 * record exactly one showing per dialog.
 */
#include "support/MensagensTeste.h"
#include "ui/messages/UMensagem.h"

#include <QDir>
#include <gtest/gtest.h>

// Saves a picture of each message dialog, as the user sees it, into the folder named by
// LP_SCREENSHOTS_DIR (tools/screenshots/mensagens.sh runs it under a real X server). Without
// that variable there is nothing to do.
TEST(MensagemTelas, SalvaUmaImagemDeCadaDialogo) {
    const QString pasta = qEnvironmentVariable("LP_SCREENSHOTS_DIR");
    if (pasta.isEmpty())
        GTEST_SKIP() << "LP_SCREENSHOTS_DIR not set";
    // mkpath also creates missing parent folders and returns true when the folder already exists,
    // so repeated runs into the same folder still pass.
    ASSERT_TRUE(QDir().mkpath(pasta));

    // Each entry pairs an output file name with a call that shows one kind; the error text
    // contains a carriage return so its picture shows the line break.
    const struct {
        const char* arquivo;
        std::function<void()> mostrar;
    } dialogos[] = {
        {"mensagem-alerta.png",
         [] { TMsg::Alerta(QStringLiteral("Informe a data inicial"), QStringLiteral("Atenção")); }},
        {"mensagem-erro.png",
         [] {
             TMsg::Erro(QStringLiteral("Falha ao conectar ao banco de dados\rORA-01017: "
                                       "invalid username/password; logon denied"),
                        QStringLiteral("Erro"));
         }},
        {"mensagem-informacao.png",
         [] {
             TMsg::Informacao(QStringLiteral("A execução automática roda a cada 10 minutos"),
                              QStringLiteral("Informação"));
         }},
        {"mensagem-sucesso.png",
         [] {
             TMsg::Sucesso(QStringLiteral("Pedidos liberados com sucesso"),
                           QStringLiteral("Sucesso"));
         }},
        {"mensagem-pergunta.png",
         [] {
             // With false as the third argument the focus starts on btnSim, which is how the
             // picture shows it.
             TMsg::Pergunta(QStringLiteral("Deseja liberar os pedidos listados?"),
                            QStringLiteral("Confirmação"), false);
         }},
    };
    for (const auto& dialogo : dialogos) {
        const QString arquivo = QDir(pasta).filePath(QString::fromLatin1(dialogo.arquivo));
        MensagensTeste mensagens;
        // The hook captures arquivo by reference; that is valid because it runs only inside
        // dialogo.mostrar() in the same loop pass.
        mensagens.aoMostrar = [&](const MensagensTeste::Mensagem&) {
            EXPECT_TRUE(TMsg::Mensagens().FormMensagem()->grab().save(arquivo))
                << arquivo.toStdString();
        };
        dialogo.mostrar();
        EXPECT_EQ(mensagens.mostradas.size(), 1);
    }
}
