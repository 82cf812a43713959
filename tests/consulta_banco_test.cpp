/*
 * Checks TConsulta's register lookups against a test database seeded with the fixture rows. For
 * every test, the fixture class builds a fresh BancoTeste from that SQL and a TConsulta on
 * *BDWinthor. buscar runs a lookup into a new TDataSource, checks that the returned count equals
 * the rows the source holds, and returns their codes through codigos. The tests start with the
 * catalog's statements running at all and each register's code and description lookups. They go on
 * to the rules on leading zeros, document numbers, capitals, blanks, accents, wildcards and the
 * active/inactive option, and end with the dialog titles.
 */
#include "db/Conexao.h"
#include "db/Query.h"
#include "support/BancoTeste.h"
#include "ui/DataSource.h"
#include "ui/lookup/UConsultasWinthor.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using T = TTipoConsulta;
using M = TTipoPesquisa;
using O = TOpcaoPesquisa;

// One register row or more of every kind, with the cases the lookups must tell apart.
const char* const fixture = R"SQL(
INSERT INTO PCCLIENT (CODCLI, CLIENTE, DTBLOQ) VALUES
    (1, 'MERCADO BOM PRECO', NULL),
    (2, 'PADARIA SAO JOSE', '2024-01-10 00:00:00'),
    (3, 'mercado em minusculas', NULL),
    (4, 'ATACADO 100% NORTE', NULL),
    (5, 'CASA_DO_PAO', NULL),
    (6, '', NULL);
INSERT INTO PCPRODUT (CODPROD, DESCRICAO) VALUES (10, 'ARROZ TIPO 1');
INSERT INTO PCCOB (CODCOB, COBRANCA) VALUES ('D', 'DINHEIRO');
INSERT INTO PCFORNEC (CODFORNEC, FORNECEDOR, CGC, TIPOPESSOA, REVENDA) VALUES
    (1, 'DISTRIBUIDORA ALFA LTDA', '12.345.678/0001-90', 'J', 'N'),
    (2, 'JOAO DA SILVA', '123.456.789-01', 'F', 'N'),
    (3, 'TRANSPORTES RAPIDO LTDA', '98765432000110', 'J', 'T'),
    (4, 'FORNECEDOR SEM CNPJ', 'ISENTO', 'J', 'N');
INSERT INTO PCDEPTO (CODEPTO, DESCRICAO) VALUES (1, 'MERCEARIA');
INSERT INTO PCSECAO (CODSEC, DESCRICAO) VALUES (1, 'CEREAIS');
INSERT INTO PCCATEGORIA (CODCATEGORIA, CATEGORIA) VALUES (1, 'GRAOS');
INSERT INTO PCSUBCATEGORIA (CODSUBCATEGORIA, SUBCATEGORIA) VALUES (1, 'ARROZ BRANCO');
INSERT INTO PCPRACA (CODPRACA, PRACA) VALUES (1, 'CENTRO');
INSERT INTO PCDISTRIB (CODDISTRIB, DESCRICAO) VALUES ('1', 'DISTRIBUICAO PROPRIA');
INSERT INTO PCREGIAO (NUMREGIAO, REGIAO) VALUES (1, 'SUDESTE');
INSERT INTO PCROTAEXP (CODROTA, DESCRICAO) VALUES (1, 'ROTA NORTE');
INSERT INTO PCEMPR (MATRICULA, NOME, TIPO, CODSETOR, SITUACAO, CODBARRA) VALUES
    (1, 'ANA MOTORISTA', 'M', 1, 'A', '789001'),
    (2, 'BRUNO COMPRADOR', 'F', 2, 'A', '789002'),
    (3, 'CARLOS AFASTADO', 'M', 2, 'I', '789002');
