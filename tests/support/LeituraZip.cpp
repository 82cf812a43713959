/*
 * Pulls one member out of a zip archive read whole into memory. It finds the end record, walks the
 * central directory entries for the member's name, then jumps to that member's local header to
 * reach the data. Stored members come back as they are, and others go through inflar() into a
 * buffer of the size the directory declares.
 */
#include "support/LeituraZip.h"

#include <QFile>
#include <QtEndian>
#include <zlib.h>

namespace {

quint32 ler32(const QByteArray& dados, qsizetype posicao) {
    return qFromLittleEndian<quint32>(dados.constData() + posicao);
}

quint16 ler16(const QByteArray& dados, qsizetype posicao) {
    return qFromLittleEndian<quint16>(dados.constData() + posicao);
}

QByteArray inflar(const QByteArray& comprimido, quint32 tamanho) {
    // One inflate call with Z_FINISH must end the stream inside this buffer. Data that needs more
    // room than the declared size yields an empty result.
    QByteArray saida(qsizetype(tamanho), '\0');
    z_stream fluxo = {};
    if (inflateInit2(&fluxo, -MAX_WBITS) != Z_OK) // raw deflate, no zlib header
        return {};
    fluxo.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(comprimido.constData()));
    fluxo.avail_in = uInt(comprimido.size());
    fluxo.next_out = reinterpret_cast<Bytef*>(saida.data());
    fluxo.avail_out = uInt(saida.size());
    const int resultado = inflate(&fluxo, Z_FINISH);
    inflateEnd(&fluxo);
    return resultado == Z_STREAM_END ? saida : QByteArray();
}

} // namespace

QByteArray LerDoZip(const QString& arquivo, const QString& membro) {
    QFile zip(arquivo);
    if (!zip.open(QIODevice::ReadOnly))
        return {};
    const QByteArray dados = zip.readAll();
    // The central directory lists every member with its sizes (the local headers may leave
    // them to a descriptor after the data); its end record holds where it starts.
    const qsizetype fim = dados.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (fim < 0 || fim + 22 > dados.size())
        return {};
    qsizetype entrada = ler32(dados, fim + 16);
    const QByteArray nome = membro.toUtf8();
    while (entrada + 46 <= fim && ler32(dados, entrada) == 0x02014b50) {
        const quint16 metodo = ler16(dados, entrada + 10);
        const quint32 comprimido = ler32(dados, entrada + 20);
        const quint32 tamanho = ler32(dados, entrada + 24);
        const quint16 tamanhoNome = ler16(dados, entrada + 28);
        // Example: a name of 20 bytes with no extra field or comment puts the next entry 66 bytes
        // further on.
        const qsizetype proxima =
            entrada + 46 + tamanhoNome + ler16(dados, entrada + 30) + ler16(dados, entrada + 32);
        if (dados.mid(entrada + 46, tamanhoNome) == nome) {
            const qsizetype local = ler32(dados, entrada + 42);
            // The local header's name and extra lengths are read again, since its extra field can
            // differ from the directory's.
            const qsizetype inicio =
                local + 30 + ler16(dados, local + 26) + ler16(dados, local + 28);
            const QByteArray conteudo = dados.mid(inicio, comprimido);
            return metodo == 0 ? conteudo : inflar(conteudo, tamanho);
        }
        entrada = proxima;
    }
    return {};
}
