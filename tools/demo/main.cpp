// liberapedidos-demo: writes a new SQLite demo database with seeded, generated data.

#include "CopiaBanco.h"
#include "GeradorDemo.h"
#include "db/Conexao.h"
#include "db/ErroBD.h"
#include "plataforma/Plataforma.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Exit codes: 0 for success or help, 1 when the database could not be written, 2 for a bad command
// line.
constexpr int saidaOk = 0;
constexpr int saidaFalha = 1;
constexpr int saidaUso = 2;

// One table drives both parsing and the help text, so a new entry here adds the option and its
// help line together. The minimum and maximum are inclusive bounds checked in interpretar.
struct OpcaoNumerica {
    const char* nome;
    const char* argumento;
    const char* ajuda;
    qint64 minimo;
    qint64 maximo;
    std::function<void(OpcoesDemo&, qint64)> aplicar;
};

const std::vector<OpcaoNumerica>& opcoesNumericas() {
    static const std::vector<OpcaoNumerica> opcoes = {
        {"--pedidos", "N", "quantidade de pedidos, de 0 a 1.000.000 (padrão 200)", 0, 1000000,
         [](OpcoesDemo& o, qint64 v) { o.pedidos = int(v); }},
        {"--itens", "M", "média de itens por pedido, de 1 a 50 (padrão 10)", 1, 50,
         [](OpcoesDemo& o, qint64 v) { o.itensPorPedido = int(v); }},
        {"--semente", "S", "semente do gerador, um inteiro não negativo (padrão 1)", 0,
         std::numeric_limits<qint64>::max(),
         [](OpcoesDemo& o, qint64 v) { o.semente = std::uint64_t(v); }},
        {"--rotina", "R", "rotina a que o operador DEMO tem acesso (padrão 1234)", 1, 999999,
         [](OpcoesDemo& o, qint64 v) { o.rotina = int(v); }},
        {"--dias", "D", "aprovações de hoje até D dias atrás, de 0 a 365 (padrão 3)", 0, 365,
         [](OpcoesDemo& o, qint64 v) { o.dias = int(v); }},
    };
    return opcoes;
}

void escrever(std::FILE* saida, const QString& texto) {
    std::fputs(texto.toUtf8().constData(), saida);
    std::fputc('\n', saida);
}

QString ajuda() {
    QString texto = QStringLiteral(
        "Uso: liberapedidos-demo [opções] CAMINHO\n"
        "\n"
        "Grava em CAMINHO um novo banco SQLite de demonstração do LiberaPedidos: o esquema do\n"
        "programa e dados gerados a partir de uma semente (clientes, RCAs, funcionários com\n"
        "acesso, produtos, estoque por filial, pedidos bloqueados aprovados nos últimos dias e\n"
        "os cadastros das telas de consulta). O arquivo não pode existir.\n"
        "\n"
        "Opções:\n");
    // A width of -20 left-aligns each option and pads it to 20 columns, so the descriptions line
    // up.
    const auto linha = [&texto](const QString& opcao, const QString& descricao) {
        texto += QStringLiteral("  %1 %2\n").arg(opcao, -20).arg(descricao);
    };
    for (const OpcaoNumerica& opcao : opcoesNumericas())
        linha(
            QStringLiteral("%1 %2").arg(QLatin1String(opcao.nome), QLatin1String(opcao.argumento)),
            QString::fromUtf8(opcao.ajuda));
    linha(QStringLiteral("--hoje AAAA-MM-DD"),
          QStringLiteral("data tomada como hoje (padrão: a data do sistema)"));
    linha(QStringLiteral("-h, --help"), QStringLiteral("mostra esta ajuda"));
    texto += QStringLiteral(
        "\n"
        "Cada pedido tem de 70% a 130% da média de itens. Todos ficam pendentes: cerca de 60%\n"
        "com estoque para todos os itens, 30% com falta em parte deles e 10% sem estoque algum.\n"
        "Os 15 primeiros pedidos mostram, um a um, os casos especiais: estoque exato, nulo ou\n"
        "negativo, item sem linha de estoque, item com preço zero, pedido sem itens, pedido\n"
        "aprovado duas vezes, dois pedidos disputando o mesmo estoque.\n"
        "\n"
        "Exemplo:\n"
        "  liberapedidos-demo --pedidos 1000 demo.db\n"
        "  liberapedidos DEMO \"\" sqlite:demo.db \"\" 1234\n"
        "\n"
        "CAMINHO pode ser também pgsql:CONNINFO ou odbc:CONEXÃO, um banco PostgreSQL preparado\n"
        "com os scripts de db/postgresql e com as tabelas vazias.");
    return texto;
}

