#include "programa/DialogosAutomaticos.h"

#include "ui/messages/UFrmMsg.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace {

void registrar(const QString& arquivoRegistro, const QString& titulo, const QString& texto) {
    QFile arquivo(arquivoRegistro);
    if (!arquivo.open(QIODevice::Append | QIODevice::Text))
        return;
    QString linha = titulo + QLatin1Char('\t') + texto;
    linha.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    arquivo.write(linha.toUtf8() + '\n');
}

QString textoDoRotulo(const QWidget* janela, const char* nome) {
    const auto* rotulo = janela->findChild<QLabel*>(QString::fromLatin1(nome));
    return rotulo ? rotulo->text() : QString();
}

// The title and text of a dialog the program shows, with the button that answers it; nothing
// for any other window.
struct Dialogo {
    QString titulo;
    QString texto;
    QAbstractButton* resposta = nullptr;
};

std::optional<Dialogo> dialogoVisivel(QWidget* janela) {
    if (!janela->isVisible())
        return std::nullopt;
    if (auto* mensagem = qobject_cast<TFrmMsg*>(janela)) {
        Dialogo dialogo{textoDoRotulo(mensagem, "lblTitulo"),
                        textoDoRotulo(mensagem, "lblMensagem")};
        for (int resposta : {RespostaOk, RespostaSim})
            if ((dialogo.resposta = mensagem->botao(resposta)))
                break;
        return dialogo;
    }
    // The default error box, for an error no handler of the program caught.
    if (auto* caixa = qobject_cast<QMessageBox*>(janela);
        caixa && caixa->objectName() == QLatin1String("caixaErroPadrao"))
        return Dialogo{caixa->windowTitle(), caixa->text(), caixa->button(QMessageBox::Ok)};
    return std::nullopt;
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
            const std::optional<Dialogo> dialogo = dialogoVisivel(janela);
            if (!dialogo)
                continue;
            if (peloTeclado) {
                QWidget* foco = QApplication::focusWidget();
                if (!foco || foco->window() != janela)
                    continue;
                registrar(arquivoRegistro, dialogo->titulo, dialogo->texto);
                QKeyEvent pressionada(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(foco, &pressionada);
                QApplication::sendEvent(foco, &solta);
                continue;
            }
            registrar(arquivoRegistro, dialogo->titulo, dialogo->texto);
            if (dialogo->resposta)
                dialogo->resposta->click();
        }
    });
    relogio->start(50);
}
