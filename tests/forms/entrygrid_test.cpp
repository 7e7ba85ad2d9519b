/*
 * Exercises the browse window: sorting by title clicks, the filter dialog, bans, the grid's
 * listing and the refresh of a row. Browse supplies a grid over its own dataset and counts button
 * calls and query openings, so that a test can tell a reopened list from an untouched one. Sorting
 * and filtering both rewrite the dataset's SQL, which is why many tests compare its text as well
 * as the rows. Dialogs are modal, so a handler is registered with onModal before the click that
 * opens one. Two longer tests check that a typed criterion can neither write nor outlast the time
 * limit.
 */
#include "forms/entrygrid.h"
#include "forms/filtro.h"
#include "forms/filtro_sql.h"
#include "forms/preview.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/db/datasource.h"
#include "platform/db/errors.h"
#include "support.h"

#include <libpq-fe.h>

#include <QAction>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace korvo {
namespace {

// For statements that return no rows. It uses a query object of its own, leaving the window's
// dataset as it is.
void execSql(const QString& sql)
{
    db::Query q;
    q.setSQL(sql);
    q.ExecSQL();
}

// A browse window as the module's windows build one: a grid over its own dataset.
struct Browse : TF_EntryGrid2 {
    db::DataSet ds;
    db::DataSource src{&ds};
    QTableView* view;
    db::GridModel* model;
    // Count the overridden button handlers and the openings of the dataset. A filter that changes
    // nothing has to leave opens where it was.
    int novo = 0, altera = 0, exclui = 0, opens = 0;

    // Sets the window up without opening the dataset, which happens when the window is shown. A
    // test can therefore still set parameters or an update object between construction and
    // activation.
    explicit Browse(const QString& sql = QStringLiteral("select codigo, nome, valor from eg_item order by codigo"))
    {
        // The listing builds its own title from this caption: "Itens" becomes "Listagem Itens".
        setWindowTitle(QStringLiteral("Itens"));
        view = new QTableView(this);
        model = new db::GridModel(&src, this);
        model->attach(view);
        alignClient(view);
        ds.query().setSQL(sql);
        ds.AfterOpen = [this](db::DataSet&) { ++opens; };
        MainTable = &ds;
        Grid = view;
        // click() on a disabled button does nothing, so the print tests need it enabled here.
        B_Print->setEnabled(true);
        bindTitleClick(*model);
    }
    void B_NovoClick() override { ++novo; }
    void B_AlteraClick() override { ++altera; }
    void B_ExcluiClick() override { ++exclui; }

    // Lists the first column in the order the dataset holds the rows. It reads by row number and
    // leaves the current record where it is; the SQL has to return the integer key first.
    QList<int> codigos() const
    {
        QList<int> out;
        for (int r = 0; r < ds.RecordCount(); ++r)
            out << ds.valueAt(r, 0).toInt();
        return out;
    }
    void clickTitle(const QString& field) { model->titleClicked(model->sectionOf(field)); }
};

using test::onModal;

// Works on SQL text alone, without a database. A query with no outer marker is wrapped as subquery
// X and gets the marker behind it; one that has the marker keeps what stands before it and gets a
// new ordering.
TEST(EntryGridSql, SortReplacesOnlyTheOuterOrdering)
{
    const QString m = QStringLiteral("/* Clausula ORDER BY */");
    // Column names arrive in upper case and come out quoted in lower case, since PostgreSQL
    // compares quoted names exactly.
    const QStringList cols{QStringLiteral("CODIGO"), QStringLiteral("NOME")};
    struct Case {
        QString sql;
        // With true, the sort toggles and notes its direction in a trailing comment, which the
        // next call reads. With false, it writes a plain ORDER BY without a direction.
        bool direction;
        QString result;
    };
    const Case cases[] = {
        {"select * from t", true,
         "SELECT * FROM ( select * from t\n) X (\"codigo\", \"nome\")\n" + m + "\nORDER BY \"nome\" ASC /* ORDER ASC */"},
        {"select * from t\n" + m + "\nORDER BY \"nome\" ASC /* ORDER ASC */", true,
         "select * from t\n" + m + "\nORDER BY \"nome\" DESC /* ORDER DESC */"},
        {"select * from t\n" + m + "\nORDER BY \"nome\" DESC /* ORDER DESC */", true,
         "select * from t\n" + m + "\nORDER BY \"nome\" ASC /* ORDER ASC */"},
        {"select * from t\n" + m + "\nORDER BY \"nome\" ASC /* ORDER ASC */", false, "select * from t\n" + m + "\nORDER BY \"nome\""},
        // A marker inside a subquery or a literal is not the outer select's.
        {"select * from (select 1\n" + m + " order by 1) s", true,
         "SELECT * FROM ( select * from (select 1\n" + m + " order by 1) s\n) X (\"codigo\", \"nome\")\n" + m
             + "\nORDER BY \"nome\" ASC /* ORDER ASC */"},
        {"select '" + m + "' as x from t", false,
         "SELECT * FROM ( select '" + m + "' as x from t\n) X (\"codigo\", \"nome\")\n" + m + "\nORDER BY \"nome\""},
    };
    // The toggle can be followed in the table: no mark gives ASC, the ASC mark gives DESC and the
    // DESC mark gives ASC again.
    for (const Case& c : cases)
        EXPECT_EQ(SQLOrdenadoPorColuna(c.sql, cols, QStringLiteral("NOME"), c.direction), c.result) << c.sql.toStdString();
}

class EntryGridTest : public ::testing::Test {
protected:
    ScriptedDialogs dlg;
    // Declared after dlg and so destroyed before it, which ends the use of the script while it
    // still exists.
    ScopedDialogs scoped{&dlg};