// Thrown for command-line errors only. main turns it into a message and exit code 2, apart from
// database failures.
struct Falha {
    QString mensagem;
};

// Splits "--nome=valor" or takes the value from the next argument.
QString valorDaOpcao(const QStringList& argumentos, int& indice, const QString& nome) {
    // "--pedidos=5" gives "5" without moving the index. "--pedidos 5" advances the caller's index
    // so its loop skips the value. "--pedidos=" gives an empty text, which the number check then
    // rejects.
    const QString& argumento = argumentos[indice];
    if (argumento.startsWith(nome + QLatin1Char('=')))
        return argumento.mid(nome.size() + 1);
    if (indice + 1 >= argumentos.size())
        throw Falha{QStringLiteral("Falta o valor da opção %1.").arg(nome)};
    return argumentos[++indice];
}

bool ehOpcao(const QString& argumento, const QString& nome) {
    // Requires an exact name or the name followed by "=". So "--pedidosX" matches no option and is
    // reported as unknown.
    return argumento == nome || argumento.startsWith(nome + QLatin1Char('='));
}

struct LinhaComando {
    OpcoesDemo opcoes;
    QString caminho;
    bool ajuda = false;
};

LinhaComando interpretar(const QStringList& argumentos) {
    LinhaComando linha;
    // Starts at 1 to skip the program name. A repeated option keeps its last value.
    for (int i = 1; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        if (argumento == QLatin1String("-h") || argumento == QLatin1String("--help") ||
            argumento == QLatin1String("--ajuda")) {
            linha.ajuda = true;
            // Help returns at once. Arguments after it are ignored, but an error in an earlier
            // argument is still thrown first.
            return linha;
        }
        const auto numerica = std::find_if(
            opcoesNumericas().begin(), opcoesNumericas().end(),
            [&](const OpcaoNumerica& o) { return ehOpcao(argumento, QLatin1String(o.nome)); });
        if (numerica != opcoesNumericas().end()) {
            const QString nome = QLatin1String(numerica->nome);
            const QString texto = valorDaOpcao(argumentos, i, nome);
            bool ok = false;
            // toLongLong fails on text such as "1e3" or "10x". Those values fall into the same
            // error as out-of-range ones.
            const qint64 valor = texto.toLongLong(&ok);
            if (!ok || valor < numerica->minimo || valor > numerica->maximo)
                throw Falha{QStringLiteral("Valor inválido para %1: \"%2\". Use um número inteiro "
                                           "de %3 a %4.")
                                .arg(nome, texto)
                                .arg(numerica->minimo)
                                .arg(numerica->maximo)};
            numerica->aplicar(linha.opcoes, valor);
        } else if (ehOpcao(argumento, QStringLiteral("--hoje"))) {
            const QString texto = valorDaOpcao(argumentos, i, QStringLiteral("--hoje"));
            // The ISO form would also take a date with a time after it.
            linha.opcoes.hoje = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
            if (!linha.opcoes.hoje.isValid())
                throw Falha{QStringLiteral("Data inválida para --hoje: \"%1\". Use AAAA-MM-DD.")
                                .arg(texto)};
        } else if (argumento.startsWith(QLatin1Char('-')) && argumento.size() > 1) {
            throw Falha{QStringLiteral("Opção desconhecida: %1.").arg(argumento)};
        } else if (!linha.caminho.isNull()) {
            throw Falha{QStringLiteral("Informe um só CAMINHO (recebidos \"%1\" e \"%2\").")
                            .arg(linha.caminho, argumento)};
        } else {
            linha.caminho = argumento;
        }
    }
    if (linha.caminho.isEmpty())
        throw Falha{QStringLiteral("Informe o CAMINHO do banco a gravar.")};
    // The program is given "sqlite:CAMINHO"; the same text here means the same file.
    if (linha.caminho.startsWith(QLatin1String("sqlite:")))
        linha.caminho = linha.caminho.mid(7);
    return linha;
}

