#include "GeradorDemo.h"

#include "Aleatorio.h"
#include "BancoSqlite.h"
#include "Cadastros.h"
#include "Nomes.h"
#include "Produtos.h"

#include "db/ErroBD.h"
#include "db/Esquema.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Streams of the seed, one per part of the data.
enum Fluxo : std::uint64_t { fluxoClientes = 1, fluxoRcas, fluxoEstoque, fluxoPedidos };

// What the stock row of a branch and product holds, seen from an item that asks it.
enum class Situacao {
    Farto,    // covers every order that asks it, all together
    Escasso,  // a few units: every item asking it is partly served
    Zerado,   // available 0
    Negativo, // reservations and blocks above the stock on hand
    Nulo,     // QTESTGER null
    SemLinha, // no PCEST row for the branch
    Fixo,     // set by hand for one showcase order
};
constexpr std::size_t quantidadeSituacoes = 7;

struct LinhaEstoque {
    Situacao situacao = Situacao::Farto;
    double disponivel = 0; // QTESTGER - QTRESERV - QTBLOQUEADA, for Escasso and Fixo
    double pendente = 0;   // QTPENDENTE, for Fixo
    double demanda = 0;    // what the generated items ask of it
};

double arredondar(double valor, int casas) {
    const double escala = std::pow(10.0, casas);
    return std::round(valor * escala) / escala;
}

class Estoque {
public:
    Estoque(Aleatorio& aleatorio, int filiais, int produtos)
        : produtos_(produtos), linhas_(std::size_t(filiais * produtos)),
          grupos_(std::size_t(filiais)) {
        for (int filial = 0; filial < filiais; ++filial) {
            for (int produto = 0; produto < produtos; ++produto) {
                LinhaEstoque& linha = this->linha(filial, produto);
                linha.situacao = sortearSituacao(aleatorio);
                if (linha.situacao == Situacao::Escasso)
                    linha.disponivel = aleatorio.inteiro(1, 6);
                grupos_[std::size_t(filial)][std::size_t(linha.situacao)].push_back(produto);
            }
        }
    }

    LinhaEstoque& linha(int filial, int produto) {
        return linhas_[std::size_t(filial * produtos_ + produto)];
    }

    const std::vector<int>& grupo(int filial, Situacao situacao) const {
        return grupos_[std::size_t(filial)][std::size_t(situacao)];
    }

    // Takes a product that no order has asked yet out of the plentiful ones and gives its
    // row fixed figures.
    int separarFixo(int filial, double disponivel, double pendente) {
        std::vector<int>& fartos = grupos_[std::size_t(filial)][std::size_t(Situacao::Farto)];
        const int produto = fartos.back();
        fartos.pop_back();
        linha(filial, produto) = {Situacao::Fixo, disponivel, pendente, 0};
        return produto;
    }

    // Whether the pending-order search counts the item as lacking stock.
    bool falta(int filial, int produto, double quantidade) {
        const LinhaEstoque& dados = linha(filial, produto);
        switch (dados.situacao) {
        case Situacao::Escasso:
        case Situacao::Zerado:
        case Situacao::Negativo:
            return true;
        case Situacao::Fixo:
            return quantidade > dados.disponivel - dados.pendente;
        default:
            return false;
        }
    }

    std::int64_t gravar(BancoSqlite& banco, Aleatorio& aleatorio,
                        const std::vector<Produto>& produtos) {
        Insercao insercao(banco, "PCEST",
                          {"CODFILIAL", "CODPROD", "QTESTGER", "QTRESERV", "QTBLOQUEADA",
                           "QTPENDENTE", "QTINDENIZ"});
        std::int64_t linhas = 0;
        for (std::size_t filial = 0; filial < grupos_.size(); ++filial) {
            const std::string& codigoFilial = Cadastros::filiais()[filial];
            for (int produto = 0; produto < produtos_; ++produto) {
                const LinhaEstoque& dados = linha(int(filial), produto);
                if (dados.situacao == Situacao::SemLinha)
                    continue;
                const Quantidades q = quantidades(aleatorio, dados);
                insercao.inserir({codigoFilial, produtos[std::size_t(produto)].codigo,
                                  q.estoque < 0 ? ValorSql(nulo) : ValorSql(q.estoque),
                                  opcional(aleatorio, q.reservada),
                                  opcional(aleatorio, q.bloqueada), opcional(aleatorio, q.pendente),
                                  opcional(aleatorio, q.avariada)});
                ++linhas;
            }
        }
        return linhas;
    }

private:
    struct Quantidades {
        double estoque = 0; // negative stands for null
        double reservada = 0;
        double bloqueada = 0;
        double pendente = 0;
        double avariada = 0;
    };