    void SetUp() override
    {
        test::bindSharedDatabase();
        test::execSuperuser(QStringLiteral("drop table if exists eg_item"));
        test::execSuperuser(QStringLiteral("create table eg_item (codigo integer primary key, nome varchar(30), valor numeric(12,2))"));
        // The values give a different order for each column: 1, 2, 3 by codigo, 2, 1, 3 by nome
        // and 1, 3, 2 by valor. The expected lists in the tests come from these rows.
        execSql(QStringLiteral("insert into eg_item values (1, 'BETA', 10), (2, 'ALFA', 30), (3, 'GAMA', 20)"));
        execSql(QStringLiteral("delete from korvo.usuario_restricao where lower(usuario) = lower(current_user)"));
    }
    void TearDown() override
    {
        execSql(QStringLiteral("delete from korvo.usuario_restricao where lower(usuario) = lower(current_user)"));
        // The limit belongs to the installation and would carry over into later tests. Resetting
        // it here also covers a test that stops at a failed ASSERT.
        test::execSuperuser(QStringLiteral("UPDATE korvo.config_korvo SET tempo_limite_consulta = NULL"));
    }
    // Picks error messages out of the dialogs shown so far; other kinds of dialog and message are
    // left out.
    QStringList errors() const
    {
        QStringList out;
        for (const ShownDialog& s : dlg.shown)
            if (s.kind == QLatin1String("message") && s.msgKind == MsgKind::Error)
                out << s.text;
        return out;
    }
    // A filter through the dialog: the criterion typed, then OK.
    static void filterWith(Browse& w, const QString& criterion, QString* shownCriterion = nullptr)
    {
        // Registered before the click, because the click does not return until the dialog is
        // closed. shownCriterion gets the text the dialog opened with, read before it is
        // overwritten.
        onModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& d) {
            if (shownCriterion)
                *shownCriterion = d.criterio();
            d.setCriterio(criterion);
            d.B_OK->click();
        });
        w.B_Filtro->click();
    }
};

