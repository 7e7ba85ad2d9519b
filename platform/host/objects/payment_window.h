#pragma once
// The host's window "Enviar Pagamento Eletrônico para o Banco" and its password window, as the
// remittance writers receive them: the host owns both and positions them on the payment to send.
#include "platform/text/taxid.h"
#include "platform/db/query.h"

#include <QString>

namespace korvo::host {

// The forms in which the item query gives the columns that two writers expect differently.
enum class FormaItens {
    Padrao,          // dates as dates, tax numbers as registered
    BradescoPagfor,  // dates as AAAAMMDD text, a CPF in its 15-character form
    Hsbc,            // DATA_VENCIMENTO as DDMMYYYY text
};
FormaItens formaItensPara(const QString& exportName);

class TF_Enviar_Pagamento_Banco {
public:
    explicit TF_Enviar_Pagamento_Banco(db::Database& database = db::Database::dataBase());
    TF_Enviar_Pagamento_Banco(const TF_Enviar_Pagamento_Banco&) = delete;
    TF_Enviar_Pagamento_Banco& operator=(const TF_Enviar_Pagamento_Banco&) = delete;

    db::Query Q_Pagamento;   // over KORVO_FIN.V_PAGAMENTO_ELETRONICO, on the payment to send
    db::Query Q_Parametro;   // the paying account's remittance settings with company, bank and account
    db::Query Q_Arquivo;     // the items; parameters SEQUENCIAL_PAGAMENTO and DATA_PAGAMENTO
    db::Query Q_Remessa;     // parameter data, column remessa
    db::Query Q_Lote;        // the payment's batches; parameter sequencial_pagamento
    QString SQL_Arquivo;     // the base SQL of Q_Arquivo

    // What the host does before it calls the export: opens Q_Pagamento and Q_Parametro on the
    // payment and prepares the item SQL in the forms of the writer behind exportName. A non-empty
    // diretorio stands in for the account's remittance directory (the stand-in's --out).
    void abrePagamento(double sequencialPagamento, const QString& exportName, const QString& diretorio = {});

    static QString sqlArquivo(FormaItens forma);
    static QString sqlRemessa();
    static QString sqlLote();
};

// The file-open dialog of the password window: its settings only; the writer runs it through the
// module's dialog service.
struct TOpenDialog {
    QString FileName;
    QString DefaultExt = QStringLiteral("REM");
    QString Title;
};

class TF_Enviar_Pagamento_Banco_Senha {
public:
    TOpenDialog OpenDialog1;
    TCheckCGC CheckCGC1;
    TCheckCPF CheckCPF1;
    double ValorGravado = 0;
    double ValorTotalPagar = 0;
    double QtdeRegistrosComplementares = 0;
    double QtdeRegistrosDetalhe = 0;
};

} // namespace korvo::host
