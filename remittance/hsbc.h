#pragma once
// The HSBC (bank 399) arrangement of the CNAB 240 supplier-payment file.
#include "remittance/cnab240_bancos.h"

namespace korvo::remittance {

void gera_pagamento_eletronico_hsbc(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

namespace hsbc {

// Layout version "020", density "01600", the company by the six-digit identification of its
// account, amounts of 13 digits in the credit and boleto records. Boletos go as segment J alone;
// credits as A and B, federal taxes ("34") with a D, the three sharing the item's batch sequence.
// Every record pays, and every batch totals, the gross amount the company settles.
class EscritorHsbc : public cnab240::EscritorBanco240 {
public:
    EscritorHsbc();

    void validaItem(ContextoRemessa& c) override;

    Registro headerArquivo() const override;
    Registro headerLote() const override;
    Registro trailerLote() const override;
    Registro trailerArquivo() const override;
    Registro segmentoA() const override;
    Registro segmentoB() const override;
    Registro segmentoJ() const override;
    Registro segmentoD() const;

    std::vector<cnab240::Segmento> roteamento(const QString& modalidade) const override;
    QString versaoLote(const QString&) const override { return QStringLiteral("020"); }
    bool headerArquivoPrimeiro() const override { return true; }

    // The three digits after the first five of a postcode, stored with or without its hyphen.
    static QString sufixoCep(const QString& cep);
};

} // namespace hsbc

} // namespace korvo::remittance