// A ban on updates does not disable B_Altera: the button stays usable and its caption turns into
// "&Visualiza". The other two bans disable the button and the menu action together.
TEST_F(EntryGridTest, ButtonsAndMenuUnderTheBans)
{
    struct Case {
        int noInsert, noUpdate, noDelete;
        bool novo;
        const char* altera;
        bool exclui;
    };
    const Case cases[] = {
        {0, 0, 0, true, "&Altera", true},
        {1, 0, 0, false, "&Altera", true},
        {0, 1, 0, true, "&Visualiza", true},
        {0, 0, 1, true, "&Altera", false},
        {1, 1, 1, false, "&Visualiza", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1%2%3").arg(c.noInsert).arg(c.noUpdate).arg(c.noDelete).toStdString());
        // Removes the row of the previous case, so that the row inserted next is the one in force
        // for this user.
        execSql(QStringLiteral("delete from korvo.usuario_restricao where lower(usuario) = lower(current_user)"));
        execSql(QStringLiteral("insert into korvo.usuario_restricao values (current_user, %1, %2, %3)")
                    .arg(c.noInsert).arg(c.noUpdate).arg(c.noDelete));
        // Cleared first so that the check after the construction shows that building the window
        // switched it on.
        LogAuditoriaAtivo = false;
        Browse w;
        EXPECT_TRUE(LogAuditoriaAtivo);
        test::activate(w);
        EXPECT_TRUE(w.ds.Active());
        EXPECT_EQ(w.B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(w.Novo1->isEnabled(), c.novo);
        EXPECT_EQ(w.B_Altera->text(), QString::fromUtf8(c.altera));
        EXPECT_TRUE(w.B_Altera->isEnabled());
        EXPECT_TRUE(w.Altera1->isEnabled());
        EXPECT_EQ(w.B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(w.Exclui1->isEnabled(), c.exclui);

        // Buttons, then the menu's shortcuts.
        w.B_Novo->click();
        w.B_Altera->click();
        w.B_Exclui->click();
        QTest::keyClick(&w, Qt::Key_Insert);
        QTest::keyClick(&w, Qt::Key_Return, Qt::AltModifier);
        QTest::keyClick(&w, Qt::Key_Delete, Qt::ControlModifier);
        // Two calls come from one click and one shortcut. Under a ban both stay without effect, so
        // the count is 0 and not 1.
        EXPECT_EQ(w.novo, c.novo ? 2 : 0);
        EXPECT_EQ(w.altera, 2);
        EXPECT_EQ(w.exclui, c.exclui ? 2 : 0);
        w.Sair1->trigger();
        EXPECT_FALSE(w.isVisible());
    }
}

// A repeated click on a column reverses it, and a click on another column starts ascending again.
TEST_F(EntryGridTest, TitleClicksToggleTheDirectionAndTheFilterKeepsTheSort)
{
    Browse w;
    test::activate(w);
    ASSERT_EQ(w.codigos(), (QList<int>{1, 2, 3}));
    w.clickTitle(QStringLiteral("NOME"));
    // By name the rows are ALFA (2), BETA (1), GAMA (3); the next click reverses them to 3, 1, 2.
    EXPECT_EQ(w.codigos(), (QList<int>{2, 1, 3}));
    EXPECT_TRUE(w.ds.query().text().endsWith(QStringLiteral("/* Clausula ORDER BY */\nORDER BY \"nome\" ASC /* ORDER ASC */")));
    w.clickTitle(QStringLiteral("NOME"));
    EXPECT_EQ(w.codigos(), (QList<int>{3, 1, 2}));
    EXPECT_TRUE(w.ds.query().text().endsWith(QStringLiteral("ORDER BY \"nome\" DESC /* ORDER DESC */")));
    w.clickTitle(QStringLiteral("NOME"));
    EXPECT_EQ(w.codigos(), (QList<int>{2, 1, 3}));
    w.clickTitle(QStringLiteral("VALOR"));
    EXPECT_EQ(w.codigos(), (QList<int>{1, 3, 2}));
    // Four sorts have run by now. A single marker shows that each one replaced the last instead of
    // wrapping the query again.
    EXPECT_EQ(w.ds.query().text().count(QStringLiteral("/* Clausula ORDER BY */")), 1);
    // The remembered column keeps the upper case of the dataset, while the SQL has it in lower
    // case. The filter dialog opened next uses it to preselect the order.
    EXPECT_EQ(w.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"VALOR\""));

    QStringList chosen, available;
    onModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& d) {
        for (int i = 0; i < d.ListFieldOrderSelect->count(); ++i)
            chosen << d.ListFieldOrderSelect->item(i)->text();
        for (int i = 0; i < d.ListFieldOrder->count(); ++i)
            available << d.ListFieldOrder->item(i)->text();
        d.setCriterio(QStringLiteral("\"codigo\" <> 1"));
        d.B_OK->click();
    });
    w.B_Filtro->click();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("VALOR")});
    EXPECT_EQ(available, (QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME")}));
    // Without record 1, the order by valor leaves 3 (20) before 2 (30).
    EXPECT_EQ(w.codigos(), (QList<int>{3, 2}));

    // A sort after the filter keeps its where clause and replaces only the ordering.
    w.clickTitle(QStringLiteral("VALOR"));
    // The first click after the filter sorts ascending, which is the order already shown; it takes
    // the second click to turn it round.
    EXPECT_EQ(w.codigos(), (QList<int>{3, 2}));
    w.clickTitle(QStringLiteral("VALOR"));
    EXPECT_EQ(w.codigos(), (QList<int>{2, 3}));
    EXPECT_EQ(w.ds.query().text().count(QStringLiteral("/* Clausula ORDER BY */")), 1);
    EXPECT_TRUE(w.ds.query().text().contains(QStringLiteral("where (\"codigo\" <> 1)")));
}

TEST_F(EntryGridTest, SortCutsAtTheLastMarker)
{
    // The main SQL carries an ordering of its own behind the marker; the filter wraps it.
    Browse w(QStringLiteral("select codigo, nome, valor from eg_item\n/* Clausula ORDER BY */\norder by codigo desc"));
    test::activate(w);
    // The query's own descending order, before a filter or a click.
    ASSERT_EQ(w.codigos(), (QList<int>{3, 2, 1}));
    filterWith(w, QStringLiteral("\"codigo\" < 3"));
    ASSERT_EQ(w.codigos(), (QList<int>{2, 1}));
    w.clickTitle(QStringLiteral("NOME"));
    // ALFA (2) comes before BETA (1), so the ascending sort happens to give the same list as
    // before. The descending one below gives 1, 2 and shows that the clicks do work.
    EXPECT_EQ(w.codigos(), (QList<int>{2, 1}));
    w.clickTitle(QStringLiteral("NOME"));
    EXPECT_EQ(w.codigos(), (QList<int>{1, 2}));
    EXPECT_TRUE(w.ds.query().text().contains(QStringLiteral("order by codigo desc")));
    // One marker is inside the wrapped main SQL and one belongs to the outer select. Cutting at
    // the first would remove the end of the subquery and the filter with it.
    EXPECT_EQ(w.ds.query().text().count(QStringLiteral("/* Clausula ORDER BY */")), 2);
}

TEST_F(EntryGridTest, RefusedSortPutsThePreviousSqlBack)
{
    Browse w;
    test::activate(w);
    // Sorting first gives a state that differs from the initial one, so the checks below can tell
    // a return to the previous SQL from a return to the main SQL.
    w.clickTitle(QStringLiteral("NOME"));
    const QString before = w.ds.query().text();
    db::GridColumn missing;
    // No such column exists in the query, so the server refuses the sorted statement and the error
    // reaches the caller.
    missing.fieldName = QStringLiteral("NAOEXISTE");
    EXPECT_THROW(w.OnCliqueTitulo(*w.model, missing), DbError);
    EXPECT_EQ(w.ds.query().text(), before);
    // The list is open again with its old rows, and the remembered order is still the last one
    // that worked.
    EXPECT_TRUE(w.ds.Active());
    EXPECT_EQ(w.codigos(), (QList<int>{2, 1, 3}));
    EXPECT_EQ(w.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NOME\""));
}

