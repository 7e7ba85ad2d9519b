#pragma once
// A file the program hands to a person (a PDF, a report) written whole or not at all: into a
// temporary file beside it that takes its name only once everything was written (QSaveFile,
// whose commit is checked), and never through a symbolic link standing at that name, which would
// send the bytes to whatever the link points at.
#include <QString>
#include <functional>

class QIODevice;

namespace korvo {

// Raises korvo::Error with the system's reason when the file could not be written whole; the
// previous file of that name, if any, is then left as it was.
void gravaArquivoInteiro(const QString& caminho, const std::function<void(QIODevice&)>& escreve);

} // namespace korvo
