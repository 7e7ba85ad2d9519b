#pragma once
// The graphic output: each page painted with a monospace font on a printer or a PDF file, at the
// geometry of the text page (a column is 1/cpi inch of the default pitch, a line 1/lpi inch), on a
// sheet the size of the form.
#include "platform/print/textprinter.h"

#include <memory>

class QPainter;
class QPrinter;

namespace korvo::print {

class SaidaGrafica : public SaidaTexto {
public:
    // Prints on a printer object owned by the caller (the module's current printer, say).
    explicit SaidaGrafica(QPrinter& Impressora);
    // Writes the document to a PDF file.
    static std::unique_ptr<SaidaGrafica> Pdf(const QString& Arquivo);
    ~SaidaGrafica() override;

    QPrinter& Impressora() { return *impressora_; }
    void Envia(const DocumentoTexto& Documento) override;
    // The print dialog on this output's printer.
    bool Dialogo(ImpressoraTexto& Impressora) override;

    // Paints page Indice (0-based) of Documento from the painter's origin, at Ppp device pixels per inch.
    static void PintaPagina(QPainter& Pintor, const DocumentoTexto& Documento, int Indice, double Ppp);

private:
    SaidaGrafica(std::unique_ptr<QPrinter> propria);
    std::unique_ptr<QPrinter> propria_;
    QPrinter* impressora_;
    QString arquivoPdf_;   // a PDF output writes here, whole or not at all
};

} // namespace korvo::print
