// The worked cases of a title's open value, run against the editor's rule and against the
// database's PKG_TITULO_PAGAR.VALOR_ATUALIZADO of the same title stored without payments.
#include "payables/editor_titulo/titulo_regras.h"
#include "support/testdb.h"

#include <libpq-fe.h>

#include <gtest/gtest.h>

using namespace korvo;
using payables::ValoresTitulo;

namespace {

// 2026-12-11 is a Friday.
const QDate kSexta(2026, 12, 11);
// The other days are counted from the Friday, so a kSexta on another weekday would break the
// weekend cases.
const QDate kSabado = kSexta.addDays(1);
const QDate kDomingo = kSexta.addDays(2);
const QDate kSegunda = kSexta.addDays(3);
const QDate kTerca = kSexta.addDays(4);

// One worked case: the title, the day it is looked at and the open value expected on that day.
// Both tests print nome when a case fails.
struct Caso {
    const char* nome;
    ValoresTitulo t;
    QDate hoje;
    double esperado;
};

// VALOR 1000.00, MULTA 20.00, MORA_DIARIA 1.50 unless a case says otherwise.
ValoresTitulo base(QDate vencimento)
{
    // An invalid vencimento gives a title without a due date. Whatever is not set here keeps the
    // defaults of ValoresTitulo, which the expected values need to add no discount, rebate or fee.
    ValoresTitulo t;
    t.VALOR = 1000;
    t.MULTA = 20;
    t.MORA_DIARIA = 1.5;
    t.DATA_VENCIMENTO_ORIGINAL = vencimento;
    return t;
}

// Takes the title by value, so f changes a copy and a variation can be written in place inside the
// list.
template <class F>
ValoresTitulo com(ValoresTitulo t, F f)
{
    f(t);
    return t;
}

// Late days run from the original due date: Friday to Monday is 3, so 1000 + 20 + 3 * 1.50 =
// 1024.50. A weekend due date is not yet late on Monday, but on Tuesday the Saturday counts from
// itself, again 3 days.
std::vector<Caso> casos()
{
    const QDate futuro = kTerca.addDays(10);
    return {
        {"sexta vista na segunda", base(kSexta), kSegunda, 1024.50},
        {"sabado visto na segunda", base(kSabado), kSegunda, 1000.00},
        {"domingo visto na segunda", base(kDomingo), kSegunda, 1000.00},
        {"sabado visto na terca", base(kSabado), kTerca, 1024.50},
        {"vence hoje", base(kTerca), kTerca, 1000.00},
        {"vence amanha com desconto diario", com(base(kTerca.addDays(1)), [](auto& t) { t.DESCONTO_DIARIO = 2; }), kTerca, 998.00},
        {"desconto percentual ate hoje", com(base(futuro), [&](auto& t) {
             // The discount still holds on its last day: 1000 less 5% is 950.
             t.DESCONTO = 5; t.DESC_TIPO_DESCONTO = QStringLiteral("%"); t.DATA_DESCONTO = kTerca; }), kTerca, 950.00},
        {"desconto expirado ontem", com(base(futuro), [&](auto& t) {
             t.DESCONTO = 5; t.DESC_TIPO_DESCONTO = QStringLiteral("%"); t.DATA_DESCONTO = kSegunda; }), kTerca, 1000.00},
        {"abatimento com os dois descontos", com(base(kTerca.addDays(5)), [&](auto& t) {
             // Five days early the daily discount would be 5, yet 1000 - 100 - 10 = 890: the dated
             // discount counts alone, not on top of it.
             t.ABATIMENTO = 100; t.DESCONTO = 10; t.DESC_TIPO_DESCONTO = QStringLiteral("$"); t.DATA_DESCONTO = kTerca;
             t.DESCONTO_DIARIO = 1; }), kTerca, 890.00},
        {"abatimento so com o desconto diario", com(base(kTerca.addDays(5)), [&](auto& t) {
             // With the dated discount over, the daily one takes its place: 1000 - 100 - 5 * 1 =
             // 895.
             t.ABATIMENTO = 100; t.DESCONTO = 10; t.DATA_DESCONTO = kSegunda; t.DESCONTO_DIARIO = 1; }), kTerca, 895.00},
        {"percentual sobre o valor, nao sobre a base abatida", com(base(futuro), [&](auto& t) {
             // 1000 - 100 - 100 = 800; ten percent of the reduced 900 would give 810.
             t.ABATIMENTO = 100; t.DESCONTO = 10; t.DESC_TIPO_DESCONTO = QStringLiteral("%"); t.DATA_DESCONTO = kTerca; }),
         kTerca, 800.00},
        {"tipo de desconto vazio e um valor", com(base(futuro), [&](auto& t) {
             t.DESCONTO = 5; t.DATA_DESCONTO = kTerca; }), kTerca, 995.00},
        {"liquidado", com(base(kSexta), [&](auto& t) { t.DATA_BAIXA = kSegunda; t.TAXA_BOLETO = 3; }), kTerca, 0.00},
        {"taxa somada a um liquido negativo", com(base(futuro), [&](auto& t) {
             // 10 - 50 + 3 = -37, so the result is not cut off at zero, before or after the fee.
             t.VALOR = 10; t.MULTA = 0; t.MORA_DIARIA = 0; t.DESCONTO = 50; t.DATA_DESCONTO = kTerca; t.TAXA_BOLETO = 3; }),
         kTerca, -37.00},
        {"sem vencimento", com(base(QDate()), [&](auto& t) { t.DESCONTO_DIARIO = 2; t.VALOR_JUROS = 7; }), kTerca, 1007.00},
        {"juros fixos e atraso longo", com(base(kSexta.addDays(-30)), [&](auto& t) { t.VALOR_JUROS = 5; }), kTerca,
         1000 + 20 + 34 * 1.5 + 5},
    };
}

// Returns a whole SQL literal, quotes included, so its placeholders stand bare in the queries.
QString sqlData(const QDate& d)
{
    return d.isValid() ? QStringLiteral("DATE '%1'").arg(d.toString(Qt::ISODate)) : QStringLiteral("NULL");
}

TEST(ValorAberto, CasosTrabalhadosNaRegraDoEditor)
{
    for (const Caso& c : casos())
        EXPECT_NEAR(payables::valorAberto(c.t, c.hoje), c.esperado, 1e-9) << c.nome;
}

TEST(ValorAberto, MesmosCasosNoValorAtualizadoDoBanco)
{
    PGconn* con = test::connect();
    // Clears what an earlier run left; the new keys start at 900000 and must stay inside this
    // range.
    test::exec(con, QStringLiteral("DELETE FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar BETWEEN 900000 AND 900999"));
    const auto cs = casos();
    for (size_t i = 0; i < cs.size(); ++i) {
        const ValoresTitulo& t = cs[i].t;
        // The database keeps letters where the editor keeps signs; an empty type is stored as NULL
        // and must still count as an amount.
        const QString tipo = t.DESC_TIPO_DESCONTO == QLatin1String("%")   ? QStringLiteral("'P'")
                             : t.DESC_TIPO_DESCONTO == QLatin1String("$") ? QStringLiteral("'V'")
                                                                           : QStringLiteral("NULL");
        // The first arg fills both places of %1, the key and the title number.
        test::exec(con, QStringLiteral(
            "INSERT INTO korvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, numero_titulo, valor, abatimento,"
            " data_vencimento_original, multa, mora_diaria, valor_juros, data_desconto, desconto, tipo_desconto,"
            " desconto_diario, taxa_boleto, data_baixa) VALUES (%1, 1, 'VA-%1', %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13)")
            .arg(900000 + i).arg(t.VALOR).arg(t.ABATIMENTO).arg(sqlData(t.DATA_VENCIMENTO_ORIGINAL)).arg(t.MULTA)
            .arg(t.MORA_DIARIA).arg(t.VALOR_JUROS).arg(sqlData(t.DATA_DESCONTO)).arg(t.DESCONTO).arg(tipo)
            .arg(t.DESCONTO_DIARIO).arg(t.TAXA_BOLETO).arg(sqlData(t.DATA_BAIXA)));
    }
    for (size_t i = 0; i < cs.size(); ++i) {
        // The day of the case goes in as the base date, so the result does not depend on when the
        // test runs.
        const QString sql = QStringLiteral("SELECT pkg_titulo_pagar.valor_atualizado(%1, %2)")
                                .arg(900000 + i).arg(sqlData(cs[i].hoje));
        PGresult* r = PQexec(con, sql.toUtf8().constData());
        ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        EXPECT_NEAR(QString::fromUtf8(PQgetvalue(r, 0, 0)).toDouble(), cs[i].esperado, 1e-9) << cs[i].nome;
        PQclear(r);
    }
    PQfinish(con);
}

// The time after the tenth character is dropped; a null text and a blank date mask give an invalid
// date.
TEST(ValorAberto, DataDoTextoLeOsDezPrimeirosCaracteres)
{
    EXPECT_EQ(payables::dataDoTexto(QStringLiteral("14/12/2026 10:30:00")), QDate(2026, 12, 14));
    EXPECT_FALSE(payables::dataDoTexto(QString()).isValid());
    EXPECT_FALSE(payables::dataDoTexto(QStringLiteral("  /  /    ")).isValid());
}

} // namespace