INSERT INTO PCVEICUL (CODVEICULO, DESCRICAO) VALUES (1, 'CAMINHAO BAU');
INSERT INTO PCCENTROCUSTO (CODIGOCENTROCUSTO, DESCRICAO) VALUES ('1.01', 'ADMINISTRATIVO');
INSERT INTO PCSETOR (CODSETOR, DESCRICAO) VALUES (2, 'COMPRAS');
INSERT INTO PCCONTA (CODCONTA, CONTA, TIPO) VALUES (100, 'ENERGIA', 'D'), (101, 'CONTA ANTIGA', 'I');
INSERT INTO PCGRUPO (CODGRUPO, GRUPO) VALUES (1, 'DESPESAS FIXAS');
INSERT INTO PCBANCO (CODBANCO, NOME) VALUES (1, 'BANCO DO BRASIL');
INSERT INTO PCMOEDA (CODMOEDA, MOEDA) VALUES ('01', 'REAL');
INSERT INTO BOEQUIPE (CODEQUIPE, DESCRICAO) VALUES (1, 'EQUIPE SEPARACAO');
INSERT INTO PCUSUARI (CODUSUR, NOME) VALUES (1, 'RCA JOAO'), (2, 'RCA MARIA');
INSERT INTO PCSUPERV (CODSUPERVISOR, NOME) VALUES (1, 'SUPERVISOR LESTE');
INSERT INTO BOTRANSBORDO (CODBASE, DESCRICAO, DTEXCLUSAO) VALUES
    ('0007', 'BASE CAMPINAS', NULL),
    ('0008', 'BASE EXCLUIDA', '2024-01-01 00:00:00');
INSERT INTO PCFILIAL (CODIGO, FANTASIA) VALUES ('01', 'MATRIZ'), ('2', 'FILIAL SUL');
INSERT INTO PCTABDEV (CODDEVOL, MOTIVO, MOTIVOREENTREGA) VALUES
    (1, 'CLIENTE AUSENTE', 'S'), (2, 'AVARIA', NULL), (3, 'ENDERECO ERRADO', 'N');
INSERT INTO PCNCM (CODNCM, DESCRICAO) VALUES
    ('10063021', 'ARROZ SEMIBRANQUEADO OU BRANQUEADO, MESMO POLIDO OU BRUNIDO, PARBOILIZADO, POLIDO OU BRUNIDO, NAO GLACEADO E NAO EMBALADO PARA VENDA A VAREJO');
INSERT INTO PCBENSGRUPO (CODGRUPO, DESCGRUPO) VALUES (1, 'VEICULOS');
INSERT INTO PCPRODCIAP (CODPROD, DESCRICAO) VALUES (1, 'MATERIAL DE LIMPEZA');
INSERT INTO PCATIVI (CODATIV, RAMO) VALUES (1, 'VAREJO');
)SQL";

// The same description as the fixture's PCNCM row; it is longer than 100 characters, so the cut at
// 100 is visible.
const QString ncmCompleto = QStringLiteral(
    "ARROZ SEMIBRANQUEADO OU BRANQUEADO, MESMO POLIDO OU BRUNIDO, PARBOILIZADO, POLIDO OU "
    "BRUNIDO, NAO GLACEADO E NAO EMBALADO PARA VENDA A VAREJO");

// The codes of the rows a data source shows, in its order.
QStringList codigos(const TDataSource& fonte) {
    // Reads the column named CODIGO wherever it sits, once per row in row order; an empty source
    // gives an empty list.
    QStringList lista;
    for (int linha = 0; linha < fonte.rowCount(); ++linha)
        lista
            << fonte.index(linha, fonte.colunaDoCampo(QStringLiteral("CODIGO"))).data().toString();
    return lista;
}

// Each test gets its own seeded database and lookup object; banco is declared before consulta, so
// it is constructed first and destroyed last.
class ConsultaBanco : public ::testing::Test {
protected:
    // The fixture text is read as UTF-8 and passed to BancoTeste as its starting SQL.
    ConsultaBanco() : banco(QString::fromUtf8(fixture)) {}

