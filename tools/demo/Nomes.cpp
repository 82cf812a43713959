/*
 * Builds made-up Brazilian person and shop names, and logins from them, out of fixed word lists in
 * capitals. Each random choice comes from the caller's Aleatorio, drawn in a fixed order, so the
 * same generator sequence always yields the same names. pessoa and cliente share the surname
 * lists, and cliente calls pessoa for one customer in five. recortar caps every result by UTF-8
 * characters, so multi-byte letters such as "Ã" are never split. login uses no randomness: it only
 * reshapes a name already made.
 */
#include "Nomes.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace Nomes {

namespace {

// A pair of given-name lists kept together so a second given name always matches the first one's
// list.
struct Genero {
    std::vector<std::string> primeiros;
    std::vector<std::string> segundos;
};

const Genero generos[] = {
    {{"ANA", "BEATRIZ", "CLÁUDIA", "DÉBORA", "FÁTIMA", "FERNANDA", "FRANCISCA", "HELENA", "JULIANA",
      "MARIA", "MARIANA", "PATRÍCIA", "RITA", "SÔNIA", "TERESA", "VALÉRIA"},
     {"APARECIDA", "CRISTINA", "DE FÁTIMA", "DAS GRAÇAS", "LÚCIA", "LUÍSA", "VITÓRIA"}},
    {{"ANTÔNIO", "BRUNO", "CARLOS", "DANIEL", "EDUARDO", "FRANCISCO", "GABRIEL", "JOÃO", "JOSÉ",
      "LUCAS", "LUIZ", "MARCOS", "PAULO", "PEDRO", "RAFAEL", "RAIMUNDO", "RODRIGO", "SEBASTIÃO",
      "VALDIR"},
     {"AUGUSTO", "CARLOS", "EDUARDO", "FERNANDO", "HENRIQUE", "LUÍS", "PAULO", "ROBERTO"}},
};

// Plain surnames, used both as the optional middle surname and, half the time, as the last one.
const std::vector<std::string> sobrenomes = {
    "ALMEIDA", "ALVES",   "ARAÚJO",   "BARBOSA", "CARDOSO",   "CARVALHO", "CASTRO",
    "COSTA",   "DIAS",    "FERREIRA", "GOMES",   "LIMA",      "MARTINS",  "MELO",
    "MOREIRA", "PEREIRA", "RIBEIRO",  "ROCHA",   "RODRIGUES", "TEIXEIRA", "VIEIRA"};

// Family names that usually come with their particle.
const std::vector<std::string> sobrenomesComParticula = {
    "DA SILVA",      "DOS SANTOS", "DE OLIVEIRA", "DE SOUZA",     "DA COSTA",  "DE LIMA",
    "DO NASCIMENTO", "DE ALMEIDA", "DE JESUS",    "DA CONCEIÇÃO", "DE MORAIS", "DA ROCHA"};

const std::vector<std::string> ramos = {"MERCADINHO",
                                        "SUPERMERCADO",
                                        "MERCEARIA",
                                        "EMPÓRIO",
                                        "MINIMERCADO",
                                        "PADARIA",
                                        "PADARIA E CONFEITARIA",
                                        "BAR E RESTAURANTE",
                                        "LANCHONETE",
                                        "DROGARIA",
                                        "AÇOUGUE",
                                        "HORTIFRÚTI",
                                        "CONVENIÊNCIA",
                                        "ATACAREJO",
                                        "DISTRIBUIDORA",
                                        "COMERCIAL",
                                        "MERCADO",
                                        "QUITANDA"};

const std::vector<std::string> fantasias = {
    "SÃO JOSÉ",      "SANTA LUZIA",   "NOSSA SENHORA APARECIDA",
    "SÃO FRANCISCO", "SANTO ANTÔNIO", "SÃO JORGE",
    "BOM JESUS",     "BOA VISTA",     "PRIMAVERA",
    "DO POVO",       "CENTRAL",       "PROGRESSO",
    "UNIÃO",         "BOA ESPERANÇA", "BELA VISTA",
    "DOIS IRMÃOS",   "TRÊS IRMÃOS",   "DO ZÉ",
    "DA DONA MARIA", "DO BAIRRO",     "ESTRELA",
    "PÃO DOURADO",   "SOL NASCENTE",  "VITÓRIA",
    "NOVA ERA",      "FAMÍLIA",       "ECONÔMICO",
    "PARAÍSO",       "REAL"};

const std::vector<std::string> bairros = {
    "CENTRO",     "VILA NOVA", "JARDIM AMÉRICA", "SÃO CRISTÓVÃO", "BOA VIAGEM",    "LIBERDADE",
    "SANTA CRUZ", "PLANALTO",  "COHAB",          "INDUSTRIAL",    "ALTO DA SERRA", "LAGOINHA"};

// Three of the six entries are empty, so a company suffix is added to only part of the shop names.
const std::vector<std::string> sufixos = {" LTDA", " ME", " EIRELI", "", "", ""};

} // namespace

