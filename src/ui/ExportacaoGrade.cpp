#include "ui/ExportacaoGrade.h"

#include "ui/messages/UMensagem.h"

#include "db/Conexao.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QUuid>
#include <xlsxwriter.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>

namespace {

TFormatoColuna formatoDaColuna(const QAbstractItemModel& modelo, int coluna) {
    const QVariant formato = modelo.headerData(coluna, Qt::Horizontal, PapelFormatoColuna);
    if (formato.isValid())
        return TFormatoColuna(formato.toInt());
    // Without a declared format, a column whose first value is a number is written as one.
    const QVariant primeiro = modelo.index(0, coluna).data(Qt::EditRole);
    const bool numero = primeiro.typeId() == QMetaType::Double ||
                        primeiro.typeId() == QMetaType::Int ||
                        primeiro.typeId() == QMetaType::LongLong;
    return numero ? TFormatoColuna::quantidade : TFormatoColuna::texto;
}

QString titulo(const QAbstractItemModel& modelo, int coluna) {
    return modelo.headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString();
}

// A number read from a raw value, or nothing when the cell is empty or not a number. Money goes
// out in whole cents, so what rounds to no cents is zero, never "-0,00".
std::optional<double> numero(const QVariant& valor, TFormatoColuna formato) {
    if (valor.isNull() || !valor.isValid() || valor.toString().isEmpty())
        return std::nullopt;
    bool valido = false;
    double lido = valor.toDouble(&valido);
    if (!valido)
        return std::nullopt;
    if (formato == TFormatoColuna::moeda)
        lido = std::round(lido * 100) / 100;
    return lido == 0 ? 0.0 : lido;
}

bool ehNumero(TFormatoColuna formato) {
    return formato != TFormatoColuna::texto && formato != TFormatoColuna::dataHora;
}

// ---- CSV as Brazilian Excel opens it -----------------------------------------------------

QString campoCsv(QString texto) {
    if (texto.contains(QLatin1Char(';')) || texto.contains(QLatin1Char('"')) ||
        texto.contains(QLatin1Char('\n')) || texto.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + texto.replace(QLatin1String("\""), QLatin1String("\"\"")) +
               QLatin1Char('"');
    return texto;
}

QString valorCsv(const QVariant& valor, TFormatoColuna formato) {
    if (ehNumero(formato)) {
        const auto lido = numero(valor, formato);
        if (!lido)
            return {};
        const int casas = formato == TFormatoColuna::codigo  ? 0
                          : formato == TFormatoColuna::moeda ? 2
                          : formato == TFormatoColuna::peso  ? 3
                                                             : -1;
        QString texto =
            casas < 0 ? QString::number(*lido, 'g', 15) : QString::number(*lido, 'f', casas);
        return texto.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    if (formato == TFormatoColuna::dataHora) {
        const QDateTime momento = valor.toDateTime();
        if (momento.isValid())
            return momento.time() == QTime(0, 0)
                       ? momento.toString(QStringLiteral("dd/MM/yyyy"))
                       : momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    return campoCsv(valor.toString());
}

QString exportarCsv(const QAbstractItemModel& modelo, const QString& caminho,
                    const QList<int>& colunas) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return arquivo.errorString();
    QList<TFormatoColuna> formatos;
    QStringList linha;
    for (const int coluna : colunas) {
        formatos << formatoDaColuna(modelo, coluna);
        linha << campoCsv(titulo(modelo, coluna));
    }
    QByteArray conteudo("\xEF\xBB\xBF");
    conteudo += linha.join(QLatin1Char(';')).toUtf8() + "\r\n";
    for (int r = 0; r < modelo.rowCount(); ++r) {
        linha.clear();
        for (int i = 0; i < colunas.size(); ++i)
            linha << valorCsv(modelo.index(r, colunas[i]).data(Qt::EditRole), formatos[i]);
        conteudo += linha.join(QLatin1Char(';')).toUtf8() + "\r\n";
    }
    if (arquivo.write(conteudo) != conteudo.size() || !arquivo.flush())
        return arquivo.errorString();
    return {};
}

// ---- Excel workbook ------------------------------------------------------------------------

struct FormatosPlanilha {
    lxw_format* titulo;
    lxw_format* codigo;
    lxw_format* quantidade;
    lxw_format* peso;
    lxw_format* moeda;
    lxw_format* data;
    lxw_format* dataHora;

    explicit FormatosPlanilha(lxw_workbook* pasta) {
        titulo = workbook_add_format(pasta);
        format_set_bold(titulo);
        const auto comFormato = [pasta](const char* numero) {
            lxw_format* formato = workbook_add_format(pasta);
            format_set_num_format(formato, numero);
            return formato;
        };
        codigo = comFormato("0");
        quantidade = comFormato("General");
        peso = comFormato("#,##0.000");
        moeda = comFormato("\"R$\" #,##0.00;-\"R$\" #,##0.00");
        data = comFormato("dd/mm/yyyy");
        dataHora = comFormato("dd/mm/yyyy hh:mm:ss");
    }

    lxw_format* doNumero(TFormatoColuna formato) const {
        switch (formato) {
        case TFormatoColuna::codigo:
            return codigo;
        case TFormatoColuna::peso:
            return peso;
        case TFormatoColuna::moeda:
            return moeda;
        default:
            return quantidade;
        }
    }
};

lxw_error escreverCelula(lxw_worksheet* planilha, int linha, int coluna, const QVariant& valor,
                         TFormatoColuna formato, const FormatosPlanilha& formatos) {
    const auto r = lxw_row_t(linha);
    const auto c = lxw_col_t(coluna);
    if (ehNumero(formato)) {
        if (const auto lido = numero(valor, formato))
            return worksheet_write_number(planilha, r, c, *lido, formatos.doNumero(formato));
        return LXW_NO_ERROR;
    }
    if (formato == TFormatoColuna::dataHora) {
        const QDateTime momento = valor.toDateTime();
        if (momento.isValid()) {
            lxw_datetime celula{momento.date().year(),   momento.date().month(),
                                momento.date().day(),    momento.time().hour(),
                                momento.time().minute(), double(momento.time().second())};
            const bool soData = momento.time() == QTime(0, 0);
            return worksheet_write_datetime(planilha, r, c, &celula,
                                            soData ? formatos.data : formatos.dataHora);
        }
    }
    const QString texto = valor.toString();
    if (texto.isEmpty())
        return LXW_NO_ERROR;
    return worksheet_write_string(planilha, r, c, texto.toUtf8().constData(), nullptr);
}

// The library's failures in the operator's words; its own texts are English.
QString textoErroXlsx(lxw_error erro) {
    switch (erro) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("o arquivo não pôde ser criado (verifique se a pasta existe, se "
                              "há permissão de gravação e se o arquivo não está aberto no Excel)");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("não foi possível usar um arquivo temporário (verifique o espaço "
                              "livre em disco e a pasta temporária)");
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("memória insuficiente");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("erro ao gravar o conteúdo compactado da planilha (verifique o "
                              "espaço livre em disco)");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("um texto passa do tamanho máximo de uma célula do Excel");
    default:
        return QStringLiteral("erro %1 da biblioteca de planilhas").arg(int(erro));
    }
}

// The name libxlsxwriter opens with the C library. A build with Microsoft's compiler takes it
// in UTF-8 (and converts it for _wfopen); any other build hands it to fopen, which takes the
// system's encoding: the ANSI code page on Windows, the locale's (UTF-8) elsewhere. Empty when
// that encoding cannot hold the name.
QByteArray nomeParaXlsxwriter(const QString& caminho) {
#if defined(_MSC_VER)
    return caminho.toUtf8();
#else
    const QByteArray nome = QFile::encodeName(caminho);
    return QFile::decodeName(nome) == caminho ? nome : QByteArray();
#endif
}

// libxlsxwriter writes numbers with the C library's printf, which follows LC_NUMERIC: under
// Brazilian settings "1725,37" would land in the workbook's XML, which Excel cannot read.
class TNumerosComPonto {
public:
    TNumerosComPonto() : anterior_(std::setlocale(LC_NUMERIC, nullptr)) {
        std::setlocale(LC_NUMERIC, "C");
    }
    ~TNumerosComPonto() { std::setlocale(LC_NUMERIC, anterior_.c_str()); }
    TNumerosComPonto(const TNumerosComPonto&) = delete;
    TNumerosComPonto& operator=(const TNumerosComPonto&) = delete;

private:
    const std::string anterior_;
};

QString gravarXlsx(const QAbstractItemModel& modelo, const QByteArray& nome,
                   const QList<int>& colunas) {
    const TNumerosComPonto numerosComPonto;
    lxw_workbook* pasta = workbook_new(nome.constData());
    if (!pasta)
        return textoErroXlsx(LXW_ERROR_MEMORY_MALLOC_FAILED);
    lxw_worksheet* planilha = workbook_add_worksheet(pasta, nullptr);
    const FormatosPlanilha formatos(pasta);
    lxw_error erro = LXW_NO_ERROR;
    for (int i = 0; i < colunas.size() && !erro; ++i) {
        erro = worksheet_write_string(planilha, 0, lxw_col_t(i),
                                      titulo(modelo, colunas[i]).toUtf8().constData(),
                                      formatos.titulo);
        const double largura = std::max<qsizetype>(10, titulo(modelo, colunas[i]).size() + 2);
        worksheet_set_column(planilha, lxw_col_t(i), lxw_col_t(i), largura, nullptr);
    }
    for (int r = 0; r < modelo.rowCount() && !erro; ++r)
        for (int i = 0; i < colunas.size() && !erro; ++i) {
            const TFormatoColuna formato = formatoDaColuna(modelo, colunas[i]);
            erro =
                escreverCelula(planilha, r + 1, i, modelo.index(r, colunas[i]).data(Qt::EditRole),
                               formato, formatos);
        }
    const lxw_error aoFechar = workbook_close(pasta);
    if (!erro)
        erro = aoFechar;
    return erro ? textoErroXlsx(erro) : QString();
}

// A name the library cannot take (a Windows folder named in letters outside the ANSI code
// page) is written under a name it can take, in the temporary folder, then moved into place.
QString exportarXlsx(const QAbstractItemModel& modelo, const QString& caminho,
                     const QList<int>& colunas) {
    const QByteArray nome = nomeParaXlsxwriter(caminho);
    if (!nome.isEmpty())
        return gravarXlsx(modelo, nome, colunas);
    const QString provisorio = QDir::temp().filePath(
        QStringLiteral("liberapedidos-%1.xlsx").arg(QUuid::createUuid().toString(QUuid::Id128)));
    const QByteArray nomeProvisorio = nomeParaXlsxwriter(provisorio);
    if (nomeProvisorio.isEmpty())
        return QStringLiteral("o nome da pasta ou do arquivo tem letras que a biblioteca de "
                              "planilhas não aceita neste computador; escolha outra pasta");
    const QString erro = gravarXlsx(modelo, nomeProvisorio, colunas);
    if (!erro.isEmpty()) {
        QFile::remove(provisorio);
        return erro;
    }
    QFile::remove(caminho);
    // A rename cannot cross disks; a copy can.
    if (!QFile::rename(provisorio, caminho) && !QFile::copy(provisorio, caminho)) {
        QFile::remove(provisorio);
        return textoErroXlsx(LXW_ERROR_CREATING_XLSX_FILE);
    }
    QFile::remove(provisorio);
    return {};
}

// Icons and types from a file's name alone. Qt's own provider reads the first bytes of every
// file it lists to guess its type, and a descriptor of the database's files opened and closed
// anywhere in the program drops SQLite's locks on them (POSIX locks belong to the process):
// another program closing the database would then delete the -wal the connection writes to.
class TIconesSemLeitura : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType tipo) const override {
        return QApplication::style()->standardIcon(
            tipo == QAbstractFileIconProvider::File ? QStyle::SP_FileIcon : QStyle::SP_DirIcon);
    }
    QIcon icon(const QFileInfo& info) const override {
        return icon(info.isDir() ? QAbstractFileIconProvider::Folder
                                 : QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir())
            return QStringLiteral("Pasta");
        const QString extensao = info.suffix();
        return extensao.isEmpty() ? QStringLiteral("Arquivo")
                                  : QStringLiteral("Arquivo ") + extensao.toUpper();
    }
};

} // namespace

