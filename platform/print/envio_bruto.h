#pragma once
// Files that go to a printer byte for byte, as the stationery expects them: to a print queue in raw
// mode (the spooler's submit command run directly with an argument list, never through a command
// interpreter) or written to a printer device file.
#include <QString>

namespace korvo::print {

struct DestinoBruto {
    bool Fila = true;                          // false: Destino is a device file
    QString Destino;                           // the queue (empty: the system's default) or the device path
    QString Programa = QStringLiteral("lp");   // the spooler's submit command
};

// The folder such files are written in before they are sent: "korvo" in the user's runtime folder
// (XDG_RUNTIME_DIR) or, without a sound one, in the user's cache folder; made when missing (mode
// 0700), refused when somebody else owns it or may enter it.
QString DiretorioPrivado();
// Sends a file untouched to a raw destination; raises korvo::Error when it is not accepted.
void EnviaArquivoBruto(const DestinoBruto& Destino, const QString& Arquivo);

} // namespace korvo::print
