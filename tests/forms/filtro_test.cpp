#include "forms/filtro.h"
#include "forms/filtro_sql.h"
#include "host/dialogs.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "support.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>

namespace korvo {
namespace {

using filtro::commaText;
using filtro::fromCommaText;

void execSql(const QString& sql)
{
    db::Query q;
    q.setSQL(sql);
    q.ExecSQL();
}

int countRows(const QString& sql)
{
    db::Query q;
    q.setSQL(QStringLiteral("select count(*) as n from (") + sql + QStringLiteral("\n) c"));
    q.Open();
    return int(q.FieldByName(QStringLiteral("n")).AsInteger());
}

// Runs fn inside the dialog's modal run; fn must end it.
void whileOpen(FormBase& d, std::function<void()> fn)
{
    auto* poll = new QTimer(&d);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, &d, [poll, &d, fn] {
        if (!d.isVisible() || !d.isModalRunning())
            return;
        poll->stop();
        poll->deleteLater();
        fn();
        if (d.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            d.setModalResult(mrCancel);
        }
    });
    poll->start();
}

void select(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.first());
}

QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// ---- literals and texts, no server ---------------------------------------------------------

TEST(FiltroLiterais, NumbersTakeTheDecimalCommaAndRefuseAnythingElse)
{
    struct Case {
        const char* typed;
        std::optional<QString> written;
    };
    const Case cases[] = {
        {"1,5", "1.5"}, {"1.5", "1.5"}, {"-3,25", "-3.25"}, {"+7", "7"}, {" 42 ", "42"}, {",5", "0.5"},
        {"10,", "10"}, {"1 or 1=1", std::nullopt}, {"1); delete from x", std::nullopt}, {"1e5", std::nullopt},
        {"1.234,56", std::nullopt}, {"", std::nullopt}, {"--1", std::nullopt}, {"abc", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filtro::literalNumero(QString::fromUtf8(c.typed)), c.written) << c.typed;
}

TEST(FiltroLiterais, DatesMustBeRealDays)
{
    struct Case {
        const char* typed;
        std::optional<QString> written;
    };
    const Case cases[] = {
        {"31/12/2020", "TO_DATE('31/12/2020', 'DD-MM-YYYY')"},
        {"1/2/2020", "TO_DATE('01/02/2020', 'DD-MM-YYYY')"},
        {"29/02/2024", "TO_DATE('29/02/2024', 'DD-MM-YYYY')"},
        {"31/02/2020", std::nullopt},
        {"29/02/2023", std::nullopt},
        {"2020-12-31", std::nullopt},
        {"31/12/2020') or ('1'='1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filtro::literalData(QString::fromUtf8(c.typed)), c.written) << c.typed;
}

TEST(FiltroLiterais, TextAndNamesDoubleTheirOwnQuote)
{
    EXPECT_EQ(filtro::literalTexto(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(filtro::literalTexto(QStringLiteral("x' or '1'='1")), QStringLiteral("'x'' or ''1''=''1'"));
    EXPECT_EQ(filtro::identificador(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

TEST(FiltroTexto, CriterionIsOneExpressionOrTheReason)
{
    struct Case {
        const char* criterion;
        const char* reasonHas;   // empty: accepted
    };
    const Case cases[] = {
        {"\"nome\" = 'a;b' AND \"nome\" <> '--' AND \"nome\" <> '/* x */'", ""},
        {"(\"codigo\" = 1 OR \"codigo\" = 2) AND \"nome\" = ')'", ""},
        {"\"a;b\" = 1", ""},
        {"\"nome\" = $$;$$", ""},
        {"\"nome\" = E'\\\\'", ""},
        {"\"codigo\" = 1; delete from ft_item", "\";\""},
        {"\"codigo\" = 1 -- e o resto", "comentário"},
        {"\"codigo\" = 1 /* x", "comentário"},
        {"\"codigo\" = 1 */", "comentário"},
        {"\"codigo\" = 1) OR (1 = 1", "\")\""},
        {"(\"codigo\" = 1", "\"(\""},
        {"\"nome\" = 'abc", "aspas"},
        {"\"nome = 1", "aspas"},
        // The server reads \' inside E'' as a quote: what follows is outside the literal.
        {"\"nome\" = E'\\'' ) ; delete from ft_item; -- '", "\")\""},
        // And a dollar quote hides the single quote that would seem to open a literal.
        {"\"nome\" = $$'$$ ; delete from ft_item; '", "\";\""},
        {"\"nome\" = $x$ aberto", "aspas"},
        // Functions that act beyond the criterion's own read-only transaction, however spelt; the
        // same word as a text or inside a longer name is no call.
        {"PG_Sleep(1) IS NOT NULL", "função pg_sleep:"},
        {"pg_catalog.\"pg_sleep_for\"('1s') IS NOT NULL", "função pg_sleep_for:"},
        {"pg_try_advisory_xact_lock(1)", "função pg_try_advisory_xact_lock:"},
        {"\"set_config\"('statement_timeout', '0', true) IS NOT NULL", "função set_config:"},
        {"ts_stat('select 1') IS NOT NULL", "função ts_stat:"},
        {"cursor_to_xml('c', 1, true, false, '') IS NOT NULL", "função cursor_to_xml:"},
        {"U&\"\\0070g_sleep\"(1) IS NOT NULL", "U&"},
        {"\"nome\" = 'pg_sleep(1)'", ""},
        {"\"nome\" = $$pg_terminate_backend$$ OR \"meu_pg_sleep\" = 1", ""},
    };
    for (const Case& c : cases) {
        const QString reason = filtro::verificaCriterio(QString::fromUtf8(c.criterion));
        if (!*c.reasonHas)
            EXPECT_TRUE(reason.isEmpty()) << c.criterion << " -> " << reason.toStdString();
        else
            EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reasonHas))) << c.criterion << " -> " << reason.toStdString();
    }
}

TEST(FiltroTexto, WrappingWithExtraConditionAndOrdering)
{
    const QString sql = QStringLiteral("select * from t -- fim");
    struct Case {
        const char* memo;
        const char* extra;
        QStringList order;
        bool probe;
        const char* tail;   // what follows the outer select
    };
    const Case cases[] = {
        {"", "", {}, false, ""},
        {"", "", {}, true, " where 1 = 0"},
        {"  ", "\"ativo\" = 1", {}, false, " where (\"ativo\" = 1)"},
        {"\"codigo\" > 1", "", {}, true, " where (\"codigo\" > 1) and 1 = 0"},
        {"\"codigo\" > 1 OR \"codigo\" < 0", "\"ativo\" = 1", {}, false,
         " where (\"codigo\" > 1 OR \"codigo\" < 0) AND (\"ativo\" = 1)"},
        {"", "", {"VALOR desc", "DATA"}, false, "\n/* Clausula ORDER BY */ order by \"valor\" desc,\"data\""},
        {"\"codigo\" > 1", "", {"Nome DESC"}, true,
         " where (\"codigo\" > 1) and 1 = 0\n/* Clausula ORDER BY */ order by \"nome\" desc"},
    };
    for (const Case& c : cases) {
        const QString criterion = filtro::montaCriterio(QString::fromUtf8(c.memo), QString::fromUtf8(c.extra));
        const QString r = filtro::montaSQL(sql, {"CODIGO", "Nome"}, criterion, filtro::montaOrdem(c.order), c.probe);
        EXPECT_EQ(r, QStringLiteral("SELECT * FROM ( select * from t -- fim\n) X (\"codigo\", \"nome\")") + QString::fromUtf8(c.tail))
            << c.memo << "|" << c.extra;
    }
}

TEST(FiltroTexto, CommaListRoundTrip)
{
    const QStringList list{QStringLiteral("valor desc"), QStringLiteral("data"), QStringLiteral("a\"b,c")};
    EXPECT_EQ(commaText(list), QStringLiteral("\"valor desc\",data,\"a\"\"b,c\""));
    EXPECT_EQ(fromCommaText(commaText(list)), list);
    EXPECT_EQ(fromCommaText(QStringLiteral("\"valor\"")), QStringList{QStringLiteral("valor")});
    EXPECT_TRUE(fromCommaText(QString()).isEmpty());
}

// ---- the dialog on the server --------------------------------------------------------------

class FiltroTest : public ::testing::Test {
protected:
    std::unique_ptr<ScriptedDialogs> dlg = std::make_unique<ScriptedDialogs>();
    DialogService* previous = setDialogService(dlg.get());
    db::DataSet table;
    const QString baseSql = QStringLiteral("select codigo, nome, valor, data from ft_item");

    ~FiltroTest() override { setDialogService(previous); }

    void SetUp() override
    {
        test::bindSharedDatabase();
        test::execSuperuser(QStringLiteral("drop table if exists ft_item"));
        test::execSuperuser(QStringLiteral("create table ft_item (codigo integer primary key, nome varchar(40), "
                               "valor numeric(12,2), data date)"));
        execSql(QStringLiteral("insert into ft_item values (1, 'ALFA', 1.50, date '2020-12-31'), "
                               "(2, 'O''BRIEN', 10.00, date '2021-01-15'), (3, 'it''s 50%', -3.25, date '2020-02-01'), "
                               "(12, 'DELTA', 100.00, null)"));
        table.query().setSQL(baseSql);
        table.Open();
    }

    void freshDialogs(std::vector<std::optional<QString>> answers = {})
    {
        auto next = std::make_unique<ScriptedDialogs>();
        next->textAnswers = std::move(answers);
        setDialogService(next.get());
        dlg = std::move(next);
    }

    // The dialog as a browse window prepares it.
    std::unique_ptr<TF_FiltroGlobal> dialog(const QString& memo = {}, const QString& extra = {}, const QString& order = {})
    {
        auto d = std::make_unique<TF_FiltroGlobal>();
        d->SQL_MAINTABLE = baseSql;
        d->CONDICAO_EXTRA = extra;
        d->setCriterio(memo);
        d->setOrdemEscolhida(order);
        return d;
    }
    QStringList errors() const
    {
        QStringList out;
        for (const ShownDialog& s : dlg->shown)
            if (s.kind == QLatin1String("message") && s.msgKind == MsgKind::Error)
                out << s.text;
        return out;
    }
};

const QString kErroFiltro = QStringLiteral("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n");

TEST_F(FiltroTest, OperatorButtonsWriteLiteralsThatTheServerReadsBack)
{
    struct Case {
        const char* button;
        const char* field;
        std::vector<std::optional<QString>> typed;
        const char* appended;
        int rows;
    };
    const Case cases[] = {
        {"SpeedButton3", "NOME", {"O'BRIEN"}, " \"nome\" = 'O''BRIEN'", 1},
        {"SpeedButton3", "NOME", {"x' or '1'='1"}, " \"nome\" = 'x'' or ''1''=''1'", 0},
        {"SpeedButton6", "CODIGO", {"2"}, " \"codigo\" <> 2", 3},
        {"SpeedButton14", "VALOR", {"1,5"}, " \"valor\" < 1.5", 1},
        {"SpeedButton16", "DATA", {"31/12/2020"}, " \"data\" > TO_DATE('31/12/2020', 'DD-MM-YYYY')", 1},
        {"SpeedButton13", "VALOR", {"-3,25"}, " \"valor\" <= -3.25", 1},
        {"SpeedButton15", "DATA", {"1/2/2020"}, " \"data\" >= TO_DATE('01/02/2020', 'DD-MM-YYYY')", 3},
        {"SpeedButton7", "NOME", {"AL"}, " \"nome\" like 'AL%'", 1},
        {"SpeedButton11", "NOME", {"  's 50 "}, " \"nome\" like '%''s 50%'", 1},
        {"SpeedButton10", "NOME", {"IEN"}, " \"nome\" like '%IEN'", 1},
        {"SpeedButton7", "CODIGO", {"1"}, " CAST(\"codigo\" AS VARCHAR) like '1%'", 2},
        {"SpeedButton12", "VALOR", {"1,5", "10"}, " \"valor\" BETWEEN 1.5 AND 10", 2},
        {"SpeedButton12", "DATA", {"01/01/2020", "31/12/2020"},
         " \"data\" BETWEEN TO_DATE('01/01/2020', 'DD-MM-YYYY') AND TO_DATE('31/12/2020', 'DD-MM-YYYY')", 2},
        {"SpeedButton3", "NOME", {""}, "", 4},
        {"SpeedButton3", "NOME", {std::nullopt}, "", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.field);
        freshDialogs(c.typed);
        auto d = dialog();
        QString memo;
        whileOpen(*d, [&] {
            select(d->ListFieldWhere, QString::fromUtf8(c.field));
            d->findChild<QToolButton*>(QString::fromUtf8(c.button))->click();
            memo = d->criterio();
            d->B_OK->click();
        });
        const QString result = d->Filtro(table, false);
        EXPECT_EQ(memo, QString::fromUtf8(c.appended));
        EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(countRows(result), c.rows) << result.toStdString();
    }
}

TEST_F(FiltroTest, ValuesThatCannotBeLiteralsAppendNothing)
{
    struct Case {
        const char* button;
        const char* field;
        std::vector<std::optional<QString>> typed;
        const char* message;
    };
    const Case cases[] = {
        {"SpeedButton3", "CODIGO", {"1 or 1=1"}, "Número Inválido!\nEstilo válido : 1234,56"},
        {"SpeedButton15", "VALOR", {"1); delete from ft_item; --"}, "Número Inválido!\nEstilo válido : 1234,56"},
        {"SpeedButton3", "DATA", {"31/02/2020"}, "Data Inválida!\nEstilo válido : DD/MM/AAAA"},
        {"SpeedButton6", "DATA", {"01/01/2020' or 'x'='x"}, "Data Inválida!\nEstilo válido : DD/MM/AAAA"},
        {"SpeedButton12", "DATA", {"01/01/2020", "amanhã"}, "Data Inválida!\nEstilo válido : DD/MM/AAAA"},
        {"SpeedButton12", "VALOR", {"x", "10"}, "Número Inválido!\nEstilo válido : 1234,56"},
        {"SpeedButton3", nullptr, {"1"}, "Selecione um campo disponível!"},
        {"SpeedButton12", nullptr, {"1", "2"}, "Selecione um campo disponível!"},
    };
    const QString before = QStringLiteral("\"codigo\" > 0 AND");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + (c.field ? c.field : "-"));
        freshDialogs(c.typed);
        auto d = dialog(before);
        QString memo;
        whileOpen(*d, [&] {
            if (c.field)
                select(d->ListFieldWhere, QString::fromUtf8(c.field));
            d->findChild<QToolButton*>(QString::fromUtf8(c.button))->click();
            memo = d->criterio();
            d->B_Cancela->click();
        });
        d->Filtro(table, false);
        EXPECT_EQ(memo, before);
        EXPECT_EQ(errors(), QStringList{QString::fromUtf8(c.message)});
    }
}

TEST_F(FiltroTest, PatternWithoutFieldFailsAndJoinersAppendTheirWords)
{
    test::CapturedErrors captured;
    auto d = dialog();
    QString memo;
    whileOpen(*d, [&] {
        d->SpeedButton7->click();
        d->SpeedButton4->click();
        d->SpeedButton9->click();
        d->SpeedButton8->click();
        d->SpeedButton5->click();
        memo = d->criterio();
        d->B_Cancela->click();
    });
    d->Filtro(table, false);
    EXPECT_EQ(captured.messages, QStringList{QStringLiteral("Nenhum campo foi selecionado !")});
    EXPECT_EQ(memo, QStringLiteral(" (  AND  OR  ) "));
}

TEST_F(FiltroTest, HandTypedCriteriaThatLeaveTheirPlaceAreRefused)
{
    struct Case {
        const char* criterion;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"\"codigo\" = 1; delete from ft_item", "\";\""},
        {"\"codigo\" = 1 -- resto", "comentário"},
        {"\"codigo\" = 1 /* x */", "comentário"},
        {"\"codigo\" = 1) OR (1 = 1", "\")\""},
        {"(\"codigo\" = 1", "\"(\""},
        {"\"nome\" = 'abc", "aspas"},
        {"\"nome\" = E'\\'' ) ; delete from ft_item; -- '", "\")\""},
        // Refused by the server on the probe, with its own message.
        {"\"naoexiste\" = 1", "naoexiste"},
        {"\"nome\" = 'x' union select 1", "union"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criterion);
        freshDialogs();
        auto d = dialog(QString::fromUtf8(c.criterion), QStringLiteral("\"codigo\" < 100"));
        EXPECT_THROW(d->Filtro(table, true), Abort);
        const QStringList shown = errors();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(kErroFiltro)) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(QString::fromUtf8(c.reasonHas), Qt::CaseInsensitive)) << shown[0].toStdString();
        EXPECT_EQ(countRows(baseSql), 4);
    }
}

