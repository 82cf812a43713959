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

// The catalogue of ERP lookups. It holds no state per object: every operation is class-level,
// and the values it keeps, the current option and the screens' connection, last for the whole
// process. Each lookup builds a fresh statement on that connection with the searched value
// bound as :BUSCA.
class TConsulta {
public:
    // The connection of the screens' thread, on which every lookup runs (set at start-up).
    static void DefinirConexao(TConexao* conexao) { conexao_ = conexao; }

    // Sets the current option for every later lookup and returns the catalogue, so that a
    // lookup can follow in the same expression: TConsulta::Opcao(o).PesquisarPorCodigo(...).
    static TConsulta Opcao(TOpcaoPesquisa opcaoPesquisa);
    static TOpcaoPesquisa OpcaoAtual() { return opcaoAtual_; }

    // The DESCRICAO of the first row found; empty when none (or no statement for the mode).
    static QString PesquisarPorCodigo(TTipoConsulta tipoConsulta, const QVariant& codigoPesquisa,
                                      TTipoPesquisa tipoPesquisa = TTipoPesquisa::porCodigo);

    // Hand the rows found to dataSource (which takes the result set over) and return their
    // count; 0, with dataSource untouched, when the kind has no statement for the mode.
    static int PesquisarPorDescricao(TTipoConsulta tipoConsulta, const QString& descricaoPesquisa,
                                     TDataSource* dataSource);
    static int PesquisarPorCNPJ(TTipoConsulta tipoConsulta, const QString& cnpj,
                                TDataSource* dataSource);
    static int PesquisarPorCPF(TTipoConsulta tipoConsulta, const QString& cpf,
                               TDataSource* dataSource);
    static int PesquisarPorCodigoFormulario(TTipoConsulta tipoConsulta,
                                            const QString& codigoPesquisa, TDataSource* dataSource);

    // Opens the search dialog of the kind; the code chosen, empty when none was.
    static QString Pesquisar(TTipoConsulta tipoConsulta);

    // The statement for a kind and mode under the current option; empty when there is none.
    static QString MontarSQL(TTipoConsulta tipoConsulta, TTipoPesquisa tipoPesquisa);

    // The register's name in the search dialog's caption ("PESQUISA DE " + title).
    static QString Titulo(TTipoConsulta tipoConsulta);

private:
    TConsulta() = default;

    static std::unique_ptr<TQuery> CriarConsulta(TTipoConsulta tipoConsulta,
                                                 TTipoPesquisa tipoPesquisa);
    // The rows the kind's statement for the mode finds; none when it has no statement.
    static std::optional<TTabela> ConsultarTabela(TTipoConsulta tipoConsulta,
                                                  TTipoPesquisa tipoPesquisa, const QString& texto);
    static int PesquisarParaDataSource(TTipoConsulta tipoConsulta, TTipoPesquisa tipoPesquisa,
                                       const QString& texto, TDataSource* dataSource);

    inline static TOpcaoPesquisa opcaoAtual_ = TOpcaoPesquisa::nenhuma;
    inline static TConexao* conexao_ = nullptr;
};

// Checks the code typed in a code field: fills the description field with the register's
// description, or warns with the given text, empties the code field and focuses it again.
// An empty code field runs no query and empties the description. True when a description
// was found.
bool ValidarCodigo(TTipoConsulta tipoConsulta, QLineEdit* campoCodigo, QLineEdit* campoDescricao,
                   const QString& mensagem);

// Opens the search dialog for a code field, writes the chosen code into it (empty when the
// operator chose nothing) and moves the focus on from it within the form, so that the field's
// exit handling fills or empties its description. True when the field holds a code afterwards.
bool SelecionarCodigo(TTipoConsulta tipoConsulta, QLineEdit* campoCodigo, QWidget* formulario);
