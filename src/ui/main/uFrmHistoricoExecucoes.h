#pragma once

#include <QDate>
#include <QDialog>
#include <QVariant>
#include <memory>

class TColunasGrade;
class TDataSource;
class TExecutorMotor;
class TGrade;
namespace Ui {
class TFrmHistoricoExecucoes;
}

// The release runs of a period, newest first, each with its execution-log lines and what it did
// to each order; runs rolled back or with failed orders in red.
class TFrmHistoricoExecucoes : public QDialog {
    Q_OBJECT

public:
    explicit TFrmHistoricoExecucoes(TExecutorMotor& motor, QWidget* pai = nullptr);
    ~TFrmHistoricoExecucoes() override;

    // Lists the runs started between the two dates and shows the first one's details, as the
    // engine answers.
    void pesquisar(QDate inicial, QDate final);

    TGrade* grdExecucoes() const;
    TGrade* grdLinhasExecucao() const;
    TGrade* grdPedidosExecucao() const;

    // Handlers.
    void grdExecucoesLinhaAtualAlterada();
    QVariant grdExecucoesStylesGetContentStyle(int linha, int papel) const;

private:
    std::unique_ptr<Ui::TFrmHistoricoExecucoes> ui;
    TExecutorMotor& motor_;
    TDataSource* dsrConsultaExecucoes_;
    TDataSource* dsrConsultaLinhasExecucao_;
    TDataSource* dsrConsultaPedidosExecucao_;
};
