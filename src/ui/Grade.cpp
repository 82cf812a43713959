/*
 * Puts a caller's table model on screen through three layers: the caller's model, then Ordenacao,
 * a proxy that filters by a callback on model row numbers and sorts by keys cached per sort, then
 * Visao, a read-only view with its own header arrow, row indicator and empty-grid text. Public
 * methods take and return model row numbers, mapping through the proxy each time. A footer under
 * the view shows per-column summaries, cached in textosResumo_ until conteudoAlterado clears it;
 * that method also runs after every model signal, filter change and reset. Column widths live in
 * larguras_ and are set again on each reset. The esticando_ flag keeps the grid's own width
 * changes from being taken as the operator's. definirModelo must come first, since the view gets
 * the proxy only there.
 */
#include "ui/Grade.h"

#include <algorithm>

#include "ui/Campos.h"
#include "ui/ExportacaoGrade.h"

#include <QCollator>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Pixel width of the row indicator header, returned by Indicador::sizeHint.
constexpr int larguraIndicador = 14;

// One Brazilian locale, built on the first call, serves both the collation and the footer's
// numbers, whatever the system's locale.
const QLocale& brasil() {
    static const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    return local;
}

// Only built-in numeric types count: digits held in a QString do not, which is why fazerChaves
// also reads the column's format.
bool ehNumero(const QVariant& valor) {
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A QDate counts as a moment too, so fazerChaves turns plain dates and date-times alike into
// milliseconds and they sort together.
bool ehMomento(const QVariant& valor) {
    return valor.typeId() == QMetaType::QDateTime || valor.typeId() == QMetaType::QDate;
}

} // namespace

// The order of a clicked column: by the raw value, numbers as numbers (also in a numeric
// column whose values come as texts of digits), dates by time, texts by the Portuguese collation,
// so accented capitals sort with their letter whatever the system's locale. Empty cells first.
// Each row's key is made once a sort, not at each of its comparisons: 40,000 rows take some
// 600,000 comparisons, and a collation key is compared far faster than two texts.
class TGrade::Ordenacao : public QSortFilterProxyModel {
public:
    // Sorting by the edit role compares raw values, not display texts such as "1.234,50", which
    // would sort as strings.
    explicit Ordenacao(QObject* dono) : QSortFilterProxyModel(dono), colacao_(brasil()) {
        setSortRole(Qt::EditRole);
    }

    // The header's click lands here; clearing the keys makes the first lessThan rebuild them for
    // the clicked column from the current data.
    void sort(int coluna, Qt::SortOrder ordem) override {
        // The window gives no other sign while a long list is put in order.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        chaves_.clear();
        QSortFilterProxyModel::sort(coluna, ordem);
        QGuiApplication::restoreOverrideCursor();
    }

    // The callback gets a model row number; an empty function accepts every row.
    void definirFiltro(std::function<bool(int)> aceita) {
        aceita_ = std::move(aceita);
        refiltrar();
    }
    // Re-runs filterAcceptsRow over the rows only, leaving the columns as they are.
    void refiltrar() { invalidateRowsFilter(); }
    // Lets calcularResumo read the plain model when no filter can hide rows.
    bool filtra() const { return bool(aceita_); }

    // Keys go stale as soon as the rows change; ours are dropped before the base class re-sorts.
    void setSourceModel(QAbstractItemModel* modelo) override {
        // Drops the key-clearing connections made to the previous model.
        if (sourceModel())
            disconnect(sourceModel(), nullptr, this, nullptr);
        if (modelo) {
            // These are connected before the base class connects its own handlers, so at each
            // signal the keys are cleared before it re-sorts.
            const auto esquecer = [this] { chaves_.clear(); };
            connect(modelo, &QAbstractItemModel::modelAboutToBeReset, this, esquecer);
            connect(modelo, &QAbstractItemModel::layoutAboutToBeChanged, this, esquecer);
            connect(modelo, &QAbstractItemModel::rowsAboutToBeInserted, this, esquecer);
            connect(modelo, &QAbstractItemModel::rowsAboutToBeRemoved, this, esquecer);
            // dataChanged has no "about to" form; being connected first still clears the keys
            // before the base class reacts to it.
            connect(modelo, &QAbstractItemModel::dataChanged, this, esquecer);
        }
        // A new model's rows share nothing with the old keys.
        chaves_.clear();
        QSortFilterProxyModel::setSourceModel(modelo);
    }

protected:
    // The row is the model's own row number, the same one TGrade's filter callers use.
    bool filterAcceptsRow(int linha, const QModelIndex&) const override {
        return !aceita_ || aceita_(linha);
    }

