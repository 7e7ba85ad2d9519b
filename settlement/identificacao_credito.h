#pragma once
// The identification of a supplier credit (goods returned to the supplier) against its open
// payable titles, without widgets: the credit row, the payment rows identified against it
// (PAGAMENTO_FATURA rows of the credit's settlement type and date, each tied to the credit by a
// CREDITO_PAGAR_IDENTIFICADO row) with their total, the quick identification of a title found by
// key, number or bank number, and the identification stamp once the total equals the credit to the
// cent. Every identification writes its row and its link in one transaction, or nothing.
#include "platform/db/dataset.h"
#include "settlement/valores_liquidacao.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace korvo::settlement {

// The switches of the company's payment parameters that place a title's amounts, and its four
// default accounts (CODIGO_CONTA_CONTABIL), for the credit's rows.
struct ParametrosCredito {
    ChavesLiquidacao chaves;
    QVariant contaAcrescimo1, contaAcrescimo2, contaDesconto1, contaDesconto2;
};

// A title valued at the credit's date for its new row: the amounts' inputs and what the row shows.
struct TituloCredito {
    qint64 SEQUENCIAL_TITULO_PAGAR = 0;
    QString NUMERO_TITULO, CODIGO_ESPECIE;
    TituloLiquidacao valores;
    double indice = 1;                 // the title's index value on the credit's date
};

// The new row's amounts: the ledger's one rule at the server's day (dates compared as dates), rounded to cents (half to
// even), the net from the rounded parts, a default account only where its amount is not 0.
struct LinhaCredito {
    ValoresLiquidacao valores;
    QVariant CONTA_ACRESCIMO1, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2;
};
LinhaCredito linhaCredito(const TituloCredito& t, const ParametrosCredito& p, const QDateTime& agora);

// The late days counted to the server's day (ISO weekdays): none without an original due date; on a
// Monday a due date on a Saturday counts from two days after it, one on a Sunday from the day after.
int diasAtrasoCredito(const QDate& hoje, const QDate& vencimentoOriginal);

class IdentificacaoCredito {
public:
    explicit IdentificacaoCredito(qint64 idCreditoPagar);

    db::DataSet Q_Credito;             // the credit row; never written back
    db::DataSet Q_Titulo;              // the rows identified against it
    qint64 idCreditoPagar = 0;
    double VALOR_TOTAL = 0;            // the net of the identified rows
    // How edPesquisa is read: 0 "Chave", 1 "Número Título", 2 "Código Barras".
    int criterio = 0;
    QString edPesquisa;
    // The server's clock; tests fix it.
    std::function<QDateTime()> relogio;

    // The credit row, its rows and total.
    void abre();
    // "&Baixar": the title of the search text identified against the credit at once. Each refusal
    // shows its message and writes nothing; the search text is emptied in any case.
    void b_baixarClick();
    // "Exclui": the current row and its link deleted; the stamp follows.
    void b_excluiClick();
    // Closing: refused while the identified total exceeds the credit.
    bool podeFechar();

    double VALOR() const;
    double VALOR_PENDENTE() const { return VALOR() - VALOR_TOTAL; }

private:
    std::optional<TituloCredito> procuraTitulo();
    std::optional<ParametrosCredito> parametros(qint64 empresa);
    void AtualizaTotal();
    void AtualizaDataIdentificacao();
};

} // namespace korvo::settlement