TEST_F(EntryGridTest, PlainSortIsAlwaysAscending)
{
    Browse w;
    // Replaces the toggling handler of the window with the plain sort, which writes no direction
    // mark.
    w.model->onTitleClick = [&w](const db::GridColumn& c) { OrdenaConsultaPorColuna(*w.model, c); };
    test::activate(w);
    w.clickTitle(QStringLiteral("VALOR"));
    w.clickTitle(QStringLiteral("VALOR"));
    // Two clicks on the same title leave the order at 10, 20, 30; a toggle would have turned it
    // round.
    EXPECT_EQ(w.codigos(), (QList<int>{1, 3, 2}));
    EXPECT_TRUE(w.ds.query().text().endsWith(QStringLiteral("/* Clausula ORDER BY */\nORDER BY \"valor\"")));
    EXPECT_EQ(w.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"VALOR\""));
}

TEST_F(EntryGridTest, FilterRoundTripReopensOnlyOnAChange)
{
    Browse w;
    test::activate(w);
    // Openings are compared with this count, since showing the window has already opened the
    // dataset.
    const int opened = w.opens;
    filterWith(w, QStringLiteral("\"nome\" = 'ALFA' OR \"nome\" = 'GAMA'"));
    EXPECT_EQ(w.codigos(), (QList<int>{2, 3}));
    EXPECT_EQ(w.GetCriterioFiltro(), QStringLiteral("\"nome\" = 'ALFA' OR \"nome\" = 'GAMA'"));
    EXPECT_EQ(w.opens, opened + 1);
    // The main SQL stays as given, without the criterion, because the next filter is built from
    // it.
    EXPECT_EQ(w.GetSQLPrincipal(), QStringLiteral("select codigo, nome, valor from eg_item order by codigo"));

    // The same filter again: the dialog shows it, and nothing is reopened.
    QString shown;
    filterWith(w, QStringLiteral("\"nome\" = 'ALFA' OR \"nome\" = 'GAMA'"), &shown);
    EXPECT_EQ(shown, QStringLiteral("\"nome\" = 'ALFA' OR \"nome\" = 'GAMA'"));
    EXPECT_EQ(w.opens, opened + 1);

    // Only the case of a value differs: another filter.
    filterWith(w, QStringLiteral("\"nome\" = 'alfa' OR \"nome\" = 'GAMA'"));
    // No row holds 'alfa' in lower case, so GAMA alone remains. Comparing criteria without regard
    // to case would have skipped this reopening.
    EXPECT_EQ(w.codigos(), (QList<int>{3}));
    EXPECT_EQ(w.opens, opened + 2);

    // Cancel leaves everything as it was.
    onModal<TF_FiltroGlobal>([](TF_FiltroGlobal& d) {
        d.setCriterio(QStringLiteral("\"codigo\" = 1"));
        d.B_Cancela->click();
    });
    // Through the menu action this time, which opens the same dialog as the button.
    w.Filtro1->trigger();
    EXPECT_EQ(w.codigos(), (QList<int>{3}));
    EXPECT_EQ(w.opens, opened + 2);

    // The filter always builds on the SQL of the showing, never on the filtered text.
    filterWith(w, QString());
    EXPECT_EQ(w.codigos(), (QList<int>{1, 2, 3}));
}

