#include "programa/DialogosAutomaticos.h"

#include "ui/messages/UFrmMsg.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

void registrar(const QString& arquivoRegistro, TFrmMsg* janela) {
    const auto* titulo = janela->findChild<QLabel*>(QStringLiteral("lblTitulo"));
    const auto* texto = janela->findChild<QLabel*>(QStringLiteral("lblMensagem"));
    QFile arquivo(arquivoRegistro);
    if (!arquivo.open(QIODevice::Append | QIODevice::Text))
        return;
    QString linha = (titulo ? titulo->text() : QString()) + QLatin1Char('\t') +
                    (texto ? texto->text() : QString());
    linha.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    arquivo.write(linha.toUtf8() + '\n');
}

} // namespace

void ResponderDialogosAutomaticamente(const QString& arquivoRegistro) {
    auto* relogio = new QTimer(qApp);
    QObject::connect(relogio, &QTimer::timeout, [arquivoRegistro] {
        for (QWidget* janela : QApplication::topLevelWidgets()) {
            auto* mensagem = qobject_cast<TFrmMsg*>(janela);
            if (!mensagem || !mensagem->isVisible())
                continue;
            registrar(arquivoRegistro, mensagem);
            for (int resposta : {RespostaOk, RespostaSim})
                if (QPushButton* botao = mensagem->botao(resposta)) {
                    botao->click();
                    break;
                }
        }
    });
    relogio->start(50);
}
