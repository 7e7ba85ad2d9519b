#pragma once
// The boleto prints on pre-printed stationery: one page per title of the host's dataset, at the
// stationery's positions, the titles numbered consecutively from numero_primeiro_boleto (null: 0).
// Only a confirmed print dialog numbers the titles and marks them printed (SITUACAO 'I'), all of
// them together; a cancelled dialog or an error while composing changes nothing and leaves no
// document open on the printer. Errors pass on to the host.
#include "platform/db/query.h"
#include "platform/host/objects/rdprint.h"
#include "returns/boleto_layouts.h"

namespace korvo::returns {

void impressao_boleto_molvena(db::Query*& DataSet, host::TRDprint*& Printer);
void imprime_boletos_nota_saida_banco_do_brasil(db::Query*& DataSet, host::TRDprint*& Printer);
void imprime_boletos_nota_saida_bradesco(db::Query*& DataSet, host::TRDprint*& Printer);
void imprime_boletos_nota_saida_credinosp(db::Query*& DataSet, host::TRDprint*& Printer);
void imprime_boletos_nota_saida_real(db::Query*& DataSet, host::TRDprint*& Printer);

// The common run over one layout.
void ImprimeBoletos(const LeiauteBoleto& Leiaute, db::Query& Titulos, print::ImpressoraTexto& Impressora);

// "Nota Fiscal: " and the Observacao2 of the title's observation rows joined by "/"; none when the
// title has no such row or the installation is no cooperative.
std::optional<QString> LinhaNotaFiscal(qlonglong SequencialTituloReceber);

} // namespace korvo::returns
