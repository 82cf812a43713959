#pragma once

#include "db/Tabela.h"
#include "db/ValorLote.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ComandoBD;
class TConexao;

// A statement with named parameters and a fully fetched result set.
//
// The text is built line by line; parameters (":NOME", matched without regard to case) keep
// their values when lines are appended later. Running a statement with a parameter that was
// never given a value fails instead of silently sending NULL. The prepared statement is kept
// while the text stays the same, so a statement run once per item costs one parse.
class TQuery : public QObject {
    Q_OBJECT

public:
    explicit TQuery(QObject* dono = nullptr, TConexao* conexao = nullptr);
    ~TQuery() override;

    void setConexao(TConexao* conexao);
    TConexao* conexao() const { return conexao_; }

    // Statement text.
    void limparSQL();
    void adicionarLinha(const QString& linha);
    void definirSQL(const QString& texto);
    void definirSQL(const QStringList& linhas);
    QString sql() const { return linhas_.join(QLatin1Char('\n')); }

    // Parameters by name; an empty text is sent as NULL, as Oracle treats it.
    void paramTexto(const QString& nome, const QString& valor);
    void paramDouble(const QString& nome, double valor);
    void paramData(const QString& nome, const QDate& valor);
    // Numbers as one array parameter, written as a server's array literal ("{1,2.5}"), for a
    // statement that reads it as CAST(:NOME AS NUMERIC[]): each number positional, in its
    // shortest round-trip digits, the decimal a single number parameter gives the server.
    void paramNumeros(const QString& nome, const std::vector<double>& numeros);
    void paramValor(const QString& nome, const QVariant& valor);
    void limparParametros();

    // Running. Both throw ErroBD with the database's message; the query is left closed.
    void abrir();
    void executar();
    void fechar();
    // Runs the statement once for each of `linhas` rows: the parameters named in `nomes` take
    // the values of the column of `colunas` at the same place, one per row (typed, no variant
    // for each value), the others the value they hold. Sent as one bound array where the driver
    // has them. Throws ErroBD.
    void executarLote(const std::vector<QString>& nomes, const std::vector<TColunaLote>& colunas,
                      int linhas);
    // The same runs, without waiting for their answer where the connection sends statements
    // ahead of their answers (a server in pipeline mode, inside a transaction): an error then
    // comes at the next wait, the next read or TConexao::sincronizar() (or a later send, once a
    // thousand statements wait for their answers). Elsewhere they are executar() and
    // executarLote(). Every error of a run carries the connection's mark
    // (TConexao::definirEtiqueta) at the time it was sent.
    void enviar();
    void enviarLote(const std::vector<QString>& nomes, const std::vector<TColunaLote>& colunas,
                    int linhas);
    // Sends a read ahead, so that it travels with what was sent before it; the next abrir()
    // collects its rows. Elsewhere it does nothing and abrir() runs the statement.
    void solicitar();
    bool aberta() const { return aberta_; }

    // The row a read hands over as it comes, its columns found by name once per read.
    class Linha {
    public:
        int coluna(const QString& nome) const;
        double numero(int coluna) const;
        QString texto(int coluna) const;
        bool nulo(int coluna) const;
        QVariant valor(int coluna) const;

    private:
        friend class TQuery;
        Linha(const ComandoBD& comando, const QHash<QString, int>& indices)
            : comando_(comando), indices_(indices) {}
        const ComandoBD& comando_;
        const QHash<QString, int>& indices_;
    };
    // Runs the read (or collects the one sent ahead by solicitar()) and hands each row to
    // `aoLer` as it comes, keeping no result set: the query is left closed. For the reads of
    // short rows done by the thousand, whose values the caller turns into its own at once.
    // Throws ErroBD.
    void percorrer(const std::function<void(const Linha&)>& aoLer);
    int linhasAfetadas() const { return linhasAfetadas_; }

    // Result set and cursor.
    int quantidadeLinhas() const { return int(linhas_resultado_.size()); }
    void primeiro();
    void proximo();
    bool fim() const { return !aberta_ || linhaAtual_ >= quantidadeLinhas(); }
    int linhaAtual() const { return linhaAtual_; }
    void irParaLinha(int linha);

    const QStringList& colunas() const { return colunas_; }
    int indiceColuna(const QString& campo) const;
    QVariant campo(const QString& nome) const;
    QString campoTexto(const QString& nome) const;
    double campoDouble(const QString& nome) const;
    QVariant valor(int linha, int coluna) const;

    // Orders the fetched rows by one field, ascending and stable; navigation follows it.
    void ordenarPor(const QString& campo);

    // The result set as plain data (empty when closed), for whoever shows it elsewhere: another
    // thread, a grid.
    TTabela tabela() const;

    static QString comoTexto(const QVariant& valor);
    static double comoDouble(const QVariant& valor);

signals:
    void resultadoAlterando();
    void resultadoAlterado();
    void linhaAtualAlterada(int linha);

private:
    ComandoBD& preparar();
    void vincularParametros(ComandoBD& comando);
    void localizarParametros();
    void carregarResultado(ComandoBD& comando);
    void lerNomesColunas(const ComandoBD& comando);
    // A run of the statement with the current values that yields no rows (executar, enviar).
    void rodar(void (ComandoBD::*execucao)());
    // A run for many rows of values (executarLote, enviarLote).
    void rodarLote(const std::vector<QString>& nomes, const std::vector<TColunaLote>& colunas,
                   int linhas, void (ComandoBD::*execucao)(const TColunasLote&));
    // For each position, the index in `nomes` of its column, or -1.
    const std::vector<int>& colunasDoLote(const std::vector<QString>& nomes);
    // The value a parameter holds; throws ErroBD when it has none.
    const QVariant& valorDoParametro(const QString& nome) const;
    void conferirConexao() const;
    void definirParametro(const QString& nome, const QVariant& valor);
    void alterarResultado(const std::function<void()>& alteracao);
    // Runs `execucao`, its ErroBD marked with the connection's mark when it has none yet.
    void comEtiqueta(const std::function<void()>& execucao) const;

    TConexao* conexao_ = nullptr;
    QStringList linhas_;
    // Values by name (upper case, no colon). A statement has a few, set again before each run:
    // a short list searched in order costs less than hashing every name.
    struct Parametro {
        QString nome;
        QVariant valor;
    };
    std::vector<Parametro> parametros_;

    // Prepared form of the text, with the parameter name of each position; dropped when the
    // text changes. The connection releases it when it closes; the text is then prepared again.
    std::unique_ptr<ComandoBD> comando_;
    QStringList nomesPosicoes_;
    // The index in parametros_ of each position's value; found again when the statement or
    // the list of names changes.
    std::vector<int> parametroDaPosicao_;
    // The names of the last array's columns and, for each position, its column (or -1).
    std::vector<QString> nomesDoLote_;
    std::vector<int> colunaDaPosicaoNoLote_;
    // The prepared statement's column names and their indexes, read at its first run and
    // shared by the next ones (the program changes no table while it runs).
    struct Colunas {
        QStringList nomes;
        QHash<QString, int> indices;
    };
    std::optional<Colunas> colunasDoComando_;

    bool aberta_ = false;
    QStringList colunas_;
    QHash<QString, int> indices_;
    std::vector<QVariantList> linhas_resultado_;
    int linhaAtual_ = 0;
    int linhasAfetadas_ = 0;
};
