/*
 * Writes the demo database's reference registers: a fixed SQL block of lookup tables, suppliers
 * with generated tax documents, supervisors, and employees with their routine permissions and
 * branch grants. Random values come from Aleatorio streams derived from the seed, 11 for suppliers
 * and supervisors and 12 for employees. The same seed therefore gives the same rows, and one
 * register's row count does not shift the other's draws. All writes go through BancoSqlite and
 * prepared Insercao statements, and no transaction is opened here.
 */
#include "Cadastros.h"

#include "Nomes.h"

#include <cstdio>
#include <set>

namespace Cadastros {

namespace {

// Registers whose few rows are the same in every demo database.
const char* const registrosFixos = R"SQL(
INSERT INTO PCFILIAL (CODIGO, FANTASIA) VALUES
    ('01', 'MATRIZ - RECIFE'), ('02', 'FILIAL CARUARU'), ('03', 'FILIAL PETROLINA');
INSERT INTO BOTRANSBORDO (CODBASE, DESCRICAO, DTEXCLUSAO) VALUES
    ('001', 'BASE RECIFE', NULL), ('002', 'BASE CARUARU', NULL), ('003', 'BASE PETROLINA', NULL),
    ('004', 'BASE GARANHUNS (DESATIVADA)', '2023-06-30 00:00:00');
INSERT INTO PCCOB (CODCOB, COBRANCA) VALUES
    ('D', 'DINHEIRO'), ('CH', 'CHEQUE'), ('BK', 'BOLETO BANCÁRIO'), ('CAR', 'CARTÃO DE CRÉDITO'),
    ('DEB', 'CARTÃO DE DÉBITO'), ('PIX', 'PIX'), ('DEP', 'DEPÓSITO BANCÁRIO'),
    ('BNF', 'BONIFICAÇÃO');
INSERT INTO PCDEPTO (CODEPTO, DESCRICAO) VALUES
    (1, 'MERCEARIA'), (2, 'BEBIDAS'), (3, 'LIMPEZA'), (4, 'HIGIENE E PERFUMARIA'),
    (5, 'FRIOS E LATICÍNIOS'), (6, 'BAZAR');
INSERT INTO PCSECAO (CODSEC, DESCRICAO) VALUES
    (10, 'GRÃOS E CEREAIS'), (11, 'MASSAS'), (12, 'ÓLEOS E AZEITES'), (20, 'REFRIGERANTES'),
    (21, 'CERVEJAS'), (30, 'LAVANDERIA'), (40, 'HIGIENE BUCAL'), (41, 'CABELOS');
INSERT INTO PCCATEGORIA (CODCATEGORIA, CATEGORIA) VALUES
    (1, 'ALIMENTOS BÁSICOS'), (2, 'MATINAIS'), (3, 'ENLATADOS E CONSERVAS'), (4, 'BISCOITOS'),
    (5, 'CONDIMENTOS E TEMPEROS');
INSERT INTO PCSUBCATEGORIA (CODSUBCATEGORIA, SUBCATEGORIA) VALUES
    (1, 'ARROZ'), (2, 'FEIJÃO'), (3, 'CAFÉ'), (4, 'AÇÚCAR'), (5, 'LEITE EM PÓ'),
    (6, 'BISCOITO RECHEADO');
INSERT INTO PCPRACA (CODPRACA, PRACA) VALUES
    (1, 'RECIFE - ZONA NORTE'), (2, 'RECIFE - ZONA SUL'), (3, 'REGIÃO METROPOLITANA'),
    (4, 'AGRESTE'), (5, 'SERTÃO'), (6, 'LITORAL SUL');
INSERT INTO PCDISTRIB (CODDISTRIB, DESCRICAO) VALUES
    ('1', 'DISTRIBUIÇÃO PRÓPRIA'), ('2', 'OPERADOR LOGÍSTICO'), ('3', 'RETIRA NO DEPÓSITO');
INSERT INTO PCREGIAO (NUMREGIAO, REGIAO) VALUES
    (1, 'NORDESTE'), (2, 'SUDESTE'), (3, 'CENTRO-OESTE'), (4, 'NORTE'), (5, 'SUL');
INSERT INTO PCROTAEXP (CODROTA, DESCRICAO) VALUES
    (1, 'ROTA 01 - CENTRO'), (2, 'ROTA 02 - LITORAL NORTE'), (3, 'ROTA 03 - AGRESTE'),
    (4, 'ROTA 04 - SERTÃO'), (5, 'ROTA 05 - LITORAL SUL');
INSERT INTO PCVEICUL (CODVEICULO, DESCRICAO) VALUES
    (1, 'CAMINHÃO BAÚ 3/4 - PEX1A23'), (2, 'TRUCK SIDER - PEY4B56'), (3, 'VUC - PEZ7C89'),
    (4, 'UTILITÁRIO FURGÃO - QAA2D34');
INSERT INTO PCCENTROCUSTO (CODIGOCENTROCUSTO, DESCRICAO) VALUES
    ('1.01', 'ADMINISTRATIVO'), ('1.02', 'COMERCIAL'), ('2.01', 'LOGÍSTICA'), ('2.02', 'FROTA'),
    ('3.01', 'FINANCEIRO');
INSERT INTO PCSETOR (CODSETOR, DESCRICAO) VALUES
    (1, 'ADMINISTRAÇÃO'), (2, 'COMPRAS'), (3, 'LOGÍSTICA'), (4, 'VENDAS'), (5, 'FINANCEIRO'),
    (6, 'TECNOLOGIA DA INFORMAÇÃO');
INSERT INTO PCCONTA (CODCONTA, CONTA, TIPO) VALUES
    (100, 'CAIXA GERAL', 'A'), (101, 'BANCO CONTA MOVIMENTO', 'A'), (200, 'FORNECEDORES', 'A'),
    (300, 'DESPESAS COM FRETE', 'A'), (310, 'ENERGIA ELÉTRICA', 'A'),
    (999, 'CONTA ENCERRADA', 'I');
INSERT INTO PCGRUPO (CODGRUPO, GRUPO) VALUES
    (1, 'ATIVO'), (2, 'PASSIVO'), (3, 'RECEITAS'), (4, 'DESPESAS OPERACIONAIS'),
    (5, 'DESPESAS FINANCEIRAS');
INSERT INTO PCBANCO (CODBANCO, NOME) VALUES
    (1, 'BANCO DO BRASIL'), (104, 'CAIXA ECONÔMICA FEDERAL'), (237, 'BRADESCO'),
    (341, 'ITAÚ UNIBANCO'), (999, 'CAIXA INTERNO');
INSERT INTO PCMOEDA (CODMOEDA, MOEDA) VALUES
    ('R$', 'REAL'), ('US$', 'DÓLAR AMERICANO'), ('EUR', 'EURO');
INSERT INTO BOEQUIPE (CODEQUIPE, DESCRICAO) VALUES
    (1, 'SEPARAÇÃO - MANHÃ'), (2, 'SEPARAÇÃO - TARDE'), (3, 'CONFERÊNCIA'), (4, 'CARREGAMENTO');
INSERT INTO PCTABDEV (CODDEVOL, MOTIVO, MOTIVOREENTREGA) VALUES
    (1, 'CLIENTE AUSENTE', 'S'), (2, 'ESTABELECIMENTO FECHADO', 'S'),
    (3, 'ENDEREÇO NÃO LOCALIZADO', 'S'), (4, 'AVARIA NO TRANSPORTE', 'N'),
    (5, 'MERCADORIA VENCIDA', NULL), (6, 'PEDIDO EM DUPLICIDADE', 'N'),
    (7, 'CLIENTE SEM DINHEIRO NA ENTREGA', 'S');
INSERT INTO PCNCM (CODNCM, DESCRICAO) VALUES
    ('1006.30.21', 'ARROZ SEMIBRANQUEADO OU BRANQUEADO, MESMO POLIDO OU BRUNIDO, PARBOILIZADO, NÃO AROMÁTICO, DE GRÃOS LONGOS, ACONDICIONADO EM EMBALAGENS DE CONTEÚDO INFERIOR OU IGUAL A 5 KG'),
    ('0713.33.19', 'FEIJÃO COMUM (PHASEOLUS VULGARIS), SECO, EM GRÃO, MESMO PELADO OU PARTIDO, EXCETO PARA SEMEADURA, DAS VARIEDADES CARIOCA, PRETO, FRADINHO E OUTRAS DE CONSUMO HUMANO DIRETO'),
    ('0901.21.00', 'CAFÉ TORRADO, NÃO DESCAFEINADO, EM GRÃO OU MOÍDO, ACONDICIONADO PARA VENDA A RETALHO EM EMBALAGENS A VÁCUO, ALMOFADADAS OU DE OUTRO TIPO, INCLUSIVE CÁPSULAS'),
    ('1507.90.11', 'ÓLEO DE SOJA REFINADO, EM RECIPIENTES COM CAPACIDADE INFERIOR OU IGUAL A 5 LITROS, E SUAS FRAÇÕES, MESMO REFINADOS, MAS NÃO QUIMICAMENTE MODIFICADOS'),
    ('3402.50.00', 'PREPARAÇÕES PARA LAVAGEM E PREPARAÇÕES PARA LIMPEZA, ACONDICIONADAS PARA VENDA A RETALHO, INCLUINDO DETERGENTES LÍQUIDOS, SABÕES EM PÓ E AMACIANTES DE ROUPAS DE USO DOMÉSTICO'),
    ('2202.10.00', 'ÁGUAS, INCLUINDO AS ÁGUAS MINERAIS E AS ÁGUAS GASEIFICADAS, ADICIONADAS DE AÇÚCAR OU DE OUTROS EDULCORANTES OU AROMATIZADAS, E REFRIGERANTES DE TODOS OS SABORES');
INSERT INTO PCBENSGRUPO (CODGRUPO, DESCGRUPO) VALUES
    (1, 'MÓVEIS E UTENSÍLIOS'), (2, 'VEÍCULOS'), (3, 'MÁQUINAS E EQUIPAMENTOS'),
    (4, 'COMPUTADORES E PERIFÉRICOS'), (5, 'EDIFICAÇÕES');
INSERT INTO PCPRODCIAP (CODPROD, DESCRICAO) VALUES
    (1, 'EMPILHADEIRA ELÉTRICA 2,5 T'), (2, 'PALETEIRA HIDRÁULICA'), (3, 'COMPUTADOR DE MESA'),
    (4, 'IMPRESSORA TÉRMICA DE ETIQUETAS'), (5, 'BALANÇA DE PLATAFORMA 500 KG');
INSERT INTO PCATIVI (CODATIV, RAMO) VALUES
    (1, 'SUPERMERCADO'), (2, 'MERCEARIA'), (3, 'PADARIA'), (4, 'BAR E RESTAURANTE'),
    (5, 'FARMÁCIA E DROGARIA'), (6, 'ATACADO'), (7, 'CONVENIÊNCIA');
)SQL";

// A supplier's fixed name and codes. Its document number is generated from the seed on each run.
struct Fornecedor {
    const char* nome;
    char tipoPessoa; // 'J' legal person (CNPJ), 'F' natural person (CPF)
    char revenda;    // 'T' carrier
};

// Codes 1 to 13 are given in this array order, and each entry draws its document from the shared
// stream. Reordering or inserting entries therefore changes later codes and documents, and the
// supervisors' names too.
const Fornecedor fornecedores[] = {
    {"INDÚSTRIA DE ALIMENTOS VALE VERDE S/A", 'J', 'N'},
    {"CEREALISTA BOA SAFRA LTDA", 'J', 'N'},
    {"TORREFAÇÃO SERRA AZUL LTDA", 'J', 'N'},
    {"BEBIDAS SOL NASCENTE DO NORDESTE LTDA", 'J', 'N'},
    {"QUÍMICA LIMPA BEM INDÚSTRIA E COMÉRCIO LTDA", 'J', 'N'},
    {"LATICÍNIOS CAMPO BELO LTDA", 'J', 'N'},
    {"COSMÉTICOS AURORA LTDA", 'J', 'N'},
    {"DISTRIBUIDORA TERRA NOSSA EIRELI", 'J', 'S'},
    {"JOSÉ CARLOS DE ALMEIDA", 'F', 'N'},
    {"MARIA DAS GRAÇAS FERREIRA", 'F', 'N'},
    {"TRANSPORTADORA RÁPIDO AGRESTE LTDA", 'J', 'T'},
    {"TRANSLOG CARGAS E ENCOMENDAS LTDA", 'J', 'T'},
    {"EXPRESSO SÃO FRANCISCO TRANSPORTES LTDA", 'J', 'T'},
};

// A modulo-11 check digit. Weights start at pesoInicial and fall by one, wrapping from 2 back to
// 9. A remainder below 2 gives 0, otherwise the digit is 11 minus the remainder. For example,
// digits 1, 2 with start 5 give 1·5 + 2·4 = 13, and 13 % 11 = 2, so the digit is 9.
int digitoVerificador(const std::vector<int>& digitos, int pesoInicial) {
    int soma = 0;
    int peso = pesoInicial;
    for (const int digito : digitos) {
        soma += digito * peso;
        peso = peso == 2 ? 9 : peso - 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Each '#' takes the next digit and every other character is copied as is. The mask must not hold
// more '#' than there are digits: the CNPJ mask has 14 for 14 digits, and the CPF mask has 11 for
// 11.
std::string formatar(const std::vector<int>& digitos, const std::string& mascara) {
    std::string texto;
    std::size_t proximo = 0;
    for (const char simbolo : mascara)
        texto += simbolo == '#' ? char('0' + digitos[proximo++]) : simbolo;
    return texto;
}

} // namespace

// These use the same two-digit codes as the PCFILIAL rows in registrosFixos.
const std::vector<std::string>& filiais() {
    static const std::vector<std::string> codigos = {"01", "02", "03"};
    return codigos;
}

// Eight random digits, then the fixed 0, 0, 0, 1, then two check digits. The first check digit is
// computed over 12 digits starting at weight 5.
std::string cnpj(Aleatorio& aleatorio) {
    std::vector<int> digitos;
    for (int i = 0; i < 8; ++i)
        digitos.push_back(aleatorio.inteiro(0, 9));
    digitos.insert(digitos.end(), {0, 0, 0, 1});
    digitos.push_back(digitoVerificador(digitos, 5));
    // The second check digit covers the first one as well, starting at weight 6, so the order of
    // the two push_back calls matters.
    digitos.push_back(digitoVerificador(digitos, 6));
    return formatar(digitos, "##.###.###/####-##");
}

std::string cpf(Aleatorio& aleatorio) {
    std::vector<int> digitos;
    for (int i = 0; i < 9; ++i)
        digitos.push_back(aleatorio.inteiro(0, 9));
    // CPF weights run down from 10 and 11 without wrapping to 9.
    for (const int pesoInicial : {10, 11}) {
        // The first pass weighs 9 digits from 10 down to 2. The second pass weighs 10 digits,
        // including the check digit just pushed, from 11 down to 2.
        int soma = 0;
        for (std::size_t i = 0; i < digitos.size(); ++i)
            soma += digitos[i] * (pesoInicial - int(i));
        const int resto = soma % 11;
        digitos.push_back(resto < 2 ? 0 : 11 - resto);
    }
    return formatar(digitos, "###.###.###-##");
}

void gravarRegistrosConsulta(BancoSqlite& banco, std::uint64_t semente) {
    // The whole fixed block runs as one sqlite3_exec call holding many statements.
    banco.executar(registrosFixos);

    // Each CNPJ draws 8 numbers and each CPF draws 9, before the supervisors' names are drawn from
    // the same stream. Changing the supplier list therefore changes those names.
    Aleatorio aleatorio(semente, 11);
    Insercao fornecedor(banco, "PCFORNEC",
                        {"CODFORNEC", "FORNECEDOR", "CGC", "TIPOPESSOA", "REVENDA"});
    std::int64_t codigo = 0;
    for (const Fornecedor& dados : fornecedores) {
        const std::string documento = dados.tipoPessoa == 'J' ? cnpj(aleatorio) : cpf(aleatorio);
        // The one-character views point into the static array, and the document string lives until
        // the end of the loop body, so both outlast the insert.
        fornecedor.inserir({++codigo, dados.nome, documento, std::string_view(&dados.tipoPessoa, 1),
                            std::string_view(&dados.revenda, 1)});
    }

    Insercao supervisor(banco, "PCSUPERV", {"CODSUPERVISOR", "NOME"});
    // Five supervisors, coded 1 to 5.
    for (std::int64_t codigoSupervisor = 1; codigoSupervisor <= 5; ++codigoSupervisor)
        supervisor.inserir({codigoSupervisor, Nomes::pessoa(aleatorio)});
}

namespace {

struct Funcionario {
    std::int64_t matricula;
    std::string nome;
    std::string login;
    std::string filial;
    const char* tipo;     // 'F' employee, 'M' driver
    std::int64_t setor;   // 2 is the buying department
    const char* situacao; // 'A' active, 'I' inactive
};

// Employees beyond the two fixed operators: who they are and what they may do.
struct PerfilFuncionario {
    const char* tipo;
    std::int64_t setor;
    const char* situacao;
    const char* acessoRotina; // PCCONTRO.ACESSO for the routine, nullptr for no row
};

// Sixteen profiles, one for each employee numbered from 101 in this order. Three are inactive,
// four are type 'M', three are in sector 2, and five have a routine row, four of them 'S' and one
// 'N'.
const PerfilFuncionario perfis[] = {
    {"F", 4, "A", "S"},     {"F", 4, "A", "N"},     {"F", 1, "A", nullptr}, {"F", 5, "A", nullptr},
    {"F", 2, "A", nullptr}, {"F", 2, "A", nullptr}, {"F", 2, "I", nullptr}, {"M", 3, "A", nullptr},
    {"M", 3, "A", nullptr}, {"M", 3, "A", nullptr}, {"M", 3, "I", nullptr}, {"F", 3, "A", "S"},
    {"F", 6, "A", "S"},     {"F", 4, "I", "S"},     {"F", 1, "A", nullptr}, {"F", 4, "A", nullptr},
};

} // namespace

void gravarFuncionarios(BancoSqlite& banco, std::uint64_t semente, int rotina) {
    // Employees use stream 12, so adding suppliers does not change their names or branches.
    Aleatorio aleatorio(semente, 12);
    Insercao empregado(banco, "PCEMPR",
                       {"MATRICULA", "NOME", "NOME_GUERRA", "CODFILIAL", "TIPO", "CODSETOR",
                        "SITUACAO", "CODBARRA"});
    Insercao controle(banco, "PCCONTRO", {"CODUSUARIO", "CODROTINA", "ACESSO"});
    Insercao controleItem(banco, "PCCONTROI", {"CODUSUARIO", "CODROTINA", "CODCONTROLE", "ACESSO"});
    Insercao liberacao(banco, "PCLIB", {"CODFUNC", "CODTABELA", "CODIGOA"});

    const auto gravar = [&](const Funcionario& f) {
        char cracha[24];
        // The badge is the registration number plus 4100, zero-padded to six digits. For example,
        // registration 101 gives "004201".
        std::snprintf(cracha, sizeof cracha, "%06lld", static_cast<long long>(f.matricula + 4100));
        // The views into f's strings and the badge buffer stay valid for the whole call, which
        // writes the row at once.
        empregado.inserir({f.matricula, f.nome, f.login, f.filial, f.tipo, f.setor, f.situacao,
                           std::string_view(cracha)});
    };

    // The demo operator: access to the routine and to most of its controls, and to every
    // branch (listed out of order: the program sorts them).
    gravar({matriculaDemo, "OPERADOR DE DEMONSTRAÇÃO", loginDemo, "01", "F", 4, "A"});
    // Control 4 is denied, so the demo operator has controls 1 to 3 only.
    controle.inserir({matriculaDemo, rotina, "S"});
    for (const auto& [codigoControle, acesso] :
         {std::pair{1, "S"}, std::pair{2, "S"}, std::pair{3, "S"}, std::pair{4, "N"}})
        controleItem.inserir({matriculaDemo, rotina, codigoControle, acesso});
    // Grants one further routine as well: 317 when the routine is 316, and 316 otherwise.
    controle.inserir({matriculaDemo, rotina == 316 ? 317 : 316, "S"});
    for (const char* codigoFilial : {"03", "01", "02"})
        liberacao.inserir({matriculaDemo, 1, codigoFilial});
    // Other kinds of PCLIB rows are not branches.
    liberacao.inserir({matriculaDemo, 2, "1"});

    // The employee recorded on unattended releases.
    gravar({matriculaAutomatico, "LIBERAÇÃO AUTOMÁTICA", "AUTOMATICO", "01", "F", 6, "A"});
    // The automatic employee gets the routine, control 1 and branch 01 only.
    controle.inserir({matriculaAutomatico, rotina, "S"});
    controleItem.inserir({matriculaAutomatico, rotina, 1, "S"});
    liberacao.inserir({matriculaAutomatico, 1, "01"});

    // The logins already taken. A clash gets a numeric suffix from 2 upward, so a second name that
    // yields X becomes X2 and a third X3.
    std::set<std::string> logins = {loginDemo, "AUTOMATICO"};
    // matricula is incremented before use, so the generated employees are numbered 101 upward.
    std::int64_t matricula = 100;
    for (const PerfilFuncionario& perfil : perfis) {
        const std::string nome = Nomes::pessoa(aleatorio);
        std::string login = Nomes::login(nome);
        // The base login is rebuilt on each try, so suffixes replace one another rather than
        // stacking.
        for (int sufixo = 2; logins.count(login); ++sufixo)
            login = Nomes::login(nome) + std::to_string(sufixo);
        logins.insert(login);
        // For each employee the name is drawn before the branch. Changing that order changes every
        // later employee.
        const std::string& filial = aleatorio.escolher(filiais());
        gravar({++matricula, nome, login, filial, perfil.tipo, perfil.setor, perfil.situacao});
        // Each generated employee gets exactly one branch grant, for their own home branch.
        liberacao.inserir({matricula, 1, filial});
        if (perfil.acessoRotina) {
            // A profile with a routine row also gets control 1 granted, even when its routine
            // access is 'N'.
            controle.inserir({matricula, rotina, perfil.acessoRotina});
            controleItem.inserir({matricula, rotina, 1, "S"});
        }
    }
}

} // namespace Cadastros
