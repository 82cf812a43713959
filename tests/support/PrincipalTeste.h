#pragma once

#include "engine/ExecutorMotor.h"
#include "support/MotorTeste.h"
#include "ui/main/Sessao.h"
#include "ui/main/uFrmPrincipal.h"

#include <QDateTime>
#include <QLineEdit>
#include <QStringList>
#include <functional>
#include <memory>

class QAbstractItemModel;
class TColunasGrade;
class TFrmLogItens;
class TGrade;

// The main window over a test database with the engine bound to it, shown and active, with a
// clock the test moves by hand (2026-03-10 12:00 at start, the day the fixture orders were
// approved). The command line names the login OPERADOR (operator 7 of Fixtura::cadastros) and
// routine 1234 unless told otherwise.
class PrincipalTeste {
public:
    explicit PrincipalTeste(const QString& fixtura = {},
                            const QStringList& argumentos = {
                                QStringLiteral("OPERADOR"), {}, {}, {}, QStringLiteral("1234")});
    ~PrincipalTeste();
    PrincipalTeste(const PrincipalTeste&) = delete;
    PrincipalTeste& operator=(const PrincipalTeste&) = delete;

    MotorTeste motor;
    QDateTime agora{QDate(2026, 3, 10), QTime(12, 0)};
    // The window's engine, on its own thread and connection, as start-up makes it.
    std::unique_ptr<TExecutorMotor> executor;
    std::unique_ptr<TSessao> sessao;
    std::unique_ptr<TFrmPrincipal> janela;

    // Lets the window handle its events until the engine has answered everything asked of it.
    void aguardar() const;
    // Once the engine has finished the first order of a run, it waits there while the window's
    // thread runs `acao` (a close, a stop), then goes on: what the window does lands between the
    // first order and the second, every time.
    QMetaObject::Connection aposOPrimeiroPedido(std::function<void()> acao) const;

    // A widget of the window by object name; fails the test when there is none.
    template <class T = QWidget> T* achar(const QString& nome) const {
        T* widget = janela->findChild<T*>(nome);
        if (!widget)
            falharSemWidget(nome);
        return widget;
    }
    QLineEdit* campo(const QString& nome) const { return achar<QLineEdit>(nome); }
    void clicar(const QString& botao) const;
    QString paginaAtual() const;

    // Types a code and leaves the field with Tab, as the operator does.
    void digitarESair(const QString& campo, const QString& texto) const;

    // The rows of a grid as the eye sees them, columns joined by '|' (hidden ones left out).
    static QStringList linhas(const TGrade* grade);
    // The columns behind what a grid shows (the view sorts through a proxy over them).
    static const TColunasGrade* colunasDe(const QAbstractItemModel* exibido);
    // The execution log's lines without their time stamps.
    QStringList linhasLog() const;
    // One tick of the automatic mode's timer at the clock's present time.
    void tique() const;

    // Runs `acao` on the item-log window as soon as it is shown modally, then closes it.
    void aoAbrirLogItens(std::function<void(TFrmLogItens*)> acao) const;

private:
    [[noreturn]] static void falharSemWidget(const QString& nome);
};
