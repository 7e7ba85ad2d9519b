#pragma once
// What the HSBC, Banco Real and Santander CNAB 240 writers share over the generic one: the item
// amounts of the banks' own layouts (those of a payable title, a daily discount never below zero)
// and the refusal of items their file cannot carry.
#include "remittance/cnab240.h"

namespace korvo::remittance::cnab240 {

class EscritorBanco240 : public EscritorCnab240 {
public:
    ValoresItem valoresItem() const override;

protected:
    // An item without service type belongs to no batch; a modality the layout has no records for
    // cannot be written; a DARF Simples needs the accumulated gross revenue for its share.
    void validaRotas(ContextoRemessa& c, const QString& semFinalidade, bool darfSimples);

    // Field contents.
    Campo::Conteudo texto(std::function<QString()> f) const { return f; }
    Campo::Conteudo centavosDe(std::function<double()> v) const { return valor(std::move(v)); }
    // The share of the face amount in the accumulated gross revenue, in hundredths of a percent,
    // halves to even.
    Campo::Conteudo percentualReceita() const;
};

} // namespace korvo::remittance::cnab240
