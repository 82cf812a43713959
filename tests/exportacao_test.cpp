// Grids saved as an Excel workbook or a Brazilian CSV: the files are opened and read back.
#include "db/Conexao.h"
#include "support/BancoTeste.h"
#include "support/LeituraZip.h"
#include "support/MensagensTeste.h"
#include "support/ModaisTeste.h"
#include "support/PastaTemporaria.h"
#include "support/PrincipalTeste.h"
#include "support/ProcessoTeste.h"
#include "ui/ExportacaoGrade.h"
#include "ui/Grade.h"
#include "ui/main/ColunasGrade.h"
#include "ui/messages/UFrmMsg.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Two rows with a value of every kind: a date with and without time, a text that needs quotes,
// money that rounds to no cents, a weight.
std::unique_ptr<QStandardItemModel> modeloDeTodosOsFormatos() {
    using F = TFormatoColuna;
    const struct {
        const char* titulo;
        F formato;
    } colunas[] = {{"NÚM. PEDIDO", F::codigo}, {"DATA", F::dataHora}, {"CLIENTE", F::texto},
                   {"VALOR", F::moeda},        {"PESO", F::peso},     {"ITENS", F::quantidade}};
    const QList<QList<QVariant>> linhas = {
        {101.0, QDateTime({2026, 3, 10}, {9, 0}), QStringLiteral("JOSÉ; \"ZÉ\""), 1725.37, 229.752,
         2.5},
        {102.0, QDateTime({2026, 3, 10}, {0, 0}), QStringLiteral("ANA"), -0.001, 1725.0, {}},
    };
    auto modelo = std::make_unique<QStandardItemModel>(int(linhas.size()), int(std::size(colunas)));
    for (int c = 0; c < int(std::size(colunas)); ++c) {
        modelo->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(colunas[c].titulo));
        modelo->setHeaderData(c, Qt::Horizontal, int(colunas[c].formato), PapelFormatoColuna);
        for (int r = 0; r < linhas.size(); ++r)
            modelo->setData(modelo->index(r, c), linhas[r][c], Qt::EditRole);
    }
    return modelo;
}

// A written workbook read back: each cell's value (shared strings resolved) and number format.
class PastaLida {
public:
    explicit PastaLida(const QString& caminho) {
        const QByteArray planilha = LerDoZip(caminho, QStringLiteral("xl/worksheets/sheet1.xml"));
        const QByteArray estilos = LerDoZip(caminho, QStringLiteral("xl/styles.xml"));
        const QByteArray textos = LerDoZip(caminho, QStringLiteral("xl/sharedStrings.xml"));
        QStringList compartilhados;
        static const QRegularExpression texto(QStringLiteral("<t[^>]*>([^<]*)</t>"));
        for (const auto& achado : texto.globalMatch(QString::fromUtf8(textos)))
            compartilhados << achado.captured(1);
        QHash<int, QString> codigos{{0, QStringLiteral("General")}};
        static const QRegularExpression numFmt(
            QStringLiteral("<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\""));
        for (const auto& achado : numFmt.globalMatch(QString::fromUtf8(estilos)))
            codigos.insert(
                achado.captured(1).toInt(),
                achado.captured(2).replace(QStringLiteral("&quot;"), QStringLiteral("\"")));
        const QString xfs = QString::fromUtf8(estilos)
                                .section(QStringLiteral("<cellXfs"), 1)
                                .section(QStringLiteral("</cellXfs>"), 0, 0);
        static const QRegularExpression xf(QStringLiteral("<xf numFmtId=\"(\\d+)\""));
        for (const auto& achado : xf.globalMatch(xfs))
            formatosPorEstilo_ << codigos.value(achado.captured(1).toInt());
        static const QRegularExpression celula(QStringLiteral(
            "<c r=\"([A-Z]+\\d+)\"(?: s=\"(\\d+)\")?(?: t=\"(\\w+)\")?>(?:<v>([^<]*)</v>)?</c>"));
        for (const auto& achado : celula.globalMatch(QString::fromUtf8(planilha))) {
            const QString valor = achado.captured(3) == QLatin1String("s")
                                      ? compartilhados.value(achado.captured(4).toInt())
                                      : achado.captured(4);
            celulas_.insert(achado.captured(1),
                            {valor, formatosPorEstilo_.value(achado.captured(2).toInt())});
        }
    }

