#pragma once
// A payable title's whole record, shown read-only from the payment window's "&Detalhes".
#include "settlement/servicos/servico.h"

#include <QtGlobal>

class QWidget;

namespace korvo::settlement {

class AberturaTitulo {
public:
    virtual ~AberturaTitulo() = default;
    // Creates the payable-title browse unshown, filters it to the one title (open, settled and due
    // titles alike, the database user bound upper-cased), shows its detail editor over dono for
    // viewing only (nothing typed, no save question, no write) and releases the browse, also on
    // failure. The module's own is payables::abreTitulo.
    virtual void abreTitulo(qint64 chave, qint64 empresa, QWidget* dono) = 0;
};

template <>
AberturaTitulo& Servico<AberturaTitulo>::substituto();

inline AberturaTitulo& aberturaTitulo() { return Servico<AberturaTitulo>::atual(); }

} // namespace korvo::settlement
