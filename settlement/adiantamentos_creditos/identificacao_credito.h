#pragma once
// The identification of a supplier credit (goods returned to the supplier) against its open
// payable titles, without widgets: the credit row, the payment rows identified against it
// (PAGAMENTO_FATURA rows of the credit's settlement type and date, each tied to the credit by a
// CREDITO_PAGAR_IDENTIFICADO row) with their total, the quick identification of a title found by
// key, number or bank number, the row editor's rules (amounts, accounts, their checks), and the
// identification stamp once the total equals the credit to the cent. Every save writes its row,
// its link and the stamp in one transaction, or nothing.
#include "platform/db/dataset.h"
#include "settlement/comum/valores_liquidacao.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>

namespace korvo::settlement {

// The four sides of a row: surcharge 1, surcharge 2, discount 1, discount 2.
enum class LadoCredito { Acrescimo1 = 0, Acrescimo2 = 1, Desconto1 = 2, Desconto2 = 3 };

// The company's payment parameters as a credit's rows use them: the switches that place a title's
// amounts, the four default account numbers (KORVO_FIS.CONTA_CONTABIL.CONTA; null for none) and,
// by side, whether the row editor lets the user set the account and the amount.
struct ParametrosCredito {
    ChavesLiquidacao chaves;
    std::array<QVariant, 4> contas;
    std::array<bool, 4> permiteConta{}, permiteValor{};
};

// A title valued at the credit's date for its new row: the amounts' inputs and what the row shows.
struct TituloCredito {
    qint64 SEQUENCIAL_TITULO_PAGAR = 0;
    QString NUMERO_TITULO, CODIGO_ESPECIE;
    QDateTime DATA_VENCIMENTO;
    double VALOR_ABERTO_DIA = 0;       // the open value on the server's day
    TituloLiquidacao valores;
    double indice = 1;                 // the title's index value on the credit's date
};

// The new row's amounts: the ledger's one rule at the server's day (dates compared as dates), rounded to cents (half to
// even), the net from the rounded parts, a default account number only where its amount is not 0.
struct LinhaCredito {
    ValoresLiquidacao valores;
    std::array<QVariant, 4> contas;    // CONTA_CA1, CONTA_CA2, CONTA_CD1, CONTA_CD2
};
LinhaCredito linhaCredito(const TituloCredito& t, const ParametrosCredito& p, const QDateTime& agora);

// The late days counted to the server's day (ISO weekdays): none without an original due date; on a
// Monday a due date on a Saturday counts from two days after it, one on a Sunday from the day after.
int diasAtrasoCredito(const QDate& hoje, const QDate& vencimentoOriginal);

// How the row editor opens. Tag 0: a new row typed in the editor ("Baixar(&Detalhes)"), the gross
// editable; Tag 1: a row whose amounts stand ("Modifica"), only the accounts left to change. An
// account or amount the parameters do not let the user set is disabled either way.
struct TelaEditorCredito {
    bool bruto = true;                 // DBEdit1
    std::array<bool, 4> valor{};       // DBEdit7 … DBEdit10
    std::array<bool, 4> conta{};       // DBEdit11 … DBEdit14 with b_ca1, b_ca2, b_cd1, b_cd2
    bool valoresSomenteLeitura = false;   // DBEdit1, DBEdit7 … DBEdit10 read-only
};
TelaEditorCredito telaEditorCredito(const ParametrosCredito& p, int tag);

class IdentificacaoCredito {
public:
    explicit IdentificacaoCredito(qint64 idCreditoPagar);

    db::DataSet Q_Credito;             // the credit row; never written back
    db::DataSet Q_Titulo;              // the rows identified against it, cached
    db::UpdateSQL Upd_Titulo_Aberto;   // a new row inserted, a row's four accounts changed, a row deleted with its link
    qint64 idCreditoPagar = 0;
    double VALOR_TOTAL = 0;            // the net of the identified rows
    // How edPesquisa is read: 0 "Chave", 1 "Número Título", 2 "Código Barras".
    int criterio = 0;
    QString edPesquisa;
    // The server's clock; tests fix it.
    std::function<QDateTime()> relogio;

    // ---- the row editor's state
    int Tag = 0;
    TelaEditorCredito tela;
    // v_conta_acrescimo1 … v_conta_desconto2: the company's default account numbers, read when
    // the editor shows.
    std::array<QVariant, 4> v_conta;

    // The credit row, its rows and total.
    void abre();
    // The rows and their total read again.
    void AtualizaTotal();
    // "&Baixar": the title of the search text identified against the credit at once. Each refusal
    // shows its message and writes nothing; the search text is emptied in any case.
    void b_baixarClick();
    // A new row for the search text, appended to Q_Titulo and valued (Q_TituloAfterInsert); on a
    // refusal the row is discarded, the search text emptied and the silent abort thrown. The
    // insert ban is checked first.
    void novaLinha();
    // Saves the current row of Q_Titulo with its checks, its link when it is new and the stamp, in
    // one transaction; then the rows and total are read again.
    void grava();
    // Inside the save's transaction: the link of a new row and the stamp.
    void aoGravar(bool novo);
    // "Exclui": the current row and its link deleted; the stamp follows.
    void b_excluiClick();
    // Closing: refused while the identified total exceeds the credit.
    bool podeFechar();
    // The user's insert ban, for both ways of identifying: a warning and the silent abort.
    void verificaInclusao();

    // ---- the row editor's handlers
    // Reads the company's parameters into v_conta and tela for the editor's Tag.
    void editorFormShow();
    // The net of the row; a side with an amount and no account takes its default account, a side
    // without an amount loses its account.
    void Atualiza_Valor();
    // Leaving an account field: its description, of the credit's company or a company it heads.
    void contaExit(LadoCredito lado);
    // Sets a side's account number from the search's choice (null: nothing changes) and runs the
    // field's exit.
    void contaEscolhida(LadoCredito lado, const QVariant& numero);
    // The account search's statement (last-level accounts of the credit's company and the
    // companies it heads) and its bound values.
    QString sqlPesquisaConta() const;
    qint64 empresa() const;

    double VALOR() const;
    double VALOR_PENDENTE() const { return VALOR() - VALOR_TOTAL; }

private:
    TituloCredito procuraTitulo();
    std::optional<ParametrosCredito> parametros(qint64 empresa);
    void Q_TituloAfterInsert();
    void Q_TituloBeforePost();
    void AtualizaDataIdentificacao();
};

} // namespace korvo::settlement
