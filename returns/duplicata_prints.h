#pragma once
// The duplicata prints of the host's invoicing window.
//
// Quandorill: the duplicatas of the invoices listed under CLAUSULA_IN key 0 go, as the 36-line blocks
// of "Dup.txt" with the printer's control bytes, byte for byte to the window's raw printer. The file is
// written whole in the user's own temporary folder before anything is sent; only a file sent in full
// marks its titles printed (situacao_duplicata 'G' to 'I', all in one transaction). A printer that
// refuses it is reported to the user and marks nothing.
//
// Brumetova: each title listed under key 2 is its own document on the window's dot-matrix printer; a
// title is marked printed only when its print dialog was confirmed and the document went out.
#include "platform/db/query.h"
#include "platform/host/objects/nota_faturada.h"

#include <QByteArray>
#include <QString>

namespace korvo::returns {

void impressao_duplicata_quandorill(host::TF_Nota_Faturada*& Form);
void impressao_duplicata_brumetova(host::TF_Nota_Faturada*& Form);

// The digits of Texto padded to 14 (11) with zeros on the left, written back into Texto, in the form
// 12.345.678/0001-95 (123.456.789-09). A text without any digit comes back as it stands.
QString formata_cnpj(QString& Texto);
QString formata_cpf(QString& Texto);

// The folder "Dup.txt" is written in (print::DiretorioPrivado).
QString DiretorioDuplicata();
// The 36 lines of the duplicata of the query's current row, each ended by CR LF; sets the window's
// amount-in-words fields.
QByteArray BlocoDuplicata(const db::Query& Duplicata, host::TF_Nota_Faturada& Form);

} // namespace korvo::returns
