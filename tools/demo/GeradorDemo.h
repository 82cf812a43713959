#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

struct OpcoesDemo {
    int pedidos = 200;
    int itensPorPedido = 10; // average; each order has this many ±30 %
    std::uint64_t semente = 1;
    int rotina = 1234;
    int dias = 3; // approvals from today back to this many days before
    QDate hoje;   // the day taken as today; invalid means the system's date
};

struct ResumoDemo {
    int pedidos = 0;
    int cobertos = 0;   // no item lacks stock
    int parciais = 0;   // some items lack stock
    int semEstoque = 0; // every item lacks stock
    std::int64_t itens = 0;
    int aprovacoes = 0;
    int clientes = 0;
    int rcas = 0;
    int produtos = 0;
    int filiais = 0;
    std::int64_t linhasEstoque = 0;
};

// Writes a new demo database at the path, which must not exist: the schema and seeded
// generated data, all in one transaction. On failure the file is removed and ErroBD thrown.
ResumoDemo gerarBancoDemo(const QString& caminho, const OpcoesDemo& opcoes);
