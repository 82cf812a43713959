#pragma once

#include <QDialog>
#include <cstddef>
#include <memory>
#include <vector>

class QPushButton;
struct TEspecieMensagem;
namespace Ui {
class TFrmMsg;
}

// Answer codes of the message dialogs (the classic dialog results OK, Yes and No).
constexpr int RespostaOk = 1;
constexpr int RespostaSim = 6;
constexpr int RespostaNao = 7;

enum class TTipoMensagem { Alerta, Erro, Informacao, Sucesso, Pergunta };
inline constexpr std::size_t QuantidadeTiposMensagem = 5;

// The one layout of every message dialog: a frameless 500 × 200 window with a frame and a title
// band in the kind's colour, the kind's picture at the left of a white body, the text at its
// right and the buttons along the bottom. The kinds differ only by their entry in the table of
// kinds (colours, picture, placement, stay-on-top, buttons).
//
// A form is kept and reused: closing it only hides it. Its buttons set `Resposta` and close it,
// whether it is shown modally or as the application's only window (then closing it ends the
// program). Enter and Space press the focused button; Escape does nothing, so a message is
// never dismissed by accident.
class TFrmMsg : public QDialog {
    Q_OBJECT

public:
    ~TFrmMsg() override;

    // The user's answer: 0 until a button is first pressed, then RespostaOk, RespostaSim or
    // RespostaNao. Only the buttons change it; a showing closed some other way leaves it.
    int Resposta = 0;

    // Fills the title band and the message; a carriage return starts a new line.
    void definirTextos(const QString& titulo, const QString& texto);

    // The button that answers `resposta`, or null when this kind has none.
    QPushButton* botao(int resposta) const;

protected:
    explicit TFrmMsg(TTipoMensagem tipo, QWidget* parent = nullptr);

    // The button that has the focus each time the dialog comes up.
    virtual QPushButton* botaoInicial() const;

    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void aplicarCores();
    void criarBotoes();
    void ajustarFigura();
    void ajustarMensagem();
    void posicionar();
    void responder(int resposta);

    std::unique_ptr<Ui::TFrmMsg> ui;
    const TEspecieMensagem& especie;
    std::vector<std::pair<int, QPushButton*>> botoes;
};