TEST_F(EntryGridTest, FilterBindsTheQuerysParametersAgain)
{
    Browse w(QStringLiteral("select codigo, nome, valor from eg_item where valor >= :minimo order by codigo"));
    // Bound before the first opening. The limit of 15 leaves the rows with 30 and 20.
    w.ds.ParamByName(QStringLiteral("minimo")).setAsFloat(15);
    test::activate(w);
    ASSERT_EQ(w.codigos(), (QList<int>{2, 3}));
    filterWith(w, QStringLiteral("\"codigo\" > 2"));
    // The filtered text is a new statement that still contains :minimo. If its value were lost,
    // the query would fail and a message would be listed here.
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.codigos(), (QList<int>{3}));
}

TEST_F(EntryGridTest, SilentFilterAddsTheConditionAndRefusesABadCriterion)
{
    Browse w;
    test::activate(w);
    // Set by hand, as the window would hold it after a filter; AplicaFiltro then works without the
    // dialog.
    w.ULTIMO_CRITERIO_Filtro = QStringLiteral("\"nome\" <> 'BETA'");
    w.AplicaFiltro(QStringLiteral("valor > 25"));
    // The criterion leaves 2 and 3, and the extra condition takes out 3, whose valor is 20.
    EXPECT_EQ(w.codigos(), (QList<int>{2}));
    EXPECT_EQ(w.ULTIMA_CONDICAO_EXTRA, QStringLiteral("valor > 25"));

    // The interactive filter keeps the window's extra condition.
    filterWith(w, QString());
    EXPECT_EQ(w.codigos(), (QList<int>{2}));

    const QString before = w.ds.query().text();
    // A second statement hidden behind the criterion. It must not be run: the filter stops with a
    // message and Abort.
    w.ULTIMO_CRITERIO_Filtro = QStringLiteral("\"codigo\" = 1; delete from eg_item");
    EXPECT_THROW(w.AplicaFiltro(QString()), Abort);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("Erro no filtro!")));
    // A refused filter changes neither the SQL nor the extra condition, and the count below shows
    // that no row was deleted.
    EXPECT_EQ(w.ds.query().text(), before);
    EXPECT_EQ(w.ULTIMA_CONDICAO_EXTRA, QStringLiteral("valor > 25"));
    db::Query n;
    n.setSQL(QStringLiteral("select count(*) from eg_item"));
    n.Open();
    EXPECT_EQ(n.FieldAt(0).AsInteger(), 3);
}