    QString valor(const QString& ref) const { return celulas_.value(ref).first; }
    QString formato(const QString& ref) const { return celulas_.value(ref).second; }
    bool existe(const QString& ref) const { return celulas_.contains(ref); }

private:
    QStringList formatosPorEstilo_;
    QHash<QString, QPair<QString, QString>> celulas_;
};

} // namespace

TEST(Exportacao, CsvNoPadraoDoExcelBrasileiro) {
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("pedidos.csv"));
    const auto modelo = modeloDeTodosOsFormatos();
    ASSERT_EQ(ExportarModelo(*modelo, caminho), "");

    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray conteudo = arquivo.readAll();
    EXPECT_TRUE(conteudo.startsWith("\xEF\xBB\xBF")) << "UTF-8 with BOM";
    EXPECT_EQ(QString::fromUtf8(conteudo.mid(3)).split(QStringLiteral("\r\n")),
              QStringList({"NÚM. PEDIDO;DATA;CLIENTE;VALOR;PESO;ITENS",
                           "101;10/03/2026 09:00:00;\"JOSÉ; \"\"ZÉ\"\"\";1725,37;229,752;2,5",
                           "102;10/03/2026;ANA;0,00;1725,000;", ""}));
}

// Texts of digits that a spreadsheet would turn into numbers ("01" into 1, a document number
// into 1,23457E+13) go as ="01", quoted by the CSV rules; other texts go as they are.
TEST(Exportacao, CsvGuardaCodigosComZerosComoTexto) {
    const struct {
        const char* valor;
        const char* campo;
    } casos[] = {
        {"01", "\"=\"\"01\"\"\""},
        {"007", "\"=\"\"007\"\"\""},
        {"12345678000195", "\"=\"\"12345678000195\"\"\""},
        {"0", "0"},
        {"10", "10"},
        {"12345678901", "12345678901"},
        {"0A", "0A"},
        {"MATRIZ", "MATRIZ"},
    };
    QStandardItemModel modelo(int(std::size(casos)), 1);
    modelo.setHeaderData(0, Qt::Horizontal, QStringLiteral("CÓD. FILIAL"));
    for (int r = 0; r < int(std::size(casos)); ++r)
        modelo.setData(modelo.index(r, 0), QString::fromLatin1(casos[r].valor));
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("filiais.csv"));
    ASSERT_EQ(ExportarModelo(modelo, caminho), "");
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QStringList linhas =
        QString::fromUtf8(arquivo.readAll().mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), int(std::size(casos)) + 2);
    for (int r = 0; r < int(std::size(casos)); ++r)
        EXPECT_EQ(linhas[r + 1], QString::fromLatin1(casos[r].campo)) << casos[r].valor;
}

TEST(Exportacao, PlanilhaComNumerosEDatasDeVerdadeEFormatosBrasileiros) {
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("pedidos.xlsx"));
    const auto modelo = modeloDeTodosOsFormatos();
    ASSERT_EQ(ExportarModelo(*modelo, caminho), "");

    const PastaLida pastaLida(caminho);
    const struct {
        const char* celula;
        const char* valor;
        const char* formato;
    } esperadas[] = {
        {"A1", "NÚM. PEDIDO", "General"},
        {"F1", "ITENS", "General"},
        {"A2", "101", "0"},
        {"B2", "46091.375", "dd/mm/yyyy hh:mm:ss"}, // 2026-03-10 09:00 as Excel counts days
        {"C2", "JOSÉ; \"ZÉ\"", "General"},
        {"D2", "1725.37", "\"R$\" #,##0.00;-\"R$\" #,##0.00"},
        {"E2", "229.752", "#,##0.000"},
        {"F2", "2.5", "General"},
        {"B3", "46091", "dd/mm/yyyy"},
        {"D3", "0", "\"R$\" #,##0.00;-\"R$\" #,##0.00"},
    };
    for (const auto& esperada : esperadas) {
        const QString celula = QString::fromLatin1(esperada.celula);
        EXPECT_EQ(pastaLida.valor(celula).replace(QStringLiteral("&quot;"), QStringLiteral("\"")),
                  QString::fromUtf8(esperada.valor))
            << esperada.celula;
        EXPECT_EQ(pastaLida.formato(celula), QString::fromUtf8(esperada.formato))
            << esperada.celula;
    }
    EXPECT_FALSE(pastaLida.existe(QStringLiteral("F3"))) << "an empty value leaves the cell empty";
}