    // The codes found by a data-source lookup, checking the count it returns.
    QStringList buscar(int (TConsulta::*lookup)(TTipoConsulta, const QString&, TDataSource*) const,
                       T tipo, const QString& texto) {
        // A new source on each call, so no earlier search's rows can pass for this one's.
        TDataSource fonte;
        const int quantidade = (consulta.*lookup)(tipo, texto, &fonte);
        // The returned count must match what the source shows; for example, two RCAs found means
        // both 2 returned and rowCount() 2.
        EXPECT_EQ(quantidade, fonte.rowCount());
        return codigos(fonte);
    }
    // Shorthand for the description lookup run through buscar.
    QStringList porDescricao(T tipo, const QString& texto) {
        return buscar(&TConsulta::PesquisarPorDescricao, tipo, texto);
    }

    BancoTeste banco;
    TConsulta consulta{*BDWinthor};
};

} // namespace

// Runs every statement the catalog can build against the fixture schema, for each of the four
// options and each pair of kind and mode. An empty text means the catalog has no statement for
// that pair, and the pair is skipped rather than run.
TEST_F(ConsultaBanco, TodoComandoDoCatalogoRodaNoEsquema) {
    for (const O opcao : {O::nenhuma, O::incluirInativos, O::apenasAtivos, O::apenasInativos}) {
        consulta.Opcao(opcao);
        for (int tipo = 0; tipo < QuantidadeTiposConsulta; ++tipo)
            for (int modo = 0; modo < QuantidadeTiposPesquisa; ++modo) {
                const QString sql = consulta.MontarSQL(T(tipo), M(modo));
                if (sql.isEmpty())
                    continue;
                TQuery query(nullptr, BDWinthor);
                query.definirSQL(sql);
                // One value for BUSCA serves every statement, whether the statement reads it as a
                // code or as a description pattern.
                query.paramTexto(QStringLiteral("BUSCA"), QStringLiteral("1"));
                EXPECT_NO_THROW(query.abrir()) << sql.toStdString();
                // Only the first two columns are fixed, CODIGO then DESCRICAO; a statement may add
                // more after them, such as the supplier's CGC read later.
                EXPECT_EQ(query.colunas().mid(0, 2), QStringList({"CODIGO", "DESCRICAO"}))
                    << sql.toStdString();
            }
    }
}

// For each kind, the code must find the description, and a fragment from inside the description
// must list that one code. listado holds the code as stored when it differs from the one typed:
// transbordo typed as "7" is listed as "0007".
TEST_F(ConsultaBanco, CadaRegistroAchaPorCodigoEPorDescricao) {
    const struct {
        T tipo;
        const char* codigo;
        const char* descricao;
        const char* trecho;
        const char* listado = nullptr; // the code as the register stores it, when it differs
    } casos[] = {
        {T::cliente, "1", "MERCADO BOM PRECO", "BOM PRE"},
        {T::produto, "10", "ARROZ TIPO 1", "TIPO"},
        {T::cobranca, "D", "DINHEIRO", "NHEI"},
        {T::fornecedor, "1", "DISTRIBUIDORA ALFA LTDA", "ALFA"},
        {T::departamento, "1", "MERCEARIA", "CEARIA"},
        {T::secao, "1", "CEREAIS", "REAIS"},
        {T::categoria, "1", "GRAOS", "GRAO"},
        {T::subcategoria, "1", "ARROZ BRANCO", "BRANCO"},
        {T::praca, "1", "CENTRO", "CENT"},
        {T::distribuidora, "1", "DISTRIBUICAO PROPRIA", "PROPRIA"},
        {T::regiao, "1", "SUDESTE", "DESTE"},
        {T::rota, "1", "ROTA NORTE", "NORTE"},
        {T::motorista, "1", "ANA MOTORISTA", "ANA"},
        {T::veiculo, "1", "CAMINHAO BAU", "BAU"},
        {T::centroCusto, "1.01", "ADMINISTRATIVO", "ADMIN"},
        {T::setor, "2", "COMPRAS", "COMPRA"},
        {T::conta, "100", "ENERGIA", "ENERG"},
        {T::grupoConta, "1", "DESPESAS FIXAS", "FIXAS"},
        {T::banco, "1", "BANCO DO BRASIL", "BRASIL"},
        {T::moeda, "01", "REAL", "REA"},
        {T::equipe, "1", "EQUIPE SEPARACAO", "SEPARA"},
        {T::comprador, "2", "BRUNO COMPRADOR", "BRUNO"},
        {T::usuario, "2", "BRUNO COMPRADOR", "BRUNO"},
        {T::rca, "2", "RCA MARIA", "MARIA"},
        {T::supervisor, "1", "SUPERVISOR LESTE", "LESTE"},
        {T::transbordo, "7", "BASE CAMPINAS", "CAMPINAS", "0007"},
        {T::filial, "1", "MATRIZ", "MATRIZ", "01"},
        {T::transportadora, "3", "TRANSPORTES RAPIDO LTDA", "RAPIDO"},
        {T::motivoReentrega, "1", "CLIENTE AUSENTE", "AUSENTE"},
        {T::ncm, "10063021", nullptr, "SEMIBRANQUEADO"},
        {T::grupoBem, "1", "VEICULOS", "VEIC"},
        {T::produtoCiap, "1", "MATERIAL DE LIMPEZA", "LIMPEZA"},
        {T::ramoAtividade, "1", "VAREJO", "VAREJO"},
    };
    // One case per kind, so a new kind without a row here stops the test at once.
    ASSERT_EQ(std::size(casos), std::size_t(QuantidadeTiposConsulta));
    for (const auto& caso : casos) {
        // Only the NCM case has no description; its expected text is the fixture's long
        // description cut to 100 characters.
        const QString esperada =
            caso.descricao ? QString::fromUtf8(caso.descricao) : ncmCompleto.left(100);
        EXPECT_EQ(consulta.PesquisarPorCodigo(caso.tipo, QString::fromUtf8(caso.codigo)), esperada)
            << int(caso.tipo);
        // Exactly one code must come back, so each fragment must match no other row of its
        // register.
        EXPECT_EQ(porDescricao(caso.tipo, QString::fromUtf8(caso.trecho)),
                  QStringList{QString::fromUtf8(caso.listado ? caso.listado : caso.codigo)})
            << int(caso.tipo);
    }
}

