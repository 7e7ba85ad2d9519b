/*
 * Finds a column's barcode type through its layout entry by trimmed name; an unlisted column is
 * Desconhecida.
 */
#include "payables/codbar_modalidade.h"

#include "payables/codbar_layout.h"

namespace korvo::payables {

TipoColunaCodBar LinhaCodBarModalidade::tipo(const QString& coluna) const
{
    const ColunaModalidade* c = colunaModalidade(coluna.trimmed());
    return c ? TipoColunaDoCampo(c->tipo) : TipoColunaCodBar::Desconhecida;
}

} // namespace korvo::payables
