#include "ui/main/ArquivoSalvo.h"

#include "ui/Grade.h"

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace {

const QString prefixo = QStringLiteral("Arquivo salvo em ");

// Keeps the whole line as its text (and tooltip); draws it shortened to its width. Clipped as a
// plain label is, a right-aligned line lost its beginning at the window's default size.
class TRotuloArquivoSalvo : public QLabel {
public:
    using QLabel::QLabel;

    void mostrar(const QString& caminho) {
        caminho_ = QDir::toNativeSeparators(caminho);
        setText(prefixo + caminho_);
        setToolTip(text());
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter pintor(this);
        const QRect area = contentsRect();
        style()->drawItemText(&pintor, area, int(alignment()), palette(), isEnabled(),
                              TextoArquivoSalvo(caminho_, fontMetrics(), area.width()),
                              foregroundRole());
    }

private:
    QString caminho_;
};

} // namespace

QString TextoArquivoSalvo(const QString& caminho, const QFontMetrics& medidas, int largura) {
    // Before any export the line says nothing, not half a sentence.
    if (caminho.isEmpty())
        return {};
    const int paraOCaminho = std::max(0, largura - medidas.horizontalAdvance(prefixo));
    return prefixo + medidas.elidedText(caminho, Qt::ElideMiddle, paraOCaminho);
}

QLabel* novoRotuloArquivoSalvo(TGrade* grade, QWidget* dono) {
    auto* rotulo = new TRotuloArquivoSalvo(dono);
    rotulo->setObjectName(QStringLiteral("lblArquivoSalvo"));
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QObject::connect(grade, &TGrade::exportada, rotulo,
                     [rotulo](const QString& caminho) { rotulo->mostrar(caminho); });
    return rotulo;
}
