/*
 * Parses the service's command line in two stages: LerOpcoes takes the five positional arguments
 * as they stand, then hands each later argument to lerOpcao, which fills TOpcoesServico and may
 * advance the shared index past a separate value. Every error comes back as Portuguese text, most
 * ending with the hint to use --help. After the options, --help cuts the checks short; otherwise
 * the password-file rule and the routine code are checked last. TextoAjuda is fixed text whose
 * defaults mirror the struct's initializers.
 */
#include "servico/OpcoesServico.h"

#include "inicio/Argumentos.h"

namespace {

constexpr int quantidadePosicionais = 5;

const QString opcaoDias = QStringLiteral("--dias");
const QString opcaoIntervalo = QStringLiteral("--intervalo");
const QString opcaoMatricula = QStringLiteral("--matricula");
const QString opcaoMetricas = QStringLiteral("--metricas");
const QString opcaoUmaVez = QStringLiteral("--uma-vez");
const QString opcaoLog = QStringLiteral("--log");
const QString opcaoSenhaArquivo = QStringLiteral("--senha-arquivo");
const QString opcaoAjuda = QStringLiteral("--help");

const QString dicaAjuda = QStringLiteral(" Use --help para ver como usar.");

// Only checked on the first argument; after the positionals, -h is an unknown option and only
// --help is accepted.
bool pedeAjuda(const QString& argumento) {
    return argumento == opcaoAjuda || argumento == QLatin1String("-h");
}

// A whole number within [minimo, maximo], or the reason it is not one.
QString lerInteiro(const QString& opcao, const QString& texto, qint64 minimo, qint64 maximo,
                   qint64& valor) {
    bool ok = false;
    // Surrounding spaces are ignored, but anything else that is not a whole number in range fails:
    // with --dias, " 5" gives 5, while "5d", "" or "0" give the error for 1 to 3650.
    valor = texto.trimmed().toLongLong(&ok);
    if (ok && valor >= minimo && valor <= maximo)
        return {};
    return QStringLiteral("Valor inválido para %1: \"%2\". Informe um número inteiro de %3 a %4.")
        .arg(opcao, TextoParaMostrar(texto))
        .arg(minimo)
        .arg(maximo);
}

// Options are "--name value" or "--name=value"; `indice` moves past what was consumed.
QString lerOpcao(const QStringList& argumentos, qsizetype& indice, TOpcoesServico& opcoes) {
    const QString argumento = argumentos[indice];
    // Split at the first '=', so "--log=C:\a=b" names --log with the value "C:\a=b".
    const qsizetype igual = argumento.indexOf(QLatin1Char('='));
    const QString nome = igual < 0 ? argumento : argumento.left(igual);
    const bool valorJunto = igual >= 0;

    // These flags take no value, so "--uma-vez=1" is refused rather than read as true.
    if (nome == opcaoUmaVez || nome == opcaoAjuda) {
        if (valorJunto)
            return QStringLiteral("A opção %1 não aceita valor.").arg(TextoParaMostrar(nome)) +
                   dicaAjuda;
        (nome == opcaoUmaVez ? opcoes.umaVez : opcoes.ajuda) = true;
        return {};
    }

    // Checked apart from the other path options: a path made only of spaces is refused, and a
    // missing value at the end reports the missing path rather than a missing value.
    if (nome == opcaoMetricas) {
        QString arquivo;
        if (valorJunto)
            arquivo = argumento.mid(igual + 1);
        else if (indice + 1 < argumentos.size())
            arquivo = argumentos[++indice];
        if (arquivo.trimmed().isEmpty())
            return QStringLiteral("A opção %1 exige o caminho de um arquivo.").arg(nome) +
                   dicaAjuda;
        opcoes.arquivoMetricas = arquivo;
        return {};
    }

    // The options that take a file's path, and those that take a whole number within limits.
    QString* texto = nome == opcaoLog            ? &opcoes.arquivoLog
                     : nome == opcaoSenhaArquivo ? &opcoes.arquivoSenha
                                                 : nullptr;
    struct TLimites {
        qint64 minimo;
        qint64 maximo;
    };
    // {0, 0} is kept only for path options, which never reach lerInteiro.
    TLimites limites = {0, 0};
    // Names compare case-sensitively, so "--Dias" falls through to the unknown-option error.
    if (nome == opcaoDias)
        limites = {1, 3650};
    else if (nome == opcaoIntervalo)
        limites = {1, 10080}; // a week
    else if (nome == opcaoMatricula)
        limites = {1, 99999999};
    else if (!texto && nome.startsWith(QLatin1String("-")))
        return QStringLiteral("Opção desconhecida: %1.").arg(TextoParaMostrar(nome)) + dicaAjuda;
    else if (!texto)
        return QStringLiteral("Argumento inesperado: \"%1\". As opções começam por --.")
                   .arg(TextoParaMostrar(argumento)) +
               dicaAjuda;

    // The separate value is taken whatever it holds, so "--dias --uma-vez" reads "--uma-vez" as
    // the number and fails in lerInteiro.
    QString valorTexto;
    if (valorJunto)
        valorTexto = argumento.mid(igual + 1);
    else if (indice + 1 < argumentos.size())
        valorTexto = argumentos[++indice];
    else
        return QStringLiteral("A opção %1 exige um valor.").arg(nome) + dicaAjuda;

    // "--log=" reaches here with an empty value and is refused; a path of spaces is kept as given.
    if (texto) {
        if (valorTexto.isEmpty())
            return QStringLiteral("A opção %1 exige o caminho de um arquivo.").arg(nome) +
                   dicaAjuda;
        *texto = valorTexto;
        return {};
    }
    // lerInteiro writes valor even when it fails, so valor is used only after the error check.
    qint64 valor = 0;
    const QString erro = lerInteiro(nome, valorTexto, limites.minimo, limites.maximo, valor);
    if (!erro.isEmpty())
        return erro;
    // Every limit, at most 99999999, fits in int and is held exactly in double.
    if (nome == opcaoDias)
        opcoes.dias = static_cast<int>(valor);
    else if (nome == opcaoIntervalo)
        opcoes.intervaloMinutos = static_cast<int>(valor);
    else
        opcoes.matricula = static_cast<double>(valor);
    return {};
}

} // namespace

