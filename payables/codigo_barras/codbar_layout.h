#pragma once
// What the barcode pages read of the bank register's barcode layouts (KORVO_FIN.TIPO_CODBAR and the
// view KORVO_FIN.V_CONFIG_BOLETO), every value bound.
#include "payables/codigo_barras/codbar_boleto.h"
#include "platform/db/query.h"

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace korvo::payables {

// The key of the bank's default barcode layout, 0 when it has none.
double TipoCodBarPadrao(double CodigoBanco);

// The rows of a layout for one type (0 barcode, 1 typed line), in ORDEM order; none for a null layout.
std::vector<CampoLayoutCodBar> LeLayoutCodBar(const QVariant& IdTipoCodBar, TipoLayoutCodBar Tipo);

// The grid's fields of a layout and type: its distinct (DESCRICAO, NOME_CAMPO) pairs, in the order
// the layout first names them; none for a null layout.
std::vector<std::pair<QString, QString>> CamposGridCodBar(const QVariant& IdTipoCodBar, TipoLayoutCodBar Tipo);

// The description of the layout when it is one of the supplier bank's, else nothing (null).
QVariant DescricaoTipoCodBar(const QVariant& IdTipoCodBar, const QVariant& CodigoBancoFornecedor);

// The global search of the supplier bank's layouts ("Descrição", "Código"; word search on the
// description): the chosen ID_TIPO_CODBAR, or null.
QVariant PesquisaTipoCodBar(const QVariant& CodigoBancoFornecedor);

// How the barcode rules read a column of a dataset's type.
TipoColunaCodBar TipoColunaDoCampo(db::FieldType tipo);

} // namespace korvo::payables
