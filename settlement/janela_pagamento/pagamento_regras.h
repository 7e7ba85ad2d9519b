#pragma once
// The payment window's rules that need neither widgets nor a database: which criterion shows
// which controls and switches which fragments of the open-title list, the currency a settlement
// is paid in, the buttons of the payments tab, and the small text rules the handlers share.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvo::settlement {

// The search criteria of the open-title list, in the order of the combo "&Critério".
enum Criterio {
    Chave = 0,
    NumeroTitulo = 1,
    Fornecedor = 2,
    Periodo = 3,
    CodigoBarras = 4,
    RemessaPagamento = 5,
    CodigoRetencao = 6,
    OrdemVenda = 7,
    ReferenciaFrigorifico = 8,
    ReferenciaCliente = 9,
};

// The combo's items, always all ten.
QStringList itensCriterio();

// The controls a criterion shows; every other one of these is hidden.
struct ControlesCriterio {
    bool Edit1 = false;           // the title key
    bool Edit4 = false;           // number, barcode or reference
    bool Edit3 = false;           // supplier or retention code, with b_fornecedor
    bool Label2 = false;          // the description beside Edit3 (or empty, beside the remittance)
    bool datas = false;           // DateEdit1 and DateEdit2
    bool remessa = false;         // edtRemessaPagto and B_RemessaPagto
    bool b_executa = false;
};
ControlesCriterio controlesCriterio(int criterio);

// Whether a criterion builds the list title by title (the key list under CHAVE 1).
bool criterioPorChave(int criterio);

// The optional fragments of the list a criterion switches on (all five are switched off first):
// "Fornecedor" FORNECEDOR, "Período" and no criterion VENCIMENTO, "Código Retenção" RETENCAO,
// "Remessa Pagamento" none, the others CHAVE; GRUPOEMPENHO besides while a group above 0 is chosen.
QStringList fragmentosCriterio(int criterio, qint64 grupoEmpenho);
inline QStringList todosFragmentos()
{
    return {QStringLiteral("FORNECEDOR"), QStringLiteral("VENCIMENTO"), QStringLiteral("CHAVE"),
            QStringLiteral("RETENCAO"), QStringLiteral("GRUPOEMPENHO")};
}

// A whole number typed in a field, or nothing for an empty text or one that is no number.
std::optional<qint64> inteiro(const QString& texto);

// The settlement type's default account, as the preparation reads it for the local company.
struct ContaPadrao {
    int codigoIndice = 0;
    QString numeroConta, nomeConta;
    QString codigoBanco, nomeBanco;
    QString codigoAgencia, nomeAgencia;
    QString moedaNacional;        // "code-description" of the configured currencies
    QString moedaEstrangeira1;
};

struct EscolhaIndice {
    bool aceita = true;
    int indice = 0;               // indice_conta_default
    QString mensagem;             // the refusal's lines, when refused
};

// The currency an ordinary settlement is paid in: the focused title's without a default account;
// the account's when it is the national or the first foreign currency; the national one for an
// account in a third currency only while the list holds titles of several currencies and a first
// foreign currency is configured; otherwise refused, naming the account, bank, agency and the
// currencies that may be used.
EscolhaIndice chooseSettlementIndex(const std::optional<ContaPadrao>& conta, int indiceTituloFocado, int moeda_nacional,
                                    int moeda_estrangeira1, int indicesSelecionados);

// A row of the payments list, as its buttons read it.
struct LinhaPagamento {
    qint64 movimento = 0;         // SEQUENCIAL_MOVIMENTO_BANCARIO
    QString tipo;                 // the settlement type's kind
    QString origemLancamento;     // ORIGEM_LANCAMENTO
    QString especie;              // CODIGO_ESPECIE
    bool tipoPermitido = false;   // PermissaoTipoBaixa of its settlement type
};

// The buttons and panels of the payments tab for the current row (none: the list is empty).
struct BotoesPagamento {
    bool cancelar = false;        // SpeedButton2: the whole payment
    bool modifica = false;        // b_modifica
    bool cancelarTitulo = false;  // SpeedButton4: one title's payment
    bool estornar = false;        // b_estornar
    bool trocar = false;          // b_trocar: the cheque
    bool detalheVisivel = false;  // b_DetalheLiquidacao: an offset's detail
    bool chequesVisivel = false;  // Pn_Cheques: the received cheques used
};
BotoesPagamento botoesPagamento(const std::optional<LinhaPagamento>& linha, int permite_cancelar);

// "&Desfazer" of the reversals tab: a reversal listed, and the right to cancel.
bool desfazerHabilitado(bool haEstornos, int permite_cancelar);

// The refusal of a title that cannot be added: its second line by the release setting (the
// reference search's wording has two blanks before "pagamento").
QString mensagemTituloInexistente(bool liberacaoPagamento, bool porReferencia = false);

// The refusal of a title typed by key that the list would not show for its approval: only an
// approved title (SITUACAO_APROVACAO "A") is paid; the others are named by their situation.
std::optional<QString> recusaTituloNaoAprovado(const QString& situacaoAprovacao);

// The settlement preparation's early-payment test: a title due after the base date that is not
// released for early payment.
bool pagamentoAntecipadoBloqueado(const QDate& vencimento, const QDate& dataBase, int liberado);

} // namespace korvo::settlement
