#pragma once
// The packet framing of a serial reader: the bytes between a start and a stop sequence, whatever
// pieces the port hands them over in.
#include <QByteArray>
#include <QStringList>

namespace korvo::serial {

class SeparadorPacotes {
public:
    // A packet longer than this without its stop sequence is noise on the line: it is dropped.
    static constexpr qsizetype TamanhoMaximo = 4096;

    // An empty start takes everything up to each stop; with a start, what comes before it is dropped.
    // An empty stop makes whatever arrives after the start a packet.
    explicit SeparadorPacotes(QByteArray Inicio = {}, QByteArray Fim = QByteArrayLiteral("\r\n"));

    // New sequences; a partial packet is forgotten.
    void setSequencias(const QByteArray& Inicio, const QByteArray& Fim);
    const QByteArray& inicio() const { return inicio_; }
    const QByteArray& fim() const { return fim_; }

    // The packets that Dados completes, in order, each without its start and stop, as Windows-1252 text.
    // A start that comes again before the stop begins the packet anew (the reader read again).
    QStringList recebe(const QByteArray& Dados);
    // Forgets a partial packet (the port was closed).
    void limpa();

private:
    QByteArray inicio_, fim_;
    QByteArray pendente_;
    bool dentro_ = true;
};

// The readers' framings: the barcode reader sends a line ended by CR LF; the CMC-7 cheque reader
// sends STX "<", the code line, then ":" ETX.
inline const QByteArray kFimLinhaCodBar = QByteArrayLiteral("\r\n");
inline const QByteArray kInicioCMC7 = QByteArrayLiteral("\x02<");
inline const QByteArray kFimCMC7 = QByteArrayLiteral(":\x03");

} // namespace korvo::serial