    // The indexes are model indexes, so a row number picks its key directly. Two empty cells are
    // equal, and an empty one sorts before anything else; a descending order reverses that.
    bool lessThan(const QModelIndex& esquerda, const QModelIndex& direita) const override {
        if (chaves_.empty() || colunaDasChaves_ != esquerda.column())
            fazerChaves(esquerda.column());
        const Chave& a = chaves_[esquerda.row()];
        const Chave& b = chaves_[direita.row()];
        if (a.vazio || b.vazio)
            return a.vazio && !b.vazio;
        // In a numeric-format column every key compares by its number, texts included: "9" sorts
        // before "10", which text order would put after it.
        if ((a.numero && b.numero) || colunaNumerica_)
            return a.valor < b.valor;
        if (a.momento && b.momento)
            return a.valor < b.valor;
        if (a.texto && b.texto)
            return a.texto->compare(*b.texto) < 0;
        // Mixed kinds, such as a number beside a text, get no cached key and are collated from
        // their text forms at each comparison.
        return colacao_.compare(a.original.toString(), b.original.toString()) < 0;
    }

private:
    // One key per model row, at the index equal to the row number.
    struct Chave {
        bool vazio = false;
        bool numero = false;
        bool momento = false;
        double valor = 0; // the number, or a moment's milliseconds
        std::optional<QCollatorSortKey> texto;
        QVariant original; // a text beside a number or a date is rare: compared as texts
    };

    // Null, or an empty string; a string of spaces is not empty.
    static bool vazio(const QVariant& valor) {
        return valor.isNull() ||
               (valor.typeId() == QMetaType::QString && valor.toString().isEmpty());
    }

    // A column counts as numeric when its header format is set and is neither texto nor dataHora
    // (codigo, quantidade, peso, moeda). A rebuild reads every row's value once, which is the cost
    // one sort pays.
    void fazerChaves(int coluna) const {
        const QAbstractItemModel* origem = sourceModel();
        const QVariant formato = origem->headerData(coluna, Qt::Horizontal, PapelFormatoColuna);
        colunaNumerica_ = formato.isValid() &&
                          TFormatoColuna(formato.toInt()) != TFormatoColuna::texto &&
                          TFormatoColuna(formato.toInt()) != TFormatoColuna::dataHora;
        colunaDasChaves_ = coluna;
        const int linhas = origem->rowCount();
        chaves_.clear();
        chaves_.reserve(linhas);
        for (int linha = 0; linha < linhas; ++linha) {
            const QVariant valor = origem->index(linha, coluna).data(Qt::EditRole);
            Chave chave;
            chave.vazio = vazio(valor);
            chave.numero = ehNumero(valor);
            chave.momento = ehMomento(valor);
            // The moment test comes first, so a date in a numeric column still sorts by time; only
            // non-empty, non-numeric values get a collation key.
            if (chave.momento)
                chave.valor = double(valor.toDateTime().toMSecsSinceEpoch());
            else if (chave.numero || colunaNumerica_)
                chave.valor = valor.toDouble();
            else if (!chave.vazio)
                chave.texto = colacao_.sortKey(valor.toString());
            // Kept for the mixed-kind comparison at the end of lessThan.
            chave.original = valor;
            chaves_.push_back(std::move(chave));
        }
    }

    // Mutable because lessThan is const yet fills this cache on its first call.
    mutable bool colunaNumerica_ = false;
    mutable int colunaDasChaves_ = -1;
    mutable std::vector<Chave> chaves_;
    QCollator colacao_;
    std::function<bool(int)> aceita_;
};

// The table view: read-only, whole rows selected, with the empty text painted over it.
class TGrade::Visao : public QTableView {
public:
    explicit Visao(TGrade* grade) : QTableView(grade), grade_(grade) {}

protected:
    // The empty text shows when the proxy has no rows, so a filter that hides every row shows it
    // as well, 12 pixels under the top.
    void paintEvent(QPaintEvent* evento) override {
        QTableView::paintEvent(evento);
        if (model() && model()->rowCount() > 0)
            return;
        QPainter pintor(viewport());
        pintor.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        const QRect area = viewport()->rect().adjusted(4, 12, -4, 0);
        pintor.drawText(area, Qt::AlignHCenter | Qt::AlignTop, grade_->textoVazio());
    }

