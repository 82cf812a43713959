#include "inicio/Expressoes.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Below the screens every test runs inside a core application object, as the service does
// (event loops, timers and threads need one), with Brazilian regional settings.
int main(int argc, char** argv) {
    PrepararExpressoesRegulares();
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
