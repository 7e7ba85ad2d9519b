#pragma once
// The modality row of the editor as the barcode rules read and write it.
#include "payables/codigo_barras/codbar_boleto.h"
#include "payables/editor_modalidade/modalidade_row.h"

namespace korvo::payables {

// Columns typed by the row's own list (derived ones included); writes go through the row's
// conversions and refusals.
class LinhaCodBarModalidade : public LinhaCodBar {
public:
    explicit LinhaCodBarModalidade(ModalidadeRow& linha) : linha_(linha) {}
    bool editando() const override { return linha_.editando(); }
    TipoColunaCodBar tipo(const QString& coluna) const override;
    QVariant valor(const QString& coluna) const override { return linha_.valor(coluna); }
    bool escreve(const QString& coluna, const QVariant& valor) override { return linha_.escreve(coluna, valor); }

private:
    ModalidadeRow& linha_;
};

} // namespace korvo::payables
