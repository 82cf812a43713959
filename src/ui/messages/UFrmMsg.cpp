#include "ui/messages/UFrmMsg.h"

#include "ui/Desenho.h"
#include "ui/messages/FigurasMensagem.h"
#include "ui_UFrmMsg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>
#include <span>

enum class TPosicaoMensagem { CentroDaTela, CentroDaJanelaPrincipal };

struct TBotaoMensagem {
    const char* nome;
    const char* legenda;
    int resposta;
    int esquerda; // from the left edge of the button band
};

struct TEspecieMensagem {
    QColor cor;                      // frame and title band
    std::optional<QColor> corTitulo; // none: the window-text colour
    TDesenhoFigura figura;
    TPosicaoMensagem posicao;
    bool sempreNoTopo;
    std::span<const TBotaoMensagem> botoes; // in tab order
};

namespace {

const TBotaoMensagem BotaoOk[] = {{"btnFechar", "OK", RespostaOk, 300}};
const TBotaoMensagem BotoesSimNao[] = {{"btnSim", "SIM", RespostaSim, 300},
                                       {"btnNao", "NÃO", RespostaNao, 143}};

// The kinds, in the order of TTipoMensagem: colour of frame and band, title colour, picture,
// placement, stays on top, buttons.
const TEspecieMensagem Especies[] = {
    // Alerta
    {QColor(255, 255, 0), std::nullopt, desenharAlerta, TPosicaoMensagem::CentroDaTela, false,
     BotaoOk},
    // Erro
    {QColor(255, 0, 0), QColor(255, 255, 0), desenharErro, TPosicaoMensagem::CentroDaTela, true,
     BotaoOk},
    // Informacao
    {QColor(0, 0, 0), QColor(255, 255, 255), desenharInformacao,
     TPosicaoMensagem::CentroDaJanelaPrincipal, true, BotaoOk},
    // Sucesso
    {QColor(0, 128, 0), QColor(255, 255, 255), desenharSucesso,
     TPosicaoMensagem::CentroDaJanelaPrincipal, true, BotaoOk},
    // Pergunta
    {QColor(0, 0, 255), QColor(255, 255, 255), desenharPergunta,
     TPosicaoMensagem::CentroDaJanelaPrincipal, true, BotoesSimNao},
};
static_assert(std::size(Especies) == QuantidadeTiposMensagem);
static_assert(static_cast<size_t>(TTipoMensagem::Pergunta) + 1 == QuantidadeTiposMensagem);

constexpr QSize TamanhoJanela(500, 200);
constexpr int TopoBotao = 7;
constexpr QSize TamanhoBotao(150, 40);
constexpr int LadoMaximoFigura = 128;

// The body is always white, so its text stays the classic black whatever the desktop theme.
const QColor CorTextoJanela(0, 0, 0);

// A flat, light look for the buttons instead of the desktop's native one.
const char* const EstiloBotoes = R"(
QPushButton {
    color: #1e1e1e;
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #fbfbfb, stop: 1 #e6e6e6);
    border: 1px solid #a9a9a9;
    border-radius: 2px;
}
QPushButton:hover { background: #eef4fb; border-color: #7ea6d6; }
QPushButton:focus { border: 2px solid #3f7fc4; }
QPushButton:pressed { background: #cfe0f4; }
)";

Qt::WindowFlags estiloJanela(bool sempreNoTopo) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint;
    if (sempreNoTopo)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

void pintar(QWidget* componente, const QColor& fundo, const std::optional<QColor>& texto) {
    QPalette paleta = componente->palette();
    paleta.setColor(QPalette::Window, fundo);
    if (texto)
        paleta.setColor(QPalette::WindowText, *texto);
    componente->setPalette(paleta);
    componente->setAutoFillBackground(true);
}

// Callers mark line breaks with a bare carriage return, which a label would not break on.
QString comQuebrasDeLinha(QString texto) {
    return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// An amount is read as one word: "R$" never ends a line whose next begins with the value.
QString comValoresInteiros(QString texto) {
    return texto.replace(QStringLiteral("R$ "), QStringLiteral("R$\u00A0"));
}

// The main window: the visible top-level window that is no dialog.
QWidget* janelaPrincipal() {
    const auto janelas = QApplication::topLevelWidgets();
    const auto principal = std::find_if(janelas.begin(), janelas.end(), [](QWidget* janela) {
        return !qobject_cast<QDialog*>(janela) && janela->isVisible();
    });
    return principal == janelas.end() ? nullptr : *principal;
}

} // namespace

TFrmMsg::TFrmMsg(TTipoMensagem tipo, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmMsg>()),
      especie(Especies[static_cast<int>(tipo)]) {
    ui->setupUi(this);
    setWindowFlags(estiloJanela(especie.sempreNoTopo));
    setFixedSize(TamanhoJanela);
    ui->lblTitulo->setFont(Desenho::verdana(19));
    ui->lblMensagem->setFont(Desenho::verdana(13));
    aplicarCores();
    criarBotoes();
    ui->img->installEventFilter(this);
    ui->lblMensagem->installEventFilter(this);
}

TFrmMsg::~TFrmMsg() = default;

void TFrmMsg::aplicarCores() {
    pintar(this, especie.cor, std::nullopt);
    pintar(ui->lblTitulo, especie.cor, especie.corTitulo.value_or(CorTextoJanela));
    pintar(ui->Panel1, Qt::white, CorTextoJanela);
}

void TFrmMsg::criarBotoes() {
    ui->Panel2->setStyleSheet(QString::fromLatin1(EstiloBotoes));
    for (const TBotaoMensagem& modelo : especie.botoes) {
        auto* botao = new QPushButton(QString::fromUtf8(modelo.legenda), ui->Panel2);
        botao->setObjectName(QString::fromLatin1(modelo.nome));
        botao->setGeometry(QRect(QPoint(modelo.esquerda, TopoBotao), TamanhoBotao));
        botao->setFont(Desenho::verdana(21));
        botao->setAutoDefault(true);
        connect(botao, &QPushButton::clicked, this,
                [this, resposta = modelo.resposta] { responder(resposta); });
        botoes.emplace_back(modelo.resposta, botao);
    }
}

QPushButton* TFrmMsg::botao(int resposta) const {
    const auto achado = std::find_if(botoes.begin(), botoes.end(),
                                     [resposta](const auto& par) { return par.first == resposta; });
    return achado == botoes.end() ? nullptr : achado->second;
}

QPushButton* TFrmMsg::botaoInicial() const {
    return botoes.front().second;
}

void TFrmMsg::definirTextos(const QString& titulo, const QString& texto) {
    ui->lblTitulo->setText(comQuebrasDeLinha(titulo));
    ui->lblMensagem->setText(comValoresInteiros(comQuebrasDeLinha(texto)));
    // Each text is fitted from the normal size: a form reused for a short text shrinks back.
    setFixedSize(TamanhoJanela);
    ajustarMensagem();
}

// The room of the picture and of the text changes with the height of the title band, and is
// only known once the layout has placed them: both are fitted whenever they are resized.
bool TFrmMsg::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::Resize) {
        if (objeto == ui->img)
            ajustarFigura();
        else if (objeto == ui->lblMensagem)
            ajustarMensagem();
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrmMsg::ajustarFigura() {
    const int lado = std::min({ui->img->width(), ui->img->height(), LadoMaximoFigura});
    if (lado <= 0)
        return;
    const qreal escala = devicePixelRatioF();
    QPixmap figura = figuraMensagem(especie.figura, qRound(lado * escala));
    figura.setDevicePixelRatio(escala);
    ui->img->setPixmap(figura);
}

// A text taller than its room makes the window taller, up to the screen's height; beyond that
// it is clipped, at its end rather than its beginning. The width stays.
void TFrmMsg::ajustarMensagem() {
    QLabel* mensagem = ui->lblMensagem;
    const int alturaTexto = mensagem->fontMetrics()
                                .boundingRect(QRect(0, 0, mensagem->width(), INT_MAX),
                                              Qt::TextWordWrap, mensagem->text())
                                .height();
    // Measured before the layout has placed the label, the room may be off either way: the
    // window follows the text up and down, never below its normal height. The label's resize
    // brings us back here with the room it has then.
    const int alturaMaxima = screen() ? screen()->availableGeometry().height() : INT_MAX;
    const int alturaJanela =
        std::clamp(height() + alturaTexto - mensagem->height(), TamanhoJanela.height(),
                   std::max(alturaMaxima, TamanhoJanela.height()));
    if (alturaJanela != height()) {
        setFixedHeight(alturaJanela);
        return;
    }
    mensagem->setAlignment(alturaTexto > mensagem->height() ? Qt::AlignHCenter | Qt::AlignTop
                                                            : Qt::AlignCenter);
}

void TFrmMsg::posicionar() {
    QRect area = screen()->availableGeometry();
    if (especie.posicao == TPosicaoMensagem::CentroDaJanelaPrincipal) {
        if (QWidget* principal = janelaPrincipal())
            area = principal->frameGeometry();
    }
    move(area.center() - rect().center());
}

void TFrmMsg::showEvent(QShowEvent* evento) {
    posicionar();
    botaoInicial()->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(evento);
    // A message waits for its answer from the keyboard too. Shown without a modal loop (the
    // connection error at start, as the program's only window) nothing else makes it the
    // active window, and Enter would reach no button.
    activateWindow();
}

void TFrmMsg::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TFrmMsg::responder(int resposta) {
    Resposta = resposta;
    done(resposta);
}
