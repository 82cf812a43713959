/*
 * Checks the message dialogs shown through TMsg: one reused form per kind, the answer returned
 * when a dialog closes without a button, the starting focus and keys, line breaks, layout sizes,
 * colours, window flags and position, and closing the error form as the last window. Every test
 * drives dialogs through the respostaAutomatica hook of the program-wide TMensagens, which runs
 * while a dialog is on screen. Tests install the hook before showing and clear it afterwards,
 * because a hook left set would answer the dialogs of later tests. RespostaPorTecla does this by
 * scope, and Vista records what the form looked like from inside the hook.
 */
#include "engine/ResumoLiberacao.h"
#include "support/MensagensTeste.h"
#include "ui/messages/UFrmMsgErro.h"
#include "ui/messages/UFrmMsgPergunta.h"
#include "ui/messages/UMensagem.h"

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The application's messages, which the screens show through TMsg.
TMensagens& mensagensDoPrograma() {
    // All helpers below read this single shared object, which is why each test resets
    // respostaAutomatica to nullptr when it is done.
    return TMsg::Mensagens();
}

using Operacao = int (*)(const QString& texto, const QString& titulo);

// Fits Pergunta to the two-argument Operacao signature; with false the focus starts on btnSim, so
// the default answer is RespostaSim.
int perguntaSimPadrao(const QString& texto, const QString& titulo) {
    return TMsg::Pergunta(texto, titulo, false);
}

// One row per kind: the name is also the suffix of the form's class name (TFrmMsg plus tipo), and
// respostaDoBotaoPadrao is what pressing the focused button returns.
const struct {
    const char* tipo;
    Operacao mostrar;
    int respostaDoBotaoPadrao;
} Tipos[] = {
    {"Alerta", TMsg::Alerta, RespostaOk},         {"Erro", TMsg::Erro, RespostaOk},
    {"Informacao", TMsg::Informacao, RespostaOk}, {"Sucesso", TMsg::Sucesso, RespostaOk},
    {"Pergunta", perguntaSimPadrao, RespostaSim},
};

// Looks the label up by object name in the form last shown and dereferences the result unchecked,
// so a form with that label must already exist.
QString textoDe(const char* nomeLabel) {
    return mensagensDoPrograma()
        .FormMensagem()
        ->findChild<QLabel*>(QString::fromLatin1(nomeLabel))
        ->text();
}

// Gives nullptr when the form has no child of that type and name; the button test asserts on that.
template <class T> T* componente(const char* nome) {
    return mensagensDoPrograma().FormMensagem()->findChild<T*>(QString::fromLatin1(nome));
}

// What a dialog looked like while on screen, taken by the test seam before answering.
struct Vista {
    QString titulo;
    QString mensagem;
    // Object name of the widget with focus, or empty when none has it.
    QString botaoComFoco;
    QSize tamanho;
};

// Meant to be called from inside respostaAutomatica, while the dialog is up, so it records what
// the user sees rather than the state after the answer.
Vista vistaAtual() {
    QWidget* foco = mensagensDoPrograma().FormMensagem()->focusWidget();
    return {textoDe("lblTitulo"), textoDe("lblMensagem"), foco ? foco->objectName() : QString(),
            mensagensDoPrograma().FormMensagem()->size()};
}

// Answers the next dialogs by sending `tecla` to the focused button; records each one.
struct RespostaPorTecla {
    explicit RespostaPorTecla(Qt::Key tecla) {
        // The hook captures this, so the object must outlive every dialog shown while it is
        // installed; the tests keep it as a local inside one loop pass.
        mensagensDoPrograma().respostaAutomatica = [this, tecla](QDialog* janela) {
            vistas.append(vistaAtual());
            // The key goes to whichever widget has focus, so a case checks both where focus starts
            // and what that key does to the button.
            QTest::keyClick(janela->focusWidget(), tecla);
            // Read right after the key: true means the key left the dialog open, as Escape is
            // expected to do on one-button forms.
            continuouAberto = janela->isVisible();
        };
    }
    // Clearing the hook here keeps its captured this from being called after the object is gone.
    ~RespostaPorTecla() { mensagensDoPrograma().respostaAutomatica = nullptr; }
    QList<Vista> vistas;
    bool continuouAberto = false;
};

} // namespace

