#include "engine/ResumoLiberacao.h"

#include <QLocale>

QString FormatarResumoLiberacao(const TResumoLiberacao& resumo) {
    // Counts, money and seconds always in the Brazilian form ("40.001"), whatever the machine's
    // settings, as the grids' footers write them; a run of a few orders takes hundredths of a
    // second.
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const auto contagem = [&](qint64 numero) { return brasil.toString(numero); };
    // Orders held by another session are rare; the line names them only when there are some.
    const QString emUso =
        resumo.emUso == 0
            ? QString()
            : QStringLiteral(", %1 em uso por outra sessão").arg(contagem(resumo.emUso));
    return QStringLiteral("Resumo: %1 pedido(s) liberado(s), %2 com corte, %3 cancelado(s), "
                          "%4 ignorado(s)%5, %6 com erro; %7 item(ns) cortado(s), R$ %8 em cortes; "
                          "%9 s")
        .arg(contagem(resumo.liberados + resumo.liberadosComCorte))
        .arg(contagem(resumo.liberadosComCorte))
        .arg(contagem(resumo.cancelados))
        .arg(contagem(resumo.ignorados))
        .arg(emUso)
        .arg(contagem(resumo.falharam))
        .arg(contagem(resumo.itensCortados))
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