// Counts only UTF-8 lead bytes and cuts just before the lead byte of the character past the limit.
// For example, recortar("JOÃO", 3) counts J, O and the first byte of Ã; the byte after is skipped
// as a continuation; the final O is the fourth lead byte, so it returns the first 4 bytes, "JOÃ".
// With a limit of 0, any non-empty text becomes empty.
std::string recortar(const std::string& texto, std::size_t caracteres) {
    std::size_t contados = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        // A byte 10xxxxxx continues the character before it.
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80 && contados++ == caracteres)
            return texto.substr(0, i);
    }
    // Reached when the text has no more than that many characters; it comes back unchanged.
    return texto;
}

std::string pessoa(Aleatorio& aleatorio) {
    // The second given name below comes from the same pair, so given names never mix between the
    // two lists.
    const Genero& genero = generos[aleatorio.inteiro(0, 1)];
    std::string nome = aleatorio.escolher(genero.primeiros);
    if (aleatorio.chance(0.5))
        nome += " " + aleatorio.escolher(genero.segundos);
    // The middle surname is drawn before the check below, so whether it is dropped does not change
    // how many draws are taken.
    const std::string meio = aleatorio.chance(0.5) ? aleatorio.escolher(sobrenomes) : "";
    // Half the time the last surname carries its particle, as in "DE SOUZA".
    const std::string ultimo =
        aleatorio.escolher(aleatorio.chance(0.5) ? sobrenomesComParticula : sobrenomes);
    // "ROCHA DA ROCHA" is nobody's name.
    if (!meio.empty() && !ultimo.ends_with(meio))
        nome += " " + meio;
    nome += " " + ultimo;
    // For example "FRANCISCA DAS GRAÇAS RODRIGUES DO NASCIMENTO" has 43 characters and is cut to
    // 40.
    return recortar(nome, 40);
}

std::string cliente(Aleatorio& aleatorio) {
    // One customer in five is a person, the rest are shops.
    if (aleatorio.chance(0.2))
        return recortar(pessoa(aleatorio), 60);
    // A shop name is a trade plus a fancy name, as "PADARIA SÃO JORGE".
    std::string nome = aleatorio.escolher(ramos) + " " + aleatorio.escolher(fantasias);
    if (aleatorio.chance(0.4))
        nome += " - " + aleatorio.escolher(bairros);
    nome += aleatorio.escolher(sufixos);
    // The longest mix, a long trade, fancy name, district and " EIRELI", goes past 60 characters,
    // so the cut can end mid-word.
    return recortar(nome, 60);
}

std::string login(const std::string& nome) {
    // Splits on single spaces. A name with no space keeps just that word and gets no dot.
    const QStringList partes = QString::fromStdString(nome).split(QLatin1Char(' '));
    QString texto = partes.first();
    if (partes.size() > 1)
        texto += QLatin1Char('.') + partes.last().left(1);
    // Logins are typed on any keyboard: no accents.
    texto = texto.normalized(QString::NormalizationForm_D);
    texto.remove(QRegularExpression(QStringLiteral("[^A-Z.]")));
    return texto.toStdString();
}

} // namespace Nomes
