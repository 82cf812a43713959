/*
 * Checks that TConsulta::MontarSQL returns, for every register type, search mode and filter
 * option, the statement written out in the registros table, and that TConsulta::Titulo names each
 * type. The expected text is assembled by esperado from each row. The code and description modes
 * append the option's line when the option is "only active" or "only inactive", and the
 * description mode then adds the ordering. The badge, CNPJ, CPF and form-code modes return fixed
 * text for usuario or fornecedor only, and an empty string for every other type. The option is set
 * through TConsulta::Opcao and stays in force for later calls, so the fixture restores it after
 * each test.
 */
#include "ui/lookup/UConsultasWinthor.h"

#include <gtest/gtest.h>

namespace {

using T = TTipoConsulta;
using M = TTipoPesquisa;
using O = TOpcaoPesquisa;

// Every register's statements and option lines, written out as the catalogue must send them.
struct Esperado {
    // Must equal the row's position in registros; the loop below indexes the table by the enum's
    // integer value.
    TTipoConsulta tipo;
    const char* porCodigo;
    const char* porDescricao;
    // Line appended for "only active"; empty where the register has no such filter, in which case
    // nothing is appended at all.
    const char* apenasAtivos;
    const char* apenasInativos;
};

// clang-format off
const Esperado registros[] = {
    {T::cliente,
     "SELECT TO_CHAR(CODCLI) AS CODIGO, CLIENTE AS DESCRICAO FROM PCCLIENT WHERE CODCLI = :BUSCA",
     "SELECT TO_CHAR(CODCLI) AS CODIGO, CLIENTE AS DESCRICAO FROM PCCLIENT WHERE CLIENTE LIKE '%' || :BUSCA || '%'",
     "AND DTBLOQ IS NULL", "AND DTBLOQ IS NOT NULL"},
    {T::produto,
     "SELECT TO_CHAR(CODPROD) AS CODIGO, DESCRICAO FROM PCPRODUT WHERE CODPROD = :BUSCA",
     "SELECT TO_CHAR(CODPROD) AS CODIGO, DESCRICAO FROM PCPRODUT WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::cobranca,
     "SELECT TO_CHAR(CODCOB) AS CODIGO, COBRANCA AS DESCRICAO FROM PCCOB WHERE CODCOB = :BUSCA",
     "SELECT TO_CHAR(CODCOB) AS CODIGO, COBRANCA AS DESCRICAO FROM PCCOB WHERE COBRANCA LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::fornecedor,
     "SELECT TO_CHAR(CODFORNEC) AS CODIGO, FORNECEDOR AS DESCRICAO FROM PCFORNEC WHERE CODFORNEC = :BUSCA",
     "SELECT TO_CHAR(CODFORNEC) AS CODIGO, FORNECEDOR AS DESCRICAO FROM PCFORNEC WHERE FORNECEDOR LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::departamento,
     "SELECT TO_CHAR(CODEPTO) AS CODIGO, DESCRICAO FROM PCDEPTO WHERE CODEPTO = :BUSCA",
     "SELECT TO_CHAR(CODEPTO) AS CODIGO, DESCRICAO FROM PCDEPTO WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::secao,
     "SELECT TO_CHAR(CODSEC) AS CODIGO, DESCRICAO FROM PCSECAO WHERE CODSEC = :BUSCA",
     "SELECT TO_CHAR(CODSEC) AS CODIGO, DESCRICAO FROM PCSECAO WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::categoria,
     "SELECT TO_CHAR(CODCATEGORIA) AS CODIGO, CATEGORIA AS DESCRICAO FROM PCCATEGORIA WHERE CODCATEGORIA = :BUSCA",
     "SELECT TO_CHAR(CODCATEGORIA) AS CODIGO, CATEGORIA AS DESCRICAO FROM PCCATEGORIA WHERE CATEGORIA LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::subcategoria,
     "SELECT TO_CHAR(CODSUBCATEGORIA) AS CODIGO, SUBCATEGORIA AS DESCRICAO FROM PCSUBCATEGORIA WHERE CODSUBCATEGORIA = :BUSCA",
     "SELECT TO_CHAR(CODSUBCATEGORIA) AS CODIGO, SUBCATEGORIA AS DESCRICAO FROM PCSUBCATEGORIA WHERE SUBCATEGORIA LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::praca,
     "SELECT TO_CHAR(CODPRACA) AS CODIGO, PRACA AS DESCRICAO FROM PCPRACA WHERE CODPRACA = :BUSCA",
     "SELECT TO_CHAR(CODPRACA) AS CODIGO, PRACA AS DESCRICAO FROM PCPRACA WHERE PRACA LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::distribuidora,
     "SELECT TO_CHAR(CODDISTRIB) AS CODIGO, DESCRICAO FROM PCDISTRIB WHERE CODDISTRIB = :BUSCA",
     "SELECT TO_CHAR(CODDISTRIB) AS CODIGO, DESCRICAO FROM PCDISTRIB WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::regiao,
     "SELECT TO_CHAR(NUMREGIAO) AS CODIGO, REGIAO AS DESCRICAO FROM PCREGIAO WHERE NUMREGIAO = :BUSCA",
     "SELECT TO_CHAR(NUMREGIAO) AS CODIGO, REGIAO AS DESCRICAO FROM PCREGIAO WHERE REGIAO LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::rota,
     "SELECT TO_CHAR(CODROTA) AS CODIGO, DESCRICAO FROM PCROTAEXP WHERE CODROTA = :BUSCA",
     "SELECT TO_CHAR(CODROTA) AS CODIGO, DESCRICAO FROM PCROTAEXP WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::motorista,
     "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE TIPO = 'M' AND MATRICULA = :BUSCA",
     "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE TIPO = 'M' AND NOME LIKE '%' || :BUSCA || '%'",
     "AND SITUACAO = 'A'", "AND SITUACAO <> 'A'"},
    {T::veiculo,
     "SELECT TO_CHAR(CODVEICULO) AS CODIGO, DESCRICAO FROM PCVEICUL WHERE CODVEICULO = :BUSCA",
     "SELECT TO_CHAR(CODVEICULO) AS CODIGO, DESCRICAO FROM PCVEICUL WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::centroCusto,
     "SELECT CODIGOCENTROCUSTO AS CODIGO, DESCRICAO FROM PCCENTROCUSTO WHERE CODIGOCENTROCUSTO = :BUSCA",
     "SELECT CODIGOCENTROCUSTO AS CODIGO, DESCRICAO FROM PCCENTROCUSTO WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::setor,
     "SELECT TO_CHAR(CODSETOR) AS CODIGO, DESCRICAO FROM PCSETOR WHERE CODSETOR = :BUSCA",
     "SELECT TO_CHAR(CODSETOR) AS CODIGO, DESCRICAO FROM PCSETOR WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::conta,
     "SELECT TO_CHAR(CODCONTA) AS CODIGO, CONTA AS DESCRICAO FROM PCCONTA WHERE CODCONTA = :BUSCA",
     "SELECT TO_CHAR(CODCONTA) AS CODIGO, CONTA AS DESCRICAO FROM PCCONTA WHERE CONTA LIKE '%' || :BUSCA || '%'",
     "AND TIPO <> 'I'", "AND TIPO = 'I'"},
    {T::grupoConta,
     "SELECT TO_CHAR(CODGRUPO) AS CODIGO, GRUPO AS DESCRICAO FROM PCGRUPO WHERE CODGRUPO = :BUSCA",
     "SELECT TO_CHAR(CODGRUPO) AS CODIGO, GRUPO AS DESCRICAO FROM PCGRUPO WHERE GRUPO LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::banco,
     "SELECT TO_CHAR(CODBANCO) AS CODIGO, NOME AS DESCRICAO FROM PCBANCO WHERE CODBANCO = :BUSCA",
     "SELECT TO_CHAR(CODBANCO) AS CODIGO, NOME AS DESCRICAO FROM PCBANCO WHERE NOME LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::moeda,
     "SELECT CODMOEDA AS CODIGO, MOEDA AS DESCRICAO FROM PCMOEDA WHERE CODMOEDA = :BUSCA",
     "SELECT CODMOEDA AS CODIGO, MOEDA AS DESCRICAO FROM PCMOEDA WHERE MOEDA LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::equipe,
     "SELECT TO_CHAR(CODEQUIPE) AS CODIGO, DESCRICAO FROM BOEQUIPE WHERE CODEQUIPE = :BUSCA",
     "SELECT TO_CHAR(CODEQUIPE) AS CODIGO, DESCRICAO FROM BOEQUIPE WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::comprador,
     "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE CODSETOR = 2 AND MATRICULA = :BUSCA",
     "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE CODSETOR = 2 AND NOME LIKE '%' || :BUSCA || '%'",
     "AND SITUACAO = 'A'", "AND SITUACAO <> 'A'"},
    {T::usuario,
     "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE MATRICULA = :BUSCA",
     "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE NOME LIKE '%' || :BUSCA || '%'",
     "AND SITUACAO = 'A'", "AND SITUACAO <> 'A'"},
    {T::rca,
     "SELECT TO_CHAR(CODUSUR) AS CODIGO, NOME AS DESCRICAO FROM PCUSUARI WHERE CODUSUR = :BUSCA",
     "SELECT TO_CHAR(CODUSUR) AS CODIGO, NOME AS DESCRICAO FROM PCUSUARI WHERE NOME LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::supervisor,
     "SELECT TO_CHAR(CODSUPERVISOR) AS CODIGO, NOME AS DESCRICAO FROM PCSUPERV WHERE CODSUPERVISOR = :BUSCA",
     "SELECT TO_CHAR(CODSUPERVISOR) AS CODIGO, NOME AS DESCRICAO FROM PCSUPERV WHERE NOME LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::transbordo,
     "SELECT TO_CHAR(CODBASE) AS CODIGO, DESCRICAO FROM BOTRANSBORDO WHERE TO_NUMBER(CODBASE) = :BUSCA",
     "SELECT TO_CHAR(CODBASE) AS CODIGO, DESCRICAO FROM BOTRANSBORDO WHERE DESCRICAO LIKE '%' || :BUSCA || '%'",
     "AND DTEXCLUSAO IS NULL", "AND DTEXCLUSAO IS NOT NULL"},
    {T::filial,
     "SELECT TO_CHAR(CODIGO) AS CODIGO, FANTASIA AS DESCRICAO FROM PCFILIAL WHERE TO_NUMBER(CODIGO) = :BUSCA",
     "SELECT TO_CHAR(CODIGO) AS CODIGO, FANTASIA AS DESCRICAO FROM PCFILIAL WHERE FANTASIA LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::transportadora,
     "SELECT TO_CHAR(CODFORNEC) AS CODIGO, FORNECEDOR AS DESCRICAO FROM PCFORNEC WHERE REVENDA = 'T' AND CODFORNEC = :BUSCA",
     "SELECT TO_CHAR(CODFORNEC) AS CODIGO, FORNECEDOR AS DESCRICAO FROM PCFORNEC WHERE REVENDA = 'T' AND FORNECEDOR LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::motivoReentrega,
     "SELECT to_char(CODDEVOL) AS CODIGO, MOTIVO AS DESCRICAO FROM PCTABDEV WHERE NVL(MOTIVOREENTREGA, 'N') = 'S' AND CODDEVOL = :BUSCA",
     "SELECT to_char(CODDEVOL) AS CODIGO, MOTIVO AS DESCRICAO FROM PCTABDEV WHERE NVL(MOTIVOREENTREGA, 'N') = 'S' AND MOTIVO LIKE '%' || :BUSCA || '%'",
     "", ""},
    {T::ncm,
     "SELECT to_char(CODNCM) as CODIGO , SUBSTR(descricao,1,100) as DESCRICAO FROM PCNCM where codncm = :BUSCA",
     "SELECT CODNCM  as CODIGO, SUBSTR(descricao,1,100)  as descricao FROM PCNCM where to_char(DESCRICAO) LIKE '%'  || :BUSCA || '%'",
     "", ""},
    {T::grupoBem,
     "select to_char(codgrupo) as codigo, descgrupo as descricao from pcbensgrupo where codgrupo = :BUSCA",
     "select to_char(codgrupo) as codigo, descgrupo as descricao from pcbensgrupo where descgrupo like '%' || :BUSCA || '%'",
     "", ""},
    {T::produtoCiap,
     "select to_char(codprod) as codigo, descricao from pcprodciap where codprod = :BUSCA",
     "select to_char(codprod) as codigo, descricao from pcprodciap where descricao like '%' || :BUSCA || '%'",
     "", ""},
    {T::ramoAtividade,
     "select to_char(codativ) as codigo, ramo as descricao from pcativi where codativ = :BUSCA",
     "select to_char(codativ) as codigo, ramo as descricao from pcativi where ramo like '%' || :BUSCA || '%'",
     "", ""},
};

// The badge search matches CODBARRA and never carries an option line, even for usuario.
const char* const cracha =
    "SELECT TO_CHAR(MATRICULA) AS CODIGO, NOME AS DESCRICAO FROM PCEMPR WHERE CODBARRA = :BUSCA";
// Both sides are stripped of everything but digits before a prefix match. For example, stored
// "12.345.678/0001-90" becomes 12345678000190, and a search for "12345678" becomes LIKE
// '12345678%', so it matches. Only rows with tipopessoa 'J' are searched.
const char* const cnpj =
    "select TO_CHAR(CODFORNEC) AS CODIGO, FORNECEDOR AS DESCRICAO, regexp_replace(cgc, '[^0-9]', '') cgc "
    "from pcfornec where regexp_replace(cgc, '[^0-9]', '') like regexp_replace(:BUSCA, '[^0-9]', '') || '%' "
    "and tipopessoa = 'J'";
// Same digit-only prefix match as the CNPJ search, limited to tipopessoa 'F'.
const char* const cpf =
    "select TO_CHAR(CODFORNEC) AS CODIGO, FORNECEDOR AS DESCRICAO, regexp_replace(cgc, '[^0-9]', '') cgc "
    "from pcfornec where regexp_replace(cgc, '[^0-9]', '') like regexp_replace(:BUSCA, '[^0-9]', '') || '%' "
    "and tipopessoa = 'F'";
// clang-format on

QString comLinha(const char* sql, const char* linha) {
    QString texto = QString::fromUtf8(sql);
    // An empty line adds nothing, so there is no trailing space. For example, cliente by code with
    // "only active" gives "... WHERE CODCLI = :BUSCA AND DTBLOQ IS NULL".
    if (*linha)
        texto += QLatin1Char(' ') + QString::fromUtf8(linha);
    return texto;
}

QString esperado(const Esperado& r, M modo, O opcao) {
    // Only the two restricting options select a line; nenhuma and incluirInativos give an empty
    // one, so their statements are identical.
    const char* linha = opcao == O::apenasAtivos     ? r.apenasAtivos
                        : opcao == O::apenasInativos ? r.apenasInativos
                                                     : "";
    const bool fornecedor = r.tipo == T::fornecedor;
    switch (modo) {
    case M::porCodigo:
        return comLinha(r.porCodigo, linha);
    case M::porDescricao:
        // The option line goes before the ordering, giving "... LIKE '%' || :BUSCA || '%' AND
        // DTBLOQ IS NULL ORDER BY DESCRICAO" for active clients.
        return comLinha(r.porDescricao, linha) + QStringLiteral(" ORDER BY DESCRICAO");
    case M::porCrachaFuncionario:
        // For any type other than usuario the expected result is an empty string.
        return r.tipo == T::usuario ? QString::fromUtf8(cracha) : QString();
    case M::porCNPJ:
        return fornecedor ? QString::fromUtf8(cnpj) : QString();
    case M::porCPF:
        return fornecedor ? QString::fromUtf8(cpf) : QString();
    case M::porCodigoFormulario:
        // The form-code mode for suppliers is the plain code statement, with no option line even
        // when one is set.
        return fornecedor ? QString::fromUtf8(r.porCodigo) : QString();
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// The option is process-wide: every test leaves it as it found it.
class MontarSQL : public ::testing::Test {
protected:
    // TearDown runs even after a fatal failure in the test body, so the next test always starts
    // with nenhuma.
    void TearDown() override { TConsulta::Opcao(O::nenhuma); }
};

} // namespace

TEST_F(MontarSQL, CadaTipoModoEOpcaoDaOTextoDoCatalogo) {
    // One row per type: a missing or extra row fails here before any comparison is made.
    ASSERT_EQ(std::size(registros), std::size_t(QuantidadeTiposConsulta));
    for (const O opcao : {O::nenhuma, O::incluirInativos, O::apenasAtivos, O::apenasInativos}) {
        TConsulta::Opcao(opcao);
        // Every option is crossed with every type and every mode, and the failure message names
        // all three by number.
        for (int tipo = 0; tipo < QuantidadeTiposConsulta; ++tipo) {
            const Esperado& r = registros[tipo];
            // Keeps the table's order tied to the enum, so a reordered enum points at the wrong
            // row and fails here.
            ASSERT_EQ(int(r.tipo), tipo);
            // Modes are iterated by casting the integers 0 to QuantidadeTiposPesquisa − 1, so the
            // mode enumerators are taken to be contiguous from zero.
            for (int modo = 0; modo < QuantidadeTiposPesquisa; ++modo)
                EXPECT_EQ(TConsulta::MontarSQL(r.tipo, M(modo)), esperado(r, M(modo), opcao))
                    << "tipo " << tipo << ", modo " << modo << ", opção " << int(opcao);
        }
    }
}

TEST_F(MontarSQL, OpcaoValeParaAsConsultasSeguintesAteSerTrocada) {
    // Opcao's return value allows a chained call. The option set here also applies to the separate
    // call that follows, and OpcaoAtual reports it until it is changed.
    EXPECT_EQ(TConsulta::Opcao(O::apenasAtivos).MontarSQL(T::cliente, M::porDescricao),
              "SELECT TO_CHAR(CODCLI) AS CODIGO, CLIENTE AS DESCRICAO FROM PCCLIENT WHERE CLIENTE "
              "LIKE '%' || :BUSCA || '%' AND DTBLOQ IS NULL ORDER BY DESCRICAO");
    EXPECT_EQ(TConsulta::MontarSQL(T::cliente, M::porCodigo),
              "SELECT TO_CHAR(CODCLI) AS CODIGO, CLIENTE AS DESCRICAO FROM PCCLIENT WHERE CODCLI = "
              ":BUSCA AND DTBLOQ IS NULL");
    EXPECT_EQ(TConsulta::OpcaoAtual(), O::apenasAtivos);
    TConsulta::Opcao(O::incluirInativos);
    // Switching to incluirInativos drops the line again.
    EXPECT_EQ(TConsulta::MontarSQL(T::cliente, M::porCodigo),
              "SELECT TO_CHAR(CODCLI) AS CODIGO, CLIENTE AS DESCRICAO FROM PCCLIENT WHERE CODCLI = "
              ":BUSCA");
}

TEST(TituloConsulta, CadaTipoTemOTituloDoSeuDialogo) {
    // rca has no title of its own in the ERP's list; its dialog reads "PESQUISA DE RCAS".
    const std::pair<TTipoConsulta, const char*> titulos[] = {
        {T::cliente, "CLIENTES"},
        {T::produto, "PRODUTOS"},
        {T::cobranca, "COBRANÇAS"},
        {T::fornecedor, "FORNECEDORES"},
        {T::departamento, "DEPARTAMENTOS"},
        {T::secao, "SEÇÕES"},
        {T::categoria, "CATEGORIAS"},
        {T::subcategoria, "SUBCATEGORIAS"},
        {T::praca, "PRAÇAS"},
        {T::distribuidora, "DISTRIBUIDORAS"},
        {T::regiao, "REGIÕES"},
        {T::rota, "ROTAS"},
        {T::motorista, "MOTORISTAS"},
        {T::veiculo, "VEÍCULOS"},
        {T::centroCusto, "CENTROS DE CUSTO"},
        {T::setor, "SETORES"},
        {T::conta, "CONTAS"},
        {T::grupoConta, "GRUPOS DE CONTAS"},
        {T::banco, "BANCOS"},
        {T::moeda, "MOEDAS"},
        {T::equipe, "EQUIPES WMS"},
        {T::comprador, "COMPRADORES"},
        {T::usuario, "USUÁRIOS"},
        {T::rca, "RCAS"},
        {T::supervisor, "SUPERVISORES"},
        {T::transbordo, "BASE(TRANSBORDOS)"},
        {T::filial, "FILIAIS"},
        {T::transportadora, "TRANSPORTADORAS"},
        {T::motivoReentrega, "MOTIVOS DE REENTREGA"},
        {T::ncm, "NCM"},
        {T::grupoBem, "GRUPO DO BEM"},
        {T::produtoCiap, "PRODUTOS DE CONSUMO INTERNO"},
        {T::ramoAtividade, "RAMOS DE ATIVIDADE"},
    };
    // The list must have as many entries as there are types. The search dialog shows each title
    // prefixed with "PESQUISA DE ".
    ASSERT_EQ(std::size(titulos), std::size_t(QuantidadeTiposConsulta));
    for (const auto& [tipo, titulo] : titulos)
        EXPECT_EQ(TConsulta::Titulo(tipo), QString::fromUtf8(titulo)) << int(tipo);
}
