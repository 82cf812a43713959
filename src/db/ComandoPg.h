#pragma once

#include "db/Comando.h"
#include "db/PipelinePg.h"

#include <memory>
#include <optional>

// A statement on PostgreSQL through libpq, on the connection Qt's driver opened: prepared once
// per session, run through the session's pipeline (PipelinePg), so that what needs no answer at
// once is sent ahead and an order's statements travel in one round trip.
//
// Values reach the server as text with no type, which it infers from where each one stands, as
// it did for the literals Qt's driver wrote (one difference: a fraction where the server infers
// an integer is refused, where the driver's numeric literal was rounded; the program binds its
// numbers where numeric columns stand). Results come back in the forms Qt's driver gives
// them (numerics as double, whole numbers as int or (u)longlong, time stamps as local QDateTime,
// texts as QString), so the rest of the program reads the same values through either.
class ComandoPg : public ComandoBD {
public:
    ComandoPg(TConexao& conexao, const QString& sql);
    ~ComandoPg() override = default;

    void vincular(int posicao, const QVariant& valor) override;
    // Collects the answer of a read sent ahead with the same values, or runs the statement and
    // waits for it and for everything sent before it.
    void executar() override;
    void enviar() override;
    void solicitar() override;
    QStringList colunas() const override;
    bool lerLinha(QVariantList& linha) override;
    // A row read where it stands in libpq's result, each value turned into the program's when
    // asked for: a release reads a few columns of each row, numbers most of all.
    bool avancar() override;
    QVariant valor(int coluna) const override;
    double numero(int coluna) const override;
    bool nulo(int coluna) const override;
    int linhasAfetadas() const override;
    void encerrar() noexcept override;
    void executarLote(const std::vector<QVariantList>& colunas) override;
    void enviarLote(const std::vector<QVariantList>& colunas) override;
    // A typed array's values written straight into the statement's texts, no variant between.
    void executarLote(const TColunasLote& colunas) override;
    void enviarLote(const TColunasLote& colunas) override;

    // A number as the text the server reads for an untyped parameter: positional, never with an
    // exponent, in its shortest round-trip digits (Qt's driver wrote the number as such a literal,
    // which the server read as a numeric, and a parameter typed text got that numeric's digits).
    static QByteArray textoNumero(double numero);
    // A result's value as Qt's PostgreSQL driver reads it.
    static QVariant valorDoServidor(unsigned tipo, const char* texto, bool nulo);

protected:
    void liberar() noexcept override;

private:
    PipelinePg& pipeline() const;
    void enviarComResposta(std::shared_ptr<RespostaPg> resposta);
    void conferirPosicao(int posicao) const;
    bool naLinhaAtual(int coluna) const;
    // The parameter's text, or NULL.
    void vincularTexto(int posicao, std::optional<QByteArray> texto);
    void vincular(int posicao, const TValorLote& valor);
    template <typename Colunas> void enviarLinhas(const Colunas& colunas);
    template <typename Colunas> void executarLinhas(const Colunas& colunas);
    template <typename Colunas> void enviarOuExecutarLinhas(const Colunas& colunas);

    QByteArray sql_;
    ValoresPg valores_;
    // A read sent ahead and the values it was sent with.
    std::shared_ptr<RespostaPg> solicitada_;
    ValoresPg valoresSolicitados_;
    std::shared_ptr<pg_result> resultado_;
    int linha_ = 0;  // the next row lerLinha() or avancar() reads
    int atual_ = -1; // the row avancar() moved to
};