    // The export action stays in the menu and is only disabled while podeExportar is false.
    void contextMenuEvent(QContextMenuEvent* evento) override {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Exportar..."), grade_, &TGrade::exportar)
            ->setEnabled(grade_->podeExportar());
        menu.exec(evento->globalPos());
    }

    // Enter or Return over a current cell is consumed and announced; any other key, or no current
    // cell, gets the table's usual handling.
    void keyPressEvent(QKeyEvent* evento) override {
        const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
        if (!enter || !currentIndex().isValid())
            return QTableView::keyPressEvent(evento);
        evento->accept();
        emit grade_->enterNaLinha();
    }

    // The table's own handling runs first; only the left button emits the signal.
    void mouseDoubleClickEvent(QMouseEvent* evento) override {
        QTableView::mouseDoubleClickEvent(evento);
        if (evento->button() == Qt::LeftButton)
            emit grade_->duploClique();
    }

private:
    TGrade* grade_;
};

// The column titles. The sort arrow is drawn here, up for an ascending order and down for a
// descending one: the styles disagree (Fusion on Linux points an ascending order's arrow down,
// Windows' points it up), and the operator reads the arrow as the direction the values grow.
class TGrade::Cabecalho : public QHeaderView {
public:
    explicit Cabecalho(QWidget* pai) : QHeaderView(Qt::Horizontal, pai) {
        setSectionsClickable(true);
    }

protected:
    // Draws the section and its label but not the style's arrow, then draws its own. The painter
    // is saved and clipped so nothing spills into the next section.
    void paintSection(QPainter* pintor, const QRect& area, int secao) const override {
        if (!area.isValid())
            return;
        QStyleOptionHeaderV2 opcao;
        initStyleOption(&opcao);
        initStyleOptionForIndex(&opcao, secao);
        opcao.rect = area;
        pintor->save();
        pintor->setClipRect(area, Qt::IntersectClip);
        style()->drawControl(QStyle::CE_HeaderSection, &opcao, pintor, this);
        QStyleOptionHeaderV2 rotulo = opcao;
        rotulo.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opcao, this);
        if (rotulo.rect.isValid())
            style()->drawControl(QStyle::CE_HeaderLabel, &rotulo, pintor, this);
        // The option's indicator is None for every section but the sorted one.
        if (opcao.sortIndicator != QStyleOptionHeader::None)
            desenharSeta(pintor, style()->subElementRect(QStyle::SE_HeaderArrow, &opcao, this));
        pintor->restore();
    }

private:
    // The triangle is at most 8 pixels wide and half as tall, centred in the arrow's rectangle.
    // With room for all 8, it is 4 high: ascending puts the tip 2 above the centre and the base
    // corners 2 below and 4 to each side.
    void desenharSeta(QPainter* pintor, const QRect& area) const {
        if (!area.isValid())
            return;
        const qreal largura = std::min<qreal>(8, area.width());
        const qreal altura = std::min<qreal>(largura / 2, area.height());
        const QPointF centro = QRectF(area).center();
        const qreal topo = centro.y() - altura / 2;
        const qreal base = centro.y() + altura / 2;
        const bool crescente = sortIndicatorOrder() == Qt::AscendingOrder;
        const QPointF seta[] = {{centro.x(), crescente ? topo : base},
                                {centro.x() - largura / 2, crescente ? base : topo},
                                {centro.x() + largura / 2, crescente ? base : topo}};
        // Alpha 180 of 255 softens the arrow against the title text.
        QColor cor = palette().color(QPalette::WindowText);
        cor.setAlpha(180);
        pintor->setRenderHint(QPainter::Antialiasing);
        pintor->setPen(Qt::NoPen);
        pintor->setBrush(cor);
        pintor->drawPolygon(seta, 3);
    }
};

// The row indicator: a narrow vertical header without numbers that marks the current row.
class TGrade::Indicador : public QHeaderView {
public:
    // Fixed-size, unclickable sections: the indicator only shows, it never selects.
    explicit Indicador(QTableView* visao) : QHeaderView(Qt::Vertical, visao), visao_(visao) {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
        setHighlightSections(false);
    }

