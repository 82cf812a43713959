#pragma once

#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "engine/ResumoLiberacao.h"
#include "engine/uDmdBD.h"
#include "operator/uUsuario.h"
#include "support/BancoTeste.h"
#include "support/ImpressaoQt.h"
#include "support/TelaGravadora.h"

#include <QDate>
#include <QString>
#include <limits>

// A test database with the engine bound to it and a recording screen.
class MotorTeste {
public:
    explicit MotorTeste(const QString& fixtura = {});
    ~MotorTeste();
    MotorTeste(const MotorTeste&) = delete;
    MotorTeste& operator=(const MotorTeste&) = delete;

    BancoTeste banco;
    TDmdBD dmd;
    TelaGravadora tela;

private:
    TDmdBD* anterior_;
};

// The engine on a database the test did not build (a demo, a child process's), on a connection
// of its own: BDWinthor and MotorAtual() are it while it lives.
class MotorNoBanco {
public:
    explicit MotorNoBanco(const QString& banco,
                          const QString& nomeConexao = QStringLiteral("BDWinthor"));
    ~MotorNoBanco();
    MotorNoBanco(const MotorNoBanco&) = delete;
    MotorNoBanco& operator=(const MotorNoBanco&) = delete;

    TConexao conexao;
    TDmdBD dmd;
    TelaGravadora tela;

private:
    TConexao* conexaoAnterior_;
    TDmdBD* anterior_;
};

// The engine of the innermost MotorTeste or MotorNoBanco alive, for the tests' own shorthands.
TDmdBD& MotorAtual();

// The engine's routines on MotorAtual(), as the tests call them.
// The orders of the tests' last search: the engine keeps none, the shorthands below do. A new
// MotorTeste or MotorNoBanco starts without one.
TTabela& UltimaPesquisa();

inline int PesquisarPedidos(QDate inicial, QDate final, double pedido, double cliente, double rca) {
    UltimaPesquisa() = MotorAtual().pesquisar({inicial, final, pedido, cliente, rca});
    return UltimaPesquisa().quantidadeLinhas();
}
// The last search's orders released: true when the run was committed with every order through;
// a run that failed as a whole leaves its message in resumo.erro.
inline bool LiberarPedidos(const TUsuario& operador, bool automatico, double rotina,
                           TResumoLiberacao& resumo) {
    try {
        resumo = MotorAtual().liberar(UltimaPesquisa(), {operador, rotina, automatico});
    } catch (const ErroBD& erro) {
        resumo = {};
        resumo.erro = erro.mensagem();
        return false;
    }
    return resumo.confirmado && resumo.falharam == 0;
}
inline bool LiberarPedidos(const TUsuario& operador, bool automatico, double rotina) {
    TResumoLiberacao resumo;
    return LiberarPedidos(operador, automatico, rotina, resumo);
}
inline TResumoLiberacao SimularLiberacao(const TUsuario& operador, double rotina) {
    return MotorAtual().simular(UltimaPesquisa(), {operador, rotina, false});
}

// Fixture script pieces for orders, items and stock. Every order is of branch '1', customer 1,
// sales representative 1, load 55, issuer 66, dated 2026-03-09, and approved on `dataAprovacao`
// unless told otherwise.
namespace Fixtura {

inline const QDate dataAprovacao(2026, 3, 10);
inline constexpr double nulo = std::numeric_limits<double>::quiet_NaN();

// Operator 7 "OPERADOR TESTE", customers 1-2, sales representatives 1-2, products 1-9 (weight
// and volume per unit = product code / 10 and / 100).
QString cadastros();

// A blocked order with its pending approval row.
QString pedido(int numero, const QString& aprovacao = QStringLiteral("2026-03-10 09:00:00"),
               const QString& posicao = QStringLiteral("B"));

// An item: list price = price + 1, costs rep/cont/real/fin = price × 0.5/0.6/0.7/0.8.
QString item(int pedido, int produto, double quantidade, double preco, double sequencia = nulo);

// The stock row of branch '1'; nulo writes NULL.
QString estoque(int produto, double gerencial, double reservado = 0, double bloqueado = 0,
                double pendente = 0);

// Header totals computed from the items, as the ERP keeps them.
QString totaisCabecalho();

} // namespace Fixtura
