#pragma once
// Amounts a ledger can hold, as the posting packages check them (db/packages/valores_validos.sql)
// and with their texts: the settlement windows refuse such an amount before anything is written.
// A number (no NaN, no infinity), not negative where it cannot be, and no wider than the payment
// row's column: 13 digits before the comma and 2 places for money, 10 and 8 for a rate.
#include <QString>
#include <optional>

namespace korvo::settlement {

struct LimiteValor {
    bool negativo = false;   // a negative is the caller's own matter (a line's gross, net and open value)
    int inteiros = 13;
    int casas = 2;
};
inline constexpr LimiteValor kValorComSinal{true, 13, 2};
inline constexpr LimiteValor kTaxa{false, 10, 8};

// Empty when v is an amount the field holds; else the text that names the field and what it
// belongs to ("Acréscimo 1", "do título NF-12").
QString recusaValor(double v, const QString& campo, const QString& de, LimiteValor l = {});

// The amounts of a settlement line of title numeroTitulo as the dialog writes it.
struct ValoresLinhaBaixa {
    double bruto = 0, acrescimo1 = 0, acrescimo2 = 0, desconto1 = 0, desconto2 = 0, cotacao = 1;
};
struct RecusaValorLinha {
    QString mensagem;
    const char* coluna;   // VALOR_BRUTO, ACRESCIMO1 ... VALOR_COTACAO, VALOR_LIQUIDO
};
// The first amount of the line the ledger cannot hold (the net its rounded parts make last).
std::optional<RecusaValorLinha> recusaValoresLinha(const QString& numeroTitulo, const ValoresLinhaBaixa& v);

} // namespace korvo::settlement