// Criteria written to leave their parentheses or to hide the window's own condition from the
// server. Each is either refused (the check or the probe) or, if the server runs it, still filtered
// by the extra condition: no row beyond it, nothing changed in the table.
TEST_F(FiltroTest, BypassAttemptsNeverEscapeTheExtraCondition)
{
    const char* const tentativas[] = {
        // A letter beyond ASCII makes "$$" part of a name for the server, not a dollar quote.
        "\"nome\" = 'x' OR ×$$ ) OR (1 = 1 -- $$",
        "\"nome\" = 'x' OR EXISTS (SELECT 1 ×$$ ) OR (1 = 1)) -- $$ )",
        "\"nome\" = 'x' OR ç$t$ ) OR (1 = 1 -- $t$",
        "\"nome\" = 'x' OR ×$$ ) OR (1 = 1 ) OR (×$$ = 'y'",
        "\"nome\" = ×$$",
        // After a number the server does open a dollar quote.
        "\"codigo\" = 1$$'$$ ) OR (1 = 1 -- '",
        // Backslash escapes, only after a lone E.
        "\"nome\" = E'\\'' ) OR (1 = 1 -- '",
        "\"nome\" = e'\\\\'' ) OR (1 = 1 -- '",
        "\"nome\" = nome'\\'' ) OR (1 = 1 -- '",
        "\"nome\" = É'\\'' ) OR (1 = 1 -- '",
        // Other prefixes keep the plain rules.
        "\"nome\" = U&'\\0027' ) OR (1 = 1 -- '",
        "\"nome\" = N'\\'' ) OR (1 = 1 -- '",
        // Dollar tags with letters beyond ASCII, nested comments, a name quote left open.
        "\"nome\" = $é$ $$ $é$ ) OR (1 = 1 -- $$",
        "\"nome\" = 'x' /* /* */ ) OR (1 = 1 */",
        "\"nome\" = 'x' OR \"a\"\"\" = 1 ) OR (1 = 1 -- \"",
        "\"nome\" = 'x' ) OR (1 = 1",
        "\"nome\" = 'x' OR 1 = 1 --",
    };
    for (const char* t : tentativas) {
        SCOPED_TRACE(t);
        freshDialogs();
        auto d = dialog(QString::fromUtf8(t), QStringLiteral("\"codigo\" = 12"));
        QString result;
        try {
            result = d->Filtro(table, true);
        } catch (const Abort&) {
            EXPECT_EQ(errors().size(), 1);
            EXPECT_EQ(countRows(baseSql), 4);
            continue;
        }
        EXPECT_EQ(countRows(QStringLiteral("select * from (") + result + QStringLiteral("\n) r where \"codigo\" <> 12")), 0)
            << result.toStdString();
        EXPECT_EQ(countRows(baseSql), 4);
    }
    // The first one, as the check now reads it, and a dollar quote that is one for the server.
    EXPECT_FALSE(filtro::verificaCriterio(QString::fromUtf8(tentativas[0])).isEmpty());
    EXPECT_TRUE(filtro::verificaCriterio(QStringLiteral("\"nome\" = $é$ ) -- $é$")).isEmpty());
}

