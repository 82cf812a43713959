/*
 * Polls every 10 ms for the application's active modal widget and handles each visible one once:
 * it records its class and title, plus the text and icon of a message box, in vistas, then hands
 * it to acao or, without one, to fechar. tratadas_ holds guarded pointers, so a destroyed window's
 * entry becomes null and never matches a later window.
 */
#include "support/ModaisTeste.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>

ModaisTeste::ModaisTeste(Acao acaoDada) : acao(std::move(acaoDada)) {
    QObject::connect(&relogio_, &QTimer::timeout, [this] { verificar(); });
    relogio_.start(10);
}

ModaisTeste::~ModaisTeste() = default;

void ModaisTeste::fechar(QWidget* janela) {
    if (auto* caixa = qobject_cast<QMessageBox*>(janela)) {
        QAbstractButton* botao = caixa->defaultButton();
        // With no default button the first button is clicked; a box with no buttons is left open.
        if (!botao && !caixa->buttons().isEmpty())
            botao = caixa->buttons().first();
        if (botao)
            botao->click();
    } else if (auto* dialogo = qobject_cast<QDialog*>(janela)) {
        dialogo->reject();
    } else {
        janela->close();
    }
}

void ModaisTeste::verificar() {
    QWidget* janela = QApplication::activeModalWidget();
    if (!janela || !janela->isVisible())
        return;
    for (const QPointer<QWidget>& tratada : std::as_const(tratadas_))
        if (tratada == janela)
            return;
    tratadas_ << janela;
    Janela vista{QString::fromLatin1(janela->metaObject()->className()), janela->windowTitle(),
                 QString(), QMessageBox::NoIcon};
    if (const auto* caixa = qobject_cast<QMessageBox*>(janela)) {
        vista.texto = caixa->text();
        vista.icone = caixa->icon();
    }
    vistas << vista;
    if (acao)
        acao(janela);
    else
        fechar(janela);
}