// For transbordo and filial, leading zeros on the typed or stored code make no difference. "7" and
// "000007" both find the stored "0007", and the number 7.0 finds it too.
TEST_F(ConsultaBanco, ZerosAEsquerdaNaoImportamEmTransbordoEFilial) {
    for (const char* codigo : {"7", "07", "0007", "000007"})
        EXPECT_EQ(consulta.PesquisarPorCodigo(T::transbordo, QString::fromUtf8(codigo)),
                  "BASE CAMPINAS")
            << codigo;
    EXPECT_EQ(consulta.PesquisarPorCodigo(T::transbordo, 7.0), "BASE CAMPINAS");
    for (const char* codigo : {"1", "01", "001"})
        EXPECT_EQ(consulta.PesquisarPorCodigo(T::filial, QString::fromUtf8(codigo)), "MATRIZ")
            << codigo;
    // The other direction: "02" as typed finds the filial stored as "2".
    EXPECT_EQ(consulta.PesquisarPorCodigo(T::filial, QStringLiteral("02")), "FILIAL SUL");
    // A text key is compared as text: "1" is not the currency "01".
    EXPECT_EQ(consulta.PesquisarPorCodigo(T::moeda, QStringLiteral("1")), "");
}

// NCM descriptions come back cut to 100 characters in both lookups. Column 1 of the source is
// DESCRICAO, as the catalog test requires of every statement.
TEST_F(ConsultaBanco, NcmTemADescricaoCortadaEm100Caracteres) {
    ASSERT_GT(ncmCompleto.size(), 100);
    EXPECT_EQ(consulta.PesquisarPorCodigo(T::ncm, QStringLiteral("10063021")),
              ncmCompleto.left(100));
    TDataSource fonte;
    ASSERT_EQ(consulta.PesquisarPorDescricao(T::ncm, QStringLiteral("VAREJO"), &fonte), 1);
    EXPECT_EQ(fonte.index(0, 1).data().toString(), ncmCompleto.left(100));
}

