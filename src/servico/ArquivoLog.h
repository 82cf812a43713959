#pragma once

#include <QFile>
#include <QString>
#include <mutex>
#include <string>

// The service's log file (--log, or the default under the Service Control Manager): lines
// appended in UTF-8 with the system's line ends (CR LF on Windows), each flushed as it comes.
// Past `limite` bytes the file becomes ARQUIVO.1, replacing the one before, and a new one
// begins: the log never takes much more than twice the limit. Safe from several threads.
class TArquivoLog {
public:
    static constexpr qint64 limitePadrao = 10 * 1024 * 1024;

    explicit TArquivoLog(const QString& caminho, qint64 limite = limitePadrao);

    // Creates the folder when missing and opens the file. The reason it cannot, or empty.
    QString abrir();
    // `linha` ends with its '\n'. False when it could not be written.
    bool gravar(const std::string& linha);

    const QString& caminho() const { return caminho_; }

private:
    bool girar();

    const QString caminho_;
    const qint64 limite_;
    QFile arquivo_;
    std::mutex trava_;
};
