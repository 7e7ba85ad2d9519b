#pragma once
// Banco do Brasil's arrangement of the CNAB 240 supplier-payment file: the agreement with the
// product code in the headers, one batch layout version for every batch, its own clearing-chamber
// rule in segment A, the item number as the company reference, the FGTS segment W and its revenue
// code and DARF forms in the tax block of segment N.
#include "remittance/cnab240.h"

namespace korvo::remittance {

void gera_pagamento_eletronico_brasil(host::TF_Enviar_Pagamento_Banco*& janela, host::TF_Enviar_Pagamento_Banco_Senha* senha);

namespace bancobrasil {

// The clearing chamber of segment A (18-20) for the item's values.
struct DadosCompensacao {
    std::optional<double> BancoFornecedor;   // codigo_banco_fornecedor; nothing when blank or not a number
    QString Modalidade;        // the item's modalidade_pagamento
    QString Compensacao;       // codigo_compensacao
    double ValorDocumento = 0;
    double ValorBruto = 0;
};
QString camaraCompensacao(const DadosCompensacao& d);

class EscritorBancoBrasil : public cnab240::EscritorCnab240 {
public:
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

    // Segment A of a payment order (modality "10"): no payee account.
    Registro segmentoAOrdem() const;

    std::vector<cnab240::Segmento> roteamento(const QString& modalidade) const override;
    QString versaoLote(const QString& modalidade) const override;
    QString codigoBarras() const override;

protected:
    // The item number, upper-case without accents, as the company reference of J, O and N.
    Campo::Conteudo numeroItem() const;
};

} // namespace bancobrasil

} // namespace korvo::remittance
