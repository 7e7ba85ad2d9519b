/*
 * Looks up a column's barcode type in the modality list by trimmed name, giving Desconhecida for a
 * name not listed.
 */
#include "payables/editor_modalidade/codbar_modalidade.h"

#include "payables/codigo_barras/codbar_layout.h"

namespace korvo::payables {

TipoColunaCodBar LinhaCodBarModalidade::tipo(const QString& coluna) const
{
    const ColunaModalidade* c = colunaModalidade(coluna.trimmed());
    return c ? TipoColunaDoCampo(c->tipo) : TipoColunaCodBar::Desconhecida;
}

} // namespace korvo::payables
