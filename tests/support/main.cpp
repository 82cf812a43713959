#include "inicio/Expressoes.h"
#include "ui/Aplicacao.h"

#include <QLocale>
#include <gtest/gtest.h>

// Every test runs inside the program's application object (screens and timers need one, and
// errors escaping handlers go to its error box) with Brazilian regional settings.
int main(int argc, char** argv) {
    PrepararExpressoesRegulares();
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TAplicacao app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