// Document searches compare digits only, so punctuation on either side is ignored. "12.345" finds
// the stored "12.345.678/0001-90", and the punctuated "98.765.432/0001-10" finds the stored
// "98765432000110". The CNPJ search keeps to suppliers of type 'J' and the CPF search to type 'F'.
// Supplier 4, whose document is "ISENTO", is never found.
TEST_F(ConsultaBanco, CnpjECpfComOuSemPontuacao) {
    const auto cnpj = [this](const char* texto) {
        return buscar(&TConsulta::PesquisarPorCNPJ, T::fornecedor, QString::fromUtf8(texto));
    };
    const auto cpf = [this](const char* texto) {
        return buscar(&TConsulta::PesquisarPorCPF, T::fornecedor, QString::fromUtf8(texto));
    };
    EXPECT_EQ(cnpj("12.345.678/0001-90"), QStringList{"1"});
    EXPECT_EQ(cnpj("12345678000190"), QStringList{"1"});
    EXPECT_EQ(cnpj("12.345"), QStringList{"1"});
    EXPECT_EQ(cnpj("98.765.432/0001-10"), QStringList{"3"});
    // The CPF supplier shares the first digits, yet is a natural person.
    EXPECT_EQ(cnpj("123"), QStringList{"1"});
    EXPECT_EQ(cpf("123"), QStringList{"2"});
    EXPECT_EQ(cpf("123.456.789-01"), QStringList{"2"});
    EXPECT_EQ(cpf("12.345.678/0001-90"), QStringList{});
    // A text without digits: every supplier of the person type whose document holds a digit,
    // on every database as on Oracle (where the empty text is null and null || '%' is '%').
    QStringList semDigitos = cnpj("ABC");
    // Sorted, since this search's row order is not under test.
    semDigitos.sort();
    EXPECT_EQ(semDigitos, QStringList({"1", "3"}));
    EXPECT_EQ(cpf("/"), QStringList{"2"});

    TDataSource fonte;
    ASSERT_EQ(consulta.PesquisarPorCNPJ(T::fornecedor, QStringLiteral("12345678000190"), &fonte),
              1);
    // The listed CGC holds digits only: supplier 1, stored as "12.345.678/0001-90", is shown as
    // "12345678000190".
    EXPECT_EQ(TQuery::comoTexto(fonte.valor(0, QStringLiteral("CGC"))), "12345678000190");
}

// The form's code lookup finds supplier 3 by its exact code and gives an empty list for a code
// that no row has.
TEST_F(ConsultaBanco, CodigoDoFormularioDeFornecedor) {
    EXPECT_EQ(buscar(&TConsulta::PesquisarPorCodigoFormulario, T::fornecedor, "3"),
              QStringList{"3"});
    EXPECT_EQ(buscar(&TConsulta::PesquisarPorCodigoFormulario, T::fornecedor, "99"), QStringList{});
}

// Description search looks for the typed text anywhere in the description, exactly as typed, with
// % and _ as wildcards. Client 3 is found only in lowercase, and two leading blanks match nothing
// because no description holds a double blank. "A%O" lists the names with a capital A before an O
// in description order: ATACADO, CASA_DO_PAO, MERCADO, PADARIA.
TEST_F(ConsultaBanco, DescricaoBuscadaComoDigitada) {
    const struct {
        const char* texto;
        QStringList codigos;
    } casos[] = {
        {"MERCADO", {"1"}}, // the comparison tells capitals apart
        {"mercado", {"3"}},
        {" BOM", {"1"}}, // blanks are part of the text searched
        {"  BOM", {}},
        {"BOM ", {"1"}},
        {"MERCADO%PRECO", {"1"}}, // % and _ are wildcards
        {"MERCADO_BOM", {"1"}},
        {"100%", {"4"}},
        {"A%O", {"4", "5", "1", "2"}}, // in description order
    };
    for (const auto& caso : casos)
        EXPECT_EQ(porDescricao(T::cliente, QString::fromUtf8(caso.texto)), caso.codigos)
            << caso.texto;
}

