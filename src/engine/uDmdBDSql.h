#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The statement texts of the data module (Oracle's dialect, ":NAME" parameters), kept apart from
// the routines that run them.
namespace TextosSql {

extern const QStringList sqlPesquisaInicio;
extern const QStringList sqlPesquisaFim;
extern const QStringList sqlPesquisaOrdem;
extern const QStringList sqlItensPedido;
extern const QStringList sqlConferePedidoPendente;
extern const QStringList sqlRegistraLogItem;
extern const QStringList sqlRegistraLogItensLidos;
extern const QStringList sqlConsultaLogCabecalhoInicio;
extern const QStringList sqlConsultaLogItem;
extern const QStringList sqlInserePCCORTEI;
extern const QStringList sqlCorteItemPedido;
extern const QStringList sqlReservarEstoqueItem;
extern const QStringList sqlReservarEstoqueMatrizes;
extern const QStringList sqlLiberarPedido;
extern const QStringList sqlLiberarItens;
extern const QStringList sqlMarcarComoLiberado;
extern const QStringList sqlAtualizarCabecalhoPedido;
extern const QStringList sqlDeletarItensSemQuantidade;
extern const QStringList sqlCancelarPedidoSemItens;

// The columns the search and the release read or write, by table: a database without one of
// them cannot release anything.
struct TColunasTabela {
    const char* tabela;
    QStringList colunas;
};
const std::vector<TColunasTabela>& colunasDaLiberacao();

// Marks the connection replaces: the row identity expression of the item read, and the row
// filter of the cut.
extern const QString identidadeItem;

// Texts built from lists of columns, or completed by the connection.
QStringList textoRegistraLogPedido();
QStringList textoAtualizaLogPedido();
QStringList textoConferePedidoPendente(const QString& clausulaTrava);
// One stock row, locked unless another session holds it (then no row).
QStringList textoEstoqueLivre(const QString& clausulaTrava);
// The order's item rows and pending approval rows, locked, or refused at once when another
// session holds one.
QStringList textoTravaItensEAprovacoes(const QString& clausulaSemEspera);
// The descriptions of `produtos` products, their codes bound as :CODPROD0, :CODPROD1...
QStringList textoDescricaoProdutos(int produtos);

} // namespace TextosSql
