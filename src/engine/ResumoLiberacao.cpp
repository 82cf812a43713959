#include "engine/ResumoLiberacao.h"

#include <QLocale>

QString FormatarResumoLiberacao(const TResumoLiberacao& resumo) {
    // Money and seconds always in the Brazilian form, whatever the machine's settings; a run
    // of a few orders takes hundredths of a second.
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // Orders held by another session are rare; the line names them only when there are some.
    const QString emUso = resumo.emUso == 0
                              ? QString()
                              : QStringLiteral(", %1 em uso por outra sessão").arg(resumo.emUso);
    return QStringLiteral("Resumo: %1 pedido(s) liberado(s), %2 com corte, %3 cancelado(s), "
                          "%4 ignorado(s)%5, %6 com erro; %7 item(ns) cortado(s), R$ %8 em cortes; "
                          "%9 s")
        .arg(resumo.liberados + resumo.liberadosComCorte)
        .arg(resumo.liberadosComCorte)
        .arg(resumo.cancelados)
        .arg(resumo.ignorados)
        .arg(emUso)
        .arg(resumo.falharam)
        .arg(resumo.itensCortados)
        .arg(brasil.toString(resumo.valorCortado, 'f', 2))
        .arg(brasil.toString(resumo.duracaoMs / 1000.0, 'f', 2));
}

QString TextoDesfecho(TDesfechoPedido desfecho) {
    switch (desfecho) {
    case TDesfechoPedido::Liberado:
        return QStringLiteral("Liberado");
    case TDesfechoPedido::LiberadoComCorte:
        return QStringLiteral("Liberado com corte");
    case TDesfechoPedido::Cancelado:
        return QStringLiteral("Cancelado");
    case TDesfechoPedido::Ignorado:
        return QStringLiteral("Ignorado (não está mais pendente)");
    case TDesfechoPedido::EmUso:
        return QStringLiteral("Em uso por outra sessão");
    case TDesfechoPedido::Falhou:
        return QStringLiteral("Erro");
    }
    return {};
}
