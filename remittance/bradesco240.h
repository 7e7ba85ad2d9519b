#pragma once
// Bradesco's arrangement of the CNAB 240 supplier-payment file: bank constants in place of the
// bank register's, PIX transfers and QR codes as segments A, B, J and J-52, the FGTS segment W, and
// the generic tax block of segment N for the federal taxes, DARJ and GARE-SP.
#include "remittance/cnab240.h"

namespace korvo::remittance {

void gera_pagamento_eletronico_bradescocnab240(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

namespace bradesco240 {

class EscritorBradesco240 : public cnab240::EscritorCnab240 {
public:
    void validaItem(ContextoRemessa& c) override;

    Registro headerArquivo() const override;
    Registro headerLote() const override;
    Registro trailerLote() const override;
    Registro trailerArquivo() const override;
    Registro segmentoA() const override;
    Registro segmentoB() const override;
    Registro segmentoJ() const override;
    Registro segmentoJ52() const override;
    Registro segmentoO() const override;
    Registro segmentoW() const override;
    Registro segmentoNComum() const override;

    // The PIX forms of the segments (modalities "45" and "47").
    Registro segmentoAPix() const;
    Registro segmentoBPix() const;
    Registro segmentoJPix() const;
    Registro segmentoJ52Pix() const;

    std::vector<cnab240::Segmento> roteamento(const QString& modalidade) const override;
    QString versaoLote(const QString& modalidade) const override;

protected:
    // The clearing code of segment A (18-20).
    QString camaraCompensacao() const;
    // Whether the item's supplier banks with Bradesco; a blank or non-numeric code does not.
    bool fornecedorBradesco() const;
};

} // namespace bradesco240

} // namespace korvo::remittance
