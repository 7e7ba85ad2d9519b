#pragma once
// The raw output: the document as an ESC/P byte stream, texts in Windows-1252, sent to a print
// queue untouched by any driver ("lp -o raw") or written to a printer device file.
#include "platform/print/textprinter.h"

#include <QByteArray>
#include <memory>

namespace korvo::print {

// The stream of one copy: reset, line spacing, page length in lines and default pitch, then each page
// line by line (every text placed at its column by absolute position in 1/60 inch, with its font
// switched on and off around it), lines ended by CR LF and each page by CR FF.
QByteArray BytesEscP(const DocumentoTexto& Documento);

class SaidaEscP : public SaidaTexto {
public:
    // A print queue; an empty name is the system's default destination. Programa is the spooler's
    // submit command, run directly (no shell) with the stream on its standard input.
    static std::unique_ptr<SaidaEscP> Fila(const QString& Fila, const QString& Programa = QStringLiteral("lp"));
    // A device file such as /dev/usb/lp0; each copy is written in turn.
    static std::unique_ptr<SaidaEscP> Dispositivo(const QString& Caminho);

    void Envia(const DocumentoTexto& Documento) override;
    // The print dialog; for a queue, the printer chosen there becomes the queue.
    bool Dialogo(ImpressoraTexto& Impressora) override;

    const QString& Destino() const { return destino_; }

private:
    SaidaEscP(bool fila, const QString& destino, const QString& programa)
        : fila_(fila), destino_(destino), programa_(programa)
    {
    }
    void enviaFila(const QByteArray& bytes, const DocumentoTexto& d);
    void enviaDispositivo(const QByteArray& bytes, const DocumentoTexto& d);

    bool fila_;
    QString destino_;
    QString programa_;
};

} // namespace korvo::print
