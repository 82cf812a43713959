#pragma once

#include <QString>

// The password of --senha-arquivo: the file's first line, without its line end. Read as UTF-8,
// with or without a byte-order mark (Notepad, most editors), or as UTF-16 with its mark
// (PowerShell 5.1's Out-File and ">"). Any other encoding (a console's OEM code page, ANSI) is
// refused, naming the encodings read: a wrong password would only show up as a failed login.
// Returns the reason in Portuguese, or an empty text with `senha` set. The file's text is never
// part of a reason.
QString LerArquivoSenha(const QString& caminho, QString& senha);