QString LerOpcoes(const QStringList& argumentos, TOpcoesServico& opcoes) {
    // Help as the very first argument needs no positionals, so "liberapedidos-servico --help"
    // works alone.
    if (!argumentos.isEmpty() && pedeAjuda(argumentos.first())) {
        opcoes.ajuda = true;
        return {};
    }
    // The positional arguments are taken as they come, whatever they hold (a password may
    // begin with "--"), so all five must be there before the first option.
    if (argumentos.size() < quantidadePosicionais)
        return QStringLiteral("Faltam argumentos: informe login, senha, nome do banco, usuário do "
                              "banco e código da rotina, nesta ordem, antes das opções.") +
               dicaAjuda;
    // Taken before any option is read, so a password such as "--x" is never mistaken for an
    // option.
    opcoes.login = argumentos[0];
    opcoes.senha = argumentos[1];
    opcoes.banco = argumentos[2];
    opcoes.usuarioBanco = argumentos[3];
    opcoes.rotina = argumentos[4];

    // lerOpcao advances indice past a separate value; the loop then steps to the next argument.
    for (qsizetype indice = quantidadePosicionais; indice < argumentos.size(); ++indice) {
        const QString erro = lerOpcao(argumentos, indice, opcoes);
        if (!erro.isEmpty())
            return erro;
    }
    // With --help among the options, the password and routine checks are skipped, so help shows
    // even with a bad routine code.
    if (opcoes.ajuda)
        return {};
    // Only "-" is accepted as SENHA alongside --senha-arquivo; any other value is refused rather
    // than ignored.
    if (!opcoes.arquivoSenha.isEmpty() && !opcoes.senhaPelaEntrada())
        return QStringLiteral("Com %1, informe \"-\" no lugar da senha: a senha não deve "
                              "aparecer na linha de comando.")
                   .arg(opcaoSenhaArquivo) +
               dicaAjuda;

    // The routine code is checked only after every option has parsed, so option errors are
    // reported first.
    const std::optional<double> codigo = LerCodigoRotina(opcoes.rotina);
    if (!codigo)
        return MensagemCodigoRotinaInvalido(opcoes.rotina);
    opcoes.codigoRotina = *codigo;
    return {};
}