    QSize sizeHint() const override { return {larguraIndicador, QHeaderView::sizeHint().height()}; }

protected:
    // Each section is a view row, compared with the view's current row. The triangle points right,
    // 5 pixels wide and 9 high.
    void paintSection(QPainter* pintor, const QRect& area, int secao) const override {
        QStyleOptionHeader opcao;
        initStyleOption(&opcao);
        opcao.rect = area;
        opcao.section = secao;
        opcao.text.clear();
        // The style leaves its own clipping behind; keep the painter clean for the mark.
        pintor->save();
        style()->drawControl(QStyle::CE_Header, &opcao, pintor, this);
        pintor->restore();
        if (secao != visao_->currentIndex().row())
            return;
        const QPointF centro = QRectF(area).center();
        const QPointF seta[] = {centro + QPointF(-2.5, -4.5), centro + QPointF(2.5, 0),
                                centro + QPointF(-2.5, 4.5)};
        pintor->save();
        pintor->setRenderHint(QPainter::Antialiasing);
        pintor->setPen(Qt::NoPen);
        pintor->setBrush(palette().color(QPalette::WindowText));
        pintor->drawPolygon(seta, 3);
        pintor->restore();
    }

private:
    QTableView* visao_;
};

// The footer: one cell per summarised column, aligned with the columns of the view.
class TGrade::Rodape : public QWidget {
public:
    // One line of text plus 8 pixels for the cell borders.
    explicit Rodape(TGrade* grade) : QWidget(grade), grade_(grade) {
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    // Cells follow the columns' on-screen positions; a hidden column's summary is skipped. Eliding
    // on the left keeps the last digits of a cut sum in view.
    void paintEvent(QPaintEvent*) override {
        QPainter pintor(this);
        pintor.fillRect(rect(), palette().color(QPalette::Button));
        pintor.setPen(palette().color(QPalette::Mid));
        pintor.drawLine(rect().topLeft(), rect().topRight());
        for (auto it = grade_->resumos_.cbegin(); it != grade_->resumos_.cend(); ++it) {
            const int coluna = it.key();
            const QRect celula = celulaDa(coluna);
            if (celula.isNull())
                continue;
            pintor.setPen(palette().color(QPalette::Mid));
            pintor.drawRect(celula.adjusted(1, 0, -2, -1));
            pintor.setPen(palette().color(QPalette::ButtonText));
            const QRect texto = celula.adjusted(4, 0, -6, 0);
            const QString resumo = grade_->textoResumo(coluna);
            pintor.setFont(fonteQueCabe(resumo, texto.width()));
            pintor.drawText(texto, Qt::AlignRight | Qt::AlignVCenter,
                            pintor.fontMetrics().elidedText(resumo, Qt::ElideLeft, texto.width()));
        }
    }

    // A sum too wide for its cell is written smaller, down to 9 pixels; beyond that it is cut
    // on the left, and the tooltip shows it whole.
    QFont fonteQueCabe(const QString& texto, int largura) const {
        // Example: a 13-pixel font, a text 140 pixels wide and a 100-pixel cell shrink one pixel
        // at a time until the text fits or 9 is reached.
        QFont fonte = font();
        int pixels = QFontInfo(fonte).pixelSize();
        while (pixels > 9 && QFontMetrics(fonte).horizontalAdvance(texto) > largura)
            fonte.setPixelSize(--pixels);
        return fonte;
    }

    // The tooltip of a summary cell: the whole text.
    bool event(QEvent* evento) override {
        // Any tooltip event is consumed: over a summary cell it shows that cell's text, elsewhere
        // it hides any tooltip.
        if (evento->type() != QEvent::ToolTip)
            return QWidget::event(evento);
        const auto* dica = static_cast<QHelpEvent*>(evento);
        for (auto it = grade_->resumos_.cbegin(); it != grade_->resumos_.cend(); ++it)
            if (celulaDa(it.key()).contains(dica->pos())) {
                QToolTip::showText(dica->globalPos(), grade_->textoResumo(it.key()), this);
                return true;
            }
        QToolTip::hideText();
        return true;
    }

private:
    // The cell's x adds the indicator's width, when shown, to the section's viewport position, so
    // scrolling and moved columns are followed. A null rectangle means a hidden or missing column
    // and contains no point.
    QRect celulaDa(int coluna) const {
        const QTableView* visao = grade_->visao();
        const QHeaderView* cabecalho = visao->horizontalHeader();
        if (coluna >= cabecalho->count() || cabecalho->isSectionHidden(coluna))
            return {};
        const int inicio =
            visao->verticalHeader()->isVisible() ? visao->verticalHeader()->width() : 0;
        return {inicio + cabecalho->sectionViewportPosition(coluna), 2,
                cabecalho->sectionSize(coluna), height() - 4};
    }

    TGrade* grade_;
};

TGrade::TGrade(QWidget* dono)
    : QFrame(dono), textoVazio_(QStringLiteral("Sem dados a serem exibidos")) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    visao_ = new Visao(this);
    visao_->setFrameShape(QFrame::NoFrame);
    // The view takes the new headers as its children.
    visao_->setHorizontalHeader(new Cabecalho(visao_));
    visao_->setVerticalHeader(new Indicador(visao_));
    // Row height is one line of the view's font plus 6 pixels.
    visao_->verticalHeader()->setDefaultSectionSize(visao_->fontMetrics().height() + 6);
    visao_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    visao_->horizontalHeader()->setHighlightSections(false);
    visao_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    visao_->setSelectionBehavior(QAbstractItemView::SelectRows);
    visao_->setSelectionMode(QAbstractItemView::SingleSelection);
    visao_->setWordWrap(false);
    visao_->setAlternatingRowColors(false);
    visao_->setTabKeyNavigation(false);
    // No order of our own until the operator asks for one: the model's order shows.
    visao_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    visao_->horizontalHeader()->setSortIndicatorShown(false);
    visao_->setSortingEnabled(true);
    // The arrow appears on the first click, and the clicked column widens if title and arrow do
    // not both fit.
    connect(visao_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int coluna) {
                visao_->horizontalHeader()->setSortIndicatorShown(true);
                caberTituloComSeta(coluna);
            });
    // The proxy becomes the view's model only in definirModelo.
    ordenacao_ = new Ordenacao(this);

    rodape_ = new Rodape(this);
    // Shown by the first definirResumo.
    rodape_->hide();

    auto* disposicao = new QVBoxLayout(this);
    disposicao->setContentsMargins(0, 0, 0, 0);
    disposicao->setSpacing(0);
    disposicao->addWidget(visao_);
    disposicao->addWidget(rodape_);

    // Focus given to the frame goes to the view.
    setFocusProxy(visao_);
    setFocusPolicy(visao_->focusPolicy());
    Campos::aplicarMolduraFocoLeitura(this, visao_);

    auto* cabecalho = visao_->horizontalHeader();
    // Footer cells are placed from section positions, so any change to column geometry or
    // horizontal scroll repaints the footer.
    connect(cabecalho, &QHeaderView::sectionResized, rodape_, qOverload<>(&QWidget::update));
    connect(cabecalho, &QHeaderView::sectionMoved, rodape_, qOverload<>(&QWidget::update));
    connect(cabecalho, &QHeaderView::geometriesChanged, rodape_, qOverload<>(&QWidget::update));
    connect(visao_->horizontalScrollBar(), &QScrollBar::valueChanged, rodape_,
            qOverload<>(&QWidget::update));
    // The elastic column follows the grid's width and the other columns' widths; a width the
    // operator gives it by hand is its own from then on.
    visao_->viewport()->installEventFilter(this);
    // The esticando_ guard ignores widths the grid sets itself. A change to the elastic column's
    // width is the operator's and is stored as its own; any other column's change makes the
    // elastic column fill the rest again.
    connect(cabecalho, &QHeaderView::sectionResized, this, [this](int coluna, int, int largura) {
        if (esticando_)
            return;
        if (coluna == colunaElastica_)
            larguras_.insert(coluna, largura);
        else
            esticarColunaElastica();
    });
}

