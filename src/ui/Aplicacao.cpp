/*
 * Application object that owns the program's messages, installs Qt's Brazilian Portuguese
 * translation, and turns a std::exception escaping an event handler into a critical message box
 * sized to show its title.
 */
#include "ui/Aplicacao.h"

#include "ui/TratadorEventos.h"
#include "ui/messages/UMensagem.h"

#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <stdexcept>

TAplicacao::TAplicacao(int& argc, char** argv)
    : QApplication(argc, argv), mensagens_(std::make_unique<TMensagens>()) {
    carregarTraducoesQt();
}

TAplicacao::~TAplicacao() = default;

TMensagens& TAplicacao::mensagens() {
    // Null when no application exists or it is not a TAplicacao, and then this throws.
    auto* aplicacao = qobject_cast<TAplicacao*>(QCoreApplication::instance());
    if (!aplicacao)
        throw std::logic_error("as mensagens precisam do objeto de aplicação do programa");
    return *aplicacao->mensagens_;
}

bool TAplicacao::carregarTraducoesQt() {
    // Installed once: a second translator of the same texts would only be searched in vain.
    if (traducao_)
        return true;
    auto* nova = new QTranslator(this);
    // The program's own folder comes first, so a translation shipped beside the executable wins
    // over Qt's.
    const QStringList pastas = {applicationDirPath() + QStringLiteral("/translations"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& pasta : pastas)
        if (nova->load(QStringLiteral("qtbase_pt_BR"), pasta)) {
            installTranslator(nova);
            traducao_ = nova;
            return true;
        }
    // Found nowhere: traducao_ stays null, so a later call tries again.
    delete nova;
    return false;
}

bool TAplicacao::notify(QObject* destino, QEvent* evento) {
    try {
        return QApplication::notify(destino, evento);
    } catch (const std::exception& erro) {
        // Last resort only: handlers are connected through conectarTratando, so nothing
        // should get this far.
        mostrarErroPadrao(mensagemDoErro(erro));
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}

void TAplicacao::mostrarErroPadrao(const QString& mensagem) {
    QMessageBox caixa(QMessageBox::Critical, applicationDisplayName(), mensagem, QMessageBox::Ok,
                      activeWindow());
    caixa.setObjectName(QStringLiteral("caixaErroPadrao"));
    caberTitulo(caixa);
    caixa.exec();
}

void TAplicacao::caberTitulo(QMessageBox& caixa) {
    auto* grade = qobject_cast<QGridLayout*>(caixa.layout());
    if (!grade)
        return;
    // Room for the title bar's icon and buttons besides the text.
    constexpr int margemBarra = 160;
    // A title 200 pixels wide gives a 360-pixel spacer in a new bottom row across every column, so
    // the box is at least that wide.
    const int largura = caixa.fontMetrics().horizontalAdvance(caixa.windowTitle()) + margemBarra;
    grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                   grade->rowCount(), 0, 1, grade->columnCount());
}