QString ExportarModelo(const QAbstractItemModel& modelo, const QString& caminho,
                       const QList<int>& colunas) {
    if (BDWinthor && BDWinthor->arquivoDoBanco(caminho))
        return QStringLiteral("o arquivo pertence ao banco de dados aberto pelo programa; escolha "
                              "outro nome");
    QList<int> escolhidas = colunas;
    if (escolhidas.isEmpty())
        for (int i = 0; i < modelo.columnCount(); ++i)
            escolhidas << i;
    return caminho.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)
               ? exportarXlsx(modelo, caminho, escolhidas)
               : exportarCsv(modelo, caminho, escolhidas);
}

void ExportarComDialogo(const QTableView* visao) {
    const QAbstractItemModel* modelo = visao->model();
    if (!modelo)
        return;
    const QString excel = QStringLiteral("Pasta de trabalho do Excel (*.xlsx)");
    const QString csv = QStringLiteral("CSV separado por ponto e vírgula (*.csv)");
    // The dialog starts listing its first folder as soon as it exists: an empty folder of our
    // own until the provider that never opens a file is in place. A native dialog would bring
    // its own readers into the process.
    // Named here: Qt's default name comes from the application's, which the main window sets to
    // its caption, whose ':' Windows refuses in a file name.
    const QTemporaryDir vazia(QDir::temp().filePath(QStringLiteral("liberapedidos-XXXXXX")));
    TIconesSemLeitura icones;
    QFileDialog dialogo(visao->window(), QStringLiteral("Exportar"),
                        vazia.isValid() ? vazia.path() : QDir::rootPath(),
                        excel + QStringLiteral(";;") + csv);
    dialogo.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons);
    dialogo.setIconProvider(&icones);
    dialogo.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialogo.setObjectName(QStringLiteral("dlgExportar"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setDefaultSuffix(QStringLiteral("xlsx"));
    QObject::connect(
        &dialogo, &QFileDialog::filterSelected, &dialogo, [&dialogo, csv](const QString& f) {
            dialogo.setDefaultSuffix(f == csv ? QStringLiteral("csv") : QStringLiteral("xlsx"));
        });
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    const QString caminho = dialogo.selectedFiles().constFirst();
    QList<int> colunas;
    for (int i = 0; i < modelo->columnCount(); ++i)
        if (!visao->isColumnHidden(i))
            colunas << i;
    const QString erro = ExportarModelo(*modelo, caminho, colunas);
    if (!erro.isEmpty())
        TMsg::Erro(QStringLiteral("Erro ao exportar para %1\r\r%2").arg(caminho, erro),
                   QStringLiteral("Erro"));
}
