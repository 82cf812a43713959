#include "ui/main/uFrmLogItens.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "engine/uDmdBD.h"
#include "ui/Campos.h"
#include "ui/Grade.h"
#include "ui/main/ColunasGrade.h"
#include "ui/main/EstilosPrincipal.h"
#include "ui/main/FaixasGrade.h"
#include "ui_uFrmLogItens.h"

#include <QTableView>

namespace {

const QString prefixo = QStringLiteral("grdLogDBBandedTableView1");

QList<TColunaGrade> colunasItens() {
    using F = TFormatoColuna;
    auto coluna = [](const char* campo, F formato, int largura, bool oculta = false) {
        const QString nome = QString::fromLatin1(campo);
        return TColunaGrade{prefixo + nome, nome, formato, QString(), largura, oculta};
    };
    return {
        coluna("NUMPED", F::codigo, 120, true),
        coluna("CODPROD", F::codigo, 120),
        coluna("PRODUT", F::texto, 180),
        coluna("QTPEDANTES", F::quantidade, 120),
        coluna("QTPEDDEPOIS", F::quantidade, 120),
        coluna("PVENDAPED", F::moeda, 110),
        coluna("PTABELAPED", F::moeda, 110),
        coluna("VLCUSTOREPPED", F::moeda, 120),
        coluna("VLCUSTOREALPED", F::moeda, 120),
        coluna("VLCUSTOFINPED", F::moeda, 120),
        coluna("QTDISPONIVEL", F::quantidade, 200),
        coluna("QTESTGER", F::quantidade, 200),
        coluna("QTRESERV", F::quantidade, 200),
        coluna("QTBLOQUEADA", F::quantidade, 200),
        coluna("QTPENDENTE", F::quantidade, 200),
        coluna("QTINDENIZ", F::quantidade, 200),
    };
}

} // namespace

TFrmLogItens::TFrmLogItens(QWidget* pai) : QDialog(pai), ui(std::make_unique<Ui::TFrmLogItens>()) {
    ui->setupUi(this);
    // Close and maximise, no minimise: the window is modal and opens maximised.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    Campos::aplicarAparenciaJanela(this);

    ui->grdLog->visao()->setObjectName(prefixo);
    if (DmdBD) {
        DmdBD->dsrConsultaLogItem->definirEstilo([this](int linha, int papel) {
            return grdLogDBBandedTableView1StylesGetContentStyle(linha, papel);
        });
        colunas_ = new TColunasGrade(DmdBD->dsrConsultaLogItem, colunasItens(), this);
        colunas_->aplicarEm(ui->grdLog);
        ui->grdLog->definirResumo(colunas_->coluna(QStringLiteral("CODPROD")),
                                  TGrade::Resumo::contagem);
    }
    ui->faixasLog->definir(ui->grdLog,
                           {{QStringLiteral("Dados básicos"), 0, 4},
                            {QStringLiteral("Informações do item no pedido"), 5, 9},
                            {QStringLiteral("Informações do estoque do item no momento da "
                                            "avaliação"),
                             10, 15}});
}

TFrmLogItens::~TFrmLogItens() {
    if (DmdBD)
        DmdBD->dsrConsultaLogItem->definirEstilo({});
}

TGrade* TFrmLogItens::grdLog() const {
    return ui->grdLog;
}

void TFrmLogItens::mostrar() {
    // Restored, the window has its own size, centred on the main window.
    if (!isVisible() && !windowState().testFlag(Qt::WindowMaximized)) {
        resize(942, 539);
        if (const QWidget* principal = parentWidget())
            move(principal->geometry().center() - rect().center());
    }
    setWindowState(windowState() | Qt::WindowMaximized);
    ui->grdLog->irParaLinha(0);
    exec();
}

QVariant TFrmLogItens::grdLogDBBandedTableView1StylesGetContentStyle(int linha, int papel) const {
    const TQuery* itens = DmdBD->qryConsultaLogItem;
    const auto texto = [&](const char* campo) {
        return TQuery::comoTexto(
            itens->valor(linha, itens->indiceColuna(QString::fromLatin1(campo))));
    };
    if (texto("QTPEDANTES") == texto("QTPEDDEPOIS"))
        return {};
    return styRepo.styCorte.papel(papel);
}
