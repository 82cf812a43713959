#include "engine/ResumoLiberacao.h"

#include <QLocale>

QString FormatarResumoLiberacao(const TResumoLiberacao& resumo) {
    // Money and seconds always in the Brazilian form, whatever the machine's settings; a run
    // of a few orders takes hundredths of a second.
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("Resumo: %1 pedido(s) liberado(s), %2 com corte, %3 cancelado(s), "
                          "%4 ignorado(s), %5 com erro; %6 item(ns) cortado(s), R$ %7 em cortes; "
                          "%8 s")
        .arg(resumo.liberados + resumo.liberadosComCorte)
        .arg(resumo.liberadosComCorte)
        .arg(resumo.cancelados)
        .arg(resumo.ignorados)
        .arg(resumo.falharam)
        .arg(resumo.itensCortados)
        .arg(brasil.toString(resumo.valorCortado, 'f', 2))
        .arg(brasil.toString(resumo.duracaoMs / 1000.0, 'f', 2));
}
