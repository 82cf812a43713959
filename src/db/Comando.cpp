/*
 * Holds what every driver's statement shares: preparar() picks the subclass by connection, the
 * constructor and destructor keep the connection's comandos_ list in step with the live
 * statements, and the default row reader keeps one copied row in linhaAtual_.
 */
#include "db/Comando.h"

#include "db/ComandoPg.h"
#include "db/ComandoQt.h"
#include "db/ComandoSqlite.h"
#include "db/Conexao.h"
#include "db/Query.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

std::unique_ptr<ComandoBD> ComandoBD::preparar(TConexao& conexao, const QString& sql) {
    if (conexao.sqlite())
        return std::make_unique<ComandoSqlite>(conexao, sql);
    if (conexao.tipo() == TConexao::Tipo::Postgres)
        return std::make_unique<ComandoPg>(conexao, sql);
    return std::make_unique<ComandoQt>(conexao, sql);
}

ComandoBD::ComandoBD(TConexao& conexao) : conexao_(&conexao) {
    // Registered here so the connection can call descartar() on it as it closes.
    conexao.comandos_.push_back(this);
}

ComandoBD::~ComandoBD() {
    // After descartar() the pointer is null and the connection's list is left alone.
    if (!conexao_)
        return;
    auto& comandos = conexao_->comandos_;
    comandos.erase(std::find(comandos.begin(), comandos.end(), this));
}

void ComandoBD::descartar() noexcept {
    liberar();
    conexao_ = nullptr;
}

bool ComandoBD::inteiroExato(double numero) {
    constexpr double maiorInteiroExato = 9007199254740992.0;
    // Example: 3.0 passes, 2.5 fails the trunc test, and 1e17 is whole but beyond 2^53.
    return std::trunc(numero) == numero && std::fabs(numero) <= maiorInteiroExato;
}

bool ComandoBD::valorNulo(const QVariant& valor) {
    if (valor.isNull())
        return true;
    switch (valor.typeId()) {
    case QMetaType::QString:
        // QString() is null and goes as NULL; an empty "" is not null and goes as a value.
        return static_cast<const QString*>(valor.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(valor.constData())->isNull();
    case QMetaType::QDateTime:
        return !valor.toDateTime().isValid();
    case QMetaType::QDate:
        return !valor.toDate().isValid();
    case QMetaType::QTime:
        return !valor.toTime().isValid();
    default:
        return false;
    }
}

bool ComandoBD::avancar() {
    // lerLinha() appends, so the row is cleared first.
    linhaAtual_.clear();
    return lerLinha(linhaAtual_);
}

QVariant ComandoBD::valor(int coluna) const {
    return linhaAtual_.value(coluna);
}

double ComandoBD::numero(int coluna) const {
    return TQuery::comoDouble(valor(coluna));
}

QString ComandoBD::texto(int coluna) const {
    return TQuery::comoTexto(valor(coluna));
}

bool ComandoBD::nulo(int coluna) const {
    return valor(coluna).isNull();
}
