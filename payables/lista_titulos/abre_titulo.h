#pragma once
// One payable title shown read-only from a window that is not the title browse: the payment
// window's "&Detalhes" and the advance list of the settlement.
#include <QVariant>

class QWidget;

namespace korvo::payables {

// Creates the payable-title browse without showing it, opens it on the one title of that key in
// that company (open, settled and overdue alike, within the companies and species of the database
// user), shows the title's detail editor read-only (nothing typed, no save question, no write) and
// releases the browse and its editor, also when something fails (the error goes on to the caller).
// A title the user may not see, or a key of none, gives "Título não encontrado." and nothing else.
// Returns when the editor has closed.
void abreTitulo(const QVariant& chave, const QVariant& empresa, QWidget* dono = nullptr);

} // namespace korvo::payables
