// A field read from a column of the item writes and measures what its function gives, whatever
// the cell holds: texts in plain ASCII or not, numbers whole or not, dates, nulls.
#include "host/dialogs.h"
#include "platform/host/objects/payment_window.h"
#include "platform/text/banktext.h"
#include "remittance/cnab240.h"
#include "remittance/fields.h"
#include "remittance/run.h"
#include "support/testdb.h"

#include <gtest/gtest.h>
#include <optional>
#include <variant>

namespace korvo::remittance {
namespace {

using Forma = ColunaDoItem::Forma;

// What the field writes, or the position of the minus sign it refuses.
std::variant<QString, int> escrita(const Campo& c)
{
    // Turns a refusal into a value, so that two fields can be compared even when one writes and
    // the other throws: a text never equals a position.
    try {
        return c.formata();
    } catch (const ValorNegativo& e) {
        return e.De;
    }
}

// Builds each field twice, once with the description of its column beside the function and once
// with the function alone. The description may be used as a shortcut, so both must write, measure
// and refuse alike.
TEST(CamposDaColuna, WriteAndMeasureWhatTheirFunctionGives)
{
    test::bindSharedDatabase(test::conninfo());
    const QStringList celulas = {
        "'abc'::text", "'Abc def'::varchar(20)", "'São José'::text", "'Müller ß'::text", "'  12-34 '::text", "''::text",
        "null::text", "'x\"y''z'::text", "'-7'::text", "341::numeric", "(-12)::numeric", "0::numeric", "1.5::numeric",
        "12345678901234567890::numeric", "date '2030-05-13'", "42::int", "null::numeric",
    };
    QStringList colunas;
    // The cells become the columns c0, c1 and so on of a single row. The fields ask for them as
    // C0, C1, so the lookup must not depend on case.
    for (int i = 0; i < celulas.size(); ++i)
        colunas << QStringLiteral("%1 AS c%2").arg(celulas[i]).arg(i);
    host::TF_Enviar_Pagamento_Banco janela;
    janela.Q_Arquivo.setSQL(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")));
    janela.Q_Arquivo.Open();
    host::TF_Enviar_Pagamento_Banco_Senha senha;
    host::TF_Enviar_Pagamento_Banco* p = &janela;
    const PoliticaRemessa politica;
    ContextoRemessa contexto(p, &senha, politica);
    ContextoRemessa* c = &contexto;

    struct Modo {
        Forma forma;
        int n;
    };
    // A length of -1 keeps the whole text, as left() does with a negative count, and 0 leaves it
    // empty. The limit counts characters after the conversion: two digits of 12-34 are 12.
    const Modo modos[] = {{Forma::Texto, -1}, {Forma::Texto, 2}, {Forma::Maiusculas, -1}, {Forma::Maiusculas, 3},
                          {Forma::Digitos, -1}, {Forma::Digitos, 2}, {Forma::Texto, 0}};
    for (int i = 0; i < celulas.size(); ++i) {
        const db::Coluna coluna(QStringLiteral("C%1").arg(i));
        for (const Modo& m : modos) {
            // Spells out by hand what each form stands for. A new form needs its own case here, or
            // it would be compared with the plain text of the default branch.
            const auto funcao = [c, coluna, m] {
                const QString t = c->texto(coluna);
                switch (m.forma) {
                case Forma::Maiusculas:
                    return MaiusculasSemAcentos(t).left(m.n);
                case Forma::Digitos:
                    return SomenteNumeros(t).left(m.n);
                default:
                    return TextoAscii(t).left(m.n);
                }
            };
            for (const char picture : {'9', 'X'})
                for (const int primeiros : {0, 3}) {
                    SCOPED_TRACE(testing::Message() << celulas[i].toStdString() << ", forma " << int(m.forma) << " " << m.n
                                                    << ", " << picture << ", primeiros " << primeiros);
                    // Both fields have five positions, so several cells, such as the twenty-digit
                    // number, are too wide and also exercise what happens beyond the field's size.
                    Campo rapido(10, 14, 5, picture, Campo::Conteudo(funcao, ColunaDoItem{&c, coluna, m.forma, m.n}));
                    Campo lento(10, 14, 5, picture, funcao);
                    rapido.primeiros(primeiros);
                    lento.primeiros(primeiros);
                    EXPECT_EQ(escrita(rapido), escrita(lento));
                    // The starting values differ on purpose: if a measure left its outputs
                    // untouched, the comparison would fail instead of passing by chance.
                    qsizetype tr = -1, tl = -2;
                    bool nr = false, nl = true;
                    rapido.mede(tr, nr);
                    lento.mede(tl, nl);
                    EXPECT_EQ(tr, tl);
                    EXPECT_EQ(nr, nl);
                }
        }
    }
    // A column the result lacks is refused alike.
    Campo ausente(1, 5, 5, 'X', Campo::Conteudo([c] { return c->texto(QStringLiteral("nenhuma")); },
                                                ColunaDoItem{&c, db::Coluna(QStringLiteral("nenhuma")), Forma::Texto, -1}));
    // The description must not turn a wrong column name into blanks.
    EXPECT_THROW(ausente.formata(), Error);
}

} // namespace
} // namespace korvo::remittance
