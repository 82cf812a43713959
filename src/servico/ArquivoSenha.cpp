#include "servico/ArquivoSenha.h"

#include "inicio/Argumentos.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <optional>

namespace {

// Far more than any password's line; the rest of the file is not read.
constexpr qint64 tamanhoLido = 64 * 1024;

struct TCodificacao {
    QByteArray marca;
    QStringConverter::Encoding codificacao;
};

// UTF-8 without a mark last: the marks decide first.
const TCodificacao codificacoes[] = {
    {QByteArray("\xEF\xBB\xBF"), QStringConverter::Utf8},
    {QByteArray("\xFF\xFE"), QStringConverter::Utf16LE},
    {QByteArray("\xFE\xFF"), QStringConverter::Utf16BE},
    {QByteArray(), QStringConverter::Utf8},
};

// The text, or nothing when the bytes are not that encoding (or a UTF-32 mark, which begins
// like UTF-16's, or a NUL, which no password has: UTF-16 without its mark).
std::optional<QString> decodificar(const QByteArray& conteudo) {
    if (conteudo.startsWith(QByteArray("\xFF\xFE\0\0", 4)))
        return std::nullopt;
    for (const TCodificacao& item : codificacoes) {
        if (!conteudo.startsWith(item.marca))
            continue;
        QStringDecoder decodificador(item.codificacao, QStringDecoder::Flag::Stateless);
        const QString texto = decodificador(conteudo.mid(item.marca.size()));
        if (decodificador.hasError() || texto.contains(QChar(0)))
            return std::nullopt;
        return texto;
    }
    return std::nullopt;
}

QString primeiraLinha(const QString& texto) {
    QString linha = texto.section(QLatin1Char('\n'), 0, 0);
    while (linha.endsWith(QLatin1Char('\r')))
        linha.chop(1);
    return linha;
}

} // namespace

QString LerArquivoSenha(const QString& caminho, QString& senha) {
    const QString mostrado = TextoParaMostrar(QDir::toNativeSeparators(caminho), 260);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return QStringLiteral("Não foi possível ler o arquivo de senha \"%1\": %2")
            .arg(mostrado, arquivo.errorString());
    const std::optional<QString> texto = decodificar(arquivo.read(tamanhoLido));
    if (!texto)
        return QStringLiteral("O arquivo de senha \"%1\" não está numa codificação que o programa "
                              "lê: UTF-8 (com ou sem BOM) ou UTF-16 com BOM. Grave-o de novo "
                              "numa delas, por exemplo no Bloco de Notas com a codificação "
                              "UTF-8.")
            .arg(mostrado);
    if (texto->isEmpty())
        return QStringLiteral("O arquivo de senha \"%1\" está vazio.").arg(mostrado);
    senha = primeiraLinha(*texto);
    return {};
}