// Accents count for nothing, typed or stored; capitals still do, and wildcards still work.
TEST_F(ConsultaBanco, DescricaoBuscadaSemLevarEmContaOsAcentos) {
    // Three squares whose names differ from plain letters only by accents, or share a first word,
    // next to the fixture's CENTRO.
    banco.executar(
        QStringLiteral("INSERT INTO PCPRACA (CODPRACA, PRACA) VALUES "
                       "(2, 'AÇOUGUE CENTRAL'), (3, 'ACOUGUE NORTE'), (4, 'ÁREA RURAL');"));
    // "acougue" finds nothing because capitals still count, and "AÇOUGUE C" finds only square 2
    // because square 3 continues with N.
    const struct {
        const char* texto;
        QStringList codigos;
    } casos[] = {
        {"ACOUGUE", {"2", "3"}}, {"AÇOUGUE", {"2", "3"}}, {"AÇOUGUE C", {"2"}}, {"acougue", {}},
        {"AREA", {"4"}},         {"AÇ%NORTE", {}},        {"AC%NORTE", {"3"}},  {"CENTRO", {"1"}},
    };
    for (const auto& caso : casos) {
        QStringList achados = porDescricao(T::praca, QString::fromUtf8(caso.texto));
        // Sorted, since only which squares are found is checked here.
        achados.sort();
        EXPECT_EQ(achados, caso.codigos) << caso.texto;
    }
}

// Each option narrows the description search. nenhuma and incluirInativos list the blocked client
// 2 like the others, apenasAtivos drops it and apenasInativos keeps only it. The other inactive
// rows follow the fixture's flags: employee 3 with SITUACAO 'I', account 101 of type 'I' and base
// 0008 with an exclusion date.
TEST_F(ConsultaBanco, LinhasDeOpcaoFiltramAtivosEInativos) {
    const struct {
        O opcao;
        T tipo;
        const char* texto;
        QStringList codigos;
    } casos[] = {
        {O::nenhuma, T::cliente, "A", {"4", "5", "1", "2"}},
        {O::incluirInativos, T::cliente, "A", {"4", "5", "1", "2"}},
        {O::apenasAtivos, T::cliente, "A", {"4", "5", "1"}},
        {O::apenasInativos, T::cliente, "A", {"2"}},
        {O::apenasAtivos, T::motorista, "A", {"1"}},
        {O::apenasInativos, T::motorista, "A", {"3"}},
        {O::apenasAtivos, T::comprador, "R", {"2"}},
        {O::apenasInativos, T::comprador, "R", {"3"}},
        {O::apenasInativos, T::usuario, "O", {"3"}},
        {O::apenasAtivos, T::conta, "N", {"100"}},
        {O::apenasInativos, T::conta, "N", {"101"}},
        {O::apenasAtivos, T::transbordo, "BASE", {"0007"}},
        {O::apenasInativos, T::transbordo, "BASE", {"0008"}},
        {O::apenasInativos, T::rca, "RCA", {"1", "2"}}, // no option lines
    };
    for (const auto& caso : casos) {
        consulta.Opcao(caso.opcao);
        EXPECT_EQ(porDescricao(caso.tipo, QString::fromUtf8(caso.texto)), caso.codigos)
            << int(caso.tipo) << " " << int(caso.opcao);
    }
    // The option applies to the code lookup too: under apenasAtivos the blocked client 2 gives an
    // empty text.
    consulta.Opcao(O::apenasAtivos);
    EXPECT_EQ(consulta.PesquisarPorCodigo(T::cliente, QStringLiteral("2")), "");
    EXPECT_EQ(consulta.PesquisarPorCodigo(T::cliente, QStringLiteral("1")), "MERCADO BOM PRECO");
    EXPECT_EQ(consulta.OpcaoAtual(), O::apenasAtivos); // until it is changed
    // Opcao returns the lookup itself, so a code lookup can be chained onto it.
    EXPECT_EQ(consulta.Opcao(O::apenasInativos).PesquisarPorCodigo(T::cliente, "2"),
              "PADARIA SAO JOSE");
    // The option belongs to the lookups it was set on, not to every other.
    EXPECT_EQ(TConsulta(*BDWinthor).PesquisarPorCodigo(T::cliente, "1"), "MERCADO BOM PRECO");
    EXPECT_EQ(TConsulta(*BDWinthor).OpcaoAtual(), O::nenhuma);
}

