#pragma once

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractItemModel;
class QSortFilterProxyModel;
class QTableView;

// A read-only grid: a table view with a row indicator on the left (the current row is marked),
// an optional footer of per-column summaries inside its frame, and a text painted over the
// rows when there are none. Row colours come from the model's foreground and background roles
// (TDataSource's per-row style). Column widths set here survive every reset of the model.
// A click on a column title sorts the rows shown by that column's raw value (again to
// reverse): numbers and dates by value, texts in Portuguese dictionary order ("ÁGUA" with the
// A's); the model itself keeps its order. A filter may leave rows of the model out: the footer,
// the current row, the selection and the exports follow the rows shown. Values and sums are written
// the Brazilian way whatever the system's regional settings. Tab leaves the grid. The context menu
// saves the rows, as shown, to an Excel workbook or a CSV file. While the rows have the focus the
// grid wears a blue border. A column is never narrower than its title, and one column
// may take the room the others leave when the grid grows.
class TGrade : public QFrame {
    Q_OBJECT

public:
    enum class Resumo { contagem, soma, distintos };

    explicit TGrade(QWidget* dono = nullptr);
    ~TGrade() override;

    QTableView* visao() const;
    // What the view shows: the model's rows in the order of the column the user sorted by.
    QAbstractItemModel* modeloExibido() const;

    void definirModelo(QAbstractItemModel* modelo);
    QAbstractItemModel* modelo() const;

    // The column's width, widened to its whole title.
    void definirLarguraColuna(int coluna, int largura);
    // The column that takes the width the others leave (a description), never below its own.
    void definirColunaElastica(int coluna);

    // Shows only the rows of the model for which `aceita` (given the model's row) is true; an
    // empty function shows them all. Call filtroAlterado() when what it answers changes.
    void definirFiltro(std::function<bool(int linha)> aceita);
    void filtroAlterado();
    // The rows of the model shown, in the model's order.
    QList<int> linhasExibidas() const;

    // A summary in the footer under a column: the number of rows, the number of different
    // values in the column (orders over lines of their items), or the sum of the column's values,
    // written into formato's %1 by the regional settings with the given decimals. A formato of two
    // forms, "positive;negative", writes a negative sum's absolute value into the second. With a
    // colunaUnica, a sum takes one row per value of that column (an order listed twice is worth
    // its value once). The footer shows as soon as one summary is set.
    void definirResumo(int coluna, Resumo resumo, const QString& formato = QStringLiteral("%1"),
                       int casasDecimais = 0, int colunaUnica = -1);
    // The footer's text under a column; empty when it has no summary.
    QString textoResumo(int coluna) const;

    // Painted over the empty grid; "Sem dados a serem exibidos" by default.
    void definirTextoVazio(const QString& texto);
    const QString& textoVazio() const { return textoVazio_; }

    // The current (focused) row as a row of the model, -1 when there is none. The current row
    // is marked, not selected: a selection would hide the row's own colours.
    int linhaAtual() const;
    // Several rows chosen at once (Ctrl and Shift with the mouse or the arrows), and the rows of
    // the model chosen, in the model's order.
    void permitirSelecaoMultipla();
    QList<int> linhasSelecionadas() const;
    void irParaLinha(int linha);
    // A grid whose rows have no colours of their own may select its current row as well.
    void definirSelecaoDaLinhaAtual(bool selecionar) { selecionarLinhaAtual_ = selecionar; }

    // What the grid is called in its exports: the sheet's name and the file name offered
    // ("Pedidos pendentes": pedidos-pendentes-2026-12-13.xlsx).
    void definirNomeExportacao(const QString& nome) { nomeExportacao_ = nome; }

    // Asks where to save the rows (save dialog) and writes them; a failure is told in the
    // error dialog. Returns the path written, empty when nothing was; `exportada` tells it too.
    QString exportar();

    // Keeps a page's "Exportar" enabled only while the grid has rows to export and exporting is
    // allowed, as the context menu's item is; the page still connects its click.
    void controlarBotaoExportar(QWidget* botao);
    // A page that holds the window for a run forbids exporting meanwhile: the save dialog would
    // hold the run.
    void permitirExportacao(bool permitir);
    bool podeExportar() const;

signals:
    // A file was written by exportar(), for the screen to say where.
    void exportada(const QString& caminho);
    // A double click anywhere on the rows area, on a row or not.
    void duploClique();
    // Enter or Return on the current row.
    void enterNaLinha();
    void linhaAtualAlterada(int linha);

private:
    class Visao;
    class Cabecalho;
    class Indicador;
    class Rodape;
    class Ordenacao;
    struct DefinicaoResumo {
        Resumo resumo;
        QString formato;
        int casasDecimais;
        int colunaUnica;
    };

    QString calcularResumo(int coluna) const;
    void modeloReiniciado();
    void conteudoAlterado();
    void habilitarBotoesExportar();
    void aplicarLarguras();
    void garantirLinhaAtual();
    void tornarAtual(const QModelIndex& indiceExibido);
    void caberTituloComSeta(int coluna);
    int larguraTitulo(int coluna) const;
    void esticarColunaElastica();
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    Visao* visao_ = nullptr;
    Ordenacao* ordenacao_ = nullptr;
    bool selecionarLinhaAtual_ = false;
    Rodape* rodape_ = nullptr;
    QPointer<QAbstractItemModel> modelo_;
    QHash<int, int> larguras_;
    int colunaElastica_ = -1;
    bool esticando_ = false;
    QHash<int, DefinicaoResumo> resumos_;
    mutable QHash<int, QString> textosResumo_; // by column, until the rows change
    QString textoVazio_;
    QString nomeExportacao_;
    bool exportacaoPermitida_ = true;
    QList<QPointer<QWidget>> botoesExportar_;
};
