#pragma once

#include "ui/lookup/UConsultasWinthor.h"

#include <QDialog>
#include <QList>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TDataSource;
class TGrade;

// What the two search dialogs share: a search field, a grid of codes and descriptions bound
// to the data source dsResultado, and the buttons that search, select and cancel. A dialog
// lives for one search, made through the lookups it searches with: TConsulta::Pesquisar creates
// it, shows it modally and reads CodigoSelecionado, which only a selection fills.
class TFrmConsultaBase : public QDialog {
    Q_OBJECT

public:
    ~TFrmConsultaBase() override;

    // The kind whose register the dialog searches.
    TTipoConsulta TipoPesquisa = TTipoConsulta::cliente;
    // The code chosen; emptied whenever the dialog is shown.
    QString CodigoSelecionado;

    TDataSource* dsResultado() const { return dsResultado_; }

protected:
    struct Controles {
        QLineEdit* edtBusca;
        QPushButton* btnBuscar;
        TGrade* grdResultado;
        QPushButton* btnSelecionar;
        QPushButton* btnCancelar;
        QList<QLabel*> rotulos;
        int pixelsFonteBotoes;
        int tamanhoIcones;
    };

    TFrmConsultaBase(const TConsulta& consulta, QWidget* dono);

    // Called by each dialog once its form has created the controls.
    void ligarControles(const Controles& controles);

    // Runs the dialog's lookup for the text, exactly as typed, into dsResultado.
    virtual int buscar(const QString& texto) = 0;
    const TConsulta& consulta() const { return consulta_; }

    void _pesquisar();
    void _selecionar();
    void _cancelar();
    void FormShow();
    // Enter moves on like Tab; true when the key was handled.
    bool FormKeyPress(QObject* controle, QKeyEvent* tecla);

    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void centralizarNaTela();

    const TConsulta& consulta_;
    Controles c_{};
    TDataSource* dsResultado_ = nullptr;
};
