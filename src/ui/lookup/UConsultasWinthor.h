#pragma once

#include "db/Tabela.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QLineEdit;
class QWidget;
class TConexao;
class TDataSource;
class TQuery;

// The kind of ERP register looked up; the ordinals are part of the interface.
enum class TTipoConsulta {
    cliente,
    produto,
    cobranca,
    fornecedor,
    departamento,
    secao,
    categoria,
    subcategoria,
    praca,
    distribuidora,
    regiao,
    rota,
    motorista,
    veiculo,
    centroCusto,
    setor,
    conta,
    grupoConta,
    banco,
    moeda,
    equipe,
    comprador,
    usuario,
    rca,
    supervisor,
    transbordo,
    filial,
    transportadora,
    motivoReentrega,
    ncm,
    grupoBem,
    produtoCiap,
    ramoAtividade,
};

inline constexpr int QuantidadeTiposConsulta = 33;

// How a register is looked up.
enum class TTipoPesquisa {
    porCodigo,
    porDescricao,
    porCrachaFuncionario,
    porCNPJ,
    porCPF,
    porCodigoFormulario,
};

inline constexpr int QuantidadeTiposPesquisa = 6;

// Which rows of the registers that know active and inactive rows are looked up.
enum class TOpcaoPesquisa {
    nenhuma,
    incluirInativos,
    apenasAtivos,
    apenasInativos,
};

// The catalogue of ERP lookups on one connection: the screens' own, whose lookups start-up
// hands the session. Each lookup builds a fresh statement on it with the searched value bound
// as :BUSCA, under the option chosen last on the same object.
class TConsulta {
public:
    explicit TConsulta(TConexao& conexao) : conexao_(conexao) {}

    // Sets the option for every later lookup of this object and returns it, so that a lookup can
    // follow in the same expression: consulta.Opcao(o).PesquisarPorCodigo(...).
    TConsulta& Opcao(TOpcaoPesquisa opcaoPesquisa);
    TOpcaoPesquisa OpcaoAtual() const { return opcao_; }

    // The DESCRICAO of the first row found; empty when none (or no statement for the mode).
    QString PesquisarPorCodigo(TTipoConsulta tipoConsulta, const QVariant& codigoPesquisa,
                               TTipoPesquisa tipoPesquisa = TTipoPesquisa::porCodigo) const;

    // Hand the rows found to dataSource (which takes the result set over) and return their
    // count; 0, with dataSource untouched, when the kind has no statement for the mode.
    int PesquisarPorDescricao(TTipoConsulta tipoConsulta, const QString& descricaoPesquisa,
                              TDataSource* dataSource) const;
    int PesquisarPorCNPJ(TTipoConsulta tipoConsulta, const QString& cnpj,
                         TDataSource* dataSource) const;
    int PesquisarPorCPF(TTipoConsulta tipoConsulta, const QString& cpf,
                        TDataSource* dataSource) const;
    int PesquisarPorCodigoFormulario(TTipoConsulta tipoConsulta, const QString& codigoPesquisa,
                                     TDataSource* dataSource) const;

    // Opens the search dialog of the kind, searching through this object; the code chosen,
    // empty when none was.
    QString Pesquisar(TTipoConsulta tipoConsulta) const;

    // The statement for a kind and mode under the current option; empty when there is none.
    QString MontarSQL(TTipoConsulta tipoConsulta, TTipoPesquisa tipoPesquisa) const;

    // The register's name in the search dialog's caption ("PESQUISA DE " + title).
    static QString Titulo(TTipoConsulta tipoConsulta);

private:
    std::unique_ptr<TQuery> CriarConsulta(TTipoConsulta tipoConsulta,
                                          TTipoPesquisa tipoPesquisa) const;
    // The rows the kind's statement for the mode finds; none when it has no statement.
    std::optional<TTabela> ConsultarTabela(TTipoConsulta tipoConsulta, TTipoPesquisa tipoPesquisa,
                                           const QString& texto) const;
    int PesquisarParaDataSource(TTipoConsulta tipoConsulta, TTipoPesquisa tipoPesquisa,
                                const QString& texto, TDataSource* dataSource) const;

    TConexao& conexao_;
    TOpcaoPesquisa opcao_ = TOpcaoPesquisa::nenhuma;
};

// Checks the code typed in a code field: fills the description field with the register's
// description, or warns with the given text, empties the code field and focuses it again.
// An empty code field runs no query and empties the description. True when a description
// was found.
bool ValidarCodigo(const TConsulta& consulta, TTipoConsulta tipoConsulta, QLineEdit* campoCodigo,
                   QLineEdit* campoDescricao, const QString& mensagem);

// Opens the search dialog for a code field, writes the chosen code into it (empty when the
// operator chose nothing) and moves the focus on from it within the form, so that the field's
// exit handling fills or empties its description. True when the field holds a code afterwards.
bool SelecionarCodigo(const TConsulta& consulta, TTipoConsulta tipoConsulta, QLineEdit* campoCodigo,
                      QWidget* formulario);