    static Situacao sortearSituacao(Aleatorio& aleatorio) {
        const double sorteio = aleatorio.fracao();
        if (sorteio < 0.70)
            return Situacao::Farto;
        if (sorteio < 0.78)
            return Situacao::Escasso;
        if (sorteio < 0.85)
            return Situacao::Zerado;
        if (sorteio < 0.92)
            return Situacao::Negativo;
        if (sorteio < 0.96)
            return Situacao::Nulo;
        return Situacao::SemLinha;
    }

    static Quantidades quantidades(Aleatorio& aleatorio, const LinhaEstoque& dados) {
        Quantidades q;
        q.reservada = aleatorio.chance(0.6) ? aleatorio.inteiro(1, 30) : 0;
        q.avariada = aleatorio.chance(0.1) ? aleatorio.inteiro(1, 5) : 0;
        switch (dados.situacao) {
        case Situacao::Farto:
            // Above every demand, pending quantity included, so these items are served in
            // full whatever the order of the release.
            q.bloqueada = aleatorio.chance(0.2) ? aleatorio.inteiro(1, 10) : 0;
            q.pendente = aleatorio.chance(0.3) ? aleatorio.inteiro(1, 20) : 0;
            q.estoque = std::ceil(dados.demanda) + q.reservada + q.bloqueada + q.pendente +
                        aleatorio.inteiro(20, 400);
            break;
        case Situacao::Escasso:
        case Situacao::Fixo:
            q.pendente = dados.pendente;
            q.estoque = dados.disponivel + q.reservada;
            break;
        case Situacao::Zerado:
            q.bloqueada = aleatorio.inteiro(0, 5);
            q.estoque = q.reservada + q.bloqueada;
            break;
        case Situacao::Negativo:
            q.estoque = aleatorio.inteiro(0, 10);
            q.reservada = q.estoque + aleatorio.inteiro(1, 15);
            q.bloqueada = aleatorio.inteiro(0, 3);
            break;
        case Situacao::Nulo:
            q.estoque = -1;
            break;
        case Situacao::SemLinha:
            break;
        }
        return q;
    }

    // A zero is often left null in the ERP's stock columns.
    static ValorSql opcional(Aleatorio& aleatorio, double valor) {
        if (valor == 0 && aleatorio.chance(0.3))
            return nulo;
        return valor;
    }

    int produtos_;
    std::vector<LinhaEstoque> linhas_;
    std::vector<std::array<std::vector<int>, quantidadeSituacoes>> grupos_;
};

struct ItemPlano {
    int produto = 0;
    double quantidade = 0;
    bool precoZero = false;
};

struct PedidoPlano {
    int filial = 0;
    std::vector<ItemPlano> itens;
    int aprovacoes = 1;
};

// Showcase orders: each shows one situation of the release, so even a small database holds
// them all. They come first, in this order.
enum class Vitrine {
    AprovadoDuasVezes,
    SemItens,
    EstoqueParcial,
    EstoqueZerado,
    EstoqueNegativo,
    EstoqueExato,
    EstoqueNulo,
    EstoqueNuloComCorte,
    SemLinhaEstoque,
    SemLinhaComCorte,
    PrecoZero,
    FaltaSoPendente,
    DisputaPrimeiro,
    DisputaSegundo,
    TudoEmFalta,
};
constexpr int quantidadeVitrines = int(Vitrine::TudoEmFalta) + 1;

// Chooses what each order asks: branch, products and quantities.
class Planejador {
public:
    Planejador(Aleatorio& aleatorio, Estoque& estoque, int itensPorPedido)
        : aleatorio_(aleatorio), estoque_(estoque), itensPorPedido_(itensPorPedido) {}