// The stated defaults (1 day, 1 minute, 10 MB) must stay in step with TOpcoesServico's
// initializers and TArquivoLog::limitePadrao.
QString TextoAjuda() {
    return QStringLiteral(
        "Uso: liberapedidos-servico LOGIN SENHA BANCO USUARIO_BANCO ROTINA [opções]\n"
        "\n"
        "Libera, sem janela, os pedidos aprovados pendentes, como a execução\n"
        "automática do LiberaPedidos: pesquisa as aprovações de hoje e dos dias\n"
        "anteriores, libera o que encontrar e escreve o log de execução na saída\n"
        "padrão (ou no arquivo de --log).\n"
        "\n"
        "Argumentos (os mesmos do programa de desktop):\n"
        "  LOGIN          login do operador (NOME_GUERRA do cadastro de funcionários)\n"
        "  SENHA          senha do banco; \"-\" lê a senha de uma linha da entrada\n"
        "                 padrão ou do arquivo de --senha-arquivo\n"
        "  BANCO          nome do banco Oracle, odbc:DSN ou sqlite:ARQUIVO\n"
        "  USUARIO_BANCO  usuário do banco\n"
        "  ROTINA         código da rotina, só algarismos\n"
        "\n"
        "Opções:\n"
        "  --dias N         dias retroativos da pesquisa (padrão 1: hoje e ontem)\n"
        "  --intervalo MIN  minutos entre o fim de uma execução e o início da\n"
        "                   próxima (padrão 1)\n"
        "  --matricula M    matrícula do usuário registrado nas liberações (padrão:\n"
        "                   o operador do LOGIN)\n"
        "  --metricas ARQUIVO\n"
        "                   depois de cada execução, grava no ARQUIVO as métricas\n"
        "                   da execução no formato de texto do Prometheus\n"
        "                   (substituído de uma vez, para o coletor textfile do\n"
        "                   node_exporter ou outro monitor); a pasta é criada se\n"
        "                   faltar\n"
        "  --uma-vez        faz uma execução e termina\n"
        "  --log ARQUIVO    acrescenta o log e as mensagens de erro a ARQUIVO, em\n"
        "                   vez da saída padrão; passando de 10 MB, o arquivo vira\n"
        "                   ARQUIVO.1 e um novo começa. Como serviço do Windows, o\n"
        "                   padrão é %ProgramData%\\LiberaPedidos\\servico.log\n"
        "  --senha-arquivo ARQUIVO\n"
        "                   lê a senha da primeira linha de ARQUIVO (SENHA deve\n"
        "                   ser \"-\"), em UTF-8 (com ou sem BOM) ou UTF-16 com BOM;\n"
        "                   deixe o arquivo legível só pela conta do serviço\n"
        "  --help           mostra este texto\n"
        "\n"
        "Cada linha do log começa pela data e hora (dd/mm/aaaa hh:mm:ss).\n"
        "\n"
        "Códigos de saída: 0 sucesso ou nada a liberar (ou parada a pedido);\n"
        "1 a execução falhou ou o banco não pôde ser acessado (--uma-vez);\n"
        "2 algo a corrigir: argumentos inválidos, usuário não cadastrado ou sem\n"
        "acesso à rotina, banco de dados de tipo desconhecido ou que não é do ERP,\n"
        "arquivo do banco danificado.\n"
        "Sem acesso ao banco, o serviço registra uma linha ERRO e tenta de novo na\n"
        "próxima execução.\n"
        "\n"
        "Para parar: no Linux, SIGTERM ou SIGINT (Ctrl+C); no Windows, Ctrl+C,\n"
        "Ctrl+Break ou fechar o console, ou, como serviço, Parar no Gerenciador de\n"
        "Serviços (sc stop) e o desligamento do computador. Nenhuma execução nova\n"
        "começa; a execução em andamento para no fim do pedido atual, mantendo os\n"
        "pedidos já concluídos.\n");
}
