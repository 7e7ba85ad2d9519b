#pragma once
// The forma-de-lançamento lists of the modality editor's bank pages, as data: per list its items
// (the texts are stored in DESCRICAO_MODALIDADE and must be kept to the character), and per item the
// code written into MODALIDADE_PAGAMENTO with the defaults and clean-ups of that way of paying. One
// function applies a choice to the editing row; what it asks of the window (messages, sub-pages,
// exits of other fields, the screen configurator) comes back as a list to run in order.
#include "payables/editor_modalidade/modalidade_row.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace korvo::payables {

enum class ListaForma {
    Brasil,            // dbFormaLancamento (1)
    Real,              // dbFormaLancamentoReal (356)
    Santander,         // dbFormaLancamentoSantander (33)
    Itau,              // dbFormaLancamentoItau (341)
    BradescoCNAB240,   // DBCBFormaLancamentoBradesco (237, "CNAB 240")
    Bradesco,          // DBComboBox1 (237, own layout)
    HSBC,              // DBComboBox2 (399)
    Unibanco,          // dbFormaLancamentoUnb (409)
    Citibank,          // dbFormaLancamentoCtb (745)
};
constexpr int kListasForma = 9;

// A value written into a column; a null value clears it (an emptied text is null in the row too).
struct EscritaForma {
    const char* coluna;
    QVariant valor;
};

// The steps of an item that read the row or the database, run after its plain writes.
enum class PassoForma {
    Nenhum,
    RealFgts,                 // new row: FINALIDADE_DOC "98" when PAGAMENTO_FGTS is 0
    SantanderContaCorrente,   // a payee account at another bank: the message, then bank 33
    PixTransferencia,         // the key and its kind from the supplier when empty
    Banco399,                 // payee bank 399 when none, then DBEdit6Exit
    BoletoBanco399,           // boleto bank 399 when none, then DBEdit13Exit
    BoletoSem399,             // boleto bank 399 cleared
};

struct ItemForma {
    QString texto;
    QString codigo;                          // MODALIDADE_PAGAMENTO; empty: the item writes nothing
    std::vector<EscritaForma> escritas;
    std::vector<EscritaForma> escritasNovo;  // only on a row being inserted
    QStringList limpas;                      // columns cleared
    PassoForma passo = PassoForma::Nenhum;
    bool semAviso = false;                   // Santander: no warning for a title with a remittance observation
    // The sub-page the item arranges (Bradesco own layout, HSBC, the PIX pages) and its caption.
    QString subPagina;
    QString legenda;
};

struct ListaFormaLancamento {
    ListaForma lista = ListaForma::Brasil;
    const char* nome = "";     // the combo's object name
    const char* rotulo = "";   // its caption
    int banco = 0;
    std::vector<ItemForma> itens;
    // First steps.
    QStringList limpasPrimeiro;
    std::vector<EscritaForma> primeirosNovo;
    // Banco do Brasil: the list acts only on a row of modality bank 1 (it also runs on show).
    bool soDoBanco = false;
    // Santander: the payee bank refreshed from the payee-bank query for every item but the first.
    bool atualizaBancoFavorecido = false;
    // Closing steps.
    bool inssSoNo16 = false;                // the social-security code kept only by "16"
    QStringList limpasFechamento;           // Banco Real: cleared unless the position is spared
    std::vector<int> poupadasFechamento;
    bool avisoObservacao = false;           // Santander
    bool escondeCreditoItau = false;        // Itaú: TabCreditoCCItau hidden, the configurator decides
    bool configura = true;                  // ends with ConfiguraTelaModalidade
    // The Bradesco own layout and HSBC: the window's arrangement of the tab's sub-pages for the
    // chosen code, a routine run in the item's first step.
    const char* arranjo = nullptr;
};

const std::vector<ListaFormaLancamento>& listasFormaLancamento();
const ListaFormaLancamento& listaForma(ListaForma l);
// The item a stored row shows: the one whose text equals DESCRICAO_MODALIDADE exactly; -1 for none.
int posicaoDaDescricao(const ListaFormaLancamento& l, const QString& descricao);

// ---- what a choice asks of the window, in order
enum class AcaoForma {
    Mensagem,         // an information box: legenda, texto
    Aviso,            // a warning dialog: texto
    MostraPagina,     // a sub-page shown and made current (nome), with its caption when given
    EscondeAba,       // a sub-page's tab hidden (nome)
    SaidaCampo,       // a field's exit run as if the user left it (nome)
    Rotina,           // a routine of the window (nome): "ConfiguraTelaModalidade", "arranjaPaginasBradesco",
                      // "arranjaPaginasHsbc"
};
struct PassoJanela {
    PassoJanela(AcaoForma a, QString n = {}, QString t = {}, QString l = {})
        : acao(a), nome(std::move(n)), texto(std::move(t)), legenda(std::move(l))
    {
    }
    AcaoForma acao;
    QString nome;
    QString texto;
    QString legenda;
};

extern const char* const kSomenteTransferencia;   // ".:: Somente Transferência Bancária ::."
extern const char* const kContaSantander;         // "Atenção !\r\n\r\nÉ necessário que o fornecedor, ..."
extern const char* const kObservacaoPagfor;       // "Atenção! O Título possui observação Pagamento Eletrônico ..."

// What the choice reads besides the row.
struct ContextoForma {
    // The payee-bank query: its value, unset when it gives no row.
    std::function<std::optional<QVariant>()> bancoFavorecido;
    // BuscaValor of KORVO_FIN.BANCO NOME for a bank (null when there is none).
    std::function<QVariant(const QVariant& banco)> nomeBanco;
    // BuscaValor of a column of the title's supplier ("CHAVE_PIX", "TIPO_CHAVE").
    std::function<QVariant(const char* coluna)> fornecedor;
    QString observacaoPagfor;   // OBSERVACAO_PAGFOR of the title
};

// The choice of item `posicao` of list `l` applied to the row: first steps, the item's writes, the
// closing steps. Nothing is written unless the row is being edited or inserted; the window's steps
// come back all the same (the configurator runs whatever the row's state). A position out of the
// list writes no item.
std::vector<PassoJanela> aplicaFormaLancamento(ListaForma l, int posicao, ModalidadeRow& row, const ContextoForma& c);

// The payee-bank query on "Data_Base": the bank already stored for the modality key, else the
// title's supplier's, else the one of the supplier entity's first active account (lowest key).
// Unset when the title or its supplier is not found.
std::optional<QVariant> consultaBancoFavorecido(const QVariant& titulo, const QVariant& tituloModalidade);

} // namespace korvo::payables
