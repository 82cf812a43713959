#pragma once

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

// While alive, watches for modal windows (QDialog::exec, QMessageBox) and handles each new one
// once: records it, then runs the action, which drives the window (clicks, keys) and may close
// it. Without an action each window is closed: a message box by its default button, any other
// dialog as by its close box. Nested modal windows are handled the same way.
//
//     ModaisTeste modais;            // closes whatever opens
//     ...code that shows a box...
//     EXPECT_EQ(modais.vistas.value(0).texto, "...");
class ModaisTeste {
public:
    using Acao = std::function<void(QWidget* janela)>;

    struct Janela {
        QString classe;
        QString titulo;
        QString texto; // a message box's text
        QMessageBox::Icon icone = QMessageBox::NoIcon;
    };

    explicit ModaisTeste(Acao acao = {});
    ~ModaisTeste();
    ModaisTeste(const ModaisTeste&) = delete;
    ModaisTeste& operator=(const ModaisTeste&) = delete;

    Acao acao;
    QList<Janela> vistas;

    // What is done when no action was given.
    static void fechar(QWidget* janela);

private:
    void verificar();

    QTimer relogio_;
    QList<QPointer<QWidget>> tratadas_;
};