// The sheet is named after the grid, its titles stay in sight and filter their columns, and
// each column is as wide as its widest value shows (a date and time whole, not "###"; a name not
// cut), within a cap for the longest texts.
TEST(Exportacao, PlanilhaComNomeTitulosFixosFiltroELargurasPeloConteudo) {
    using F = TFormatoColuna;
    const QString nome = QStringLiteral("COMERCIAL E DISTRIBUIDORA SÃO JOSÉ LTDA");
    QStandardItemModel modelo(2, 5);
    const struct {
        const char* titulo;
        F formato;
        QVariant valor;
    } colunas[] = {
        {"CÓD. FILIAL", F::texto, QStringLiteral("01")},
        {"DT. LIBERA ORVA", F::dataHora, QDateTime({2026, 12, 13}, {7, 7, 4})},
        {"CLIENTE", F::texto, nome},
        {"VALOR TOTAL", F::moeda, 105496.12},
        {"OBS", F::texto, QString(300, QLatin1Char('X'))},
    };
    for (int c = 0; c < int(std::size(colunas)); ++c) {
        modelo.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(colunas[c].titulo));
        modelo.setHeaderData(c, Qt::Horizontal, int(colunas[c].formato), PapelFormatoColuna);
        modelo.setData(modelo.index(0, c), colunas[c].valor, Qt::EditRole);
    }
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("pedidos.xlsx"));
    ASSERT_EQ(ExportarModelo(modelo, caminho, {}, QStringLiteral("Pedidos pendentes")), "");

    const QString pastaXml =
        QString::fromUtf8(LerDoZip(caminho, QStringLiteral("xl/workbook.xml")));
    EXPECT_TRUE(pastaXml.contains(QStringLiteral("<sheet name=\"Pedidos pendentes\"")));
    const QString planilha =
        QString::fromUtf8(LerDoZip(caminho, QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(planilha.contains(QStringLiteral("ySplit=\"1\" topLeftCell=\"A2\"")));
    EXPECT_TRUE(planilha.contains(QStringLiteral("state=\"frozen\"")));
    EXPECT_TRUE(planilha.contains(QStringLiteral("<autoFilter ref=\"A1:E3\"/>")));

    QList<double> larguras;
    static const QRegularExpression coluna(
        QStringLiteral("<col min=\"(\\d+)\" max=\"\\d+\" width=\"([0-9.]+)\""));
    for (const auto& achado : coluna.globalMatch(planilha))
        larguras << achado.captured(2).toDouble();
    ASSERT_EQ(larguras.size(), 5) << planilha.toStdString();
    // In Excel's unit, a digit's width: the title with its filter button, "13/12/2026 07:07:04",
    // the whole name in capitals, "R$ 105.496,12", and the cap.
    EXPECT_GE(larguras[0], QStringLiteral("CÓD. FILIAL").size() + 3);
    EXPECT_GE(larguras[1], 19 + 1);
    EXPECT_GE(larguras[2], nome.size() * 1.2);
    EXPECT_GE(larguras[3], QStringLiteral("R$ 105.496,12").size() + 1);
    EXPECT_LE(larguras[4], 61) << "the cap, with the padding the file format adds";
    EXPECT_GE(larguras[4], 50);
}

// Excel refuses a sheet named with []:*?/\, longer than 31 characters or with an apostrophe at
// either end; the names written are ones it takes.
TEST(Exportacao, NomeDaPlanilhaNosLimitesDoExcel) {
    const struct {
        const char* nome;
        const char* valido;
    } casos[] = {
        {"Log de liberação", "Log de liberação"},
        {"Itens: pedido [1]/2*?\\", "Itens pedido 1 2"},
        {"Informações do estoque do item no momento", "Informações do estoque do item "},
        {"'Simulação'", "Simulação"},
        {"", "Dados"},
        {"history", "Dados"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(NomePlanilhaValido(QString::fromUtf8(caso.nome)),
                  QString::fromUtf8(caso.valido).trimmed())
            << caso.nome;
}

TEST(Exportacao, NomeDeArquivoPadraoDatadoPorGrade) {
    const QDate dia(2026, 12, 13);
    const struct {
        const char* grade;
        const char* arquivo;
    } casos[] = {
        {"Pedidos pendentes", "pedidos-pendentes-2026-12-13"},
        {"Log de liberação", "log-de-liberacao-2026-12-13"},
        {"Itens do pedido", "itens-do-pedido-2026-12-13"},
        {"Simulação", "simulacao-2026-12-13"},
        {"", "dados-2026-12-13"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(NomeArquivoPadrao(QString::fromUtf8(caso.grade), dia),
                  QString::fromLatin1(caso.arquivo));
}

// The save dialog as the operator meets it: Qt's own texts in Portuguese, the Documents folder,
// a dated name for the grid whose extension follows the type chosen; the file written is
// returned and told, for the screen to name it.
TEST(Exportacao, DialogoEmPortuguesNaPastaDocumentosComNomeDatado) {
    const CasaTemporaria casa;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const auto modelo = modeloDeTodosOsFormatos();
    TGrade grade;
    grade.definirModelo(modelo.get());
    grade.definirNomeExportacao(QStringLiteral("Pedidos pendentes"));
    QString contado;
    QObject::connect(&grade, &TGrade::exportada, [&](const QString& c) { contado = c; });
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList nomes;
    ModaisTeste modais([&](QWidget* janela) {
        auto* dialogo = qobject_cast<QFileDialog*>(janela);
        ASSERT_NE(dialogo, nullptr);
        EXPECT_EQ(QDir(dialogo->directory()).canonicalPath(), QDir(documentos).canonicalPath());
#ifndef Q_OS_WIN // the Windows test build runs without Qt's translations beside it
        EXPECT_EQ(dialogo->labelText(QFileDialog::Accept).remove(QLatin1Char('&')), "Salvar");
        EXPECT_EQ(dialogo->labelText(QFileDialog::Reject).remove(QLatin1Char('&')), "Cancelar");
#endif
        auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nome, nullptr);
        nomes << nome->text();
        auto* tipos = dialogo->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(tipos, nullptr);
        tipos->setFocus();
        QTest::keyClick(tipos, Qt::Key_Down);
        nomes << nome->text();
        static_cast<QDialog*>(dialogo)->accept();
    });
    // Windows keeps its Documents folder elsewhere than HOME says: no file of an earlier run.
    const QString esperado = QDir(documentos).filePath("pedidos-pendentes-" + hoje + ".csv");
    QFile::remove(esperado);
    const QString caminho = grade.exportar();
    EXPECT_EQ(nomes, QStringList({"pedidos-pendentes-" + hoje + ".xlsx",
                                  "pedidos-pendentes-" + hoje + ".csv"}));
    EXPECT_EQ(caminho, esperado);
    EXPECT_EQ(contado, caminho);
    EXPECT_TRUE(QFile::remove(esperado));
}

// A file of that name already there is replaced only when the operator says so, asked in
// Portuguese; "Não" brings the dialog back to choose another name.
TEST(Exportacao, ArquivoExistenteSoESubstituidoAposPergunta) {
    for (const int resposta : {RespostaNao, RespostaSim}) {
        PastaTemporaria pasta;
        const QString caminho = pasta.filePath(QStringLiteral("pedidos.csv"));
        {
            QFile antigo(caminho);
            ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
            antigo.write("antigo");
        }
        const auto modelo = modeloDeTodosOsFormatos();
        QTableView visao;
        visao.setModel(modelo.get());
        MensagensTeste mensagens(resposta);
        // Shown again after "Não", the dialog is given up.
        if (resposta == RespostaNao)
            mensagens.aoMostrar = [&visao](const MensagensTeste::Mensagem&) {
                QTimer::singleShot(100, &visao, [] {
                    if (auto* dialogo =
                            qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                        dialogo->reject();
                });
            };
        ModaisTeste modais([&](QWidget* janela) {
            if (auto* dialogo = qobject_cast<QFileDialog*>(janela)) {
                dialogo->selectFile(caminho);
                static_cast<QDialog*>(dialogo)->accept();
            }
        });
        const QString escrito = ExportarComDialogo(&visao, QStringLiteral("Pedidos"));
        ASSERT_EQ(mensagens.mostradas.size(), 1);
        EXPECT_EQ(mensagens.mostradas[0].tipo, "Pergunta");
        EXPECT_EQ(mensagens.mostradas[0].texto,
                  QStringLiteral("O arquivo %1 já existe.\r\rDeseja substituí-lo?")
                      .arg(QDir::toNativeSeparators(caminho)));
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        const bool substituido = arquivo.readAll() != "antigo";
        EXPECT_EQ(substituido, resposta == RespostaSim);
        EXPECT_EQ(escrito, resposta == RespostaSim ? caminho : QString());
    }
}

// A name Windows refuses, or the open database's file, is refused with a word before any
// question about replacing it, and the dialog comes back; nothing is written.
TEST(Exportacao, NomeProibidoOuBancoAbertoRecusadosAntesDePerguntar) {
    BancoTeste banco;
    PastaTemporaria pasta;
    const struct {
        QString caminho;
        const char* aviso;
    } casos[] = {
        {pasta.filePath(QStringLiteral("*.xlsx")), "O nome *.xlsx não pode ser usado"},
        {banco.caminho(), "pertence ao banco de dados aberto pelo programa"},
    };
    for (const auto& caso : casos) {
        const QByteArray antes = [&] {
            QFile arquivo(caso.caminho);
            return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
        }();
        const auto modelo = modeloDeTodosOsFormatos();
        QTableView visao;
        visao.setModel(modelo.get());
        MensagensTeste mensagens(RespostaOk);
        bool deVolta = false;
        // Shown again after the warning, the dialog is given up.
        mensagens.aoMostrar = [&](const MensagensTeste::Mensagem&) {
            QTimer::singleShot(100, &visao, [&] {
                if (auto* dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    deVolta = true;
                    dialogo->reject();
                }
            });
        };
        ModaisTeste modais([&](QWidget* janela) {
            if (auto* dialogo = qobject_cast<QFileDialog*>(janela)) {
                dialogo->selectFile(caso.caminho);
                static_cast<QDialog*>(dialogo)->accept();
            }
        });
        EXPECT_EQ(ExportarComDialogo(&visao, QStringLiteral("Pedidos")), QString());
        ASSERT_EQ(mensagens.mostradas.size(), 1) << caso.aviso;
        EXPECT_EQ(mensagens.mostradas[0].tipo, "Alerta");
        EXPECT_TRUE(mensagens.mostradas[0].texto.contains(QString::fromUtf8(caso.aviso)))
            << mensagens.mostradas[0].texto.toStdString();
        EXPECT_TRUE(deVolta) << "the dialog comes back";
        QFile depois(caso.caminho);
        EXPECT_EQ(depois.open(QIODevice::ReadOnly) ? depois.readAll() : QByteArray(), antes);
    }
}

// The library's failure in Portuguese, not its own English text.
TEST(Exportacao, ArquivoQueNaoPodeSerGravadoDizPorque) {
    const auto modelo = modeloDeTodosOsFormatos();
    for (const char* nome : {"/nao/existe/pedidos.csv", "/nao/existe/pedidos.xlsx"})
        EXPECT_NE(ExportarModelo(*modelo, QString::fromLatin1(nome)), "") << nome;
    EXPECT_TRUE(ExportarModelo(*modelo, QStringLiteral("/nao/existe/pedidos.xlsx"))
                    .startsWith(QStringLiteral("o arquivo não pôde ser criado")));
}

// A folder named with accents (in Windows' ANSI code page) or with letters outside it: the
// workbook lands where it was asked, readable, and nothing is left in the temporary folder.
TEST(Exportacao, PlanilhaEmPastaComAcentosOuOutrasLetras) {
    const auto modelo = modeloDeTodosOsFormatos();
    const QStringList provisoriosAntes =
        QDir::temp().entryList({QStringLiteral("liberapedidos-*.xlsx")}, QDir::Files);
    for (const char* nomePasta : {"João Conceição", "Ελληνικά 日本"}) {
        SCOPED_TRACE(nomePasta);
        PastaTemporaria pasta;
        const QString destino = pasta.filePath(QString::fromUtf8(nomePasta));
        ASSERT_TRUE(QDir().mkpath(destino));
        const QString caminho = destino + QStringLiteral("/pedidos.xlsx");
        ASSERT_EQ(ExportarModelo(*modelo, caminho), "");
        EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList{"pedidos.xlsx"});
        EXPECT_EQ(PastaLida(caminho).valor(QStringLiteral("C2")).replace("&quot;", "\""),
                  "JOSÉ; \"ZÉ\"");
    }
    EXPECT_EQ(QDir::temp().entryList({QStringLiteral("liberapedidos-*.xlsx")}, QDir::Files),
              provisoriosAntes);
}

// "Exportar" on the manual screen: the save dialog, then what the grid shows, its rows in the
// order the operator sorted them, and what the rows' colour tells as a column of its own.
TEST(Exportacao, BotaoDaTelaManualSalvaOQueAGradeMostra) {
    PrincipalTeste t(Fixtura::cadastros() + Fixtura::pedido(101) +
                     Fixtura::item(101, 1, 10, 100.5) + Fixtura::estoque(1, 50) +
                     Fixtura::pedido(102) + Fixtura::item(102, 2, 10, 113.4) +
                     Fixtura::estoque(2, 4) + Fixtura::totaisCabecalho());
    t.janela->_irParaExecuaoManual();
    t.clicar(QStringLiteral("btnPesquisar"));
    TGrade* grade = t.achar<TGrade>(QStringLiteral("grdPedidos"));
    grade->visao()->sortByColumn(
        PrincipalTeste::colunasDe(grade->visao()->model())->coluna(QStringLiteral("VLTOTAL")),
        Qt::DescendingOrder);

    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("pendentes.csv"));
    ModaisTeste modais([&](QWidget* janela) {
        auto* dialogo = qobject_cast<QFileDialog*>(janela);
        ASSERT_NE(dialogo, nullptr);
        dialogo->selectFile(caminho);
        static_cast<QDialog*>(dialogo)->accept();
    });
    t.clicar(QStringLiteral("btnExportar"));
    ASSERT_EQ(modais.vistas.size(), 1);
    EXPECT_EQ(modais.vistas[0].titulo, "Exportar");

    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QStringList linhas =
        QString::fromUtf8(arquivo.readAll().mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[0], "CÓD. FILIAL;DT. PEDIDO;DT. LIBERA ORVA;NÚM. PEDIDO;VALOR TOTAL;"
                         "CÓD. CLIENTE;CLIENTE;CÓD. RCA;RCA;QTD. PRODUTOS SEM ESTOQUE");
    EXPECT_TRUE(linhas[1].contains(QStringLiteral(";102;1134,00;"))) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[1].endsWith(QStringLiteral(";1"))) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[2].contains(QStringLiteral(";101;1005,00;"))) << linhas[2].toStdString();
    EXPECT_TRUE(linhas[2].endsWith(QStringLiteral(";0"))) << linhas[2].toStdString();
}

namespace {

// Another program that opens the database and closes it again: the service, refused at once
// for an unknown login. Closing, SQLite checkpoints and deletes the -wal when it finds itself
// the database's last user.
int outroProgramaAbreEFecha(const BancoTeste& banco) {
    QProcess servico;
    servico.setProcessChannelMode(QProcess::MergedChannels);
    iniciarProcesso(servico, QStringLiteral(LP_BIN_DIR "/liberapedidos-servico"),
                    {QStringLiteral("NINGUEM"), QString(), banco.nomeBanco(), QString(),
                     QStringLiteral("1234"), QStringLiteral("--uma-vez")});
    if (!servico.waitForFinished(30000))
        servico.kill();
    return servico.exitCode();
}

} // namespace

// SQLite's locks on a file belong to the process: any descriptor of the database's files that
// something else in the program opens and closes (a file dialog looking into them) drops them
// all, and the next program to close the database deletes the -wal the open connection still
// writes to. The save dialog lists the database's folder; the database stays ours.
TEST(Exportacao, DialogoQueListaAPastaDoBancoNaoLeOsArquivosDoBanco) {
    // In WAL mode, as the first release leaves every file.
    BancoTeste banco(QStringLiteral("PRAGMA journal_mode = WAL;\n"));
    const QString wal = banco.caminho() + QStringLiteral("-wal");
    const QString shm = banco.caminho() + QStringLiteral("-shm");
    // A connection keeps its shared lock from its first read in WAL mode on.
    ASSERT_EQ(banco.valor(QStringLiteral("SELECT count(*) FROM PCEMPR")).toInt(), 0);
    ASSERT_TRUE(QFileInfo::exists(wal));
    QStandardItemModel modelo(1, 1);
    QTableView visao;
    visao.setModel(&modelo);
    bool listou = false;
    ModaisTeste modais([&](QWidget* janela) {
        auto* dialogo = qobject_cast<QFileDialog*>(janela);
        ASSERT_NE(dialogo, nullptr);
        dialogo->setDirectory(banco.pasta());
        const auto* arquivos = dialogo->findChild<QFileSystemModel*>();
        ASSERT_NE(arquivos, nullptr);
        // The type column is filled in once the dialog has looked at every file of the folder.
        listou = QTest::qWaitFor(
            [&] {
                for (const QString& arquivo : {banco.caminho(), wal, shm})
                    if (arquivos->type(arquivos->index(arquivo)).isEmpty())
                        return false;
                return true;
            },
            20000);
        dialogo->reject();
    });
    ExportarComDialogo(&visao);
    ASSERT_TRUE(listou);

    EXPECT_EQ(outroProgramaAbreEFecha(banco), 2);
    EXPECT_TRUE(QFileInfo::exists(wal)) << "the other program believed it was the last user";
}

// The save dialog lets the operator type any name: the database's own files are refused,
// however the name reaches them, and nothing of them is touched.
TEST(Exportacao, ArquivosDoBancoAbertoSaoRecusados) {
    BancoTeste banco;
    const auto modelo = modeloDeTodosOsFormatos();
    const QString atalho = banco.pasta() + QStringLiteral("/atalho.db");
    ASSERT_TRUE(QFile::link(banco.caminho(), atalho));
    const QString outraGrafia =
        banco.pasta() + QStringLiteral("/./sub/../") + QFileInfo(banco.caminho()).fileName();
    ASSERT_TRUE(QDir(banco.pasta()).mkdir(QStringLiteral("sub")));
    const auto conteudo = [](const QString& caminho) {
        QFile arquivo(caminho);
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    };
    for (const QString& caminho :
         {banco.caminho(), banco.caminho() + QStringLiteral("-wal"),
          banco.caminho() + QStringLiteral("-shm"), banco.caminho() + QStringLiteral("-journal"),
          atalho, outraGrafia}) {
        const QString real =
            QFileInfo(caminho).exists() ? QFileInfo(caminho).canonicalFilePath() : caminho;
        const QByteArray antes = conteudo(real);
        EXPECT_NE(ExportarModelo(*modelo, caminho), "") << caminho.toStdString();
        EXPECT_EQ(conteudo(real), antes) << caminho.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(banco.caminho() + QStringLiteral("-journal")));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT count(*) FROM PCEMPR")).toInt(), 0);
    EXPECT_EQ(ExportarModelo(*modelo, banco.caminho() + QStringLiteral(".csv")), "");
}

// A file that cannot be written: the message names it the way the system writes paths
// (backslashes on Windows).
TEST(Exportacao, ErroAoExportarNomeiaOArquivoComOsSeparadoresDoSistema) {
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("nao-existe/pedidos.csv"));
    const auto modelo = modeloDeTodosOsFormatos();
    QTableView visao;
    visao.setModel(modelo.get());
    MensagensTeste mensagens(RespostaSim);
    ModaisTeste modais([&](QWidget* janela) {
        if (auto* dialogo = qobject_cast<QFileDialog*>(janela)) {
            dialogo->selectFile(caminho);
            static_cast<QDialog*>(dialogo)->accept();
        }
    });
    EXPECT_EQ(ExportarComDialogo(&visao, QStringLiteral("Pedidos")), "");
    ASSERT_EQ(mensagens.mostradas.size(), 1);
    EXPECT_EQ(mensagens.mostradas[0].tipo, "Erro");
    const QString texto = mensagens.mostradas[0].texto;
    const QString prefixo = QStringLiteral("Erro ao exportar para ");
    ASSERT_TRUE(texto.startsWith(prefixo)) << texto.toStdString();
    const QString mostrado = texto.mid(prefixo.size()).section(QStringLiteral("\r\r"), 0, 0);
    EXPECT_TRUE(
        mostrado.endsWith(QDir::toNativeSeparators(QStringLiteral("nao-existe/pedidos.csv"))))
        << texto.toStdString();
    EXPECT_EQ(mostrado, QDir::toNativeSeparators(mostrado));
}