TGrade::~TGrade() = default;

QTableView* TGrade::visao() const {
    return visao_;
}

// Connections to the previous model are dropped so its signals no longer refresh this grid.
void TGrade::definirModelo(QAbstractItemModel* modelo) {
    if (modelo_)
        disconnect(modelo_, nullptr, this, nullptr);
    modelo_ = modelo;
    ordenacao_->setSourceModel(modelo);
    visao_->setModel(ordenacao_);
    if (modelo) {
        // These run after the proxy's own handlers, connected when it took the model, so the view
        // has its new rows when the grid refreshes.
        connect(modelo, &QAbstractItemModel::modelReset, this, &TGrade::modeloReiniciado);
        connect(modelo, &QAbstractItemModel::layoutChanged, this, &TGrade::conteudoAlterado);
        connect(modelo, &QAbstractItemModel::rowsInserted, this, &TGrade::conteudoAlterado);
        connect(modelo, &QAbstractItemModel::rowsRemoved, this, &TGrade::conteudoAlterado);
        connect(modelo, &QAbstractItemModel::dataChanged, this, &TGrade::conteudoAlterado);
    }
    if (auto* selecao = visao_->selectionModel())
        connect(selecao, &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& atual) {
                    visao_->verticalHeader()->viewport()->update();
                    // The signal carries the model row, -1 when no row is current.
                    emit linhaAtualAlterada(ordenacao_->mapToSource(atual).row());
                });
    // A new model is handled like a reset: widths applied, caches cleared, a current row chosen.
    modeloReiniciado();
}