// The probe's false condition spares a criterion's calls; the list's own query meets them, and may
// only read. On the demo's payable titles: a criterion that reverses a payment (a posting that needs
// the CANCELAR_LIQUIDACAO right) and ones that read a file of the server or load one are
// refused by the server, with the message that names them; nothing is written and the list keeps
// the rows it had. What only reads filters as ever.
TEST(EntryGridCriterio, OnlyReadsTheDatabase)
{
    // Static, so the demo database is prepared on the first run of this test and the name is kept
    // for repeats in the same process.
    static const QString demo = test::freshDemoDatabase();
    test::bindSharedDatabase(demo);
    ScriptedDialogs dlg;
    ScopedDialogs scoped{&dlg};
    // The alias "codigo" exists in this list but not in the table. That is why the same condition
    // is written once for the dialog and once with sequencial_titulo_pagar for the direct query.
    const QString titulos = QStringLiteral(
        "select sequencial_titulo_pagar as codigo, numero_titulo, valor, data_vencimento from korvo_fin.titulo_pagar"
        " where sequencial_titulo_pagar between 3001 and 3024 order by 1");
    PGconn* su = test::connectSuperuser(demo);
    // Title 3010 is paid on movement 3005 (its payment 4).
    const auto pagamentos = [&] {
        // Gives the number of payments with id 4 and the number of reversals as "1/n". A reversal
        // that slipped through would change this text.
        return test::scalar(su, QStringLiteral("select count(*) || '/' || (select count(*) from korvo_fin.estorno_pagamento)"
                                               "  from korvo_fin.pagamento_titulo where id_pagamento_titulo = 4"));
    };
    const QString antes = pagamentos();
    // Without payment 4 the refused reversal below would have nothing to reverse, and the
    // comparison would prove nothing.
    ASSERT_TRUE(antes.startsWith(QLatin1String("1/"))) << antes.toStdString();
    // What the server lists for a condition of the same titles, asked directly.
    const auto esperado = [&](const QString& condicao) {
        // Asks the server as superuser with the same range of titles, so the expected list does
        // not go through the window's filter. No matching title gives an empty list.
        const QString lista = test::scalar(
            su, QStringLiteral("select string_agg(sequencial_titulo_pagar::text, ',' order by sequencial_titulo_pagar) from korvo_fin.titulo_pagar"
                               " where sequencial_titulo_pagar between 3001 and 3024 and (%1)").arg(condicao));
        QList<int> out;
        for (const QString& c : lista.split(QLatin1Char(','), Qt::SkipEmptyParts))
            out << c.toInt();
        return out;
    };
    const auto errors = [&] {
        QStringList out;
        for (const ShownDialog& s : dlg.shown)
            if (s.kind == QLatin1String("message") && s.msgKind == MsgKind::Error)
                out << s.text;
        return out;
    };
    const auto filtra = [](Browse& w, const QString& criterio) {
        onModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& d) {
            d.setCriterio(criterio);
            d.B_OK->click();
        });
        w.B_Filtro->click();
    };

    Browse w(titulos);
    test::activate(w);
    const QString acimaDeCem = QStringLiteral("\"valor\" > 100");
    // Starts from a working filter, so that a refusal can be seen to keep both the rows and the
    // criterion.
    filtra(w, acimaDeCem);
    const QList<int> lista = w.codigos();
    ASSERT_EQ(lista, esperado(QStringLiteral("valor > 100")));
    // The first refused criterion tests for title 3010 before its call. If the list lacked that
    // title, the call would not have to be reached and its refusal would not be tested.
    ASSERT_TRUE(lista.contains(3010));

    const QString recusados[] = {
        QStringLiteral("\"codigo\" = 3010 AND pkg_titulo_pagar.estornar_pagamento(3005, 3010,"
                       " localtimestamp(0)::timestamp, 3121, 0, 4, NULL) IS NOT NULL"),
        QStringLiteral("pg_read_file('postgresql.conf') IS NOT NULL"),
        QStringLiteral("lo_import('/etc/hostname') IS NOT NULL"),
    };
    for (const QString& criterio : recusados) {
        SCOPED_TRACE(criterio.toStdString());
        // Drops the messages of the previous criterion, as the check expects exactly one.
        dlg.shown.clear();
        filtra(w, criterio);
        EXPECT_EQ(errors(), QStringList{filtro::mensagemSomenteLeitura(criterio)});
        EXPECT_TRUE(errors().value(0).contains(criterio));
        EXPECT_EQ(w.codigos(), lista);
        EXPECT_EQ(w.GetCriterioFiltro(), acimaDeCem);
        // Reads the payment and the reversals again to prove that the refusal came before a write
        // and not after it.
        EXPECT_EQ(pagamentos(), antes);
        // The list opens again as it was, read-only still.
        w.ds.Refresh();
        EXPECT_EQ(w.codigos(), lista);
    }

    // The demo's due dates lie around today; the range as the "Período" button writes it.
    const QString de = QDate::currentDate().addDays(-10).toString(QStringLiteral("dd/MM/yyyy"));
    // Written with slashes although the mask in the criterion has hyphens; to_date accepts one
    // separator in place of the other.
    const QString ate = QDate::currentDate().addDays(10).toString(QStringLiteral("dd/MM/yyyy"));
    struct Caso {
        QString criterio;
        QString condicao;   // the same, as the server reads it on the table
    };
    const Caso filtram[] = {
        {QStringLiteral("\"valor\" > 100"), QStringLiteral("valor > 100")},
        {QStringLiteral("\"data_vencimento\" BETWEEN TO_DATE('%1', 'DD-MM-YYYY') AND TO_DATE('%2', 'DD-MM-YYYY')").arg(de, ate),
         QStringLiteral("data_vencimento BETWEEN current_date - 10 AND current_date + 10")},
        {QStringLiteral("\"codigo\" IN (3001, 3010, 3022)"), QStringLiteral("sequencial_titulo_pagar IN (3001, 3010, 3022)")},
    };
    for (const Caso& c : filtram) {
        SCOPED_TRACE(c.criterio.toStdString());
        dlg.shown.clear();
        filtra(w, c.criterio);
        EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(w.codigos(), esperado(c.condicao));
        // Guards against a match of two empty lists, which would pass without showing that the
        // filter finds rows.
        EXPECT_FALSE(w.codigos().isEmpty());
    }
    PQfinish(su);
}

