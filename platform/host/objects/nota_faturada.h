#pragma once
// The host's invoicing window as the duplicata prints receive it: its queries, its amount-in-words
// component, its dot-matrix printer and the fields the prints keep in it between calls. The host
// owns it and lists the invoices (CLAUSULA_IN key 0) or the titles (key 2) to print.
#include "platform/text/extenso.h"
#include "platform/db/query.h"
#include "platform/host/objects/rdprint.h"
#include "platform/print/envio_bruto.h"

#include <QString>

namespace korvo::host {

// Where "Dup.txt" goes: byte for byte to a print queue in raw mode, or to a printer device file.
using DestinoBruto = print::DestinoBruto;

class TF_Nota_Faturada {
public:
    explicit TF_Nota_Faturada(db::Database& Database = db::Database::dataBase());
    TF_Nota_Faturada(const TF_Nota_Faturada&) = delete;
    TF_Nota_Faturada& operator=(const TF_Nota_Faturada&) = delete;

    db::Query Q_Nota_Fiscal;          // the invoices of the window; the current row is the current invoice
    db::Query Q_Impressao_Duplicata;  // set and opened by the prints
    db::Query Q_VerificaMarchant;     // :SEQUENCIAL_ROMANEIO -> QUANTIDADE
    db::Query Q_Duplicata_Marchant;   // its text is the fallback duplicata query
    db::Query Q_Titulo_Observacao;    // set by the prints
    TExtenso Extenso1;
    TRDprint RDPrintDup;              // 36 lines of 80 columns, 6 lines per inch, 10 cpi

    QString SQL_Duplicata;            // the base of the duplicata query; ends inside its WHERE clause
    QString TextoExtenso;
    QString LinhaExtenso1, LinhaExtenso2, LinhaExtenso3;
    QString ArquivoDuplicata;         // the full path of the last "Dup.txt" written
    DestinoBruto ImpressoraDuplicata;
    QString CondicoesEspeciais;
    bool CondicoesInformadas = false;

    static QString sqlNotaFiscal();
    static QString sqlDuplicata();
    static QString sqlVerificaMarchant();
    static QString sqlDuplicataMarchant();
};

} // namespace korvo::host
