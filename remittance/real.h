#pragma once
// The Banco Real (bank 356) arrangement of the CNAB 240 supplier-payment file.
#include "remittance/cnab240_bancos.h"

namespace korvo::remittance {

void gera_pagamento_eletronico_real(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

namespace real {

// File layout "040", batch layouts "010" (bills and taxes) and "030"; the agreement field built
// from the agency and account; boletos as segment J alone, bills as O (and W for FGTS), taxes as
// N with the block of each tax, credits as A and B. Every record pays, and every batch totals, the
// gross amount the company settles; the taxes' principal is their face amount.
class EscritorReal : public cnab240::EscritorBanco240 {
public:
    EscritorReal();

    void validaItem(ContextoRemessa& c) override;

    Registro headerArquivo() const override;
    Registro headerLote() const override;
    Registro trailerLote() const override;
    Registro trailerArquivo() const override;
    Registro segmentoA() const override;
    Registro segmentoB() const override;
    Registro segmentoJ() const override;
    Registro segmentoO() const override;
    Registro segmentoW() const override;
    Registro segmentoNComum() const override;
    std::vector<Campo> blocoN(const QString& modalidade) const override;

    std::vector<cnab240::Segmento> roteamento(const QString& modalidade) const override;
    QString versaoLote(const QString& modalidade) const override;
    QString codigoBarras() const override;

private:
    std::vector<Campo> convenio() const;
};

} // namespace real

} // namespace korvo::remittance