TEST_F(FiltroTest, HandTypedCriterionIsUsedUnchanged)
{
    // Names quoted, bare or in capitals reach the same column.
    const QString memo = QStringLiteral("\"nome\" in ('a;b', '--', '/*', ')') OR (CODIGO = 2 AND nome = 'O''BRIEN')");
    auto d = dialog(memo, QStringLiteral("\"codigo\" < 100"));
    const QString result = d->Filtro(table, true);
    EXPECT_EQ(result, QStringLiteral("SELECT * FROM ( ") + baseSql
                          + QStringLiteral("\n) X (\"codigo\", \"nome\", \"valor\", \"data\") where (") + memo
                          + QStringLiteral(") AND (\"codigo\" < 100)"));
    EXPECT_EQ(countRows(result), 1);
    EXPECT_EQ(d->criterio(), memo);
}

TEST_F(FiltroTest, RefusedOkKeepsTheDialogOpenForTheFix)
{
    auto d = dialog(QStringLiteral("\"codigo\" = 1;"));
    bool stillOpen = false;
    whileOpen(*d, [&] {
        d->B_OK->click();
        stillOpen = d->isVisible();
        d->setCriterio(QStringLiteral("\"codigo\" = 1"));
        d->B_OK->click();
    });
    const QString result = d->Filtro(table, false);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith(kErroFiltro));
    EXPECT_EQ(countRows(result), 1);
}

