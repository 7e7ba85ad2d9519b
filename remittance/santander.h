#pragma once
// The Santander (bank 033) arrangement of the CNAB 240 supplier-payment file, with the extension
// ".TXT".
#include "remittance/cnab240_bancos.h"

namespace korvo::remittance {

void gera_pagamento_eletronico_santander(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

namespace santander {

// File layout "060"; batch layouts "031" for credits, "030" for company transfers (segment I) and
// boletos (J and J-52), "010" for taxes (N and B) and bills (O). The agreement is the account's
// Santander agreement; modalities outside these roads cannot be sent.
class EscritorSantander : public cnab240::EscritorBanco240 {
public:
    EscritorSantander();

    void validaItem(ContextoRemessa& c) override;

    Registro headerArquivo() const override;
    Registro headerLote() const override;
    Registro trailerLote() const override;
    Registro trailerArquivo() const override;
    Registro segmentoA() const override;
    Registro segmentoB() const override;
    Registro segmentoJ() const override;
    Registro segmentoO() const override;
    Registro segmentoI() const;
    Registro segmentoNComum() const override;
    std::vector<Campo> blocoN(const QString& modalidade) const override;

    std::vector<cnab240::Segmento> roteamento(const QString& modalidade) const override;
    QString versaoLote(const QString& modalidade) const override;
};

} // namespace santander

} // namespace korvo::remittance
