/*
 * Drives the real main window over a MotorTeste database for interface tests. The constructor
 * resolves the start-up data from the command-line arguments, then builds executor, session and
 * window in that order, each from the one before. The window reads its time from agora through a
 * lambda, so a test moves the clock by assigning to it. The helpers find widgets by object name,
 * act through QTest, and several end by pumping events until the executor is idle; the destructor
 * drains outstanding work before destroying the window and then the executor.
 */
#include "support/PrincipalTeste.h"

#include "app/Inicio.h"
#include "inicio/Argumentos.h"
#include "ui/Grade.h"
#include "ui/main/ColunasGrade.h"
#include "ui/main/TelaExecucaoAutomatica.h"
#include "ui/main/uFrmLogItens.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

PrincipalTeste::PrincipalTeste(const QString& fixtura, const QStringList& argumentos)
    : motor(fixtura) {
    const TDadosInicio inicio = ResolverInicio(*BDWinthor, TArgumentos(argumentos)).dados;
    executor = std::make_unique<TExecutorMotor>(*BDWinthor);
    sessao = std::make_unique<TSessao>(*BDWinthor, *executor, inicio.usuario, inicio.codigoRotina,
                                       inicio.rotina);
    // The clock lambda captures this, which is why the destructor resets the window before
    // anything else it depends on.
    janela = std::make_unique<TFrmPrincipal>(*sessao, nullptr, [this] { return agora; });
    janela->show();
    QApplication::setActiveWindow(janela.get());
    if (!QTest::qWaitForWindowActive(janela.get()))
        ADD_FAILURE() << "a janela principal não ficou ativa";
}

PrincipalTeste::~PrincipalTeste() {
    // Waiting first lets queued engine answers reach a window that still exists.
    aguardar();
    janela.reset();
    executor.reset();
}

QMetaObject::Connection PrincipalTeste::aposOPrimeiroPedido(std::function<void()> acao) const {
    // Shared pointers captured by value keep the flag and the semaphore alive for as long as the
    // connection and the queued lambda need them.
    auto primeiro = std::make_shared<std::atomic<bool>>(true);
    auto feito = std::make_shared<QSemaphore>();
    TDmdBD& dmd = executor->motor();
    QWidget* janelaPrincipal = janela.get();
    return QObject::connect(
        &dmd, &TDmdBD::progressoAvancado, &dmd,
        [=] {
            // The slot runs on the thread that emits progressoAvancado; the atomic exchange lets
            // only the first emission through.
            if (!primeiro->exchange(false))
                return;
            // From the engine's thread this lambda is queued to the window's thread; acquire then
            // blocks the engine until acao has run and released the semaphore.
            QMetaObject::invokeMethod(janelaPrincipal, [=] {
                acao();
                feito->release();
            });
            feito->acquire();
        },
        Qt::DirectConnection);
}

void PrincipalTeste::aguardar() const {
    QElapsedTimer limite;
    limite.start();
    // Pumps events in 50 ms slices while the executor is busy, for at most 60 s; past that it just
    // returns without failing. The final pass delivers what the last answer queued.
    while (executor && executor->ocupado() && limite.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
}

void PrincipalTeste::falharSemWidget(const QString& nome) {
    throw std::runtime_error("widget não encontrado: " + nome.toStdString());
}

void PrincipalTeste::clicar(const QString& botao) const {
    auto* alvo = achar<QAbstractButton>(botao);
    // A disabled button fails the test at once instead of the click being ignored.
    if (!alvo->isEnabled())
        throw std::runtime_error("botão desabilitado: " + botao.toStdString());
    QTest::mouseClick(alvo, Qt::LeftButton);
    aguardar();
}

QString PrincipalTeste::paginaAtual() const {
    return achar<QTabWidget>(QStringLiteral("pgcPrincipal"))->currentWidget()->objectName();
}

void PrincipalTeste::digitarESair(const QString& nome, const QString& texto) const {
    QLineEdit* alvo = campo(nome);
    // A dialog that has just closed may have left the window inactive.
    QApplication::setActiveWindow(janela.get());
    alvo->setFocus(Qt::OtherFocusReason);
    alvo->clear();
    QTest::keyClicks(alvo, texto);
    // Tab takes focus away, so the field's handling on losing focus (QLineEdit's editingFinished)
    // runs as it does for an operator.
    QTest::keyClick(alvo, Qt::Key_Tab);
}

QStringList PrincipalTeste::linhas(const TGrade* grade) {
    const QTableView* visao = grade->visao();
    const QAbstractItemModel* modelo = visao->model();
    QStringList resultado;
    // Rows come from the view's model, so they follow the displayed order; cells "1", "A" and "X"
    // with the second column hidden give "1|X".
    for (int linha = 0; linha < modelo->rowCount(); ++linha) {
        QStringList colunas;
        for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
            if (!visao->isColumnHidden(coluna))
                colunas << modelo->index(linha, coluna).data().toString();
        resultado << colunas.join(QLatin1Char('|'));
    }
    return resultado;
}

const TColunasGrade* PrincipalTeste::colunasDe(const QAbstractItemModel* exibido) {
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(exibido);
    // Only one proxy level is unwrapped; a model that is not a TColunasGrade yields null.
    return qobject_cast<const TColunasGrade*>(proxy ? proxy->sourceModel() : exibido);
}

QStringList PrincipalTeste::linhasLog() const {
    const QString texto = achar<QPlainTextEdit>(QStringLiteral("memoLog"))->toPlainText();
    QStringList resultado;
    for (const QString& linha : texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        resultado << linha.section(QStringLiteral(": "), 1);
    return resultado;
}

void PrincipalTeste::tique() const {
    // The handler is called directly instead of waiting for the timer, so the tick happens exactly
    // at the time in agora.
    janela->telaExecucaoAutomatica()->timerTimer();
    aguardar();
}

// The window opens once the engine has read the items, and its explanation comes after: the
// action waits for both.
void PrincipalTeste::aoAbrirLogItens(std::function<void(TFrmLogItens*)> acao) const {
    // Polls every 10 ms on the window's thread until the item window is visible and the engine
    // idle, giving up after 10 s with a test failure. The timer is a child of the window and the
    // elapsed timer is freed on either exit.
    auto* espera = new QTimer(janela.get());
    auto* limite = new QElapsedTimer;
    limite->start();
    QObject::connect(espera, &QTimer::timeout, janela.get(), [this, espera, limite, acao] {
        TFrmLogItens* itens = janela->frmLogItens();
        const bool pronta = itens && itens->isVisible() && !executor->ocupado();
        if (!pronta && limite->elapsed() < 10000)
            return;
        espera->deleteLater();
        delete limite;
        if (!pronta) {
            ADD_FAILURE() << "a janela de itens não está aberta";
            return;
        }
        acao(itens);
        itens->close();
    });
    espera->start(10);
}