// A criterion runs read-only for a bounded time and leaves nothing behind. The criteria that would
// end another clerk's session, keep a lock past the list, wait, or run a text as SQL are refused
// by name; those that merely run long end at the installation's bound. Each is one message naming
// the criterion and why, the list keeps its rows, another clerk's session (the same login) lives
// on and can take the lock, and this session's settings are as they were.
TEST_F(EntryGridTest, CriteriaEndWithinTheBoundAndLeaveNothingBehind)
{
    // Stands for the other clerk: the same login in a session of its own, which the refused
    // criteria try to end, interrupt or lock out.
    PGconn* outro = test::connect();
    const QString pidOutro = test::scalar(outro, QStringLiteral("SELECT pg_backend_pid()"));
    const QString chave = QStringLiteral("hashtextextended('korvo_fin.numero_cheque:1', 0)");
    // The bound is in seconds. The message repeats it as "0,3 segundos", with the decimal comma.
    test::execSuperuser(QStringLiteral("UPDATE korvo.config_korvo SET tempo_limite_consulta = 0.3"));
    // Puts the statement timeout, the read-only setting, the user and the number of advisory locks
    // in this database into one text. Comparing it before and after shows a setting or lock that a
    // criterion left behind.
    const auto sessao = [] {
        db::Query q;
        q.setSQL(QStringLiteral("SELECT current_setting('statement_timeout') || ' ' || current_setting('transaction_read_only') || ' '"
                                " || current_user || ' ' || (SELECT count(*) FROM pg_locks l JOIN pg_database d ON d.oid = l.database"
                                " WHERE l.locktype = 'advisory' AND d.datname = current_database())"));
        q.Open();
        return q.FieldAt(0).AsString();
    };
    Browse w;
    test::activate(w);
    filterWith(w, QStringLiteral("\"valor\" >= 20"));
    const QList<int> lista = w.codigos();
    ASSERT_EQ(lista, (QList<int>{2, 3}));
    const QString antes = sessao();

    const QString tempo = QStringLiteral("A consulta passou do tempo máximo de 0,3 segundos e foi interrompida pelo servidor.");
    struct Caso {
        QString criterio;
        QString motivo;
    };
    // The first six criteria are refused for the function they call, the next two run until the
    // time limit, and the last three fail with an error of the server turned into Portuguese. The
    // set_config case carries its schema, so a prefix must not hide the name.
    const Caso casos[] = {
        {QStringLiteral("(SELECT bool_and(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = current_user) IS NOT NULL"),
         QStringLiteral("O critério não pode usar a função pg_terminate_backend: ela encerra a sessão de outro usuário.")},
        {QStringLiteral("pg_cancel_backend(%1) IS NOT NULL").arg(pidOutro),
         QStringLiteral("O critério não pode usar a função pg_cancel_backend: ela interrompe a consulta de outro usuário.")},
        {QStringLiteral("pg_advisory_lock(%1) IS NOT NULL").arg(chave),
         QStringLiteral("O critério não pode usar a função pg_advisory_lock: ela reserva um bloqueio que ficaria preso à sessão.")},
        {QStringLiteral("pg_sleep(20) IS NOT NULL"), QStringLiteral("O critério não pode usar a função pg_sleep: ela só faz a consulta esperar.")},
        {QStringLiteral("pg_catalog.set_config('statement_timeout', '0', true) IS NOT NULL"),
         QStringLiteral("O critério não pode usar a função set_config: ela muda os ajustes da sessão.")},
        {QStringLiteral("query_to_xml('DELETE FROM eg_item', true, false, '') IS NOT NULL"),
         QStringLiteral("O critério não pode usar a função query_to_xml: ela executa um texto como instrução SQL.")},
        {QStringLiteral("(SELECT count(*) FROM generate_series(1, 1e10)) > 0"), tempo},
        {QStringLiteral("length(repeat(repeat('x', 1000000), 1000)) > 0"), tempo},
        {QStringLiteral("generate_series(1, 2) > 0"),
         QStringLiteral("O banco de dados recusou a operação: uma função que devolve várias linhas (como generate_series) não pode ser "
                        "usada nesse lugar.")},
        {QStringLiteral("(SELECT count(*) FROM eg_item FOR UPDATE) > 0"),
         QStringLiteral("O banco de dados recusou a operação: um bloqueio de linhas (FOR UPDATE, FOR SHARE) não pode ser usado junto de "
                        "totais, agrupamentos ou DISTINCT.")},
        {QStringLiteral("nao_existe(\"codigo\") > 0"),
         QStringLiteral("O banco de dados recusou a operação: ela usa uma função ou um operador que não existe para esses tipos de valor "
                        "(nao_existe(integer)).")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.criterio.toStdString());
        dlg.shown.clear();
        QElapsedTimer relogio;
        relogio.start();
        onModal<TF_FiltroGlobal>([&](TF_FiltroGlobal& d) {
            d.setCriterio(c.criterio);
            d.B_OK->click();
            // Refused before the list (by name, or on the probe): the dialog stays open for a correction.
            if (d.isVisible())
                d.B_Cancela->click();
        });
        w.B_Filtro->click();
        // Lies well above the bound of 0.3 seconds but below the 20 seconds of pg_sleep(20), so a
        // sleep that ran to its end would fail here.
        EXPECT_LT(relogio.elapsed(), 10000) << "far past the bound";
        EXPECT_EQ(errors(), QStringList{filtro::mensagemCriterioRecusado(c.criterio, c.motivo)});
        EXPECT_EQ(w.codigos(), lista);
        EXPECT_EQ(w.GetCriterioFiltro(), QStringLiteral("\"valor\" >= 20"));
        EXPECT_EQ(sessao(), antes);
        // A terminated session could not answer, and a new one would have another process id.
        EXPECT_EQ(test::scalar(outro, QStringLiteral("SELECT pg_backend_pid()")), pidOutro) << "the other session lives";
        // The lock is granted if no other session holds this key. It lasts for its own
        // transaction, here a single statement, so it is gone before the next case counts the
        // locks.
        EXPECT_EQ(test::scalar(outro, QStringLiteral("SELECT pg_try_advisory_xact_lock(%1)").arg(chave)), QStringLiteral("t"));
    }
    test::execSuperuser(QStringLiteral("UPDATE korvo.config_korvo SET tempo_limite_consulta = NULL"));
    PQfinish(outro);
}