    PedidoPlano vitrine(Vitrine tipo) {
        PedidoPlano plano; // branch 01, where the demo operator starts
        const int total = quantidadeItens();
        switch (tipo) {
        case Vitrine::AprovadoDuasVezes:
            plano.aprovacoes = 2;
            break;
        case Vitrine::SemItens:
            return plano;
        case Vitrine::EstoqueParcial:
            adicionar(plano, Situacao::Escasso);
            break;
        case Vitrine::EstoqueZerado:
            adicionar(plano, Situacao::Zerado);
            break;
        case Vitrine::EstoqueNegativo:
            adicionar(plano, Situacao::Negativo);
            break;
        case Vitrine::EstoqueExato: {
            const int disponivel = aleatorio_.inteiro(4, 12);
            incluir(plano, estoque_.separarFixo(plano.filial, disponivel, 0), disponivel);
            break;
        }
        case Vitrine::EstoqueNulo:
            adicionar(plano, Situacao::Nulo);
            break;
        case Vitrine::EstoqueNuloComCorte:
            adicionar(plano, Situacao::Nulo);
            adicionar(plano, Situacao::Escasso);
            break;
        case Vitrine::SemLinhaEstoque:
            completar(plano, Situacao::SemLinha, total);
            break;
        case Vitrine::SemLinhaComCorte:
            adicionar(plano, Situacao::SemLinha);
            adicionar(plano, Situacao::Zerado);
            break;
        case Vitrine::PrecoZero:
            adicionar(plano, Situacao::Zerado, true);
            adicionar(plano, Situacao::Escasso, true);
            break;
        case Vitrine::FaltaSoPendente:
            // The search subtracts the pending 6 and sees 4 for 7; the release sees 10.
            incluir(plano, estoque_.separarFixo(plano.filial, 10, 6), 7);
            break;
        case Vitrine::DisputaPrimeiro:
        case Vitrine::DisputaSegundo:
            // Two orders of 6 on a row of 10: each is covered alone, the second released
            // finds 4.
            if (produtoDisputado_ < 0)
                produtoDisputado_ = estoque_.separarFixo(plano.filial, 10, 0);
            incluir(plano, produtoDisputado_, 6);
            break;
        case Vitrine::TudoEmFalta:
            completarSemEstoque(plano, total);
            break;
        }
        completar(plano, Situacao::Farto, total);
        return plano;
    }

    // An order of the everyday mix: about 60 % covered, 30 % partly short, 10 % with no stock.
    PedidoPlano mistura() {
        PedidoPlano plano;
        plano.filial = sortearFilial();
        const int total = quantidadeItens();
        const double sorteio = aleatorio_.fracao();
        if (sorteio < 0.60) {
            if (aleatorio_.chance(0.05))
                adicionar(plano, situacaoForaDaBusca());
        } else if (sorteio < 0.90) {
            const int curtos = aleatorio_.inteiro(1, std::clamp(total - 1, 1, 3));
            for (int i = 0; i < curtos; ++i)
                adicionar(plano, situacaoCurta());
            if (aleatorio_.chance(0.1))
                adicionar(plano, situacaoForaDaBusca());
        } else {
            completarSemEstoque(plano, total);
        }
        completar(plano, Situacao::Farto, total);
        // Short items are not always the first ones typed.
        for (int i = int(plano.itens.size()) - 1; i > 0; --i)
            std::swap(plano.itens[std::size_t(i)],
                      plano.itens[std::size_t(aleatorio_.inteiro(0, i))]);
        return plano;
    }

private:
    int quantidadeItens() {
        const int minimo = std::max(1, int(std::lround(itensPorPedido_ * 0.7)));
        const int maximo = std::max(minimo, int(std::lround(itensPorPedido_ * 1.3)));
        return aleatorio_.inteiro(minimo, maximo);
    }

    // Most lines ask a few units, some a few dozen.
    double quantidadeTipica() {
        const double sorteio = aleatorio_.fracao();
        if (sorteio < 0.70)
            return aleatorio_.inteiro(1, 6);
        if (sorteio < 0.95)
            return aleatorio_.inteiro(7, 24);
        return aleatorio_.inteiro(25, 60);
    }

    int sortearFilial() {
        const double sorteio = aleatorio_.fracao();
        return sorteio < 0.6 ? 0 : sorteio < 0.9 ? 1 : 2;
    }

    // Rows the search never counts as short: null stock on hand, or no row at all.
    Situacao situacaoForaDaBusca() {
        return aleatorio_.chance(0.5) ? Situacao::Nulo : Situacao::SemLinha;
    }

