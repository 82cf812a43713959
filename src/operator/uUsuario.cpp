/*
 * Loads an operator from PCEMPR and checks his access in PCCONTRO and PCCONTROI, each check with
 * its own TQuery on the caller's connection. PorLogin and PorMatricula both go through Carregar,
 * which appends one filter line to the shared SELECT and, when a row comes back, reads his
 * branches from PCLIB. ConferirAcessoInicial turns the start-up checks into a message, or an empty
 * text when the operator may go on.
 */
#include "operator/uUsuario.h"
#include "inicio/Argumentos.h"

#include "db/Conexao.h"
#include "db/Query.h"

namespace {

// "WHERE 1 = 1" lets Carregar append any filter that starts with AND, whatever it is.
const QStringList sqlOperador = {
    QStringLiteral("SELECT"),        QStringLiteral("MATRICULA"),   QStringLiteral(", NOME"),
    QStringLiteral(", NOME_GUERRA"), QStringLiteral(", CODFILIAL"), QStringLiteral("FROM PCEMPR"),
    QStringLiteral("WHERE 1 = 1"),
};

const QStringList sqlFiliais = {
    QStringLiteral("select codigoa"),      QStringLiteral("from pclib"),
    QStringLiteral("where codtabela = 1"), QStringLiteral("and codfunc = :MATRICULA"),
    QStringLiteral("order by codigoa"),
};

const QStringList sqlAcessoRotina = {
    QStringLiteral("select 1"),
    QStringLiteral("from pccontro"),
    QStringLiteral("where codusuario = :MATRICULA"),
    QStringLiteral("and codrotina = :CODROTINA"),
    QStringLiteral("and acesso = 'S'"),
};

const QStringList sqlAcessoControle = {
    QStringLiteral("select 1"),
    QStringLiteral("from pccontroi"),
    QStringLiteral("where codusuario = :MATRICULA"),
    QStringLiteral("and codrotina = :CODROTINA"),
    QStringLiteral("and codcontrole = :CODCONTROLE"),
    QStringLiteral("and acesso = 'S'"),
};

// With 15 significant digits a six-digit routine code prints whole ("1234", not "1.234e+03") and
// without any locale's separators.
QString numeroInteiro(double numero) {
    return QString::number(numero, 'g', 15);
}

} // namespace

TUsuario TUsuario::Carregar(TConexao& conexao, const QString& filtro, const QString& parametro,
                            const QVariant& valor) {
    TUsuario usuario;
    TQuery query(nullptr, &conexao);
    query.definirSQL(sqlOperador);
    query.adicionarLinha(filtro);
    query.paramValor(parametro, valor);
    query.abrir();
    // With no row, the result stays the blank record: Matricula 0, which vazio() reports as no
    // such employee, and no branches.
    if (query.fim())
        return usuario;
    usuario.FMatricula = query.campoDouble(QStringLiteral("MATRICULA"));
    usuario.FNome = query.campoTexto(QStringLiteral("NOME"));
    usuario.FLogin = query.campoTexto(QStringLiteral("NOME_GUERRA"));
    usuario.FFilial = query.campoTexto(QStringLiteral("CODFILIAL"));
    // The branch query binds FMatricula, so it can run only after that field is read.
    usuario.CarregarFiliais(conexao);
    return usuario;
}

void TUsuario::CarregarFiliais(TConexao& conexao) {
    TQuery query(nullptr, &conexao);
    query.definirSQL(sqlFiliais);
    query.paramDouble(QStringLiteral("MATRICULA"), FMatricula);
    query.abrir();
    // primeiro() rewinds before the loop; the codes are appended in the order the query sorts
    // them.
    for (query.primeiro(); !query.fim(); query.proximo())
        FFiliais << query.campoTexto(QStringLiteral("CODIGOA"));
}

TUsuario TUsuario::PorLogin(TConexao& conexao, const QString& Login) {
    return Carregar(conexao, QStringLiteral("AND NOME_GUERRA = :LOGIN"), QStringLiteral("LOGIN"),
                    Login);
}

TUsuario TUsuario::PorMatricula(TConexao& conexao, double Matricula) {
    return Carregar(conexao, QStringLiteral("AND MATRICULA = :MATRICULA"),
                    QStringLiteral("MATRICULA"), Matricula);
}

bool TUsuario::TemAcessoRotina(TConexao& conexao, double CodigoRotina) const {
    TQuery query(nullptr, &conexao);
    query.definirSQL(sqlAcessoRotina);
    query.paramDouble(QStringLiteral("MATRICULA"), FMatricula);
    query.paramDouble(QStringLiteral("CODROTINA"), CodigoRotina);
    query.abrir();
    // Any row with ACESSO = 'S' grants access; fim() right after opening means no row did.
    return !query.fim();
}

bool TUsuario::TemAcesso(TConexao& conexao, double CodigoRotina, double CodigoSubRotina) const {
    // PCCONTROI is not read when the routine itself is refused, so a control grant alone never
    // gives access.
    if (!TemAcessoRotina(conexao, CodigoRotina))
        return false;
    TQuery query(nullptr, &conexao);
    query.definirSQL(sqlAcessoControle);
    query.paramDouble(QStringLiteral("MATRICULA"), FMatricula);
    query.paramDouble(QStringLiteral("CODROTINA"), CodigoRotina);
    query.paramDouble(QStringLiteral("CODCONTROLE"), CodigoSubRotina);
    query.abrir();
    return !query.fim();
}

QString ConferirAcessoInicial(TConexao& conexao, const QString& login, double codigoRotina) {
    return ConferirAcessoInicial(conexao, login, TUsuario::PorLogin(conexao, login), codigoRotina);
}

QString ConferirAcessoInicial(TConexao& conexao, const QString& login, const TUsuario& usuario,
                              double codigoRotina) {
    // The checks run in order (empty login, unknown employee, no routine access), and the first
    // one that fails gives the message.
    if (login.isEmpty())
        return QStringLiteral("Nenhum usuário foi informado para acessar a rotina %1.")
            .arg(numeroInteiro(codigoRotina));
    // The login goes through TextoParaMostrar, so its line breaks show escaped and a long login is
    // cut at 60 characters.
    if (usuario.vazio())
        return QStringLiteral("O usuário \"%1\" não está cadastrado como funcionário.")
            .arg(TextoParaMostrar(login));
    if (!usuario.TemAcessoRotina(conexao, codigoRotina))
        return QStringLiteral("O usuário \"%1\" não tem permissão de acesso à rotina %2.")
            .arg(TextoParaMostrar(login), numeroInteiro(codigoRotina));
    return {};
}