TEST_F(EntryGridTest, ListingOfTheGridToPdfAndOnScreen)
{
    Browse w;
    test::activate(w);
    // Puts the grid in an order other than that of its SQL, so that the listing can be seen to
    // follow what is on screen.
    w.clickTitle(QStringLiteral("NOME"));
    std::unique_ptr<ListagemGrid> l = w.CriaListagem();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->titulo(), QStringLiteral("Listagem Itens"));
    const report::Document doc = l->report().prepare();
    QStringList texts;
    // The prepared pages are plain lists of items. Collecting their texts in order lets the test
    // compare the sequence of rows without drawing.
    for (const report::Page& p : doc.pages)
        for (const report::Primitive& item : p.items)
            texts << item.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("NOME")));
    EXPECT_LT(texts.indexOf(QStringLiteral("ALFA")), texts.indexOf(QStringLiteral("BETA")));
    EXPECT_LT(texts.indexOf(QStringLiteral("BETA")), texts.indexOf(QStringLiteral("GAMA")));
    const QString pdf = test::artifactDir(QStringLiteral("entrygrid")) + QStringLiteral("/listagem.pdf");
    // A file from an earlier run would satisfy the size check even if nothing were written now.
    QFile::remove(pdf);
    ASSERT_TRUE(l->report().exportPdf(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    bool previewed = false;
    // Closes the preview as soon as it is up and sets the flag. Without the flag, a print action
    // that did nothing would pass unnoticed.
    onModal<TF_Preview>([](TF_Preview& p) { p.B_Sair->click(); }, &previewed);
    w.Imprime1->trigger();
    EXPECT_TRUE(previewed);
}

TEST_F(EntryGridTest, PrintWithoutPrintFieldsDoesNothing)
{
    Browse w;
    // With no grid there are no columns to print: CriaListagem returns an empty pointer, and the
    // print button has to cope with that quietly.
    w.Grid = nullptr;
    test::activate(w);
    EXPECT_FALSE(w.CriaListagem());
    w.B_Print->click();   // no preview comes up to block the test
    EXPECT_TRUE(dlg.shown.empty());
}

TEST_F(EntryGridTest, RowRefreshTakesTheServersValuesWithoutWriting)
{
    Browse w;
    db::UpdateSQL upd;
    // With cached updates and an update statement in place, the refreshed values could be taken
    // for an edit and written back. The checks below require the record to stay Unmodified with
    // nothing pending.
    upd.ModifySQL = QStringList{QStringLiteral("update eg_item set nome = :nome where codigo = :OLD_codigo")};
    w.ds.CachedUpdates = true;
    w.ds.UpdateObject = &upd;
    test::activate(w);
    ASSERT_TRUE(w.ds.Locate(QStringLiteral("CODIGO"), 2));
    PGconn* other = test::connect();
    // Changes the row from another session after the list was fetched, so the new values can come
    // from the server alone.
    test::exec(other, QStringLiteral("update eg_item set nome = 'ALFA NOVO', valor = 31 where codigo = 2"));
    // The argument names the key field used to find the current row again.
    w.AtualizaValueFields(QStringLiteral("codigo"));
    EXPECT_EQ(w.ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("ALFA NOVO"));
    EXPECT_EQ(w.ds.FieldByName(QStringLiteral("VALOR")).AsFloat(), 31);
    EXPECT_FALSE(w.ds.UpdatesPending());
    EXPECT_EQ(w.ds.updateStatus(), db::UpdateStatus::Unmodified);
    // The cursor is still on the row it was located on; the refresh did not reopen the list at its
    // start.
    EXPECT_EQ(w.ds.RecNo(), 2);

    // A row that is gone leaves the record alone.
    test::exec(other, QStringLiteral("delete from eg_item where codigo = 2"));
    w.AtualizaValueFields(QStringLiteral("codigo"));
    // With no row to read, the fields keep the values of the last refresh instead of turning
    // empty.
    EXPECT_EQ(w.ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("ALFA NOVO"));
    PQfinish(other);
}

TEST_F(EntryGridTest, EnterMovesToTheNextControlEvenInTheGrid)
{
    Browse w;
    // Created after the grid and so the next control in Qt's default tab order. The grid would
    // normally take Return for itself, and the focus would stay there.
    auto* edit = new QLineEdit(&w);
    edit->setGeometry(400, 5, 80, 22);
    test::activate(w);
    w.view->setFocus();
    QTest::keyClick(w.view, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

} // namespace
} // namespace korvo