    Situacao situacaoCurta() {
        const double sorteio = aleatorio_.fracao();
        return sorteio < 0.6   ? Situacao::Escasso
               : sorteio < 0.8 ? Situacao::Zerado
                               : Situacao::Negativo;
    }

    bool noPedido(const PedidoPlano& plano, int produto) const {
        return std::any_of(plano.itens.begin(), plano.itens.end(),
                           [produto](const ItemPlano& item) { return item.produto == produto; });
    }

    // One item per product in an order: the release addresses items by order and product.
    bool adicionar(PedidoPlano& plano, Situacao situacao, bool precoZero = false) {
        const std::vector<int>& grupo = estoque_.grupo(plano.filial, situacao);
        if (grupo.empty())
            return false;
        for (int tentativa = 0; tentativa < 32; ++tentativa) {
            const int produto = aleatorio_.escolher(grupo);
            if (noPedido(plano, produto))
                continue;
            const LinhaEstoque& linha = estoque_.linha(plano.filial, produto);
            const double quantidade = situacao == Situacao::Escasso
                                          ? linha.disponivel + aleatorio_.inteiro(1, 12)
                                          : quantidadeTipica();
            incluir(plano, produto, quantidade, precoZero);
            return true;
        }
        return false;
    }

    void incluir(PedidoPlano& plano, int produto, double quantidade, bool precoZero = false) {
        plano.itens.push_back({produto, quantidade, precoZero});
        estoque_.linha(plano.filial, produto).demanda += quantidade;
    }

    void completar(PedidoPlano& plano, Situacao situacao, int total) {
        while (int(plano.itens.size()) < total && adicionar(plano, situacao)) {
        }
    }

    // Every item with available stock 0 or below: the release cuts them all.
    void completarSemEstoque(PedidoPlano& plano, int total) {
        while (int(plano.itens.size()) < total &&
               adicionar(plano, aleatorio_.chance(0.5) ? Situacao::Zerado : Situacao::Negativo)) {
        }
    }

    Aleatorio& aleatorio_;
    Estoque& estoque_;
    int itensPorPedido_;
    int produtoDisputado_ = -1;
};

// Writes orders with their items and approvals.
class GravadorPedidos {
public:
    GravadorPedidos(BancoSqlite& banco, Aleatorio& aleatorio, const std::vector<Produto>& produtos,
                    QDate hoje, int dias, int clientes, int rcas)
        : aleatorio_(aleatorio), produtos_(produtos), hoje_(hoje), dias_(dias), clientes_(clientes),
          rcas_(rcas),
          cabecalho_(banco, "PCPEDC",
                     {"NUMPED", "CODFILIAL", "DATA", "POSICAO", "CODCLI", "CODUSUR", "NUMCAR",
                      "CODEMITENTE", "VLTOTAL", "VLTABELA", "VLATEND", "VLCUSTOREP", "VLCUSTOCONT",
                      "VLCUSTOREAL", "VLCUSTOFIN", "NUMITENS", "TOTPESO", "TOTVOLUME"}),
          item_(banco, "PCPEDI",
                {"NUMPED", "CODPROD", "NUMSEQ", "QT", "PVENDA", "PTABELA", "VLCUSTOREP",
                 "VLCUSTOCONT", "VLCUSTOREAL", "VLCUSTOFIN", "POSICAO"}),
          aprovacao_(banco, "KZINTEGRACAOORVALIBERAPEDIDO",
                     {"NUMPED", "DTLIBERAORVA", "DTLIBERAWINTHOR"}) {}

