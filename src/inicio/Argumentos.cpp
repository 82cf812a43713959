/*
 * Reads and checks the routine code from the command line, and makes command-line texts fit to
 * show in messages. LerCodigoRotina and MensagemCodigoRotinaInvalido apply the same SoAlgarismos
 * test to the trimmed text, so the message can tell a number that is too large from one with other
 * characters. Both messages pass the text through TextoParaMostrar.
 */
#include "inicio/Argumentos.h"

namespace {

// PCCONTRO.CODROTINA is NUMBER(6).
constexpr double maiorCodigoRotina = 999999;

} // namespace

std::optional<double> LerCodigoRotina(const QString& texto) {
    const QString digitos = texto.trimmed();
    if (!SoAlgarismos(digitos) || digitos.toDouble() > maiorCodigoRotina)
        return std::nullopt;
    return digitos.toDouble();
}

QString MensagemCodigoRotinaInvalido(const QString& texto) {
    if (SoAlgarismos(texto.trimmed()))
        return QStringLiteral("Código da rotina grande demais: \"%1\". A rotina tem no máximo seis "
                              "algarismos (até 999999).")
            .arg(TextoParaMostrar(texto.trimmed()));
    return QStringLiteral("Código da rotina inválido: \"%1\". Informe o número da rotina só com "
                          "algarismos, sem pontos nem vírgulas.")
        .arg(TextoParaMostrar(texto));
}

QString TextoParaMostrar(const QString& texto, qsizetype limite) {
    QString mostrado;
    qsizetype caracteres = 0;
    // caracteres counts shown characters, not code units: a surrogate pair moves i by two but
    // caracteres by one, and an escape counts as one. A text of exactly 60 characters therefore
    // ends without the "…".
    for (qsizetype i = 0; i < texto.size(); ++i, ++caracteres) {
        if (caracteres == limite)
            return mostrado + QStringLiteral("…");
        const QChar c = texto[i];
        if (c == QLatin1Char('\n'))
            mostrado += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            mostrado += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            mostrado += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                 c.category() == QChar::Separator_Line ||
                 c.category() == QChar::Separator_Paragraph)
            mostrado += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else if (c.isHighSurrogate() && i + 1 < texto.size())
            mostrado += texto.mid(i++, 2); // one character in two halves
        else
            mostrado += c;
    }
    return mostrado;
}

bool SoAlgarismos(const QString& texto) {
    if (texto.isEmpty())
        return false;
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
