// The search of the payable-title browse as plain functions: the statement of every opening, the
// operators per field, the colours and the edit-or-view rule.
#include "platform/text/banktext.h"
#include "payables/lista_titulos/titulo_pagar_pesquisa.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace korvo::payables {
namespace {

// Reads the statement from the Qt resources, so the test binary must have that resource linked in.
// EXPECT_TRUE doesn't stop the test: if the file won't open, the failure is recorded and the
// caller goes on with an empty text.
QString sqlBase()
{
    QFile f(QStringLiteral(":/payables/sql/titulo_pagar.sql"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// Returns the first value bound under the name. The marker text at the end tells a parameter that
// was not bound from one bound to a null value.
QVariant valor(const ConsultaTitulos& c, const QString& nome)
{
    for (const auto& [n, v] : c.valores)
        if (n == nome)
            return v;
    return QStringLiteral("<unbound>");
}

// The line of a fragment that is switched on (its markers intact), trimmed.
QString linhaAtiva(const QString& sql, const QString& fragmento)
{
    // The fragment name is matched together with its "(I)" marker, so a search for CRITERIO-U
    // doesn't stop at the CRITERIO-U2 line.
    for (const QString& l : sql.split(QLatin1Char('\n')))
        if (l.contains(QStringLiteral("/*") + fragmento + QStringLiteral("(I)*/")))
            return l.trimmed();
    // An empty result is how callers recognise a fragment that is off.
    return {};
}

TEST(PesquisaTitulos, SituationBoxesSwitchTheirFragments)
{
    struct Caso {
        bool a, l, v;
        QStringList fragmentos;
    };
    // All eight combinations of the three boxes. Ticking all of them or none adds no situation
    // fragment.
    const Caso casos[] = {
        {true, false, false, {"CRITERIO-A", "CRITERIO-B"}},
        {true, true, false, {"CRITERIO-F"}},
        {true, false, true, {"CRITERIO-A"}},
        {false, true, false, {"CRITERIO-D"}},
        {false, true, true, {"CRITERIO-C"}},
        {false, false, true, {"CRITERIO-A", "CRITERIO-C"}},
        {true, true, true, {}},
        {false, false, false, {}},
    };
    const QString base = sqlBase();
    for (const Caso& c : casos) {
        PesquisaTitulos p;
        p.aberto = c.a;
        p.liquidado = c.l;
        p.vencido = c.v;
        // With this flag the exact list holds CRITERIO-U2 but not CRITERIO-U; the next test leaves
        // the flag at its default and expects both.
        p.veTitulosDeTodos = true;
        const ConsultaTitulos q = montaConsultaTitulos(base, p);
        QStringList esperado = c.fragmentos;
        esperado.prepend(QStringLiteral("CRITERIO-U2"));
        QStringList obtido = q.fragmentos;
        // Both lists are sorted because only the set matters, not the order. Comparing whole lists
        // still catches an extra or repeated fragment.
        std::sort(esperado.begin(), esperado.end());
        std::sort(obtido.begin(), obtido.end());
        EXPECT_EQ(obtido, esperado) << c.a << c.l << c.v;
        // Checks both directions for each known fragment: a reported one must be active in the
        // SQL, and one left out must not be.
        for (const QString& f : fragmentosTitulo())
            EXPECT_EQ(!linhaAtiva(q.sql, f).isEmpty(), q.fragmentos.contains(f)) << f.toStdString();
    }
}

TEST(PesquisaTitulos, CompanyUserKeyAndPagForFragments)
{
    const QString base = sqlBase();
    PesquisaTitulos p;
    // A fixed day keeps the bound HOJE independent of the clock.
    p.hoje = QDate(2026, 3, 7);
    // The surrounding spaces are deliberate: the name must be bound trimmed.
    p.usuario = QStringLiteral(" FINANCEIRO ");
    p.empresa = 2;
    p.retornoPagFor = true;
    ConsultaTitulos q = montaConsultaTitulos(base, p);
    for (const char* f : {"CRITERIO-U", "CRITERIO-U2", "CRITERIO-E", "CRITERIO-R", "CRITERIO-A", "CRITERIO-B"})
        EXPECT_TRUE(q.fragmentos.contains(QString::fromLatin1(f))) << f;
    EXPECT_EQ(valor(q, "USUARIO").toString(), QStringLiteral("FINANCEIRO"));
    EXPECT_EQ(valor(q, "EMPRESA").toLongLong(), 2);
    EXPECT_EQ(valor(q, "HOJE").toDate(), QDate(2026, 3, 7));

    // A key picks its title whatever the boxes and the typed search say.
    p.chave = 3001;
    // Without the key, these boxes would select CRITERIO-D and the typed text CRITERIO-00, so
    // their absence below shows that the key overrides both.
    p.aberto = false;
    p.liquidado = true;
    p.campo = 0;
    p.texto = QStringLiteral("abc");
    q = montaConsultaTitulos(base, p);
    // The key search uses the same fragment and the same CHAVE parameter as a typed search on
    // field 1.
    EXPECT_TRUE(q.fragmentos.contains(QStringLiteral("CRITERIO-01")));
    for (const char* f : {"CRITERIO-A", "CRITERIO-B", "CRITERIO-C", "CRITERIO-D", "CRITERIO-F", "CRITERIO-00"})
        EXPECT_FALSE(q.fragmentos.contains(QString::fromLatin1(f))) << f;
    EXPECT_EQ(valor(q, "CHAVE").toLongLong(), 3001);
    // The key sets aside the situation and the typed text, but the company and user restrictions
    // stay on.
    EXPECT_TRUE(q.fragmentos.contains(QStringLiteral("CRITERIO-E")));
    EXPECT_TRUE(q.fragmentos.contains(QStringLiteral("CRITERIO-U")));
}

TEST(PesquisaTitulos, TypedValueShapedOperatorWrittenAndBound)
{
    struct Caso {
        int campo;
        const char* operador;
        CaixaPesquisa caixa;
        const char* texto;
        QVariant esperado;
        const char* parametro;
        const char* condicao;   // what the field's line then compares
    };
    // Each row traces one typed text to its bound value. "abc" with Contendo in upper case becomes
    // "%ABC%"; "  7  " is trimmed before its wildcard is added, giving "7%"; "1.234,56" reads the
    // dot as thousands and the comma as decimals, giving 1234.56; "07/03/2026" is day first, so 7
    // March.
    const Caso casos[] = {
        {0, "Contendo", CaixaPesquisa::Maiusculas, "abc", QStringLiteral("%ABC%"), "NUMERO_TITULO", "T.NUMERO_TITULO LIKE :NUMERO_TITULO"},
        {0, "Iniciado", CaixaPesquisa::Identico, "  7  ", QStringLiteral("7%"), "NUMERO_TITULO", "LIKE"},
        {4, "Finalizado", CaixaPesquisa::Minusculas, "LTDA", QStringLiteral("%ltda"), "FAVORECIDO", "F.RAZAO_SOCIAL LIKE :FAVORECIDO"},
        {9, ">=", CaixaPesquisa::Maiusculas, "1.234,56", 1234.56, "VALOR", "T.VALOR >= CAST(:VALOR AS numeric)"},
        {9, "=", CaixaPesquisa::Maiusculas, "1500", qlonglong(1500), "VALOR", "T.VALOR = CAST(:VALOR AS numeric)"},
        {7, "<", CaixaPesquisa::Maiusculas, "07/03/2026", QDate(2026, 3, 7), "DATA_VENCIMENTO",
         "CAST(T.DATA_VENCIMENTO AS date) < CAST(:DATA_VENCIMENTO AS date)"},
        {1, "<>", CaixaPesquisa::Maiusculas, "3001", qlonglong(3001), "CHAVE", "T.SEQUENCIAL_TITULO_PAGAR <> CAST(:CHAVE AS numeric)"},
        {10, "=", CaixaPesquisa::Maiusculas, "3001", QStringLiteral("3001"), "CODIGO_FORNECEDOR",
         "CAST(T.CODIGO_FORNECEDOR AS varchar) = :CODIGO_FORNECEDOR"},
    };
    const QString base = sqlBase();
    for (const Caso& c : casos) {
        PesquisaTitulos p;
        p.campo = c.campo;
        p.operador = QString::fromLatin1(c.operador);
        p.caixa = c.caixa;
        p.texto = QString::fromUtf8(c.texto);
        const ConsultaTitulos q = montaConsultaTitulos(base, p);
        // The field index is padded to two digits: 4 gives CRITERIO-04 and 10 gives CRITERIO-10.
        const QString frag = QStringLiteral("CRITERIO-%1").arg(c.campo, 2, 10, QLatin1Char('0'));
        EXPECT_TRUE(linhaAtiva(q.sql, frag).contains(QString::fromLatin1(c.condicao))) << linhaAtiva(q.sql, frag).toStdString();
        EXPECT_EQ(valor(q, c.parametro), c.esperado) << c.texto;
    }
}

TEST(PesquisaTitulos, EveryOpeningStartsFromTheBaseText)
{
    // A "<=" search, then "<": the statement never reads "<<=", nor keeps the operator before.
    const QString base = sqlBase();
    // The same search object and base text serve all three calls, so anything left over from an
    // earlier call would show in a later statement.
    PesquisaTitulos p;
    p.campo = 9;
    p.operador = QStringLiteral("<=");
    p.texto = QStringLiteral("100");
    const ConsultaTitulos primeira = montaConsultaTitulos(base, p);
    EXPECT_TRUE(linhaAtiva(primeira.sql, "CRITERIO-09").contains("T.VALOR <= CAST"));
    p.operador = QStringLiteral("<");
    const ConsultaTitulos segunda = montaConsultaTitulos(base, p);
    EXPECT_TRUE(linhaAtiva(segunda.sql, "CRITERIO-09").contains("T.VALOR < CAST"));
    // These two checks cover the whole statement, not just the field's line, so the base SQL must
    // not contain "<<" or "<=" anywhere, even in a fragment that is off.
    EXPECT_FALSE(segunda.sql.contains("<<"));
    EXPECT_FALSE(segunda.sql.contains("<="));
    // Without a typed value no field fragment is on, and no operator is written.
    p.texto = QStringLiteral("  ");
    const ConsultaTitulos sem = montaConsultaTitulos(base, p);
    EXPECT_TRUE(linhaAtiva(sem.sql, "CRITERIO-09").isEmpty());
    EXPECT_EQ(valor(sem, "VALOR").toString(), QStringLiteral("<unbound>"));
}

TEST(PesquisaTitulos, UnreadableNumbersDatesAndOperatorsAreRefused)
{
    const QString base = sqlBase();
    struct Caso {
        int campo;
        const char* operador;
        const char* texto;
    };
    // One text per reason to refuse: two decimal commas, letters for a key, a day that doesn't
    // exist and a word for a date.
    for (const Caso& c : {Caso{9, "=", "12,3,4"}, Caso{1, "=", "abc"}, Caso{6, "=", "31/02/2026"}, Caso{8, ">", "ontem"}}) {
        PesquisaTitulos p;
        p.campo = c.campo;
        p.operador = QString::fromLatin1(c.operador);
        p.texto = QString::fromLatin1(c.texto);
        EXPECT_THROW(montaConsultaTitulos(base, p), ConvertError) << c.texto;
    }
    // The text "1" is a valid value here, so only the operator can cause the throw.
    PesquisaTitulos p;
    p.campo = 9;
    p.operador = QStringLiteral("Contendo");   // not offered for a value
    p.texto = QStringLiteral("1");
    EXPECT_THROW(montaConsultaTitulos(base, p), Error);
    // The operator is written into the statement text rather than bound, so one outside the
    // field's list must be refused.
    p.operador = QStringLiteral("; DROP TABLE x");
    EXPECT_THROW(montaConsultaTitulos(base, p), Error);
}

TEST(PesquisaTitulos, OperatorsPerField)
{
    const QStringList comparacao{"=", "<", "<=", ">", ">=", "<>"};
    const QStringList texto = QStringList{"Contendo", "Iniciado", "Finalizado"} + comparacao;
    // ASSERT ends the test here, because the loop below would index past a shorter list.
    ASSERT_EQ(camposPesquisaTitulo().size(), 14);
    for (int i = 0; i < 14; ++i) {
        // Field 1 and fields 6 to 9 offer only the six comparisons; the others put the three text
        // operators before them. The order counts, since whole lists are compared.
        const bool numeroOuData = i == 1 || (i >= 6 && i <= 9);
        EXPECT_EQ(operadoresPesquisaTitulo(i), numeroOuData ? comparacao : texto) << camposPesquisaTitulo().at(i).toStdString();
    }
    // Fourteen field fragments plus the nine lettered ones named in these tests make 23. A new
    // fragment has to change this count.
    EXPECT_EQ(fragmentosTitulo().size(), 23);
}

TEST(PesquisaTitulos, ColoursOfListedTitles)
{
    const QDate hoje(2026, 3, 7);
    EXPECT_EQ(corTitulo(hoje.addDays(-1), false, hoje, false), QColor(Qt::red));
    // A title due today is not yet late: red starts the day after the due date.
    EXPECT_EQ(corTitulo(hoje, false, hoje, false), QColor(Qt::blue));
    EXPECT_EQ(corTitulo(hoje.addDays(5), false, hoje, false), QColor(Qt::blue));
    // An invalid QColor means that no colour is set, even though the due date has passed.
    EXPECT_FALSE(corTitulo(hoje.addDays(-1), true, hoje, false).isValid());
    // The last argument outranks the due date: the same title is red in the first check.
    EXPECT_EQ(corTitulo(hoje.addDays(-1), false, hoje, true), QColor(Qt::white));
}

TEST(PesquisaTitulos, ApprovedTitlesAreChangedOnlyWhereTheCompanyAllows)
{
    struct Caso {
        qlonglong aprovacao, visto;
        std::optional<QVariant> altera;
        bool edita;
    };
    // With both numbers at zero the title is editable even without a setting. Once either is 1,
    // only a setting of 1 allows the change; 0, a null value and an absent setting all refuse it.
    const Caso casos[] = {
        {0, 0, std::nullopt, true},   {1, 0, QVariant(0), false}, {0, 1, QVariant(0), false},
        {1, 1, QVariant(1), true},    {0, 1, QVariant(1), true},  {1, 0, QVariant(), false},
        {1, 0, std::nullopt, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(alteraTituloAprovado(c.aprovacao, c.visto, c.altera), c.edita) << c.aprovacao << c.visto;
}

} // namespace
} // namespace korvo::payables