TEST_F(ConsultaBanco, SemResultadoOuSemComandoDaVazio) {
    EXPECT_EQ(consulta.PesquisarPorCodigo(T::cliente, QStringLiteral("999")), "");
    // A row without a description answers like a missing one.
    EXPECT_EQ(consulta.PesquisarPorCodigo(T::cliente, QStringLiteral("6")), "");
    // Only some motives are redelivery motives (a null flag counts as 'N').
    EXPECT_EQ(consulta.PesquisarPorCodigo(T::motivoReentrega, QStringLiteral("2")), "");
    EXPECT_EQ(consulta.PesquisarPorCodigo(T::motivoReentrega, QStringLiteral("3")), "");
    // Supplier 1 has REVENDA 'N', so it is no carrier; supplier 3, with 'T', is the one found as
    // transportadora in the per-kind test.
    EXPECT_EQ(consulta.PesquisarPorCodigo(T::transportadora, QStringLiteral("1")), "");

    // No statement for the mode: nothing runs, even on a connection never opened.
    TDataSource fonte;
    // The source is filled first, so the checks below can show it is left as it was.
    ASSERT_EQ(consulta.PesquisarPorDescricao(T::cliente, QStringLiteral("MERCADO"), &fonte), 1);
    TConexao fechada(QStringLiteral("fechada"));
    const TConsulta semBanco(fechada);
    // Clients have no statement for porCNPJ, so the code lookup answers empty without using the
    // unopened connection.
    EXPECT_EQ(semBanco.PesquisarPorCodigo(T::cliente, QStringLiteral("1"), M::porCNPJ), "");
    EXPECT_EQ(semBanco.PesquisarPorCNPJ(T::cliente, QStringLiteral("1"), &fonte), 0);
    EXPECT_EQ(semBanco.PesquisarPorCodigoFormulario(T::rca, QStringLiteral("1"), &fonte), 0);
    // The source still holds client 1 from before: a search with no statement neither runs nor
    // clears it.
    EXPECT_EQ(codigos(fonte), QStringList{"1"});
}

// Badge 789002 belongs to employees 2 and 3; the lookup answers with BRUNO COMPRADOR, employee 2.
TEST_F(ConsultaBanco, CrachaComVariasLinhasDaAPrimeira) {
    EXPECT_EQ(
        consulta.PesquisarPorCodigo(T::usuario, QStringLiteral("789001"), M::porCrachaFuncionario),
        "ANA MOTORISTA");
    EXPECT_EQ(
        consulta.PesquisarPorCodigo(T::usuario, QStringLiteral("789002"), M::porCrachaFuncionario),
        "BRUNO COMPRADOR");
}

// Each search replaces the source's rows; a search with no match leaves the source open and empty.
TEST_F(ConsultaBanco, NovaBuscaTrocaOResultadoDaFonte) {
    TDataSource fonte;
    ASSERT_EQ(consulta.PesquisarPorDescricao(T::rca, QStringLiteral("RCA"), &fonte), 2);
    EXPECT_EQ(codigos(fonte), QStringList({"1", "2"}));
    ASSERT_EQ(consulta.PesquisarPorDescricao(T::rca, QStringLiteral("MARIA"), &fonte), 1);
    EXPECT_EQ(codigos(fonte), QStringList{"2"});
    EXPECT_EQ(consulta.PesquisarPorDescricao(T::rca, QStringLiteral("PEDRO"), &fonte), 0);
    EXPECT_TRUE(fonte.aberta());
    EXPECT_EQ(fonte.rowCount(), 0);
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
    // One title per kind, so a new kind without its title stops the test here.
    ASSERT_EQ(std::size(titulos), std::size_t(QuantidadeTiposConsulta));
    // Titulo is called on the type itself, with no database or lookup object.
    for (const auto& [tipo, titulo] : titulos)
        EXPECT_EQ(TConsulta::Titulo(tipo), QString::fromUtf8(titulo)) << int(tipo);
}