TEST(Mensagem, ShowAntesDeQualquerMensagemMostraACaixaSimplesVazia) {
    // A TMensagens that has shown nothing yet: Show() is expected to fall back to a plain
    // QMessageBox with empty text, return 1 and still have no form.
    TMensagens novas; // as at program start
    QString classe;
    QString texto = QStringLiteral("não mostrada");
    novas.respostaAutomatica = [&](QDialog* janela) {
        classe = QString::fromLatin1(janela->metaObject()->className());
        texto = static_cast<QMessageBox*>(janela)->text();
        // Clicking Ok is what ends the box inside the hook; the returned value is then checked
        // against 1.
        static_cast<QMessageBox*>(janela)->button(QMessageBox::Ok)->click();
    };

    EXPECT_EQ(novas.Show(), 1);

    EXPECT_EQ(novas.FormMensagem(), nullptr);
    EXPECT_EQ(classe, "QMessageBox");
    EXPECT_EQ(texto, "");
}

TEST(Mensagem, CadaTipoReusaSeuFormularioComOsNovosTextos) {
    for (const auto& tipo : Tipos) {
        SCOPED_TRACE(tipo.tipo);
        QList<Vista> vistas;
        // The hook only records the two showings; it is cleared right after the second call so the
        // next kind starts without it.
        mensagensDoPrograma().respostaAutomatica = [&](QDialog*) { vistas.append(vistaAtual()); };

        tipo.mostrar(QStringLiteral("Primeiro texto"), QStringLiteral("Primeiro título"));
        // Kept to prove that the second call of the same kind reuses this form instead of building
        // another.
        TFrmMsg* primeiro = mensagensDoPrograma().FormMensagem();
        tipo.mostrar(QStringLiteral("Segundo texto"), QStringLiteral("Segundo título"));
        mensagensDoPrograma().respostaAutomatica = nullptr;

        EXPECT_EQ(mensagensDoPrograma().FormMensagem(), primeiro);
        EXPECT_EQ(
            QString::fromLatin1(mensagensDoPrograma().FormMensagem()->metaObject()->className()),
            QStringLiteral("TFrmMsg") + tipo.tipo);
        // The stored text is the latest one, so the first text must be gone.
        EXPECT_EQ(mensagensDoPrograma().TextoMensagem(), "Segundo texto");
        ASSERT_EQ(vistas.size(), 2);
        EXPECT_EQ(vistas[1].titulo, "Segundo título");
        EXPECT_EQ(vistas[1].mensagem, "Segundo texto");
        EXPECT_FALSE(mensagensDoPrograma().FormMensagem()->isVisible());
    }
}

TEST(Mensagem, FecharSemBotaoMantemARespostaAnterior) {
    for (const auto& tipo : Tipos) {
        SCOPED_TRACE(tipo.tipo);
        {
            // MensagensTeste answers with the kind's default button and is destroyed at the end of
            // this block, so the close-only hook below is the only thing acting on the second
            // showing.
            MensagensTeste responde(tipo.respostaDoBotaoPadrao);
            EXPECT_EQ(tipo.mostrar(QStringLiteral("Responda"), QStringLiteral("Título")),
                      tipo.respostaDoBotaoPadrao);
        }
        // Closed without a button: still the previous answer.
        mensagensDoPrograma().respostaAutomatica = [](QDialog* janela) { janela->close(); };
        // Closing without a button leaves the form's stored answer as it was, so this call returns
        // the answer given in the block above.
        EXPECT_EQ(tipo.mostrar(QStringLiteral("Feche"), QStringLiteral("Título")),
                  tipo.respostaDoBotaoPadrao);
        mensagensDoPrograma().respostaAutomatica = nullptr;
    }
}

TEST(Mensagem, FormularioNuncaRespondidoFechadoSemBotaoDevolveZero) {
    // A separate TMensagens with no earlier answer: the first close without a button returns 0,
    // the form's starting answer, and the form remains created but hidden.
    TMensagens novas;
    novas.respostaAutomatica = [](QDialog* janela) { janela->close(); };
    EXPECT_EQ(novas.Sucesso(QStringLiteral("Feche"), QStringLiteral("Título")), 0);
    ASSERT_NE(novas.FormMensagem(), nullptr);
    EXPECT_FALSE(novas.FormMensagem()->isVisible());
}