    // Returns how many approval rows it wrote.
    int gravar(std::int64_t numero, const PedidoPlano& plano, bool aprovadoHoje) {
        Totais totais;
        for (std::size_t i = 0; i < plano.itens.size(); ++i)
            gravarItem(numero, std::int64_t(i + 1), plano.itens[i], totais);

        const int diaAprovacao = aprovadoHoje ? 0 : aleatorio_.inteiro(0, dias_);
        const std::string dataPedido = data(diaAprovacao + aleatorio_.inteiro(0, 2), 0);
        const std::int64_t cliente = aleatorio_.inteiro(1, clientes_);
        const std::int64_t rca = aleatorio_.inteiro(1, rcas_);
        const ValorSql carga = aleatorio_.chance(0.5) ? ValorSql(nulo) : ValorSql(std::int64_t(0));
        // Typed by a sales employee, or arrived without one.
        const ValorSql emitente = aleatorio_.chance(0.3)
                                      ? ValorSql(nulo)
                                      : ValorSql(std::int64_t(100 + aleatorio_.inteiro(1, 16)));
        cabecalho_.inserir({numero, Cadastros::filiais()[std::size_t(plano.filial)], dataPedido,
                            "B", cliente, rca, carga, emitente, arredondar(totais.venda, 2),
                            arredondar(totais.tabela, 2), arredondar(totais.venda, 2),
                            arredondar(totais.custoRep, 2), arredondar(totais.custoCont, 2),
                            arredondar(totais.custoReal, 2), arredondar(totais.custoFin, 2),
                            std::int64_t(plano.itens.size()), arredondar(totais.peso, 3),
                            arredondar(totais.volume, 6)});

        // A second approval comes a day later (or later the same day) than the first.
        int dia = diaAprovacao;
        if (plano.aprovacoes > 1 && dia == 0)
            dia = std::min(1, dias_);
        int horaMinima = 7;
        for (int vez = 0; vez < plano.aprovacoes; ++vez) {
            const int hora = aleatorio_.inteiro(horaMinima, 18 + vez);
            aprovacao_.inserir(
                {numero, data(dia, hora * 3600 + aleatorio_.inteiro(0, 3599)), nulo});
            horaMinima = hora + 1;
            dia = std::max(dia - 1, 0);
        }
        return plano.aprovacoes;
    }

private:
    struct Totais {
        double venda = 0, tabela = 0, custoRep = 0, custoCont = 0, custoReal = 0, custoFin = 0;
        double peso = 0, volume = 0;
    };

    void gravarItem(std::int64_t numero, std::int64_t sequencia, const ItemPlano& plano,
                    Totais& totais) {
        const Produto& produto = produtos_[std::size_t(plano.produto)];
        // Most lines at list price, some with a small discount, bonus lines at zero.
        const double desconto = aleatorio_.chance(0.6) ? 0 : aleatorio_.inteiro(1, 8) / 100.0;
        const double venda =
            plano.precoZero ? 0 : arredondar(produto.precoTabela * (1 - desconto), 2);
        const double custoRep = arredondar(produto.custo * 1.03, 2);
        const double custoCont = arredondar(produto.custo * 0.97, 2);
        const double custoFin = arredondar(produto.custo * 1.06, 2);
        const double qt = plano.quantidade;
        item_.inserir({numero, produto.codigo, sequencia, qt, venda, produto.precoTabela, custoRep,
                       custoCont, produto.custo, custoFin, "B"});
        totais.venda += qt * venda;
        totais.tabela += qt * produto.precoTabela;
        totais.custoRep += qt * custoRep;
        totais.custoCont += qt * custoCont;
        totais.custoReal += qt * produto.custo;
        totais.custoFin += qt * custoFin;
        totais.peso += qt * produto.pesoBruto;
        totais.volume += qt * produto.volume;
    }

    // Days before today and seconds after midnight, as the database layer writes dates.
    std::string data(int diasAntes, int segundos) const {
        const QDate dia = hoje_.addDays(-diasAntes);
        char texto[32];
        std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d:%02d", dia.year(), dia.month(),
                      dia.day(), segundos / 3600, segundos / 60 % 60, segundos % 60);
        return texto;
    }

    Aleatorio& aleatorio_;
    const std::vector<Produto>& produtos_;
    QDate hoje_;
    int dias_;
    int clientes_;
    int rcas_;
    Insercao cabecalho_;
    Insercao item_;
    Insercao aprovacao_;
};

void gravarClientes(BancoSqlite& banco, std::uint64_t semente, int quantidade, QDate hoje) {
    Aleatorio aleatorio(semente, fluxoClientes);
    Insercao insercao(banco, "PCCLIENT", {"CODCLI", "CLIENTE", "DTBLOQ"});
    for (std::int64_t codigo = 1; codigo <= quantidade; ++codigo) {
        const std::string nome = Nomes::cliente(aleatorio);
        // A few customers are blocked for overdue bills.
        std::string bloqueio;
        if (aleatorio.chance(0.05))
            bloqueio =
                hoje.addDays(-aleatorio.inteiro(5, 200)).toString(Qt::ISODate).toStdString() +
                " 00:00:00";
        insercao.inserir({codigo, nome, bloqueio.empty() ? ValorSql(nulo) : ValorSql(bloqueio)});
    }
}