QAbstractItemModel* TGrade::modelo() const {
    return modelo_;
}

QAbstractItemModel* TGrade::modeloExibido() const {
    return ordenacao_;
}

// A column is never set narrower than its title: asking for 40 when the title needs 72 gives 72.
// The width is stored so every reset sets it again.
void TGrade::definirLarguraColuna(int coluna, int largura) {
    larguras_.insert(coluna, std::max(largura, larguraTitulo(coluna)));
    visao_->setColumnWidth(coluna, larguras_.value(coluna));
    esticarColunaElastica();
}

void TGrade::definirColunaElastica(int coluna) {
    colunaElastica_ = coluna;
    esticarColunaElastica();
}

// The width the title needs, without a sort arrow (caberTituloComSeta makes room for that).
int TGrade::larguraTitulo(int coluna) const {
    const QHeaderView* cabecalho = visao_->horizontalHeader();
    if (!visao_->model() || coluna < 0 || coluna >= cabecalho->count())
        return 0;
    QStyleOptionHeader opcao;
    opcao.initFrom(cabecalho);
    opcao.orientation = Qt::Horizontal;
    opcao.section = coluna;
    opcao.text = visao_->model()->headerData(coluna, Qt::Horizontal).toString();
    return cabecalho->style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &opcao, {}, cabecalho)
        .width();
}

// The elastic column takes its own width or whatever the viewport leaves after the other visible
// columns, whichever is larger. Viewport 800, others 500, own 150 gives 300; others 700 gives 150,
// and the view scrolls.
void TGrade::esticarColunaElastica() {
    const QHeaderView* cabecalho = visao_->horizontalHeader();
    const int coluna = colunaElastica_;
    if (esticando_ || coluna < 0 || coluna >= cabecalho->count() ||
        cabecalho->isSectionHidden(coluna))
        return;
    int outras = 0;
    for (int i = 0; i < cabecalho->count(); ++i)
        if (i != coluna && !cabecalho->isSectionHidden(i))
            outras += cabecalho->sectionSize(i);
    // Its own width is the stored one, else the header's default.
    const int propria = larguras_.value(coluna, cabecalho->defaultSectionSize());
    // Set so the sectionResized handler does not take this width as the operator's.
    esticando_ = true;
    visao_->setColumnWidth(coluna, std::max(propria, visao_->viewport()->width() - outras));
    esticando_ = false;
}

// Only watches the viewport's resizes; the event is always passed on.
bool TGrade::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == visao_->viewport() && evento->type() == QEvent::Resize)
        esticarColunaElastica();
    return QFrame::eventFilter(objeto, evento);
}

// The shown rows change, so summaries, export buttons and the current row are refreshed.
void TGrade::definirFiltro(std::function<bool(int linha)> aceita) {
    ordenacao_->definirFiltro(std::move(aceita));
    conteudoAlterado();
}

// For callers whose callback kept its identity but changed its criteria.
void TGrade::filtroAlterado() {
    ordenacao_->refiltrar();
    conteudoAlterado();
}