TEST(Mensagem, PerguntaPoeOFocoNoBotaoDoSeuProprioArgumento) {
    // botaoNaoPadrao picks the starting focus and the key presses it: Return, Enter and Space all
    // act on the focused button, and the dialog must be closed afterwards.
    const struct {
        bool botaoNaoPadrao;
        Qt::Key tecla;
        const char* botaoComFoco;
        int resposta;
    } casos[] = {
        {true, Qt::Key_Return, "btnNao", RespostaNao},
        {false, Qt::Key_Return, "btnSim", RespostaSim},
        {true, Qt::Key_Enter, "btnNao", RespostaNao},
        {true, Qt::Key_Space, "btnNao", RespostaNao},
        {false, Qt::Key_Space, "btnSim", RespostaSim},
    };
    for (const auto& caso : casos) {
        // Two traces so a failure names both the key and the flag.
        SCOPED_TRACE(QKeySequence(caso.tecla).toString().toStdString());
        SCOPED_TRACE(caso.botaoNaoPadrao);
        RespostaPorTecla teclado(caso.tecla);
        EXPECT_EQ(TMsg::Pergunta(QStringLiteral("Liberar?"), QStringLiteral("Confirme"),
                                 caso.botaoNaoPadrao),
                  caso.resposta);
        ASSERT_EQ(teclado.vistas.size(), 1);
        EXPECT_EQ(teclado.vistas[0].botaoComFoco, caso.botaoComFoco);
        EXPECT_FALSE(teclado.continuouAberto);
    }
}

TEST(Mensagem, TeclasNosFormulariosDeUmBotao) {
    const struct {
        Qt::Key tecla;
        bool responde;
    } casos[] = {{Qt::Key_Return, true}, {Qt::Key_Space, true}, {Qt::Key_Escape, false}};
    for (const auto& tipo : Tipos) {
        // Only the one-button kinds, whose default answer is RespostaOk; Pergunta is covered by
        // the test above.
        if (tipo.respostaDoBotaoPadrao != RespostaOk)
            continue;
        for (const auto& caso : casos) {
            SCOPED_TRACE(tipo.tipo);
            SCOPED_TRACE(QKeySequence(caso.tecla).toString().toStdString());
            // This first showing is closed without a button only so that the form exists and the
            // next showing reuses it.
            mensagensDoPrograma().respostaAutomatica = [](QDialog* janela) { janela->close(); };
            tipo.mostrar(QStringLiteral("Preparar"), QString());
            mensagensDoPrograma().FormMensagem()->Resposta = 0; // so an answer by the key shows
            RespostaPorTecla teclado(caso.tecla);

            // With Resposta at 0, a key that presses btnFechar yields RespostaOk, while Escape
            // leaves 0 and keeps the dialog open.
            const int resposta = tipo.mostrar(QStringLiteral("Tecla"), QStringLiteral("Título"));

            // value(0) gives an empty Vista when the hook never ran, so this fails instead of
            // crashing.
            EXPECT_EQ(teclado.vistas.value(0).botaoComFoco, "btnFechar");
            EXPECT_EQ(resposta, caso.responde ? RespostaOk : 0);
            EXPECT_EQ(teclado.continuouAberto, !caso.responde);
        }
    }
}