TEST_F(FiltroTest, CancelGivesTheQuerysCurrentSql)
{
    table.Close();
    table.query().setSQL(baseSql + QStringLiteral("\n/* Clausula ORDER BY */\nORDER BY \"nome\""));
    table.Open();
    auto d = dialog(QStringLiteral("\"codigo\" = 1"));
    whileOpen(*d, [&] { d->B_Cancela->click(); });
    EXPECT_EQ(d->Filtro(table, false), table.query().text());
}

TEST_F(FiltroTest, OrderingPageAndClearRestore)
{
    auto d = dialog(QStringLiteral("\"codigo\" > 0"), {}, QStringLiteral("\"VALOR desc\""));
    QStringList where, available, afterAdd, afterRemove;
    QString cleared, restored;
    whileOpen(*d, [&] {
        where = items(d->ListFieldWhere);
        available = items(d->ListFieldOrder);
        d->PageControl1->setCurrentIndex(1);
        select(d->ListFieldOrder, QStringLiteral("DATA"));
        d->ckDesc->setChecked(true);
        d->B_adiciona->click();
        d->B_adiciona->click();   // nothing selected any more
        afterAdd = items(d->ListFieldOrderSelect);
        select(d->ListFieldOrderSelect, QStringLiteral("VALOR desc"));
        d->B_Remove->click();
        afterRemove = items(d->ListFieldOrder);
        d->SpeedButton1->click();
        cleared = d->criterio();
        d->setCriterio(QStringLiteral("\"codigo\" = 99"));
        d->SpeedButton2->click();
        restored = d->criterio();
        d->B_OK->click();
    });
    const QString result = d->Filtro(table, false);
    EXPECT_EQ(where, (QStringList{"CODIGO", "DATA", "NOME", "VALOR"}));
    EXPECT_EQ(available, (QStringList{"CODIGO", "DATA", "NOME"}));
    EXPECT_EQ(afterAdd, (QStringList{"VALOR desc", "DATA desc"}));
    EXPECT_EQ(afterRemove, (QStringList{"CODIGO", "NOME", "VALOR"}));
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_EQ(restored, QStringLiteral("\"codigo\" > 0"));
    EXPECT_EQ(d->ordemEscolhida(), QStringLiteral("\"DATA desc\""));
    EXPECT_TRUE(result.endsWith(QStringLiteral("\n/* Clausula ORDER BY */ order by \"data\" desc"))) << result.toStdString();

    db::DataSet sorted;
    sorted.query().setSQL(result);
    sorted.Open();
    QList<int> order;
    for (int r = 0; r < sorted.RecordCount(); ++r)
        order << sorted.valueAt(r, 0).toInt();
    EXPECT_EQ(order, (QList<int>{12, 2, 1, 3}));
}

