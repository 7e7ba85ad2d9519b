#pragma once
// The settlement dialog's rules over plain values: which account currency may pay a line, whether
// the lines are priced again and where the exchange rate comes from, which panels a settlement
// shows, the checks "&OK" runs before it posts and which ledger functions post or undo it.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace korvo::settlement {

// The installation's currencies as every work row carries them, and the line's own (the title's).
// A foreign currency not configured is 0.
struct MoedasLinha {
    int MOEDA_NACIONAL = 0;
    int MOEDA_ESTRANGEIRA1 = 0;
    int MOEDA_ESTRANGEIRA2 = 0;
    int CONTA_MOEDA_INTERNACIONAL = 0;
    int CODIGO_INDICE = 0;
    bool semEstrangeiras() const { return MOEDA_ESTRANGEIRA1 == 0 && MOEDA_ESTRANGEIRA2 == 0; }
};

// May an account in currency K pay the line? The first matching row of the currency table decides.
bool moedaContaAceita(int K, const MoedasLinha& m);

// The line is paid in a currency it is already expressed in: no foreign currency configured and a
// national title, or a title in one of the configured currencies.
bool linhaSemConversao(const MoedasLinha& m);

// After an account in currency K was accepted: are the lines priced again? Not when K is the
// currency they were last priced in and either K is foreign or the line needs no conversion.
bool recalculaLinhas(int K, int indiceContaDefault, int moedaNacional, const MoedasLinha& m);

// Where the exchange rate of the payment comes from once the lines are priced again.
enum class OrigemTaxa {
    Um,          // TC_VALOR 1, the field and its caption hidden
    Mantida,     // the rate is left as it is
    Fechamento,  // the title's closing rate, shown read-only
    Indice,      // the account currency's value on the settlement date, editable
};
OrigemTaxa origemTaxa(int K, int moedaNacional, const MoedasLinha& m, double valorFechamentoCambio);

// The exchange-rate exit prices again only the lines that need a conversion.
inline bool linhaConvertidaPelaTaxa(const MoedasLinha& m) { return !linhaSemConversao(m); }

// What decides the dialog's panels and controls when it shows.
struct EntradaPaineis {
    QString tipo;                      // TIPO of the settlement type: "B", "A", "T", "CD"
    QString operacao = QStringLiteral("N");
    bool leitorCheque = false;         // utiliza_leitor_cheque = 1
    bool permiteAlterarDataBaixa = false;
    bool permiteAlterarConta = true;   // TIPO_BAIXA_CONTA_DEFAULT, true without a row
    bool permiteAlterarHistorico = true;
    bool alertaAdiantamento = false;   // exibir_alerta_adiantamento = 1 and the advance list has rows
    bool informaRecibo = false;        // informar_numero_recibo = 1
    bool temCredito = false;
    bool liquidaVariosCheques = false;
    QString especie;                   // CODIGO_ESPECIE_MOVIMENTO
    bool retencao = false;             // country 5860 and a line with a retention
    bool saldoAdiantamento = false;    // the supplier's open advance balance has rows
};

struct PaineisBaixa {
    bool leitor = false;               // "&Leitor", "CodBar &Manual", the led
    bool contaHabilitada = true, especieHabilitada = true, dataBaixaHabilitada = false;
    bool b_especie = true, b_exclui = true, vencimentoHabilitado = true;
    bool contaEditavel = true, b_conta = true;
    bool historicoEditavel = true, b_historico = true;
    bool PanelAdiantamento = false, PanelRecibo = false, PanelCredito = false;
    bool pnlQtdeValorCheque = false;
    bool gbAdiantamentos = false;
    bool pnlComprovanteRetencao = false;
    bool pnlAdiantamentosFornecedor = false;
    bool Pn_ChequesSelecionados = false;
    bool Pn_CompensacaoFinanceira = false;
    bool okSegueLiquido = false;       // "CD": "&OK" only while nothing is left to pay
};
PaineisBaixa paineisBaixa(const EntradaPaineis& e);

// A refusal of "&OK": the message and the field that takes the focus.
enum class CampoBaixa { Nenhum, Conta, Especie, Historico, Documento, DataBaixa, Vencimento, NumeroRecibo, Titulos, ValorCheque,
                        ComprovanteRetencao, ValorCambio };
struct RecusaBaixa {
    QString mensagem;
    CampoBaixa campo = CampoBaixa::Nenhum;
};