void gravarRcas(BancoSqlite& banco, std::uint64_t semente, int quantidade) {
    Aleatorio aleatorio(semente, fluxoRcas);
    Insercao insercao(banco, "PCUSUARI", {"CODUSUR", "NOME"});
    for (std::int64_t codigo = 1; codigo <= quantidade; ++codigo)
        insercao.inserir({codigo, Nomes::pessoa(aleatorio)});
}

ResumoDemo gravarDados(BancoSqlite& banco, const OpcoesDemo& opcoes) {
    const QDate hoje = opcoes.hoje.isValid() ? opcoes.hoje : QDate::currentDate();
    ResumoDemo resumo;
    resumo.clientes = std::clamp(opcoes.pedidos / 4, 40, 20000);
    resumo.rcas = std::clamp(opcoes.pedidos / 250, 8, 200);
    resumo.filiais = int(Cadastros::filiais().size());

    Cadastros::gravarRegistrosConsulta(banco, opcoes.semente);
    Cadastros::gravarFuncionarios(banco, opcoes.semente, opcoes.rotina);
    gravarClientes(banco, opcoes.semente, resumo.clientes, hoje);
    gravarRcas(banco, opcoes.semente, resumo.rcas);
    const std::vector<Produto> produtos = Produtos::gravar(
        banco, opcoes.semente, std::clamp(opcoes.pedidos / 2, 500, Produtos::maximo()));
    resumo.produtos = int(produtos.size());

    Aleatorio aleatorioEstoque(opcoes.semente, fluxoEstoque);
    Estoque estoque(aleatorioEstoque, resumo.filiais, resumo.produtos);
    Aleatorio aleatorio(opcoes.semente, fluxoPedidos);
    Planejador planejador(aleatorio, estoque, opcoes.itensPorPedido);
    GravadorPedidos gravador(banco, aleatorio, produtos, hoje, opcoes.dias, resumo.clientes,
                             resumo.rcas);
    constexpr std::int64_t primeiroPedido = 1000001;
    for (int i = 0; i < opcoes.pedidos; ++i) {
        const PedidoPlano plano =
            i < quantidadeVitrines ? planejador.vitrine(Vitrine(i)) : planejador.mistura();
        // The first order is approved today, so today is never empty.
        resumo.aprovacoes += gravador.gravar(primeiroPedido + i, plano, i == 0);
        resumo.itens += std::int64_t(plano.itens.size());
        const auto curtos =
            std::count_if(plano.itens.begin(), plano.itens.end(), [&](const ItemPlano& item) {
                return estoque.falta(plano.filial, item.produto, item.quantidade);
            });
        if (curtos == 0)
            ++resumo.cobertos;
        else if (curtos == std::ptrdiff_t(plano.itens.size()))
            ++resumo.semEstoque;
        else
            ++resumo.parciais;
    }
    resumo.pedidos = opcoes.pedidos;
    // Written last: the plentiful rows hold more than everything the orders ask.
    resumo.linhasEstoque = estoque.gravar(banco, aleatorioEstoque, produtos);
    return resumo;
}

} // namespace

ResumoDemo gerarBancoDemo(const QString& caminho, const OpcoesDemo& opcoes) {
    // Created exclusively, so a file that appeared meanwhile is never written nor removed;
    // SQLite takes an empty file as an empty database.
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ErroBD(QFileInfo::exists(caminho) ? QStringLiteral("O arquivo já existe: ") + caminho
                                                : arquivo.errorString());
    arquivo.close();
    try {
        BancoSqlite banco(caminho);
        // A new file that is removed on any failure: no journal on disk nor sync is needed,
        // and the schema goes in the same transaction as the data.
        banco.executar("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;"
                       " PRAGMA cache_size = -65536;");
        Transacao transacao(banco);
        banco.executar(Esquema::sql().toStdString());
        const ResumoDemo resumo = gravarDados(banco, opcoes);
        transacao.confirmar();
        return resumo;
    } catch (...) {
        QFile::remove(caminho);
        throw;
    }
}
