#pragma once
// Rules of the payable-title document that need no window: the open value of a title, the
// rewriting of its number, the exits of its surcharge and discount fields, the values of a new
// title, the currency captions of the payment-history summary and the items of the origin group.
// The detail editor wires them to its controls; the database's PKG_TITULO_PAGAR.VALOR_ATUALIZADO
// computes the same open value for stored titles.
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvo::payables {

// A date column as the title row shows it: the date written in the first ten characters of its
// text ("dd/mm/yyyy"); an empty or unreadable text is no date (an invalid QDate).
QDate dataDoTexto(const QString& texto);

// The columns of the title row the open value reads. Amounts in the title's currency; an invalid
// date is no date; a missing amount is 0.
struct ValoresTitulo {
    QDate DATA_BAIXA;
    double VALOR = 0;
    double ABATIMENTO = 0;
    QDate DATA_VENCIMENTO_ORIGINAL;
    double MULTA = 0;
    double MORA_DIARIA = 0;
    double VALOR_JUROS = 0;
    QDate DATA_DESCONTO;
    double DESCONTO = 0;
    QString DESC_TIPO_DESCONTO;     // "%" a percentage of VALOR, anything else an amount
    double DESCONTO_DIARIO = 0;
    double TAXA_BOLETO = 0;
};

// The amount a title would be paid for on the day hoje (Calcula_Valor_Aberto): 0 once settled;
// else VALOR less a positive abatement, plus the fine and the daily late interest after the
// original due date (a due date on a Saturday or Sunday seen on the following Monday is not late),
// plus a fixed interest, less the discount valid until DATA_DESCONTO and the daily discount for
// each day before the due date (with an abatement only one of them, the dated one first), plus the
// boleto fee. Nothing is rounded.
double valorAberto(const ValoresTitulo& t, const QDate& hoje);

// The title number as the number field's exit stores it: "$", "@", "^", "`", "~", "ª", "´" and
// "º" become "."; the accented vowels their plain vowel of the same case; "Ç", "Ñ" and every other
// character stay.
QString reescreveNumeroTitulo(const QString& numero);

// The fields whose exit adjusts the surcharges and discounts of the title.
enum class CampoValor {
    JurosMulta,      // fine percent (JUROS_MULTA)
    Multa,           // fine (MULTA)
    DataDesconto,    // discount date (DATA_DESCONTO)
    DataVencimento,  // due date (DATA_VENCIMENTO), its discount-date check
    JurosMora,       // late-interest percent (JUROS_MORA)
    MoraDiaria,      // daily late interest (MORA_DIARIA)
    ValorJuros,      // fixed interest (VALOR_JUROS)
    DescontoDiario,  // daily discount (DESCONTO_DIARIO)
    Desconto,        // discount (DESCONTO)
    TipoDesconto,    // discount type box ("%" or "$")
    TaxaBoleto,      // boleto fee (TAXA_BOLETO)
};

// The part of the title row those exits read and write. An invalid date is no date.
struct LinhaAcrescimos {
    double VALOR = 0;
    double JUROS_MULTA = 0;
    double MULTA = 0;
    double JUROS_MORA = 0;
    double MORA_DIARIA = 0;
    double VALOR_JUROS = 0;
    double DESCONTO = 0;
    double DESCONTO_DIARIO = 0;
    double TAXA_BOLETO = 0;
    QDate DATA_VENCIMENTO;
    QDate DATA_DESCONTO;
};

enum class FocoCampo { Nenhum, DataDesconto, TipoDesconto, DescontoDiario };

// What an exit did: the row afterwards, the columns it wrote (in order), whether the net value is
// recalculated (Calcula_Valor_Liquido), whether the discount-date message was shown, the enabled
// state it gave the discount-date edit and the discount-type box (unset: unchanged), and where the
// focus goes.
struct SaidaCampo {
    LinhaAcrescimos linha;
    QStringList alteradas;
    bool recalcula = false;
    bool avisoDataDesconto = false;
    std::optional<bool> dataDescontoHabilitada;
    std::optional<bool> tipoDescontoHabilitado;
    FocoCampo foco = FocoCampo::Nenhum;
    bool recusada = false;          // the exit is refused (the due date left empty): the focus stays
};

extern const QString kAvisoDataDesconto;   // "ATENÇÃO: A Data Limite para o Desconto não pode ..."
extern const QString kInformeVencimento;   // "Atenção! Informe a data de vencimento! "

// True when a filled discount date lies after the due date, an empty due date counting as before
// every date; an empty discount date never does.
bool descontoAposVencimento(const QDate& vencimento, const QDate& dataDesconto);

// The exit of one of those fields; editando: the title is being edited or inserted.
SaidaCampo saiCampoValor(CampoValor campo, const LinhaAcrescimos& linha, bool editando);

// The term check of a title: the days from its issue date to its due date (none: a date is
// missing) against the least days required (0 or less: no minimum). A due date before the issue
// date is told as such; one too close, with the minimum. Nothing when the term passes.
std::optional<QString> avisoPrazoVencimento(qlonglong minimo, std::optional<qlonglong> dias);

// The derived values of a new title when its value is left: the rate (today's value of its
// currency) counts 0 when the index has none; currency code 1 is the one VALOR is already in.
struct ValoresNovoTitulo {
    double VALOR_TOTAL = 0;
    double VALOR_TITULO = 0;
    double VALOR_ATUALIZADO = 0;
    double VALOR_ABERTO = 0;
};
ValoresNovoTitulo valoresNovoTitulo(double valor, int codigoIndice, std::optional<double> taxa);

// The currency captions of the payment-history summary (the editor's show, step 7).
struct EntradaLegendasMoeda {
    QString cifraNacional;          // symbol of the configured national currency
    QString cifraEstrangeira1;      // symbol of the configured first foreign currency (empty: none)
    int contaMoedaInternacional = 0;  // CONTA_MOEDA_INTERNACIONAL
    bool tituloEstrangeiro = false; // the title's currency is not the national one
    QString cifraTitulo;            // symbol of the title's currency
    QStringList cifrasPagamento;    // the title's first and second foreign payment currencies, in order
};
struct LegendasMoeda {
    QString moedaNacional;          // caption of the national column
    bool paineisEstrangeiros = false;   // the exchange-rate and foreign-currency panels are shown
    QString moedaEstrangeira;       // caption of the foreign-currency panels
    QStringList liquidadosEstrangeiros; // captions of the foreign settled lines shown, in order
};
LegendasMoeda legendasMoeda(const EntradaLegendasMoeda& e);

// The origin group: its items in order. Without the academic switch seven (M, T, A, D, P, O, L);
// with it eight, "Acadêmico" (C) sixth.
struct ItemOrigem {
    QChar letra;
    QString legenda;
};
std::vector<ItemOrigem> itensOrigem(bool utilizaAcademico);
int posicaoOrigem(QChar letra, bool utilizaAcademico);   // 0-based; -1 when the layout has no such item

// Which items can be chosen, and whether the group as a whole can.
struct EstadoOrigem {
    bool grupoHabilitado = true;
    std::vector<bool> itens;
};
// As the editor's creation leaves it: every item enabled but "Adiantamento".
EstadoOrigem estadoOrigemInicial(bool utilizaAcademico);
// desabilita_origem_avulso: with the browse showing, a title of origin D or P may only become an
// expense: the first three items and the fifth to seventh are disabled, the fourth enabled (an
// eighth is not touched).
void desabilitaOrigemAvulso(EstadoOrigem& e, QChar origem, bool browseVisivel);
// habilita_origem_previsao: a forecast (P) being edited, pending or visaed, gets the group enabled
// with only "Outras Despesas" selectable among the first seven; true when it applied (the editor
// then also enables the document edits, memos and distribution buttons).
bool habilitaOrigemPrevisao(EstadoOrigem& e, QChar origem, bool editando, bool inserindo, QChar situacaoAprovacao);
// The control-state pass's origin items: "Conversão" disabled unless the title is a conversion,
// whose group is disabled whole; "Folha Pagamento" disabled while the title is edited or inserted.
void estadoOrigemControles(EstadoOrigem& e, QChar origem, bool editandoOuInserindo, bool utilizaAcademico);

} // namespace korvo::payables
