#pragma once
// Rules of a payable title's cost distribution and of its installments that need no window: who
// may change the distribution, the entry-invoice lock, the match of the distribution with the
// title's value, the numbers, due dates and values of the installments and the values of the
// distribution copied to each of them.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace korvo::payables {

// ---- the distribution ---------------------------------------------------------------------------

enum class AcaoDistribuicao { Adicionar, Alterar, Excluir };
QString palavraAcao(AcaoDistribuicao a);   // "adicionar", "alterar", "excluir"

// What the rights check reads: the user's KORVO_RH.FUNCIONARIO row (none: no such row; a null
// column stays a null QVariant), the approval workflow switch and the title.
struct EntradaPermissaoDistribuicao {
    bool temFuncionario = false;
    QVariant PERMITE_EXCLUIR_DISTRIB_FIN;
    QVariant ALTERAR_DISTRIBUICAO;
    bool aprovacaoPagamento = false;   // APROVACAO_PAGAMENTO = 1
    QString SITUACAO_APROVACAO;
    QString ORIGEM;
};
// The refusal's message (an information), or nothing when the user may act. One right governs
// the three actions; an approved or visaed title, unless a forecast, also asks ALTERAR_DISTRIBUICAO.
std::optional<QString> recusaDistribuicao(AcaoDistribuicao acao, const EntradaPermissaoDistribuicao& e);

// The entry-invoice lock: a title of the materials module whose invoice came from that module after
// the date the installation began to keep the invoices' distribution.
struct CondicoesTravaNota {
    bool tituloTemNota = false;      // SEQUENCIAL_NOTA_ENTRADA set
    QString origemTitulo;            // ORIGEM of the title
    QString origemNota;              // ORIGEM of KORVO_MAT.NOTA_ENTRADA
    QDate dataSistemaCustoNE;        // Data_Sistema_Custo_NE; invalid: null
    QDate dataEntradaNota;           // DATA_ENTRADA of the invoice; invalid: null
};
bool travaNotaEntrada(const CondicoesTravaNota& c);
extern const char* const kTravaNotaEntrada;   // the lock's message

// The title's value and its distributed total both written "##,###,###,##0.00" and compared as
// text, so to the cent: the mismatch message, or nothing when they agree.
std::optional<QString> divergenciaRateio(double valorTitulo, double distribuido);

// "Atenção! Faltam ... a serem distribuídos na apuração dos custos!!!" with the amount as plain
// number text.
QString avisoFaltaDistribuir(double falta);

// ---- installments -------------------------------------------------------------------------------

// A title number split where its installment stands: "/" reads as "-"; the prefix is what comes
// before the first separator, the piece what follows it (up to a second separator), the suffix what
// follows the second. Each part at most 100 characters. A number without separator is the prefix
// whole, its source counting as installment 1.
struct NumeroDividido {
    QString prefixo;
    QString parcela;
    QString sufixo;
    bool semSeparador = false;
};
NumeroDividido divideNumeroTitulo(const QString& numero);
// The number of installment i (1 the first one created): prefix, "-", the piece plus i (from 1 when
// the piece is not a whole number; from 2 without separator), then "/" and the suffix when there is
// one.
QString numeroParcela(const NumeroDividido& d, int i);

enum class ModoPrazo { DataFixa = 0, DiaFixo = 1, ProjecaoDias = 2 };   // the items of "Prazo"

// Month arithmetic of the database: the same day i months on, the last day of a month giving the
// last day of the target month, a day the target month lacks its last day.
QDate somaMeses(const QDate& base, int meses);
// The due date of installment i (1-based): "Data Fixa" the base, "Dia Fixo" i months after it,
// "Projeção Dias" i times dias days after it.
QDate vencimentoParcela(ModoPrazo modo, const QDate& base, int i, int dias);

// The values of the source distribution copied to an installment of value total: every row its own
// value but the last one read, which takes the whole difference (and may become 0 or negative).
// In cents, so no binary error adds up.
std::vector<double> valoresCopiaCusto(const std::vector<double>& valores, double total);

// What an entry invoice still has to pay: its total less its titles, rounded to the cent.
double restoNotaEntrada(double valorTotal, double somaTitulos);

// A whole number typed in a field; the conversion error of the platform otherwise.
int inteiroDigitado(const QString& texto);
// A date typed dd/mm/yyyy; the conversion error of the platform otherwise.
QDate dataDigitada(const QString& texto);

} // namespace korvo::payables