// A history code that names no registered history.
QString historicoNaoCadastrado(const QString& codigo);

// The header as "&OK" checks it.
struct CabecalhoBaixa {
    QString conta;                     // NUMERO_CONTA
    QString especie;
    QString historico;
    QString documento;
    QDate dataBaixa;
    bool preDatado = false;            // "Cheque Pré-Datado Para" ticked
    QDate vencimento;
    bool recibo = false;               // "Número Recibo" ticked
    QString numeroRecibo;
};

// The document, the post-dated due date and the receipt number, in that order.
std::optional<RecusaBaixa> verificaCabecalho(const CabecalhoBaixa& c);
// The settlement date: one the ledger cannot take is refused; nothing when there is none yet.
std::optional<RecusaBaixa> verificaDataBaixa(const QDate& data);
inline const QDate kPrimeiraDataBaixa(1900, 1, 1);
inline const QDate kUltimaDataBaixa(2099, 12, 31);
// The question "&OK" asks before posting a payment dated before the issue of a title it pays (it
// names the title issued last); nothing when no title was issued after the date.
struct EmissaoTitulo {
    QString numero;
    QDate emissao;
};
std::optional<QString> perguntaBaixaAntesDaEmissao(const QDate& data, const std::vector<EmissaoTitulo>& titulos);
// The standard road's account, history, species and date, asked while something is left to pay
// and the settlement is no offset.
std::optional<RecusaBaixa> verificaDadosConta(const QString& tipo, double liquidoRestante, const CabecalhoBaixa& c);

// The surcharge and discount accounts of a line: an amount not 0 needs its account.
struct ContasLinha {
    QVariant CONTA_ACRESCIMO1, CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2;
    double ACRESCIMO1 = 0, ACRESCIMO2 = 0, DESCONTO1 = 0, DESCONTO2 = 0;
};
std::optional<RecusaBaixa> verificaContasLinha(const ContasLinha& l, qint64 empresaLocal);

// The balance a line may settle: the title's open value in the settlement currency. valorIndice is
// the value of the settlement currency on the payment date.
double saldoDisponivel(double valorAberto, int indiceLinha, int indiceContaDefault, int moedaEstrangeira1,
                       double valorIndice);
// The line's gross above the balance, compared in cents after rounding the balance.
std::optional<RecusaBaixa> verificaSaldo(const QString& numeroTitulo, double valorBruto, double saldo);
// A line whose net pays something but whose gross settles nothing of its title (a surcharge alone
// would debit the account and pay no title), compared in cents; the ledger refuses it too.
std::optional<RecusaBaixa> verificaValorBaixa(const QString& numeroTitulo, double valorBruto, double valorLiquido);

// Which of the dialog's payment groups a settlement uses.
struct GruposBaixa {
    bool chequesProprios = false;      // grpCheques shown
    bool adiantamentos = false;        // gbAdiantamentos shown
    bool retencao = false;             // pnlComprovanteRetencao shown
};
// The liquidation "&OK" calls: the function and whether it takes the retention receipt and the
// switch that keeps the cheques' amounts.
struct Liquidacao {
    QString funcao;
    bool comRetencao = false;
};
Liquidacao liquidacao(const GruposBaixa& g);
// The functions that undo the prepared transaction, in order: on the answer No, and on "&Cancela".
QStringList cancelamentoNao(const GruposBaixa& g);
QStringList cancelamentoCancela(const GruposBaixa& g);

// The own cheques of a posted settlement, in their printing order: documents that are digits by
// value, every other document after them in its text order.
struct ChequeMovimento {
    qint64 SEQUENCIAL_MOVIMENTO_BANCARIO = 0;
    QString DOCUMENTO;
};
void ordenaCheques(std::vector<ChequeMovimento>& cheques);

// The movement species a settlement books: "M" (demonstrativo) with advances, "D" (debit) otherwise.
inline QString tipoEspecie(bool adiantamento) { return adiantamento ? QStringLiteral("M") : QStringLiteral("D"); }

// The totals of the dialog, kept as numbers; the labels only show them.
struct TotaisBaixa {
    double total = 0;                  // "Total": the lines' nets
    double compensar = 0;              // "Total a Compensar"
    bool compensacao = false;          // the offset panel is shown
    // "Líquido": what is left to pay after the offset.
    double liquido() const { return !compensacao ? total : (compensar >= total ? 0 : total - compensar); }
};
// "#,###,###,##0.00"
QString formataTotal(double v);

} // namespace korvo::settlement
