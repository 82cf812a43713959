/*
 * Keeps one log file open for appending under one mutex; gravar checks the size before each line
 * and, at the limit, girar moves the file to CAMINHO.1 and reopens an empty one.
 */
#include "servico/ArquivoLog.h"

#include <QDir>
#include <QFileInfo>

TArquivoLog::TArquivoLog(const QString& caminho, qint64 limite)
    : caminho_(caminho), limite_(limite), arquivo_(caminho) {}

QString TArquivoLog::abrir() {
    const std::lock_guard trava(trava_);
    const QFileInfo info(caminho_);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("Não foi possível criar a pasta do arquivo de log \"%1\".")
            .arg(QDir::toNativeSeparators(info.absolutePath()));
    if (!arquivo_.open(QIODevice::Append | QIODevice::Text))
        return QStringLiteral("Não foi possível abrir o arquivo de log \"%1\": %2")
            .arg(QDir::toNativeSeparators(caminho_), arquivo_.errorString());
    return {};
}

bool TArquivoLog::gravar(const std::string& linha) {
    const std::lock_guard trava(trava_);
    // The size is checked before writing, so the file may pass the limit by one line before the
    // next call rotates it.
    if (arquivo_.size() >= limite_ && !girar())
        return false;
    const auto tamanho = static_cast<qint64>(linha.size());
    return arquivo_.write(linha.data(), tamanho) == tamanho && arquivo_.flush();
}

bool TArquivoLog::girar() {
    arquivo_.close();
    const QString anterior = caminho_ + QStringLiteral(".1");
    // The old copy goes first because QFile::rename does not replace an existing file.
    QFile::remove(anterior);
    // A file held open by another program may refuse the rename: copied, then emptied.
    if (!QFile::rename(caminho_, anterior) && QFile::copy(caminho_, anterior))
        QFile::resize(caminho_, 0);
    return arquivo_.open(QIODevice::Append | QIODevice::Text);
}