TEST(Mensagem, RetornoDeCarroComecaNovaLinha) {
    // A lone \r, a doubled \r and \r\n each become line breaks, with \r\r giving an empty line;
    // HTML tags stay literal because the label is plain text.
    const struct {
        const char* texto;
        QStringList linhas;
    } casos[] = {
        {"Falha ao conectar ao banco de dados\rORA-12154: TNS: não foi possível resolver",
         {"Falha ao conectar ao banco de dados", "ORA-12154: TNS: não foi possível resolver"}},
        {"Erro ao liberar pedidos\r\rUNIQUE constraint failed: PCCORTEI.NUMPED",
         {"Erro ao liberar pedidos", "", "UNIQUE constraint failed: PCCORTEI.NUMPED"}},
        {"Linha 1\r\nLinha 2", {"Linha 1", "Linha 2"}},
        {"<b>sem</b> formatação", {"<b>sem</b> formatação"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        MensagensTeste mensagens;
        const QString texto = QString::fromUtf8(caso.texto);
        TMsg::Erro(texto, QStringLiteral("Erro"));
        // The label text is split on \n, so each \r from the caller must show up in the label as
        // \n.
        EXPECT_EQ(textoDe("lblMensagem").split(u'\n'), caso.linhas);
        EXPECT_EQ(componente<QLabel>("lblMensagem")->textFormat(), Qt::PlainText);
        EXPECT_EQ(mensagensDoPrograma().TextoMensagem(),
                  texto); // the caller's text is kept as given
        // The seam records the same unchanged text that the caller passed.
        EXPECT_EQ(mensagens.mostradas.value(0).texto, texto);
    }
}

TEST(Mensagem, TextoETituloLongosQuebramEAJanelaCresceSoNaAlturaParaOTextoTodo) {
    // Twelve copies of a 36-character phrase, 432 characters in all, which is far more than the
    // 285-pixel label holds at the form's base height.
    const QString longo = QStringLiteral("Falha ao conectar ao banco de dados ").repeated(12);
    const struct {
        const char* caso;
        QString titulo;
        QString texto;
        bool tituloEmDuasLinhas;
    } casos[] = {
        {"curtos", QStringLiteral("Erro"), QStringLiteral("Pedido liberado"), false},
        {"texto longo", QStringLiteral("Erro"), longo, false},
        {"título longo", QStringLiteral("Título comprido demais para caber numa linha só da faixa"),
         QStringLiteral("Texto"), true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        QList<Vista> vistas;
        QRect mensagem, titulo, botao;
        Qt::Alignment alinhamento;
        int alturaTexto = 0;
        // Geometry is read inside the hook, while the form is laid out and showing.
        mensagensDoPrograma().respostaAutomatica = [&](QDialog*) {
            vistas.append(vistaAtual());
            const QLabel* rotulo = componente<QLabel>("lblMensagem");
            mensagem = rotulo->geometry();
            // Height the wrapped text needs at the label's real width with unbounded height;
            // checked below against the label height so that no text is cut off.
            alturaTexto = rotulo->fontMetrics()
                              .boundingRect(QRect(0, 0, mensagem.width(), INT_MAX),
                                            Qt::TextWordWrap, rotulo->text())
                              .height();
            alinhamento = componente<QLabel>("lblMensagem")->alignment();
            titulo = componente<QLabel>("lblTitulo")->geometry();
            auto* ok = componente<QPushButton>("btnFechar");
            botao =
                QRect(ok->mapTo(mensagensDoPrograma().FormMensagem(), QPoint(0, 0)), ok->size());
        };
        TMsg::Erro(caso.texto, caso.titulo);
        mensagensDoPrograma().respostaAutomatica = nullptr;

        ASSERT_EQ(vistas.size(), 1);
        const int altura = vistas[0].tamanho.height();
        // Only the height grows: the width stays 500, and short texts keep the height at 200.
        EXPECT_EQ(vistas[0].tamanho.width(), 500);
        if (caso.texto == longo)
            EXPECT_GT(altura, 200);
        else
            EXPECT_EQ(altura, 200);
        EXPECT_TRUE(componente<QLabel>("lblMensagem")->wordWrap());
        EXPECT_EQ(titulo.width(), 490);
        // A title taller than 27 pixels is taken to have wrapped onto a second line.
        EXPECT_EQ(titulo.height() > 27, caso.tituloEmDuasLinhas);
        EXPECT_EQ(mensagem.width(), 285);
        EXPECT_LE(alturaTexto, mensagem.height()) << "the whole text in sight";
        // The expected button rectangle below has x = 5 + 10 + 300 = 315 and, at height 200, y =
        // 200 - 5 - 10 - 50 + 7 = 142, so the button moves down with the form when long text makes
        // it taller.
        EXPECT_FALSE(alinhamento & Qt::AlignTop);
        // The buttons keep to the bottom right.
        EXPECT_EQ(botao, QRect(5 + 10 + 300, altura - 5 - 10 - 50 + 7, 150, 40));
    }
}

TEST(Mensagem, ResumoLongoApareceInteiroSemSepararOValorDoSimbolo) {
    TResumoLiberacao resumo;
    resumo.liberados = 39000;
    resumo.liberadosComCorte = 1001;
    resumo.cancelados = 20;
    resumo.ignorados = 3;
    resumo.emUso = 2;
    resumo.falharam = 1;
    resumo.itensCortados = 1333;
    resumo.valorCortado = 1234567.891;
    resumo.duracaoMs = 83456;
    // Brazilian number format: 39000 plus 1001 shows as 40.001 released in all, 1234567.891 rounds
    // to 1.234.567,89, and 83456 ms becomes 83,46 s.
    const QString resumoTexto = FormatarResumoLiberacao(resumo);
    EXPECT_EQ(resumoTexto.toStdString(),
              "Resumo: 40.001 pedido(s) liberado(s), 1.001 com corte, 20 cancelado(s), 3 "
              "ignorado(s), 2 em uso por outra sessão, 1 com erro; 1.333 item(ns) cortado(s), "
              "R$ 1.234.567,89 em cortes; 83,46 s");

    QString mostrado;
    int alturaTexto = 0, alturaRotulo = 0;
    mensagensDoPrograma().respostaAutomatica = [&](QDialog*) {
        const QLabel* rotulo = componente<QLabel>("lblMensagem");
        mostrado = rotulo->text();
        alturaRotulo = rotulo->height();
        alturaTexto =
            rotulo->fontMetrics()
                .boundingRect(QRect(0, 0, rotulo->width(), INT_MAX), Qt::TextWordWrap, mostrado)
                .height();
    };
    TMsg::Sucesso(QStringLiteral("Pedidos liberados com sucesso\r\r") + resumoTexto,
                  QStringLiteral("Sucesso"));
    mensagensDoPrograma().respostaAutomatica = nullptr;
    EXPECT_TRUE(mostrado.endsWith(QStringLiteral("83,46 s")));
    // In the label the symbol and the value are joined by a no-break space (U+00A0), so word wrap
    // cannot put them on separate lines.
    EXPECT_TRUE(mostrado.contains(QStringLiteral("R$\u00A01.234.567,89")));
    // The whole summary, wrapped at the label's width, must fit within the label's height.
    EXPECT_LE(alturaTexto, alturaRotulo);
}

TEST(Mensagem, CoresBotoesEPosicaoDeCadaTipo) {
    const QColor amarelo(255, 255, 0), vermelho(255, 0, 0), verde(0, 128, 0), azul(0, 0, 255);
    const struct {
        Operacao mostrar;
        QColor cor;
        QColor corTitulo;
        bool sempreNoTopo;
        bool centroDaJanelaPrincipal;
        QStringList botoes; // with their left edges in the button band
        QList<int> esquerdas;
    } casos[] = {
        {TMsg::Alerta, amarelo, Qt::black, false, false, {"btnFechar"}, {300}},
        {TMsg::Erro, vermelho, amarelo, true, false, {"btnFechar"}, {300}},
        {TMsg::Informacao, Qt::black, Qt::white, true, true, {"btnFechar"}, {300}},
        {TMsg::Sucesso, verde, Qt::white, true, true, {"btnFechar"}, {300}},
        {perguntaSimPadrao, azul, Qt::white, true, true, {"btnSim", "btnNao"}, {300, 143}},
    };
    QMainWindow principal;
    // A small visible main window placed so that its centre differs from the screen's, which tells
    // the two centring rules apart.
    principal.setGeometry(40, 60, 300, 240);
    principal.show();
    const QPoint centroDaTela = principal.screen()->availableGeometry().center();

    for (const auto& caso : casos) {
        QImage imagem;
        QPoint centro;
        mensagensDoPrograma().respostaAutomatica = [&](QDialog* janela) {
            imagem = janela->grab().toImage();
            centro = janela->geometry().center();
        };
        caso.mostrar(QStringLiteral("Texto"), QStringLiteral("T"));
        mensagensDoPrograma().respostaAutomatica = nullptr;
        SCOPED_TRACE(mensagensDoPrograma().FormMensagem()->metaObject()->className());

        const Qt::WindowFlags flags = mensagensDoPrograma().FormMensagem()->windowFlags();
        EXPECT_TRUE(flags & Qt::FramelessWindowHint);
        EXPECT_EQ(bool(flags & Qt::WindowStaysOnTopHint), caso.sempreNoTopo);
        // Kinds marked centroDaJanelaPrincipal are centred on the main window's frame; the rest
        // are centred on the screen's available area.
        EXPECT_EQ(centro,
                  caso.centroDaJanelaPrincipal ? principal.frameGeometry().center() : centroDaTela);

        ASSERT_EQ(imagem.size(), QSize(500, 200));
        // Points 2 or 3 pixels inside the left, right and bottom edges of the 500x200 picture
        // sample the coloured frame; (20,10) samples the title band and (8,40) the white body.
        for (const QPoint frame : {QPoint(2, 100), QPoint(497, 100), QPoint(250, 197)})
            EXPECT_EQ(imagem.pixelColor(frame), caso.cor) << "frame at " << frame.x();
        EXPECT_EQ(imagem.pixelColor(20, 10), caso.cor) << "title band";
        EXPECT_EQ(imagem.pixelColor(8, 40), Qt::white) << "body";
        EXPECT_EQ(componente<QLabel>("lblTitulo")->palette().color(QPalette::WindowText),
                  caso.corTitulo);

        // Counting every button also catches an extra button that the expected list lacks.
        const auto botoes = mensagensDoPrograma().FormMensagem()->findChildren<QPushButton*>();
        ASSERT_EQ(botoes.size(), caso.botoes.size());
        for (int i = 0; i < caso.botoes.size(); ++i) {
            auto* botao = componente<QPushButton>(caso.botoes[i].toLatin1());
            ASSERT_NE(botao, nullptr) << caso.botoes[i].toStdString();
            EXPECT_EQ(botao->parentWidget()->objectName(), "Panel2");
            // Buttons sit in Panel2 at y 7 and measure 150x40; in Pergunta, btnSim is on the right
            // at 300 and btnNao to its left at 143.
            EXPECT_EQ(botao->geometry(), QRect(caso.esquerdas[i], 7, 150, 40));
        }
    }
    principal.close();

    // Without a main window the main-window kinds are centred on the screen.
    QPoint centro;
    mensagensDoPrograma().respostaAutomatica = [&](QDialog* janela) {
        centro = janela->geometry().center();
    };
    TMsg::Sucesso(QStringLiteral("Pedidos liberados com sucesso"), QStringLiteral("Sucesso"));
    mensagensDoPrograma().respostaAutomatica = nullptr;
    EXPECT_EQ(centro, centroDaTela);
}

TEST(Mensagem, PerguntaTabulaDoSimParaONao) {
    // Tab moves the focus from btnSim to btnNao and Return presses it, so the answer is
    // RespostaNao even though the focus started on Sim.
    mensagensDoPrograma().respostaAutomatica = [](QDialog* janela) {
        QTest::keyClick(janela->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(janela->focusWidget(), Qt::Key_Return);
    };
    EXPECT_EQ(TMsg::Pergunta(QStringLiteral("Tab"), QStringLiteral("Tab"), false), RespostaNao);
    mensagensDoPrograma().respostaAutomatica = nullptr;
}

// At a failed start-up the error dialog is shown a second time, not modal, as the only window:
// its OK must close it and so end the event loop.
TEST(Mensagem, OkDoErroMostradoComoJanelaPrincipalEncerraOLacoDeEventos) {
    {
        // This first showing, answered through the seam, creates the error form and sets its title
        // and text; the form then stays available.
        MensagensTeste mensagens(RespostaOk);
        TMsg::Erro(QStringLiteral("Falha ao conectar ao banco de dados\rsem conexão"),
                   QStringLiteral("Erro"));
    }
    TFrmMsg* erro = mensagensDoPrograma().FormMensagem();
    // Cleared so that the final check proves the click set it.
    erro->Resposta = 0;
    // show() rather than a modal run, as at a failed start-up.
    erro->show();
    ASSERT_FALSE(erro->isModal());
    // The click is queued at zero delay so it runs only once exec() has started the loop; closing
    // the only window must then end the loop.
    QTimer::singleShot(0, erro, [erro] { erro->botao(RespostaOk)->click(); });
    // Only a safety net so a regression fails instead of hanging.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(2); });

    // A return of 2 would mean the safety timer ended the loop, not the OK button.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(erro->isVisible());
    EXPECT_EQ(erro->Resposta, RespostaOk);
    EXPECT_EQ(textoDe("lblTitulo"), "Erro");
}