// Refuses to touch anything that exists, and a folder that does not.
void verificarDestino(const QString& caminho) {
    const QFileInfo destino(caminho);
    if (destino.exists() || destino.isSymLink())
        throw Falha{QStringLiteral("O arquivo %1 já existe; nada foi gravado. Apague-o ou "
                                   "escolha outro caminho.")
                        .arg(caminho)};
    if (!destino.absoluteDir().exists())
        throw Falha{QStringLiteral("A pasta %1 não existe; nada foi gravado.")
                        .arg(QDir::toNativeSeparators(destino.absolutePath()))};
}

QString resumo(const QString& caminho, const OpcoesDemo& opcoes, const ResumoDemo& r,
               double segundos) {
    // The Brazilian locale groups thousands with dots and uses a decimal comma, as 1000 → "1.000"
    // and 2.5 → "2,5".
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const auto n = [&br](qint64 valor) { return br.toString(valor); };
    // The multi-argument arg takes at most nine strings. The second call fills %10 to %13, which
    // are the lowest markers left after the first.
    return QStringLiteral("Banco de demonstração gravado em %1: %2 pedidos (%3 com estoque, %4 com "
                          "falta parcial, %5 sem estoque), %6 itens, %7 aprovações, %8 clientes, "
                          "%9 RCAs, %10 produtos em %11 filiais; operador DEMO com acesso à rotina "
                          "%12; %13 s.")
        .arg(caminho, n(r.pedidos), n(r.cobertos), n(r.parciais), n(r.semEstoque), n(r.itens),
             n(r.aprovacoes), n(r.clientes), n(r.rcas))
        .arg(n(r.produtos), n(r.filiais), QString::number(opcoes.rotina),
             br.toString(segundos, 'f', 1));
}

// Only these two prefixes mean a server. Any other text, including a path with "sqlite:" already
// removed, is treated as a file.
bool servidor(const QString& destino) {
    return destino.startsWith(QLatin1String("pgsql:")) ||
           destino.startsWith(QLatin1String("odbc:"));
}

// A server database is filled from an SQLite file written first by the same generator, so both
// backends get the same rows.
ResumoDemo gravar(const QString& destino, const OpcoesDemo& opcoes) {
    if (!servidor(destino))
        return gerarBancoDemo(destino, opcoes);
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw ErroBD(QStringLiteral("Não foi possível criar uma pasta temporária."));
    const QString arquivo = pasta.filePath(QStringLiteral("demo.db"));
    const ResumoDemo dados = gerarBancoDemo(arquivo, opcoes);
    copiarBancoSqlite(arquivo, destino);
    return dados;
}

} // namespace

int main(int argc, char** argv) {
    Plataforma::DesligarDespejoDeMemoria();
    DesviarMensagensDoQt();
    QCoreApplication aplicacao(argc, argv);
    // Declared outside the first try so the second one can still read the parsed options.
    LinhaComando linha;
    try {
        linha = interpretar(QCoreApplication::arguments());
        if (linha.ajuda) {
            escrever(stdout, ajuda());
            return saidaOk;
        }
        // Only file destinations are checked in advance. A server database gets no check here.
        if (!servidor(linha.caminho))
            verificarDestino(linha.caminho);
    } catch (const Falha& falha) {
        escrever(stderr, QStringLiteral("liberapedidos-demo: ") + falha.mensagem);
        escrever(stderr, QStringLiteral("Use --help para ver as opções."));
        return saidaUso;
    }

    // Timing starts after parsing, so the reported seconds cover generation and, for a server, the
    // copy.
    QElapsedTimer relogio;
    relogio.start();
    try {
        const ResumoDemo dados = gravar(linha.caminho, linha.opcoes);
        // Both the success and failure messages print the destination through TConexao::semSenha,
        // never the raw text.
        escrever(stdout, resumo(TConexao::semSenha(linha.caminho), linha.opcoes, dados,
                                relogio.elapsed() / 1000.0));
        return saidaOk;
    } catch (const ErroBD& erro) {
        escrever(stderr, QStringLiteral("liberapedidos-demo: não foi possível gravar o banco de "
                                        "demonstração em %1: %2")
                             .arg(TConexao::semSenha(linha.caminho), erro.mensagem()));
        return saidaFalha;
    }
}
