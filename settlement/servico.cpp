/*
 * Binds the settlement service interfaces to their implementations. Callers go through the
 * accessors in the interface headers and know only the abstract types; the concrete classes are
 * named here alone among these bindings, so exchanging one means changing a single line. Every
 * binding returns a shared object from unico, so state kept in an implementation would carry over
 * between calls and windows.
 */
#include "settlement/servicos/abertura_titulo.h"
#include "settlement/servicos/aviso_adiantamento.h"
#include "settlement/adiantamentos_creditos/aviso_adiantamento_janela.h"
#include "settlement/cancelamento_estorno/cancelamento_baixa.h"
#include "settlement/editor_linha/baixa_detalhe_janela.h"
#include "settlement/servicos/detalhe_liquidacao.h"
#include "settlement/janela_pagamento/detalhe_liquidacao_janela.h"
#include "settlement/servicos/dialogo_liquidacao.h"
#include "settlement/servicos/editor_linha_pagamento.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa_janela.h"
#include "settlement/cancelamento_estorno/estorno_pagamento_janela.h"
#include "settlement/cheques/impressao_cheque_estacao.h"
#include "settlement/recibos/recibo_liquidacao.h"
#include "settlement/cheques/cheque_cancelado.h"
#include "settlement/comum/verificacao_baixa.h"

#include "payables/lista_titulos/abre_titulo.h"

namespace korvo::settlement {

namespace {

// Adapts a free function to the interface. The payables:: qualifier matters: without it the name
// would resolve to this method, which would call itself forever.
struct AberturaPeloBrowse : AberturaTitulo {
    void abreTitulo(qint64 chave, qint64 empresa, QWidget* dono) override { payables::abreTitulo(chave, empresa, dono); }
};

// One object per type S, built on the first call and kept until the program ends, so the returned
// references stay valid between calls.
template <class S>
S& unico()
{
    static S s;
    return s;
}

} // namespace

// These specialisations are declared in the interface headers; a declared one left without a
// definition fails at link time once used.
template <> DialogoLiquidacao& Servico<DialogoLiquidacao>::substituto() { return unico<DialogoLiquidacaoJanela>(); }
template <> EditorLinhaPagamento& Servico<EditorLinhaPagamento>::substituto() { return unico<EditorLinhaJanela>(); }
template <> AvisoAdiantamento& Servico<AvisoAdiantamento>::substituto() { return unico<AvisoAdiantamentoJanela>(); }
template <> DetalheLiquidacao& Servico<DetalheLiquidacao>::substituto() { return unico<DetalheLiquidacaoJanela>(); }
template <> CancelamentoPagamento& Servico<CancelamentoPagamento>::substituto() { return unico<CancelamentoBaixa>(); }
template <> VerificacaoPagamento& Servico<VerificacaoPagamento>::substituto() { return unico<VerificacaoBaixa>(); }
template <> EstornoPagamento& Servico<EstornoPagamento>::substituto() { return unico<EstornoJanela>(); }
template <> TrocaCheque& Servico<TrocaCheque>::substituto() { return unico<TrocaChequeJanela>(); }
template <> ImpressaoCheque& Servico<ImpressaoCheque>::substituto() { return unico<ImpressaoChequeEstacao>(); }
template <> ReciboPagamento& Servico<ReciboPagamento>::substituto() { return unico<ReciboLiquidacao>(); }
template <> AberturaTitulo& Servico<AberturaTitulo>::substituto() { return unico<AberturaPeloBrowse>(); }

} // namespace korvo::settlement
