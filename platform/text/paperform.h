#pragma once
// Named paper forms for printing on odd-sized stationery (the cheque printer's paper).
#include <QPageSize>
#include <QString>
#include <optional>

class QPrinter;

namespace korvo {

// The module's printer object: the printer the next print job goes to, the system's default printer
// at first. It lives until the process ends, or until the module that made it is unloaded.
QPrinter& ImpressoraAtual();
// Frees the printer object (the next ImpressoraAtual makes a new one): at the module's unload, once
// nothing that prints is left, since the pointer to it goes with the library's statics.
void LiberaImpressoraAtual();

// Registers the paper form Nome of Largura x Altura whole centimetres (the printable area is the whole
// sheet), replacing a form of the same name, and selects it for the next job of the current printer.
// With no printer known it does nothing. A size that is not positive raises Error.
void AdicionaFormularioPapel(const QString& Nome, int Largura, int Altura);

// The same on a given printer object, whether or not it is bound to a printer queue.
void AdicionaFormularioPapel(QPrinter& Impressora, const QString& Nome, int Largura, int Altura);

// The form registered under Nome, if any.
std::optional<QPageSize> FormularioPapel(const QString& Nome);

} // namespace korvo
