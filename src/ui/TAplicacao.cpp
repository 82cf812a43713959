#include "ui/TAplicacao.h"

#include "db/ErroBD.h"

#include <QMessageBox>

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

bool TAplicacao::notify(QObject* destino, QEvent* evento) {
    try {
        return QApplication::notify(destino, evento);
    } catch (const ErroBD& erro) {
        mostrarErroPadrao(erro.mensagem());
    } catch (const std::exception& erro) {
        mostrarErroPadrao(QString::fromUtf8(erro.what()));
    }
    return false;
}

void TAplicacao::mostrarErroPadrao(const QString& mensagem) {
    QMessageBox caixa(QMessageBox::Critical, applicationDisplayName(), mensagem, QMessageBox::Ok,
                      activeWindow());
    caixa.setObjectName(QStringLiteral("caixaErroPadrao"));
    caixa.exec();
}
