// Grids saved as an Excel workbook or a Brazilian CSV: the files are opened and read back.
#include "db/Conexao.h"
#include "support/BancoTeste.h"
#include "support/LeituraZip.h"
#include "support/ModaisTeste.h"
#include "support/PastaTemporaria.h"
#include "support/PrincipalTeste.h"
#include "ui/ExportacaoGrade.h"
#include "ui/Grade.h"
#include "ui/main/ColunasGrade.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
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

// "Exportar" on the manual screen: the save dialog, then what the grid shows, its hidden
// column left out and its rows in the order the operator sorted them.
TEST(Exportacao, BotaoDaTelaManualSalvaOQueAGradeMostra) {
    PrincipalTeste t(Fixtura::cadastros() + Fixtura::pedido(101) +
                     Fixtura::item(101, 1, 10, 100.5) + Fixtura::pedido(102) +
                     Fixtura::item(102, 2, 10, 113.4) + Fixtura::totaisCabecalho());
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
                         "CÓD. CLIENTE;CLIENTE;CÓD. RCA;RCA");
    EXPECT_TRUE(linhas[1].contains(QStringLiteral(";102;1134,00;"))) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[2].contains(QStringLiteral(";101;1005,00;"))) << linhas[2].toStdString();
}

namespace {

// Another program that opens the database and closes it again: the service, refused at once
// for an unknown login. Closing, SQLite checkpoints and deletes the -wal when it finds itself
// the database's last user.
int outroProgramaAbreEFecha(const BancoTeste& banco) {
    QProcess servico;
    servico.setProcessChannelMode(QProcess::MergedChannels);
    servico.start(QStringLiteral(LP_BIN_DIR "/liberapedidos-servico"),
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
    BancoTeste banco;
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
