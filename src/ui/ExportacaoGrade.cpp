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
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QUuid>
#include <xlsxwriter.h>

#include <algorithm>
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

// Beyond this many digits a spreadsheet's general format shows a number in scientific notation.
constexpr int digitosInteirosDaPlanilha = 11;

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
    const QString texto = valor.toString();
    // A spreadsheet opening the file takes a text of digits for a number: the branch "01"
    // would become 1, a 14-digit document number 1,23457E+13. Written as the formula ="01"
    // (Excel's and LibreOffice's way to give a cell a text from a CSV) it stays as it is; the
    // field is quoted by the CSV rules, so any other reader still gets one field, and only such
    // texts take the form.
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9]+$"));
    const bool viraNumero = soDigitos.match(texto).hasMatch() &&
                            ((texto.size() > 1 && texto.startsWith(QLatin1Char('0'))) ||
                             texto.size() > digitosInteirosDaPlanilha);
    if (viraNumero)
        return campoCsv(QStringLiteral("=\"%1\"").arg(texto));
    return campoCsv(texto);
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

// Column widths in Excel's unit, the width of a digit in the workbook's font (Calibri, or
// Carlito in LibreOffice, same metrics): capitals and the widest letters take about a fifth
// more. Wide enough for the widest value shown, with a margin, never wider than the cap: a long
// text beyond it is read in the cell itself.
constexpr double larguraMinimaColuna = 8;
constexpr double larguraMaximaColuna = 60;
constexpr double margemColuna = 2;
// The title's filter button takes about three digits of its cell.
constexpr double larguraBotaoFiltro = 3;

double larguraTexto(const QString& texto) {
    double largura = 0;
    for (const QChar letra : texto)
        largura +=
            letra.isUpper() || letra == QLatin1Char('m') || letra == QLatin1Char('w') ? 1.2 : 1.0;
    return largura;
}

// The text a spreadsheet shows for a value written by escreverCelula with its format.
QString textoNaPlanilha(const QVariant& valor, TFormatoColuna formato) {
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    if (ehNumero(formato)) {
        const auto lido = numero(valor, formato);
        if (!lido)
            return {};
        switch (formato) {
        case TFormatoColuna::codigo:
            return QString::number(*lido, 'f', 0);
        case TFormatoColuna::peso:
            return brasil.toString(*lido, 'f', 3);
        case TFormatoColuna::moeda:
            return (*lido < 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) +
                   brasil.toString(std::abs(*lido), 'f', 2);
        default:
            return QString::number(*lido, 'g', digitosInteirosDaPlanilha);
        }
    }
    if (formato == TFormatoColuna::dataHora) {
        const QDateTime momento = valor.toDateTime();
        if (momento.isValid())
            return momento.time() == QTime(0, 0) ? QStringLiteral("00/00/0000")
                                                 : QStringLiteral("00/00/0000 00:00:00");
    }
    return valor.toString().section(QLatin1Char('\n'), 0, 0);
}

QString gravarXlsx(const QAbstractItemModel& modelo, const QByteArray& nome,
                   const QList<int>& colunas, const QString& nomePlanilha) {
    const TNumerosComPonto numerosComPonto;
    lxw_workbook* pasta = workbook_new(nome.constData());
    if (!pasta)
        return textoErroXlsx(LXW_ERROR_MEMORY_MALLOC_FAILED);
    lxw_worksheet* planilha =
        workbook_add_worksheet(pasta, NomePlanilhaValido(nomePlanilha).toUtf8().constData());
    if (!planilha) {
        workbook_close(pasta);
        return textoErroXlsx(LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED);
    }
    const FormatosPlanilha formatos(pasta);
    lxw_error erro = LXW_NO_ERROR;
    QList<double> larguras;
    QList<TFormatoColuna> formatosColunas;
    for (int i = 0; i < colunas.size() && !erro; ++i) {
        const QString nomeColuna = titulo(modelo, colunas[i]);
        erro = worksheet_write_string(planilha, 0, lxw_col_t(i), nomeColuna.toUtf8().constData(),
                                      formatos.titulo);
        larguras << larguraTexto(nomeColuna) * 1.1 + larguraBotaoFiltro;
        formatosColunas << formatoDaColuna(modelo, colunas[i]);
    }
    for (int r = 0; r < modelo.rowCount() && !erro; ++r)
        for (int i = 0; i < colunas.size() && !erro; ++i) {
            const QVariant valor = modelo.index(r, colunas[i]).data(Qt::EditRole);
            erro = escreverCelula(planilha, r + 1, i, valor, formatosColunas[i], formatos);
            larguras[i] =
                std::max(larguras[i], larguraTexto(textoNaPlanilha(valor, formatosColunas[i])));
        }
    for (int i = 0; i < colunas.size() && !erro; ++i)
        erro = worksheet_set_column(
            planilha, lxw_col_t(i), lxw_col_t(i),
            std::clamp(larguras[i] + margemColuna, larguraMinimaColuna, larguraMaximaColuna),
            nullptr);
    if (!erro && !colunas.isEmpty()) {
        // The titles stay in sight while scrolling, and each one filters its column.
        worksheet_freeze_panes(planilha, 1, 0);
        erro = worksheet_autofilter(planilha, 0, 0, lxw_row_t(modelo.rowCount()),
                                    lxw_col_t(colunas.size() - 1));
    }
    const lxw_error aoFechar = workbook_close(pasta);
    if (!erro)
        erro = aoFechar;
    return erro ? textoErroXlsx(erro) : QString();
}