// Run only as a child of the test below, under an American system: prints what the save dialog's
// list shows of one file, its columns joined by '|'.
TEST(ProcessoFilho, DISABLED_ListarArquivoNoDialogo) {
    PastaTemporaria pasta;
    const QString caminho = pasta.filePath(QStringLiteral("pedidos.xlsx"));
    {
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(QByteArray(3000, 'x'));
        ASSERT_TRUE(arquivo.flush()); // so the close writes nothing after the time is set
        ASSERT_TRUE(arquivo.setFileTime(QDateTime({2026, 3, 10}, {14, 5}),
                                        QFileDevice::FileModificationTime));
    }
    QStandardItemModel modelo(1, 1);
    QTableView visao;
    visao.setModel(&modelo);
    QString linha;
    ModaisTeste modais([&](QWidget* janela) {
        auto* dialogo = qobject_cast<QFileDialog*>(janela);
        ASSERT_NE(dialogo, nullptr);
        dialogo->setDirectory(pasta.path());
        const auto* lista = dialogo->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(lista, nullptr);
        const bool listado = QTest::qWaitFor(
            [&] {
                const QAbstractItemModel* exibido = lista->model();
                for (int i = 0; i < exibido->rowCount(lista->rootIndex()); ++i) {
                    const QModelIndex nome = exibido->index(i, 0, lista->rootIndex());
                    if (nome.data().toString() != QStringLiteral("pedidos.xlsx"))
                        continue;
                    QStringList colunas;
                    for (int c = 0; c < exibido->columnCount(lista->rootIndex()); ++c)
                        colunas << exibido->index(i, c, lista->rootIndex()).data().toString();
                    linha = colunas.join(QLatin1Char('|'));
                }
                return !linha.isEmpty();
            },
            20000);
        EXPECT_TRUE(listado);
        dialogo->reject();
    });
    ExportarComDialogo(&visao);
    std::printf("LINHA=%s\n", linha.toUtf8().constData());
}

