/*
 * Sets the process's default locale and formats numbers: NumeroInteiro without separators or
 * decimals (12.6 gives "13"), and NumeroContagem always with Brazil's grouping.
 */
#include "inicio/Regional.h"

#include <QLocale>

void AplicarConfiguracaoRegional() {
    const QLocale sistema = QLocale::system();
    if (sistema.language() == QLocale::C || sistema.name() == QLatin1String("C"))
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

QString NumeroInteiro(double numero) {
    return QString::number(numero, 'f', 0);
}

QString NumeroContagem(qint64 numero) {
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(numero);
}
