#include "ui/main/ArquivoSalvo.h"

#include "ui/Grade.h"

#include <QDir>
#include <QLabel>

QLabel* novoRotuloArquivoSalvo(TGrade* grade, QWidget* dono) {
    auto* rotulo = new QLabel(dono);
    rotulo->setObjectName(QStringLiteral("lblArquivoSalvo"));
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QObject::connect(grade, &TGrade::exportada, rotulo, [rotulo](const QString& caminho) {
        const QString texto =
            QStringLiteral("Arquivo salvo em %1").arg(QDir::toNativeSeparators(caminho));
        rotulo->setText(texto);
        rotulo->setToolTip(texto);
        rotulo->show();
    });
    return rotulo;
}
