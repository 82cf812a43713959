/*
 * Builds lookup statements from a catalogue of registers, each pairing a by-code and a
 * by-description statement with optional active/inactive filter lines. MontarSQL joins a
 * register's fragments under the option set by Opcao, and CriarConsulta wraps that text in a
 * TQuery on the consultation's connection. PesquisarPorCodigo binds :BUSCA and returns one
 * description, while the other Pesquisar* methods fill a TDataSource and return its row count.
 * Pesquisar opens the search dialog for a kind and returns the code chosen there. ValidarCodigo
 * and SelecionarCodigo tie a code field and a description field to these lookups. The option stays
 * on the TConsulta and shapes every statement built after it is set.
 */
#include "ui/lookup/UConsultasWinthor.h"

#include "db/Conexao.h"
#include "db/Query.h"
#include "inicio/Argumentos.h"
#include "ui/DataSource.h"
#include "ui/lookup/UFrmConsultaWinthor.h"
#include "ui/lookup/UFrmConsultaWinthorFornecedor.h"
#include "ui/messages/UMensagem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <array>

namespace {

// How the by-code statement compares its key with :BUSCA.
enum class Chave { texto, numero };

// One register of the catalogue: its dialog title, its two statements, its option lines
// (first for apenasAtivos, second for apenasInativos) and the kind of its code.
struct Registro {
    // Must equal the entry's position in the catalogue; the static_assert below checks it so
    // registro() can index by the enum's value.
    TTipoConsulta tipo;
    // UTF-8 text shown after "PESQUISA DE " in the dialog's title.
    const char* titulo;
    // Selects CODIGO and DESCRICAO for the one code bound to :BUSCA and ends in a WHERE clause,
    // since the option line is appended after it.
    const char* porCodigo;
    // Matches :BUSCA anywhere in the description; the option line and then ORDER BY DESCRICAO are
    // appended after it.
    const char* porDescricao;
    // Null when the register has no active/inactive notion; juntar() leaves null fragments out.
    const char* apenasAtivos;
    const char* apenasInativos;
    // Decides whether valorDaChave binds a digits-only code as a number.
    Chave chave;
};

// Shared by the three registers read from PCEMPR; each starts with AND because it is appended
// after a WHERE clause.
constexpr const char* situacaoAtiva = "AND SITUACAO = 'A'";
constexpr const char* situacaoInativa = "AND SITUACAO <> 'A'";

using T = TTipoConsulta;

// clang-format off
constexpr std::array<Registro, QuantidadeTiposConsulta> catalogo{{
    {T::cliente, "CLIENTES",
     "SELECT TO_CHAR(CODCLI) AS CODIGO, CLIENTE AS DESCRICAO FROM PCCLIENT WHERE CODCLI = :BUSCA",
     "SELECT TO_CHAR(CODCLI) AS CODIGO, CLIENTE AS DESCRICAO FROM PCCLIENT WHERE CLIENTE LIKE '%' || :BUSCA || '%'",
     "AND DTBLOQ IS NULL", "AND DTBLOQ IS NOT NULL", Chave::numero},
    {T::produto, "PRODUTOS",
     "SELECT TO_CHAR(CODPROD) AS CODIGO, DESCRICAO FROM PCPRODUT WHERE CODPROD = :BUSCA",
     "SELECT TO_CHAR(CODPROD) AS CODIGO, DESCRICAO FROM PCPRODUT WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::cobranca, "COBRANÇAS",
     "SELECT TO_CHAR(CODCOB) AS CODIGO, COBRANCA AS DESCRICAO FROM PCCOB WHERE CODCOB = :BUSCA",
     "SELECT TO_CHAR(CODCOB) AS CODIGO, COBRANCA AS DESCRICAO FROM PCCOB WHERE COBRANCA LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::texto},
    {T::fornecedor, "FORNECEDORES",
     "SELECT TO_CHAR(CODFORNEC) AS CODIGO, FORNECEDOR AS DESCRICAO FROM PCFORNEC WHERE CODFORNEC = :BUSCA",
     "SELECT TO_CHAR(CODFORNEC) AS CODIGO, FORNECEDOR AS DESCRICAO FROM PCFORNEC WHERE FORNECEDOR LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::departamento, "DEPARTAMENTOS",
     "SELECT TO_CHAR(CODEPTO) AS CODIGO, DESCRICAO FROM PCDEPTO WHERE CODEPTO = :BUSCA",
     "SELECT TO_CHAR(CODEPTO) AS CODIGO, DESCRICAO FROM PCDEPTO WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::secao, "SEÇÕES",
     "SELECT TO_CHAR(CODSEC) AS CODIGO, DESCRICAO FROM PCSECAO WHERE CODSEC = :BUSCA",
     "SELECT TO_CHAR(CODSEC) AS CODIGO, DESCRICAO FROM PCSECAO WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::categoria, "CATEGORIAS",
     "SELECT TO_CHAR(CODCATEGORIA) AS CODIGO, CATEGORIA AS DESCRICAO FROM PCCATEGORIA WHERE CODCATEGORIA = :BUSCA",
     "SELECT TO_CHAR(CODCATEGORIA) AS CODIGO, CATEGORIA AS DESCRICAO FROM PCCATEGORIA WHERE CATEGORIA LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::subcategoria, "SUBCATEGORIAS",
     "SELECT TO_CHAR(CODSUBCATEGORIA) AS CODIGO, SUBCATEGORIA AS DESCRICAO FROM PCSUBCATEGORIA WHERE CODSUBCATEGORIA = :BUSCA",
     "SELECT TO_CHAR(CODSUBCATEGORIA) AS CODIGO, SUBCATEGORIA AS DESCRICAO FROM PCSUBCATEGORIA WHERE SUBCATEGORIA LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::praca, "PRAÇAS",
     "SELECT TO_CHAR(CODPRACA) AS CODIGO, PRACA AS DESCRICAO FROM PCPRACA WHERE CODPRACA = :BUSCA",
     "SELECT TO_CHAR(CODPRACA) AS CODIGO, PRACA AS DESCRICAO FROM PCPRACA WHERE PRACA LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::distribuidora, "DISTRIBUIDORAS",
     "SELECT TO_CHAR(CODDISTRIB) AS CODIGO, DESCRICAO FROM PCDISTRIB WHERE CODDISTRIB = :BUSCA",
     "SELECT TO_CHAR(CODDISTRIB) AS CODIGO, DESCRICAO FROM PCDISTRIB WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::texto},
    {T::regiao, "REGIÕES",
     "SELECT TO_CHAR(NUMREGIAO) AS CODIGO, REGIAO AS DESCRICAO FROM PCREGIAO WHERE NUMREGIAO = :BUSCA",
     "SELECT TO_CHAR(NUMREGIAO) AS CODIGO, REGIAO AS DESCRICAO FROM PCREGIAO WHERE REGIAO LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::rota, "ROTAS",
     "SELECT TO_CHAR(CODROTA) AS CODIGO, DESCRICAO FROM PCROTAEXP WHERE CODROTA = :BUSCA",
     "SELECT TO_CHAR(CODROTA) AS CODIGO, DESCRICAO FROM PCROTAEXP WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::motorista, "MOTORISTAS",
     "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE TIPO = 'M' AND MATRICULA = :BUSCA",
     "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE TIPO = 'M' AND NOME LIKE '%' || :BUSCA || '%'",
     situacaoAtiva, situacaoInativa, Chave::numero},
    {T::veiculo, "VEÍCULOS",
     "SELECT TO_CHAR(CODVEICULO) AS CODIGO, DESCRICAO FROM PCVEICUL WHERE CODVEICULO = :BUSCA",
     "SELECT TO_CHAR(CODVEICULO) AS CODIGO, DESCRICAO FROM PCVEICUL WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::centroCusto, "CENTROS DE CUSTO",
     "SELECT CODIGOCENTROCUSTO AS CODIGO, DESCRICAO FROM PCCENTROCUSTO WHERE CODIGOCENTROCUSTO = :BUSCA",
     "SELECT CODIGOCENTROCUSTO AS CODIGO, DESCRICAO FROM PCCENTROCUSTO WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::texto},
    {T::setor, "SETORES",
     "SELECT TO_CHAR(CODSETOR) AS CODIGO, DESCRICAO FROM PCSETOR WHERE CODSETOR = :BUSCA",
     "SELECT TO_CHAR(CODSETOR) AS CODIGO, DESCRICAO FROM PCSETOR WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::conta, "CONTAS",
     "SELECT TO_CHAR(CODCONTA) AS CODIGO, CONTA AS DESCRICAO FROM PCCONTA WHERE CODCONTA = :BUSCA",
     "SELECT TO_CHAR(CODCONTA) AS CODIGO, CONTA AS DESCRICAO FROM PCCONTA WHERE CONTA LIKE '%' || :BUSCA || '%'",
     "AND TIPO <> 'I'", "AND TIPO = 'I'", Chave::numero},
    {T::grupoConta, "GRUPOS DE CONTAS",
     "SELECT TO_CHAR(CODGRUPO) AS CODIGO, GRUPO AS DESCRICAO FROM PCGRUPO WHERE CODGRUPO = :BUSCA",
     "SELECT TO_CHAR(CODGRUPO) AS CODIGO, GRUPO AS DESCRICAO FROM PCGRUPO WHERE GRUPO LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::banco, "BANCOS",
     "SELECT TO_CHAR(CODBANCO) AS CODIGO, NOME AS DESCRICAO FROM PCBANCO WHERE CODBANCO = :BUSCA",
     "SELECT TO_CHAR(CODBANCO) AS CODIGO, NOME AS DESCRICAO FROM PCBANCO WHERE NOME LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::moeda, "MOEDAS",
     "SELECT CODMOEDA AS CODIGO, MOEDA AS DESCRICAO FROM PCMOEDA WHERE CODMOEDA = :BUSCA",
     "SELECT CODMOEDA AS CODIGO, MOEDA AS DESCRICAO FROM PCMOEDA WHERE MOEDA LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::texto},
    {T::equipe, "EQUIPES WMS",
     "SELECT TO_CHAR(CODEQUIPE) AS CODIGO, DESCRICAO FROM BOEQUIPE WHERE CODEQUIPE = :BUSCA",
     "SELECT TO_CHAR(CODEQUIPE) AS CODIGO, DESCRICAO FROM BOEQUIPE WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::comprador, "COMPRADORES",
     "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE CODSETOR = 2 AND MATRICULA = :BUSCA",
     "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE CODSETOR = 2 AND NOME LIKE '%' || :BUSCA || '%'",
     situacaoAtiva, situacaoInativa, Chave::numero},
    {T::usuario, "USUÁRIOS",
     "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE MATRICULA = :BUSCA",
     "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE NOME LIKE '%' || :BUSCA || '%'",
     situacaoAtiva, situacaoInativa, Chave::numero},
    {T::rca, "RCAS",
     "SELECT TO_CHAR(CODUSUR) AS CODIGO, NOME AS DESCRICAO FROM PCUSUARI WHERE CODUSUR = :BUSCA",
     "SELECT TO_CHAR(CODUSUR) AS CODIGO, NOME AS DESCRICAO FROM PCUSUARI WHERE NOME LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::supervisor, "SUPERVISORES",
     "SELECT TO_CHAR(CODSUPERVISOR) AS CODIGO, NOME AS DESCRICAO FROM PCSUPERV WHERE CODSUPERVISOR = :BUSCA",
     "SELECT TO_CHAR(CODSUPERVISOR) AS CODIGO, NOME AS DESCRICAO FROM PCSUPERV WHERE NOME LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::transbordo, "BASE(TRANSBORDOS)",
     "SELECT TO_CHAR(CODBASE) AS CODIGO, DESCRICAO FROM BOTRANSBORDO WHERE TO_NUMBER(CODBASE) = :BUSCA",
     "SELECT TO_CHAR(CODBASE) AS CODIGO, DESCRICAO FROM BOTRANSBORDO WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     "AND DTEXCLUSAO IS NULL", "AND DTEXCLUSAO IS NOT NULL", Chave::numero},
    {T::filial, "FILIAIS",
     "SELECT TO_CHAR(CODIGO) AS CODIGO, FANTASIA AS DESCRICAO FROM PCFILIAL WHERE TO_NUMBER(CODIGO) = :BUSCA",
     "SELECT TO_CHAR(CODIGO) AS CODIGO, FANTASIA AS DESCRICAO FROM PCFILIAL WHERE FANTASIA LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::transportadora, "TRANSPORTADORAS",
     "SELECT TO_CHAR(CODFORNEC) AS CODIGO, FORNECEDOR AS DESCRICAO FROM PCFORNEC WHERE REVENDA = 'T' AND CODFORNEC = :BUSCA",
     "SELECT TO_CHAR(CODFORNEC) AS CODIGO, FORNECEDOR AS DESCRICAO FROM PCFORNEC WHERE REVENDA = 'T' AND FORNECEDOR LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::motivoReentrega, "MOTIVOS DE REENTREGA",
     "SELECT to_char(CODDEVOL) AS CODIGO, MOTIVO AS DESCRICAO FROM PCTABDEV WHERE NVL(MOTIVOREENTREGA, 'N') = 'S' AND CODDEVOL = :BUSCA",
     "SELECT to_char(CODDEVOL) AS CODIGO, MOTIVO AS DESCRICAO FROM PCTABDEV WHERE NVL(MOTIVOREENTREGA, 'N') = 'S' AND MOTIVO LIKE '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::ncm, "NCM",
     "SELECT to_char(CODNCM) as CODIGO , SUBSTR(descricao,1,100) as DESCRICAO FROM PCNCM where codncm = :BUSCA",
     "SELECT CODNCM  as CODIGO, SUBSTR(descricao,1,100)  as descricao FROM PCNCM where to_char(DESCRICAO) LIKE '%'  || :BUSCA || '%'",
     nullptr, nullptr, Chave::texto},
    {T::grupoBem, "GRUPO DO BEM",
     "select to_char(codgrupo) as codigo, descgrupo as descricao from pcbensgrupo where codgrupo = :BUSCA",
     "select to_char(codgrupo) as codigo, descgrupo as descricao from pcbensgrupo where descgrupo like '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::produtoCiap, "PRODUTOS DE CONSUMO INTERNO",
     "select to_char(codprod) as codigo, descricao from pcprodciap where codprod = :BUSCA",
     "select to_char(codprod) as codigo, descricao from pcprodciap where descricao like '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
    {T::ramoAtividade, "RAMOS DE ATIVIDADE",
     "select to_char(codativ) as codigo, ramo as descricao from pcativi where codativ = :BUSCA",
     "select to_char(codativ) as codigo, ramo as descricao from pcativi where ramo like '%' || :BUSCA || '%'",
     nullptr, nullptr, Chave::numero},
}};

// The statements of the modes that serve a single kind.
constexpr const char* sqlCracha =
    "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE CODBARRA = :BUSCA";
// A search text without digits strips to the empty text, which is null on Oracle, where
// null || '%' is '%' and a document without digits is null: every document with a digit matches.
// Elsewhere the empty text is a text and || gives null with null, hence NULLIF and COALESCE,
// which change nothing on Oracle.
constexpr const char* sqlDocumentoFornecedor[] = {
    "select TO_CHAR(CODFORNEC) AS CODIGO, FORNECEDOR AS DESCRICAO, regexp_replace(cgc, '[^0-9]', '') cgc",
    "from pcfornec where NULLIF(regexp_replace(cgc, '[^0-9]', ''), '') like COALESCE(regexp_replace(:BUSCA, '[^0-9]', ''), '') || '%'",
};
// clang-format on

constexpr bool catalogoNaOrdemDosTipos() {
    // Compares each entry's tipo with its index; an entry out of place makes the static_assert
    // fail at compile time.
    for (int i = 0; i < QuantidadeTiposConsulta; ++i)
        if (int(catalogo[i].tipo) != i)
            return false;
    return true;
}
static_assert(catalogoNaOrdemDosTipos(), "the catalogue must follow TTipoConsulta's order");

const Registro& registro(TTipoConsulta tipo) {
    // at() throws std::out_of_range for a value beyond the catalogue rather than reading past its
    // end.
    return catalogo.at(std::size_t(tipo));
}

// The option line of a register under the current option, or nothing.
const char* linhaOpcao(const Registro& r, TOpcaoPesquisa opcao) {
    switch (opcao) {
    case TOpcaoPesquisa::apenasAtivos:
        return r.apenasAtivos;
    case TOpcaoPesquisa::apenasInativos:
        return r.apenasInativos;
    // Any other option adds no line.
    default:
        return nullptr;
    }
}

// Joins only the non-null fragments with single spaces: {"SELECT ... WHERE CODCLI = :BUSCA",
// nullptr} gives the first fragment alone, with no trailing space.
QString juntar(std::initializer_list<const char*> fragmentos) {
    QStringList partes;
    for (const char* fragmento : fragmentos)
        if (fragmento)
            partes << QString::fromUtf8(fragmento);
    return partes.join(QLatin1Char(' '));
}

// A code typed as digits is bound as a number where the key is numeric. Oracle converts such
// a text by itself; SQLite compares a function's result (TO_NUMBER(CODBASE)) with a text
// without converting, so "007" would never find base 7 there.
QVariant valorDaChave(const Registro& r, const QVariant& codigo) {
    // Only a QString made of digits is converted: "007" is bound as 7.0. A QVariant that is
    // already numeric, or a text with any other character, is bound as given.
    if (r.chave == Chave::numero && codigo.typeId() == QMetaType::QString &&
        SoAlgarismos(codigo.toString()))
        return codigo.toString().toDouble();
    return codigo;
}

} // namespace

TConsulta& TConsulta::Opcao(TOpcaoPesquisa opcaoPesquisa) {
    // Kept until changed, so every statement built afterwards carries this option's line;
    // returning *this lets the call be chained.
    opcao_ = opcaoPesquisa;
    return *this;
}

QString TConsulta::Titulo(TTipoConsulta tipoConsulta) {
    // Reads the catalogue only, so it runs no statement.
    return QString::fromUtf8(registro(tipoConsulta).titulo);
}

QString TConsulta::MontarSQL(TTipoConsulta tipoConsulta, TTipoPesquisa tipoPesquisa) const {
    const Registro& r = registro(tipoConsulta);
    // Resolved once but used only by the by-code and by-description modes.
    const char* opcao = linhaOpcao(r, opcao_);
    const bool fornecedor = tipoConsulta == TTipoConsulta::fornecedor;
    switch (tipoPesquisa) {
    // For clientes under apenasAtivos this gives "SELECT ... FROM PCCLIENT WHERE CODCLI = :BUSCA
    // AND DTBLOQ IS NULL".
    case TTipoPesquisa::porCodigo:
        return juntar({r.porCodigo, opcao});
    case TTipoPesquisa::porDescricao:
        // ORDER BY comes after the option line so that it stays last in the statement.
        return juntar({r.porDescricao, opcao, "ORDER BY DESCRICAO"});
    // The badge, CNPJ, CPF and form-code modes each serve one kind and give an empty text for any
    // other; CriarConsulta then builds no query.
    case TTipoPesquisa::porCrachaFuncionario:
        // The badge statement takes no option line.
        return tipoConsulta == TTipoConsulta::usuario ? juntar({sqlCracha}) : QString();
    case TTipoPesquisa::porCNPJ:
        // The two document fragments followed by the person type: 'J' here, 'F' for CPF.
        return fornecedor ? juntar({sqlDocumentoFornecedor[0], sqlDocumentoFornecedor[1],
                                    "and tipopessoa = 'J'"})
                          : QString();
    case TTipoPesquisa::porCPF:
        return fornecedor ? juntar({sqlDocumentoFornecedor[0], sqlDocumentoFornecedor[1],
                                    "and tipopessoa = 'F'"})
                          : QString();
    case TTipoPesquisa::porCodigoFormulario:
        // The supplier's by-code statement, without the option line the plain by-code mode adds.
        return fornecedor ? juntar({r.porCodigo}) : QString();
    }
    // Reached only for a value outside the enumerators; the empty text means no query is built.
    return {};
}

std::unique_ptr<TQuery> TConsulta::CriarConsulta(TTipoConsulta tipoConsulta,
                                                 TTipoPesquisa tipoPesquisa) const {
    // An empty statement means the mode does not apply to the kind, so nullptr is returned and
    // each caller gives its own empty result.
    const QString sql = MontarSQL(tipoConsulta, tipoPesquisa);
    if (sql.isEmpty())
        return nullptr;
    // Owned only by the returned unique_ptr, so it is destroyed when the caller's pointer goes out
    // of scope.
    auto query = std::make_unique<TQuery>(nullptr, &conexao_);
    query->definirSQL(sql);
    return query;
}

QString TConsulta::PesquisarPorCodigo(TTipoConsulta tipoConsulta, const QVariant& codigoPesquisa,
                                      TTipoPesquisa tipoPesquisa) const {
    // A mode without a statement gives the same empty description as a code that is not found.
    const std::unique_ptr<TQuery> query = CriarConsulta(tipoConsulta, tipoPesquisa);
    if (!query)
        return {};
    // Only the by-code mode goes through valorDaChave; the other modes bind the value exactly as
    // passed.
    const QVariant valor = tipoPesquisa == TTipoPesquisa::porCodigo
                               ? valorDaChave(registro(tipoConsulta), codigoPesquisa)
                               : codigoPesquisa;
    query->paramValor(QStringLiteral("BUSCA"), valor);
    query->abrir();
    QString descricao;
    // Only the first row is read, so a code matching several rows gives the first row's
    // description.
    if (query->quantidadeLinhas() > 0) {
        query->primeiro();
        descricao = query->campoTexto(QStringLiteral("DESCRICAO"));
    }
    query->fechar();
    return descricao;
}

std::optional<TTabela> TConsulta::ConsultarTabela(TTipoConsulta tipoConsulta,
                                                  TTipoPesquisa tipoPesquisa,
                                                  const QString& texto) const {
    // Unlike PesquisarPorCodigo, :BUSCA is always bound here as text, whatever the register's key
    // kind.
    std::unique_ptr<TQuery> query = CriarConsulta(tipoConsulta, tipoPesquisa);
    if (!query)
        return std::nullopt;
    query->paramTexto(QStringLiteral("BUSCA"), texto);
    query->abrir();
    query->primeiro();
    return query->tabela();
}

int TConsulta::PesquisarParaDataSource(TTipoConsulta tipoConsulta, TTipoPesquisa tipoPesquisa,
                                       const QString& texto, TDataSource* dataSource) const {
    // A mode without a statement leaves the data source as it was and returns 0.
    std::optional<TTabela> tabela = ConsultarTabela(tipoConsulta, tipoPesquisa, texto);
    if (!tabela)
        return 0;
    dataSource->definirTabela(std::move(*tabela));
    // The count is read back from the data source after it takes the table.
    return dataSource->quantidadeLinhas();
}

namespace {

// The text with its letters' accents and cedillas taken off: "AÇOUGUE" is "ACOUGUE".
QString semAcentos(const QString& texto) {
    QString resultado;
    for (const QChar letra : texto.normalized(QString::NormalizationForm_D))
        if (letra.category() != QChar::Mark_NonSpacing)
            resultado += letra;
    return resultado;
}

// The letters that may carry an accent asked of the database as any one character ("_").
QString padraoSemAcentos(const QString& texto) {
    static const QString acentuaveis = QStringLiteral("AEIOUCNaeioucn");
    QString padrao = semAcentos(texto);
    for (QChar& letra : padrao)
        if (acentuaveis.contains(letra))
            letra = u'_';
    return padrao;
}

} // namespace

// "ACOUGUE" finds "AÇOUGUE" and "AÇOUGUE" finds "ACOUGUE"; capitals still count. The database
// compares accents as typed: what it finds for the text as typed is kept, and so is what it finds
// with the accentable letters left open whose description matches without accents (a description
// the statement shortens is matched on its whole text only by the first search). A text with the
// wildcards % or _ is searched as typed.
int TConsulta::PesquisarPorDescricao(TTipoConsulta tipoConsulta, const QString& descricaoPesquisa,
                                     TDataSource* dataSource) const {
    const auto porDescricao = [&](const QString& texto) {
        return ConsultarTabela(tipoConsulta, TTipoPesquisa::porDescricao, texto);
    };
    // The search as typed runs first; a kind without this statement returns 0 and runs no second
    // search.
    std::optional<TTabela> achados = porDescricao(descricaoPesquisa);
    if (!achados)
        return 0;
    // "AÇOUGUE" strips to "ACOUGUE", and each of A, C, O, U, E becomes "_", giving "____G__".
    const QString padrao = padraoSemAcentos(descricaoPesquisa);
    // A text with a wildcard is left as typed, and so is a text with no accentable letter: "XYZ"
    // gives the pattern "XYZ", equal to the text, so one search is enough.
    if (!descricaoPesquisa.contains(u'%') && !descricaoPesquisa.contains(u'_') &&
        padrao != descricaoPesquisa) {
        const int codigo = achados->coluna(QStringLiteral("CODIGO"));
        // Codes found as typed are kept whatever their stripped description holds, so a
        // description shortened by the statement is not lost.
        QSet<QString> exatos;
        for (const QVariantList& linha : achados->linhas)
            exatos.insert(linha.value(codigo).toString());
        // Rows from the pattern search replace the first result; the only way a row found as typed
        // survives is through the code set.
        TTabela semAcento = *porDescricao(padrao);
        const int descricao = semAcento.coluna(QStringLiteral("DESCRICAO"));
        // "AÇOUGUE" and "ACOUGUE" both strip to "ACOUGUE", so either finds the other; letter case
        // is not folded.
        const QString procurado = semAcentos(descricaoPesquisa);
        // For "ACOUGUE" the pattern also returns "ABOUGUE", which the filter drops because its
        // code was not found as typed and its stripped description lacks "ACOUGUE".
        std::erase_if(semAcento.linhas, [&](const QVariantList& linha) {
            return !exatos.contains(linha.value(codigo).toString()) &&
                   !semAcentos(linha.value(descricao).toString()).contains(procurado);
        });
        achados = std::move(semAcento);
    }
    // Either the typed result or the filtered pattern result is handed over, and the count is the
    // data source's.
    dataSource->definirTabela(std::move(*achados));
    return dataSource->quantidadeLinhas();
}

int TConsulta::PesquisarPorCNPJ(TTipoConsulta tipoConsulta, const QString& cnpj,
                                TDataSource* dataSource) const {
    // For any kind but fornecedor no statement exists, so the result is 0 with the data source
    // untouched.
    return PesquisarParaDataSource(tipoConsulta, TTipoPesquisa::porCNPJ, cnpj, dataSource);
}

int TConsulta::PesquisarPorCPF(TTipoConsulta tipoConsulta, const QString& cpf,
                               TDataSource* dataSource) const {
    // Same as the CNPJ search, with the person type 'F'.
    return PesquisarParaDataSource(tipoConsulta, TTipoPesquisa::porCPF, cpf, dataSource);
}

int TConsulta::PesquisarPorCodigoFormulario(TTipoConsulta tipoConsulta,
                                            const QString& codigoPesquisa,
                                            TDataSource* dataSource) const {
    // Uses the supplier's by-code statement with :BUSCA bound as text; other kinds give 0.
    return PesquisarParaDataSource(tipoConsulta, TTipoPesquisa::porCodigoFormulario, codigoPesquisa,
                                   dataSource);
}

QString TConsulta::Pesquisar(TTipoConsulta tipoConsulta) const {
    // The window active at the call is handed to the dialog's constructor.
    QWidget* dono = QApplication::activeWindow();
    std::unique_ptr<TFrmConsultaBase> dialogo;
    // Suppliers get their own dialog class; every other kind uses the generic one.
    if (tipoConsulta == TTipoConsulta::fornecedor)
        dialogo = std::make_unique<TFrmConsultaWinthorFornecedor>(*this, dono);
    else
        dialogo = std::make_unique<TFrmConsultaWinthor>(*this, dono);
    dialogo->setWindowTitle(QStringLiteral("PESQUISA DE ") + Titulo(tipoConsulta));
    // Assigned before exec(), which blocks until the dialog closes.
    dialogo->TipoPesquisa = tipoConsulta;
    dialogo->exec();
    // Read after the dialog closes; callers take an empty code to mean nothing was chosen.
    return dialogo->CodigoSelecionado;
}

bool ValidarCodigo(const TConsulta& consulta, TTipoConsulta tipoConsulta, QLineEdit* campoCodigo,
                   QLineEdit* campoDescricao, const QString& mensagem) {
    QString descricao;
    // An empty code is not looked up: no warning is shown, the description field is cleared and
    // false is returned.
    if (!campoCodigo->text().isEmpty()) {
        descricao = consulta.PesquisarPorCodigo(tipoConsulta, campoCodigo->text());
        // A code that is not found shows the caller's warning, clears the code and puts the focus
        // back in the field.
        if (descricao.isEmpty()) {
            TMsg::Alerta(mensagem, QStringLiteral("Atenção"));
            campoCodigo->clear();
            campoCodigo->setFocus(Qt::OtherFocusReason);
        }
    }
    // The description field always ends with the text found, or empty when nothing was found.
    campoDescricao->setText(descricao);
    return !descricao.isEmpty();
}

namespace {

// The window system's "next dialog control": a Tab press handed to the form moves the focus
// from its focused control to the next one in tab order.
void focarProximoControle(QWidget* formulario) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent delivers the press at once, so the focus has already moved when the call returns.
    QCoreApplication::sendEvent(formulario, &tab);
}

} // namespace

bool SelecionarCodigo(const TConsulta& consulta, TTipoConsulta tipoConsulta, QLineEdit* campoCodigo,
                      QWidget* formulario) {
    // The code from the dialog overwrites the field, and an empty code clears it.
    campoCodigo->setText(consulta.Pesquisar(tipoConsulta));
    // The dialog has just closed: make sure the form is active again and its code field holds
    // the focus, so that moving on gives the field its exit.
    if (QWidget* janela = formulario->window(); janela->isVisible() && !janela->isActiveWindow())
        QApplication::setActiveWindow(janela);
    // With the field focused, the Tab sent next moves the focus out of it. A TButtonEdit reports
    // that move with saiu(), since the reason is neither window activation nor a popup.
    campoCodigo->setFocus(Qt::OtherFocusReason);
    focarProximoControle(formulario);
    // True when the dialog left a code in the field.
    return !campoCodigo->text().isEmpty();
}
