#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The five positional arguments of the program: 1 login, 2 password, 3 database name,
// 4 database user, 5 routine code; read once from the command line (program name excluded) and
// handed to the start-up that reads them. A missing one reads as empty text; extra ones are
// ignored.
class TArgumentos {
public:
    explicit TArgumentos(QStringList argumentos = {}) : argumentos_(std::move(argumentos)) {}

    QString argumento(int posicao) const {
        return posicao < 1 ? QString() : argumentos_.value(posicao - 1);
    }

private:
    QStringList argumentos_;
};

// The routine code of argument 5, read the same way whatever the regional settings: a whole
// number in plain digits ("1234"). Separators are refused rather than guessed, since "1.234"
// would be 1234 under one locale and 1.234 under another. Nothing when it is not such a number
// or is larger than the routine column holds (six digits).
std::optional<double> LerCodigoRotina(const QString& texto);

// A text of the command line as a message shows it: control and formatting characters written
// as escapes ("\n", "\u202e"), and cut after `limite` characters with "…", so that a login of
// line breaks or of 100,000 characters can neither forge lines nor flood a message.
QString TextoParaMostrar(const QString& texto, qsizetype limite = 60);

// The refusal shown for a routine code that LerCodigoRotina does not take.
QString MensagemCodigoRotinaInvalido(const QString& texto);

// Whether the text is one or more of the digits 0 to 9 and nothing else.
bool SoAlgarismos(const QString& texto);