// A name the library cannot take (a Windows folder named in letters outside the ANSI code
// page) is written under a name it can take, in the temporary folder, then moved into place.
QString exportarXlsx(const QAbstractItemModel& modelo, const QString& caminho,
                     const QList<int>& colunas, const QString& nomePlanilha) {
    const QByteArray nome = nomeParaXlsxwriter(caminho);
    if (!nome.isEmpty())
        return gravarXlsx(modelo, nome, colunas, nomePlanilha);
    const QString provisorio = QDir::temp().filePath(
        QStringLiteral("liberapedidos-%1.xlsx").arg(QUuid::createUuid().toString(QUuid::Id128)));
    const QByteArray nomeProvisorio = nomeParaXlsxwriter(provisorio);
    if (nomeProvisorio.isEmpty())
        return QStringLiteral("o nome da pasta ou do arquivo tem letras que a biblioteca de "
                              "planilhas não aceita neste computador; escolha outra pasta");
    const QString erro = gravarXlsx(modelo, nomeProvisorio, colunas, nomePlanilha);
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

// The dialog's sizes and dates the Brazilian way: Qt's file list writes them by the system's
// regional settings ("12/13/26 7:07 PM" on an American Windows), which the program's own texts
// never follow.
class TArquivosBrasileiros : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& indice, int papel) const override {
        const auto* arquivos = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (papel != Qt::DisplayRole || !arquivos)
            return QIdentityProxyModel::data(indice, papel);
        static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        const QModelIndex origem = mapToSource(indice);
        switch (indice.column()) {
        case colunaTamanho:
            if (arquivos->isDir(origem))
                return QIdentityProxyModel::data(indice, papel);
            return brasil.formattedDataSize(arquivos->size(origem));
        case colunaData:
            return arquivos->lastModified(origem).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        default:
            return QIdentityProxyModel::data(indice, papel);
        }
    }

private:
    // QFileSystemModel's columns: name, size, type, date modified.
    static constexpr int colunaTamanho = 1;
    static constexpr int colunaData = 3;
};

} // namespace

QString ExportarModelo(const QAbstractItemModel& modelo, const QString& caminho,
                       const QList<int>& colunas, const QString& nomePlanilha) {
    if (TConexao::arquivoDeBancoAberto(caminho))
        return QStringLiteral("o arquivo pertence ao banco de dados aberto pelo programa; escolha "
                              "outro nome");
    QList<int> escolhidas = colunas;
    if (escolhidas.isEmpty())
        for (int i = 0; i < modelo.columnCount(); ++i)
            escolhidas << i;
    return caminho.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)
               ? exportarXlsx(modelo, caminho, escolhidas, nomePlanilha)
               : exportarCsv(modelo, caminho, escolhidas);
}

