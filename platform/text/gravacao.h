#pragma once
// A file the program hands to a person (a PDF, a report) written whole or not at all: into a
// temporary file beside it that takes its name only once everything was written (QSaveFile,
// whose commit is checked), and never through a symbolic link standing at that name, which would
// send the bytes to whatever the link points at.
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;
class QPrinter;

namespace korvo {

// Raises korvo::Error with the system's reason when the file could not be written whole; the
// previous file of that name, if any, is then left as it was.
void gravaArquivoInteiro(const QString& caminho, const std::function<void(QIODevice&)>& escreve);

// Runs imprime (the pages on the printer; false when the printer refused them). A printer whose
// output is a PDF file prints into a temporary file first, which takes the file's name through
// gravaArquivoInteiro only when it is whole; korvo::Error names the file and the cause otherwise.
bool imprimeInteiro(QPrinter& impressora, const std::function<bool()>& imprime);

// A folder only this user may enter (mode 0700), made with its parents when missing. One that
// exists must be a real folder of this user's (not a link) that nobody else may enter or read;
// anything else raises korvo::Error.
void garantePastaPrivada(const QString& caminho);

// The bytes as a new file of this user's alone (mode 0600, never executable) at the path in such
// a folder: whatever stands at the name, a link included, is removed first (never followed), so
// that nothing of an earlier file survives. Raises korvo::Error as gravaArquivoInteiro does.
void gravaArquivoPrivado(const QString& caminho, const QByteArray& bytes);

} // namespace korvo
