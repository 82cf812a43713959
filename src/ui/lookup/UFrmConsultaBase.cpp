/*
 * Holds the shared behaviour of the search dialogs. The constructor creates the CODIGO/DESCRICAO
 * data source, and ligarControles, called once a subclass's form has built its controls, styles
 * them, shows the data source through a proxy that right-aligns codes, wires the buttons and the
 * grid's double-click, and routes every child's keys through eventFilter. _pesquisar runs the
 * subclass's buscar into the data source; _selecionar copies the current row's code into
 * CodigoSelecionado and accepts. A show made by the application clears CodigoSelecionado, so only
 * a selection made after it leaves a code.
 */
#include "ui/lookup/UFrmConsultaBase.h"

#include "db/Query.h"
#include "ui/Campos.h"
#include "ui/DataSource.h"
#include "ui/Desenho.h"
#include "ui/Grade.h"
#include "ui/TratadorEventos.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <algorithm>

namespace {

// These are the field names the constructor declares on the data source, and _selecionar reads the
// chosen code by the first one.
const QString campoCodigo = QStringLiteral("CODIGO");
const QString campoDescricao = QStringLiteral("DESCRICAO");
// These are the texts the empty grid shows: the first once a search has run, the second when the
// search field was blank.
const QString textoSemResultado = QStringLiteral("Sem dados a serem exibidos");
const QString textoSemBusca = QStringLiteral("Digite o que procura e clique em \"Pesquisar\".");

// The codes right-aligned, as in the main window's grids.
class TCodigosADireita : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Column 0 is the code, the first field declared, so it alone is right-aligned; every other
    // role passes through unchanged.
    QVariant data(const QModelIndex& indice, int papel) const override {
        if (papel == Qt::TextAlignmentRole)
            return indice.column() == 0 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                        : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        return QIdentityProxyModel::data(indice, papel);
    }
};

enum class Icone { lupa, confirmar, cancelar };

// The buttons' images, drawn to any size so that both dialogs' sizes look alike.
void pintarIcone(QPainter& pintor, Icone icone) {
    // Every shape stays within coordinates 0 to 16, the same 16 that desenharIcone hands
    // Desenho::icone beside the requested size.
    QPen caneta(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (icone) {
    case Icone::lupa:
        caneta.setColor(QColor(30, 80, 150));
        pintor.setPen(caneta);
        pintor.drawEllipse(QRectF(2, 2, 8, 8));
        caneta.setWidthF(2.6);
        pintor.setPen(caneta);
        pintor.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        break;
    case Icone::confirmar: {
        caneta.setColor(QColor(30, 140, 50));
        caneta.setWidthF(2.4);
        pintor.setPen(caneta);
        QPainterPath visto;
        visto.moveTo(2.5, 8.5);
        visto.lineTo(6.5, 12.5);
        visto.lineTo(13.5, 3.5);
        pintor.drawPath(visto);
        break;
    }
    case Icone::cancelar:
        caneta.setColor(QColor(190, 40, 40));
        caneta.setWidthF(2.4);
        pintor.setPen(caneta);
        pintor.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        pintor.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    }
}

QIcon desenharIcone(Icone icone, int tamanho) {
    return Desenho::icone(tamanho, 16, [icone](QPainter& pintor) { pintarIcone(pintor, icone); });
}

void prepararBotao(QPushButton* botao, Icone icone, int pixelsFonte, int tamanhoIcone) {
    botao->setFont(Desenho::verdana(pixelsFonte));
    botao->setIcon(desenharIcone(icone, tamanhoIcone));
    botao->setIconSize(QSize(tamanhoIcone, tamanhoIcone));
    // Enter is the dialog's "next control" key, never a press of a default button.
    botao->setAutoDefault(false);
    botao->setDefault(false);
}

} // namespace

TFrmConsultaBase::TFrmConsultaBase(const TConsulta& consulta, QWidget* dono)
    : QDialog(dono), consulta_(consulta) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dsResultado_ = new TDataSource(this);
    dsResultado_->setObjectName(QStringLiteral("dsResultado"));
    dsResultado_->definirCampos({campoCodigo, campoDescricao});
    dsResultado_->definirTitulo(campoCodigo, QStringLiteral("CÓDIGO"));
    dsResultado_->definirTitulo(campoDescricao, QStringLiteral("DESCRIÇÃO"));
}

TFrmConsultaBase::~TFrmConsultaBase() = default;

