#include "programa/DialogosAutomaticos.h"

#include "ui/messages/UFrmMsg.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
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

void ResponderDialogosAutomaticamente(const QString& arquivoRegistro, bool peloTeclado) {
    // The pointer away from the dialogs: a window system without a window manager gives the keys
    // to the window under it, whether or not the program made that window the active one.
    if (peloTeclado)
        QCursor::setPos(0, 0);
    auto* relogio = new QTimer(qApp);
    QObject::connect(relogio, &QTimer::timeout, [arquivoRegistro, peloTeclado] {
        for (QWidget* janela : QApplication::topLevelWidgets()) {
            auto* mensagem = qobject_cast<TFrmMsg*>(janela);
            if (!mensagem || !mensagem->isVisible())
                continue;
            if (peloTeclado) {
                QWidget* foco = QApplication::focusWidget();
                if (!foco || foco->window() != mensagem)
                    continue;
                registrar(arquivoRegistro, mensagem);
                QKeyEvent pressionada(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(foco, &pressionada);
                QApplication::sendEvent(foco, &solta);
                continue;
            }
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
