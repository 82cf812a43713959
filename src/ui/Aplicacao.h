#pragma once

#include <QApplication>
#include <memory>

class QMessageBox;
class QTranslator;
class TMensagens;

// The application object. An error that escapes an event handler ends up here and is shown
// in a standard error box with its message; the window it came from stays open. Qt's own texts
// (the file dialog's, the standard buttons') are in Brazilian Portuguese when Qt's translations
// are installed. It owns the program's message dialogs, which go before it does.
class TAplicacao : public QApplication {
    Q_OBJECT

public:
    TAplicacao(int& argc, char** argv);
    ~TAplicacao() override;

    bool notify(QObject* destino, QEvent* evento) override;

    // Loads Qt's Brazilian Portuguese translations, looked for beside the program first (where
    // the Windows package puts them), then in Qt's own folder. False when neither has them: Qt's
    // texts stay in English, and the program's own are Portuguese all the same.
    bool carregarTraducoesQt();

    // Shows an error's message in the standard error box (also for tests to call).
    static void mostrarErroPadrao(const QString& mensagem);

    // A message box sizes itself by its text only, so the program's long title would be cut in
    // its title bar: this widens it to hold the whole title.
    static void caberTitulo(QMessageBox& caixa);

    // The message dialogs of the running application, which must be a TAplicacao.
    static TMensagens& mensagens();

private:
    QTranslator* traducao_ = nullptr; // owned, once installed
    std::unique_ptr<TMensagens> mensagens_;
};