void TFrmConsultaBase::ligarControles(const Controles& controles) {
    c_ = controles;
    // The grid's two widths add up to 540 (149 + 391) inside this fixed 705 by 446 window.
    setFixedSize(705, 446);
    Campos::aplicarAparenciaJanela(this, 12);

    for (QLabel* rotulo : c_.rotulos) {
        rotulo->setFont(Desenho::verdana(16));
        rotulo->setAttribute(Qt::WA_TranslucentBackground);
        // adjustSize runs after the font change, so each label is sized for the 16-pixel text.
        rotulo->adjustSize();
    }

    Campos::aplicarBordaFoco(c_.edtBusca);
    Campos::converterParaMaiusculas(c_.edtBusca);

    prepararBotao(c_.btnBuscar, Icone::lupa, c_.pixelsFonteBotoes, c_.tamanhoIcones);
    prepararBotao(c_.btnSelecionar, Icone::confirmar, c_.pixelsFonteBotoes, c_.tamanhoIcones);
    prepararBotao(c_.btnCancelar, Icone::cancelar, c_.pixelsFonteBotoes, c_.tamanhoIcones);

    TGrade* grade = c_.grdResultado;
    grade->visao()->setObjectName(grade->objectName() + QStringLiteral("DBTableView1"));
    grade->definirSelecaoDaLinhaAtual(true);
    // The proxy is parented to the dialog and dies with it, while dsResultado_ stays the model
    // underneath.
    auto* exibicao = new TCodigosADireita(this);
    exibicao->setSourceModel(dsResultado_);
    grade->definirModelo(exibicao);
    grade->definirLarguraColuna(0, 149);
    grade->definirLarguraColuna(1, 391);
    // The description takes what the code leaves, with no blank strip after it.
    grade->visao()->horizontalHeader()->setStretchLastSection(true);
    grade->definirResumo(0, TGrade::Resumo::contagem);

    conectarTratando(c_.btnBuscar, &QPushButton::clicked, this, &TFrmConsultaBase::_pesquisar);
    conectarTratando(c_.btnSelecionar, &QPushButton::clicked, this, &TFrmConsultaBase::_selecionar);
    conectarTratando(c_.btnCancelar, &QPushButton::clicked, this, &TFrmConsultaBase::_cancelar);
    conectarTratando(grade, &TGrade::duploClique, this, &TFrmConsultaBase::_selecionar);

    // The dialog sees every key before its controls do.
    for (QWidget* controle : findChildren<QWidget*>())
        controle->installEventFilter(this);

    c_.edtBusca->setFocus(Qt::OtherFocusReason);
    // This must follow setFixedSize, because centring uses rect(). On a 1920 by 1040 screen at the
    // origin: (959,519) - (352,222) = (607,297).
    centralizarNaTela();
}

void TFrmConsultaBase::centralizarNaTela() {
    // With no parent the dialog's own screen is used; if neither yields a screen, the position is
    // left unchanged.
    const QScreen* tela = parentWidget() ? parentWidget()->screen() : screen();
    if (tela)
        move(tela->availableGeometry().center() - rect().center());
}

void TFrmConsultaBase::_pesquisar() {
    const QString texto = c_.edtBusca->text();
    // A field that is blank or holds only spaces runs no query. Any other text reaches buscar
    // untrimmed.
    if (texto.trimmed().isEmpty()) {
        dsResultado_->fechar();
        // Nothing was searched: the empty grid says what it waits for.
        c_.grdResultado->definirTextoVazio(textoSemBusca);
        c_.edtBusca->setFocus(Qt::OtherFocusReason);
        return;
    }
    // This is set before buscar, so a search returning zero rows leaves the grid saying no
    // results.
    c_.grdResultado->definirTextoVazio(textoSemResultado);
    if (buscar(texto) > 0) {
        // When rows were found, focus moves to the grid so the arrow keys pick the row.
        c_.grdResultado->setFocus(Qt::OtherFocusReason);
        return;
    }
    QMessageBox aviso(QMessageBox::Warning, QStringLiteral("Atenção"),
                      QStringLiteral("Nenhum resultado para sua pesquisa"), QMessageBox::Ok, this);
    aviso.exec();
    c_.edtBusca->setFocus(Qt::OtherFocusReason);
}

void TFrmConsultaBase::_selecionar() {
    if (dsResultado_->quantidadeLinhas() == 0) {
        c_.edtBusca->setFocus(Qt::OtherFocusReason);
        return;
    }
    // linhaAtual can be negative when no row is current; for example, -1 is clamped to 0, the
    // first row.
    const int linha = std::max(0, c_.grdResultado->linhaAtual());
    CodigoSelecionado = TQuery::comoTexto(dsResultado_->valor(linha, campoCodigo));
    accept();
}

void TFrmConsultaBase::_cancelar() {
    reject();
}

void TFrmConsultaBase::FormShow() {
    CodigoSelecionado.clear();
}

void TFrmConsultaBase::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Spontaneous shows come from the window system, for example restoring a minimised window, and
    // keep the choice already made.
    if (!evento->spontaneous())
        FormShow();
}

bool TFrmConsultaBase::FormKeyPress(QObject* controle, QKeyEvent* tecla) {
    const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, which the mask ignores. Shift, Ctrl or Alt with Enter
    // falls through to normal handling.
    if (!enter || (tecla->modifiers() & ~Qt::KeypadModifier))
        return false;
    // A focused button takes Enter as its press, as buttons do; anywhere else Enter moves on.
    if (auto* botao = qobject_cast<QPushButton*>(controle)) {
        // The button emits clicked, so Enter on btnBuscar runs _pesquisar exactly as a mouse click
        // would.
        botao->click();
        return true;
    }
    // This follows the tab order, so Enter on the grid moves on rather than selecting; selection
    // there takes a double-click or btnSelecionar.
    focusNextChild();
    return true;
}

bool TFrmConsultaBase::eventFilter(QObject* objeto, QEvent* evento) {
    // Returning true stops the key from reaching the control it was meant for.
    if (evento->type() == QEvent::KeyPress && FormKeyPress(objeto, static_cast<QKeyEvent*>(evento)))
        return true;
    return QDialog::eventFilter(objeto, evento);
}