// Model rows that pass the filter, in ascending model order, whatever the view's sort.
QList<int> TGrade::linhasExibidas() const {
    QList<int> linhas;
    for (int linha = 0; linha < ordenacao_->rowCount(); ++linha)
        linhas << ordenacao_->mapToSource(ordenacao_->index(linha, 0)).row();
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

// The guard stops each width set here from being stored or re-stretching the elastic column; the
// stretch runs once at the end.
void TGrade::aplicarLarguras() {
    esticando_ = true;
    for (auto it = larguras_.cbegin(); it != larguras_.cend(); ++it)
        visao_->setColumnWidth(it.key(), it.value());
    // Columns left at the default width still show their whole title.
    const QHeaderView* cabecalho = visao_->horizontalHeader();
    for (int coluna = 0; coluna < cabecalho->count(); ++coluna)
        if (!larguras_.contains(coluna) && cabecalho->sectionSize(coluna) < larguraTitulo(coluna))
            visao_->setColumnWidth(coluna, larguraTitulo(coluna));
    esticando_ = false;
    esticarColunaElastica();
}

// A new summary for a column replaces its old one; the whole text cache is cleared.
void TGrade::definirResumo(int coluna, Resumo resumo, const QString& formato, int casasDecimais,
                           int colunaUnica) {
    resumos_.insert(coluna, {resumo, formato, casasDecimais, colunaUnica});
    textosResumo_.clear();
    rodape_->show();
    rodape_->update();
}

// Kept until the rows change: a grid of tens of thousands of orders would otherwise count and
// sum them all again at every repaint of the footer.
QString TGrade::textoResumo(int coluna) const {
    const auto guardado = textosResumo_.constFind(coluna);
    if (guardado != textosResumo_.cend())
        return *guardado;
    return *textosResumo_.insert(coluna, calcularResumo(coluna));
}

QString TGrade::calcularResumo(int coluna) const {
    const auto it = resumos_.constFind(coluna);
    if (it == resumos_.cend())
        return {};
    // Over the rows shown: a filter's hidden rows are neither counted nor summed. Without a
    // filter the model itself, which the footer's every repaint reads faster than the proxy.
    const QAbstractItemModel* exibido = ordenacao_->filtra() ? ordenacao_ : modelo_.data();
    // With no model there are no rows, and a null model is never read.
    const int linhas = modelo_ ? exibido->rowCount() : 0;
    const QLocale& local = brasil();
    // Example: 12345 rows with the format "%1 pedidos" give "12.345 pedidos".
    if (it->resumo == Resumo::contagem)
        return it->formato.arg(local.toString(linhas));
    // Counts the different text forms of the raw values; empty cells count as one value.
    if (it->resumo == Resumo::distintos) {
        QSet<QString> valores;
        for (int linha = 0; linha < linhas; ++linha)
            valores.insert(exibido->index(linha, coluna).data(Qt::EditRole).toString());
        return it->formato.arg(local.toString(qsizetype(valores.size())));
    }
    double soma = 0;
    QSet<QString> somadas;
    for (int linha = 0; linha < linhas; ++linha) {
        // With a key column, only the first row of each key is summed: keys A, A, B with values
        // 10, 10, 5 sum to 15.
        if (it->colunaUnica >= 0) {
            const QString chave =
                exibido->index(linha, it->colunaUnica).data(Qt::EditRole).toString();
            if (somadas.contains(chave))
                continue;
            somadas.insert(chave);
        }
        soma += exibido->index(linha, coluna).data(Qt::EditRole).toDouble();
    }
    // "positive;negative": a negative sum takes the second form with its absolute value.
    const QStringList formas = it->formato.split(QLatin1Char(';'));
    // A sum that rounds to zero at the shown decimals is zero, not "-R$ 0,00".
    const double escala = std::pow(10.0, it->casasDecimais);
    // Example at 2 decimals: -0.004 rounds to -0.0, which is not below zero, so the positive form
    // is used.
    soma = std::round(soma * escala) / escala;
    // A format "%1;(%1)" with -1234.5 at 2 decimals gives "(1.234,50)"; a single-form format keeps
    // the minus sign.
    const bool negativa = soma < 0 && formas.size() > 1;
    return formas.value(negativa ? 1 : 0)
        .arg(local.toString(negativa ? -soma : soma, 'f', it->casasDecimais));
}

void TGrade::definirTextoVazio(const QString& texto) {
    textoVazio_ = texto;
    visao_->viewport()->update();
}

// Extended selection lets selectedRows return several rows; tornarAtual still replaces the
// selection when it moves the current row.
void TGrade::permitirSelecaoMultipla() {
    visao_->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// Model rows, ascending, whatever the view's order.
QList<int> TGrade::linhasSelecionadas() const {
    QList<int> linhas;
    for (const QModelIndex& indice : visao_->selectionModel()->selectedRows())
        linhas << ordenacao_->mapToSource(indice).row();
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

// -1 when no row is current.
int TGrade::linhaAtual() const {
    return ordenacao_->mapToSource(visao_->currentIndex()).row();
}

// An out-of-range row is ignored, and so is a row the filter hides, since it maps to an invalid
// index.
void TGrade::irParaLinha(int linha) {
    if (!modelo_ || linha < 0 || linha >= modelo_->rowCount())
        return;
    const QModelIndex exibido = ordenacao_->mapFromSource(modelo_->index(linha, 0));
    if (exibido.isValid())
        tornarAtual(exibido);
}

// selecionarLinhaAtual_ decides whether the current row also becomes the selection or only moves
// the cursor.
void TGrade::tornarAtual(const QModelIndex& indiceExibido) {
    visao_->selectionModel()->setCurrentIndex(
        indiceExibido, selecionarLinhaAtual_
                           ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                           : QItemSelectionModel::NoUpdate);
}

// A grid with rows always has a current row, the first one shown after every new result.
void TGrade::garantirLinhaAtual() {
    if (modelo_ && ordenacao_->rowCount() > 0 && !visao_->currentIndex().isValid())
        tornarAtual(ordenacao_->index(0, 0));
}

// The style draws the sort arrow over the title's end when the column is narrow for both: the
// sorted column grows to hold them, and keeps that width.
void TGrade::caberTituloComSeta(int coluna) {
    QHeaderView* cabecalho = visao_->horizontalHeader();
    if (coluna < 0 || coluna >= cabecalho->count() || !visao_->model())
        return;
    QStyleOptionHeader opcao;
    opcao.initFrom(cabecalho);
    opcao.orientation = Qt::Horizontal;
    opcao.section = coluna;
    opcao.text = visao_->model()->headerData(coluna, Qt::Horizontal).toString();
    opcao.sortIndicator = QStyleOptionHeader::SortDown;
    const int necessaria = cabecalho->style()
                               ->sizeFromContents(QStyle::CT_HeaderSection, &opcao, {}, cabecalho)
                               .width();
    if (cabecalho->sectionSize(coluna) < necessaria)
        definirLarguraColuna(coluna, necessaria);
}

bool TGrade::podeExportar() const {
    // Counts the rows shown after the filter, not the model's rows.
    return exportacaoPermitida_ && modelo_ && ordenacao_->rowCount() > 0;
}

void TGrade::controlarBotaoExportar(QWidget* botao) {
    botoesExportar_ << botao;
    // From here on, every content change sets the button's state again.
    botao->setEnabled(podeExportar());
}

// The rows stay as they are: only the buttons follow.
void TGrade::permitirExportacao(bool permitir) {
    exportacaoPermitida_ = permitir;
    habilitarBotoesExportar();
}

// The signal goes out only when a file was written.
QString TGrade::exportar() {
    if (!podeExportar())
        return {};
    const QString caminho = ExportarComDialogo(visao_, nomeExportacao_);
    if (!caminho.isEmpty())
        emit exportada(caminho);
    return caminho;
}

void TGrade::modeloReiniciado() {
    // A reset returns the header sections to default sizes, so stored widths are set again.
    aplicarLarguras();
    conteudoAlterado();
}

void TGrade::habilitarBotoesExportar() {
    // Null entries in the list are skipped.
    for (QWidget* botao : std::as_const(botoesExportar_))
        if (botao)
            botao->setEnabled(podeExportar());
}

void TGrade::conteudoAlterado() {
    // Every change to the rows makes the cached footer texts stale.
    textosResumo_.clear();
    habilitarBotoesExportar();
    garantirLinhaAtual();
    rodape_->update();
    visao_->viewport()->update();
    // Repaints the indicator, whose marked row may have moved.
    visao_->verticalHeader()->viewport()->update();
}