// The save dialog's list writes sizes and dates the Brazilian way under an American system too.
TEST(Exportacao, DialogoMostraTamanhoEDataBrasileirosEmSistemaAmericano) {
    QProcess filho;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const char* variavel : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LANG"})
        ambiente.insert(QString::fromLatin1(variavel), QStringLiteral("en_US.UTF-8"));
    filho.setProcessEnvironment(ambiente);
    filho.setProcessChannelMode(QProcess::MergedChannels);
    iniciarProcesso(
        filho, QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
         QStringLiteral("--gtest_filter=ProcessoFilho.DISABLED_ListarArquivoNoDialogo")});
    ASSERT_TRUE(filho.waitForFinished(60000));
    const QString saida = QString::fromUtf8(filho.readAll());
    ASSERT_EQ(filho.exitCode(), 0) << saida.toStdString();
    const QRegularExpression linha(QStringLiteral("LINHA=(.*)\\n"));
    const QStringList colunas = linha.match(saida).captured(1).trimmed().split(QLatin1Char('|'));
    ASSERT_EQ(colunas.size(), 4) << saida.toStdString();
    EXPECT_EQ(colunas[1], QStringLiteral("2,93 KiB"));
    EXPECT_EQ(colunas[3], QStringLiteral("10/03/2026 14:05"));
}
