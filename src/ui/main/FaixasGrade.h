#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class TGrade;

// The band row of a banded grid: a caption over each group of neighbouring columns, kept
// aligned with the grid's columns as they are resized or scrolled.
class TFaixasGrade : public QWidget {
    Q_OBJECT

public:
    struct Faixa {
        QString titulo;
        int primeiraColuna;
        int ultimaColuna;
    };

    explicit TFaixasGrade(QWidget* pai = nullptr);

    void definir(TGrade* grade, QList<Faixa> faixas);
    const QList<Faixa>& faixas() const { return faixas_; }

    // Where a band is drawn, in this widget's coordinates; empty when none of its columns shows.
    QRect areaFaixa(int faixa) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    int inicioColunas() const;

    QPointer<TGrade> grade_;
    QList<Faixa> faixas_;
};
