// The engine's thread: a stop request belongs to the work it was made during, and the executor
// tells it is idle whatever a handler does.

#include "engine/ExecutorMotor.h"
#include "support/MotorTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

void aguardarOcioso(const TExecutorMotor& executor) {
    QElapsedTimer limite;
    limite.start();
    while (executor.ocupado() && limite.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// "Interromper" during a run, then more work asked for while the run goes on: the run still
// sees the stop, and the work after it starts without one.
TEST(ExecutorMotor, ParadaValeParaOTrabalhoEmAndamento) {
    MotorTeste motor;
    TExecutorMotor executor(*BDWinthor);
    QObject contexto;
    QSemaphore comecou, continuar;
    bool primeiroViuParada = false, segundoViuParada = true;
    executor.pedir<bool>(
        [&](TDmdBD& dmd) {
            comecou.release();
            continuar.acquire();
            primeiroViuParada = dmd.paradaSolicitada();
            return true;
        },
        &contexto, [](bool) {}, [](const QString&) {});
    comecou.acquire();
    executor.solicitarParada();
    executor.pedir<bool>(
        [&](TDmdBD& dmd) {
            segundoViuParada = dmd.paradaSolicitada();
            return true;
        },
        &contexto, [](bool) {}, [](const QString&) {});
    continuar.release();
    aguardarOcioso(executor);
    EXPECT_TRUE(primeiroViuParada);
    EXPECT_FALSE(segundoViuParada);
}

// A handler of the answer that throws: the executor is idle all the same and says so.
TEST(ExecutorMotor, ManipuladorQueLancaAindaAvisaOcioso) {
    MotorTeste motor;
    TExecutorMotor executor(*BDWinthor);
    QObject contexto;
    int ociosos = 0;
    QObject::connect(&executor, &TExecutorMotor::ocioso, [&] { ++ociosos; });
    executor.pedir<bool>([](TDmdBD&) { return true; }, &contexto,
                         [](bool) { throw std::runtime_error("falha no manipulador"); },
                         [](const QString&) {});
    bool lancou = false;
    QElapsedTimer limite;
    limite.start();
    while (executor.ocupado() && limite.elapsed() < 30000) {
        try {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } catch (const std::runtime_error&) {
            lancou = true;
        }
    }
    EXPECT_TRUE(lancou);
    EXPECT_FALSE(executor.ocupado());
    EXPECT_EQ(ociosos, 1);
}