TEST_F(FiltroTest, ParametersOfTheQueryAreCapturedAndBoundOnTheProbe)
{
    table.Close();
    const QString sql = baseSql + QStringLiteral(" where valor > :minimo and nome <> :nome");
    table.query().setSQL(sql);
    table.ParamByName(QStringLiteral("minimo")).setAsFloat(0);
    table.ParamByName(QStringLiteral("nome")).setAsString(QStringLiteral("ALFA"));
    table.Open();
    auto d = std::make_unique<TF_FiltroGlobal>();
    d->SQL_MAINTABLE = sql;
    d->setCriterio(QStringLiteral("\"codigo\" < 12"));
    const QString result = d->Filtro(table, true);
    ASSERT_EQ(d->ParametersCount, 2);
    EXPECT_EQ(d->ParametersValues[0].name, QStringLiteral("minimo"));
    EXPECT_EQ(d->ParametersValues[0].type, db::FieldType::Float);
    EXPECT_EQ(d->ParametersValues[1].value.toString(), QStringLiteral("ALFA"));

    db::DataSet filtered;
    filtered.query().setSQL(result);
    for (const ParametroFiltro& p : d->ParametersValues)
        atribuiParametro(filtered.ParamByName(p.name), p);
    filtered.Open();
    ASSERT_EQ(filtered.RecordCount(), 1);
    EXPECT_EQ(filtered.valueAt(0, 0).toInt(), 2);
}

} // namespace
} // namespace korvo