QString NomePlanilhaValido(const QString& nome) {
    static const QRegularExpression recusados(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString valido = QString(nome).replace(recusados, QStringLiteral(" ")).simplified();
    // Excel counts characters, not UTF-16 units: a letter outside the BMP is one.
    const QList<uint> letras = valido.toUcs4();
    if (letras.size() > LXW_SHEETNAME_MAX)
        valido = QString::fromUcs4(reinterpret_cast<const char32_t*>(letras.constData()),
                                   LXW_SHEETNAME_MAX)
                     .trimmed();
    while (valido.startsWith(QLatin1Char('\'')))
        valido.remove(0, 1);
    while (valido.endsWith(QLatin1Char('\'')))
        valido.chop(1);
    valido = valido.trimmed();
    // "History" is the name Excel keeps for its own sheet of changes.
    if (valido.isEmpty() || valido.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Dados");
    return valido;
}

QString NomeArquivoPadrao(const QString& nomeGrade, const QDate& dia) {
    QString base;
    for (const QChar letra : nomeGrade.normalized(QString::NormalizationForm_D)) {
        if (letra.isMark())
            continue;
        if (letra.isLetterOrNumber() && letra.unicode() < 0x80)
            base += letra.toLower();
        else if (!base.isEmpty() && !base.endsWith(QLatin1Char('-')))
            base += QLatin1Char('-');
    }
    while (base.endsWith(QLatin1Char('-')))
        base.chop(1);
    if (base.isEmpty())
        base = QStringLiteral("dados");
    return base + QLatin1Char('-') + dia.toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {

// The user's Documents folder, made when the desktop has none yet (a fresh Linux account);
// the home folder when it cannot be made.
QString pastaDocumentos() {
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documentos.isEmpty() && QDir().mkpath(documentos))
        return documentos;
    return QDir::homePath();
}

// The same name with the extension of the filter chosen, when it has one of ours.
QString comExtensao(const QString& nome, const QString& extensao) {
    for (const QString& conhecida : {QStringLiteral(".xlsx"), QStringLiteral(".csv")})
        if (nome.endsWith(conhecida, Qt::CaseInsensitive))
            return nome.chopped(conhecida.size()) + extensao;
    return nome;
}

} // namespace

namespace {

// A name Windows refuses, or a file of the database the program has open, is refused before the
// question about replacing it: the dialog comes back for another name.
QString recusaDoCaminho(const QString& caminho) {
    static const QRegularExpression proibidos(QStringLiteral("[<>:\"|?*]"));
    const QString nome = QFileInfo(caminho).fileName();
    if (nome.contains(proibidos))
        return QStringLiteral("O nome %1 não pode ser usado: um nome de arquivo não pode ter "
                              "nenhum destes caracteres: < > : \" | ? *")
            .arg(nome);
    if (TConexao::arquivoDeBancoAberto(caminho))
        return QStringLiteral("O arquivo %1 pertence ao banco de dados aberto pelo programa. "
                              "Escolha outro nome.")
            .arg(QDir::toNativeSeparators(caminho));
    return {};
}

} // namespace

QString ExportarComDialogo(const QTableView* visao, const QString& nomeGrade) {
    const QAbstractItemModel* modelo = visao->model();
    if (!modelo)
        return {};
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
    // The question about replacing a file is ours, in Portuguese whether or not Qt's own
    // translations are installed.
    dialogo.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons |
                       QFileDialog::DontConfirmOverwrite);
    dialogo.setIconProvider(&icones);
    dialogo.setProxyModel(new TArquivosBrasileiros(&dialogo));
    dialogo.setDirectory(pastaDocumentos());
    dialogo.selectFile(NomeArquivoPadrao(nomeGrade, QDate::currentDate()) +
                       QStringLiteral(".xlsx"));
    dialogo.setObjectName(QStringLiteral("dlgExportar"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setDefaultSuffix(QStringLiteral("xlsx"));
    QObject::connect(
        &dialogo, &QFileDialog::filterSelected, &dialogo, [&dialogo, csv](const QString& f) {
            const QString extensao = f == csv ? QStringLiteral("csv") : QStringLiteral("xlsx");
            dialogo.setDefaultSuffix(extensao);
            const QString escolhido = dialogo.selectedFiles().value(0);
            if (!escolhido.isEmpty() && !QFileInfo(escolhido).isDir())
                dialogo.selectFile(
                    comExtensao(QFileInfo(escolhido).fileName(), QLatin1Char('.') + extensao));
        });
    QString caminho;
    for (;;) {
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return {};
        caminho = dialogo.selectedFiles().constFirst();
        if (const QString recusa = recusaDoCaminho(caminho); !recusa.isEmpty()) {
            TMsg::Alerta(recusa, QStringLiteral("Exportar"));
            continue;
        }
        if (!QFileInfo::exists(caminho))
            break;
        const QString pergunta = QStringLiteral("O arquivo %1 já existe.\r\rDeseja substituí-lo?")
                                     .arg(QDir::toNativeSeparators(caminho));
        if (TMsg::Pergunta(pergunta, QStringLiteral("Exportar"), true) == RespostaSim)
            break;
    }
    QList<int> colunas;
    for (int i = 0; i < modelo->columnCount(); ++i)
        if (!visao->isColumnHidden(i) ||
            modelo->headerData(i, Qt::Horizontal, PapelExportarOculta).toBool())
            colunas << i;
    const QString erro = ExportarModelo(*modelo, caminho, colunas, nomeGrade);
    if (!erro.isEmpty()) {
        TMsg::Erro(QStringLiteral("Erro ao exportar para %1\r\r%2")
                       .arg(QDir::toNativeSeparators(caminho), erro),
                   QStringLiteral("Erro"));
        return {};
    }
    return caminho;
}
