/*
 * Drives the multiple-selection search dialog against a table of six items and checks which rows
 * it loads, which keys it returns and what it reports. A test hands whenShown a function and then
 * calls Open, which blocks until that function, run by a timer inside the dialog's own event loop,
 * has clicked its way to an end. Values are copied to locals while the query is still open, since
 * Open leaves it closed, and are compared afterwards. Open also resets parametrosPesquisa, so it
 * has to be filled again before the next call.
 */
#include "forms/pesquisa_multi.h"
#include "host/dialogs.h"
#include "pesquisa_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace korvo {
namespace {

// Members are built in this order and destroyed in reverse: script must outlive scoped, which is
// given its address, and the dialog exists only while both are in place.
class PesquisaMulti : public ::testing::Test {
protected:
    // Runs once per suite, not per test, so the tests may only read the table.
    static void SetUpTestSuite() { test::createSearchItems(); }
    ScriptedDialogs script;
    ScopedDialogs scoped{&script};
    TF_PesquisaGlobal5Report d;

    // Zero-based row of the item among the rows now loaded, or -1 when the filter leaves it out. A
    // reload can move rows, so the result is looked up anew each time; setRecNo counts from one
    // and needs it plus 1.
    int rowOf(int codigo) const
    {
        // Looked up by name because CODIGO is field 0 in some queries and field 1 where SEL comes
        // first.
        const int col = d.Query.FieldIndex(QStringLiteral("CODIGO"));
        for (int row = 0; row < d.Query.RecordCount(); ++row)
            if (d.Query.valueAt(row, col).toInt() == codigo)
                return row;
        return -1;
    }
    void tickCodigo(int codigo)
    {
        // A failed ASSERT leaves only this helper; the calling lambda goes on and can still end
        // the dialog.
        ASSERT_GE(rowOf(codigo), 0);
        EXPECT_TRUE(d.GridModel1->setData(d.GridModel1->index(rowOf(codigo), 0), Qt::Checked, Qt::CheckStateRole));
    }
    // Sorted because several of the queries have no order by, and the server may then return rows
    // in any order.
    std::vector<int> codigos() const
    {
        std::vector<int> out;
        const int col = d.Query.FieldIndex(QStringLiteral("CODIGO"));
        for (int row = 0; row < d.Query.RecordCount(); ++row)
            out.push_back(d.Query.valueAt(row, col).toInt());
        return test::sorted(out);
    }
};

// ---- the active filter goes by the query's columns

struct ActiveCase {
    const char* sql;
    // Names the flag column for the dialog; when empty, a column called ATIVO is the one found.
    const char* nomeCampoAtivo;
    const char* column;   // the flag column in use, empty: no filter
    std::vector<int> first;
};

class ActiveFilterCases : public PesquisaMulti, public ::testing::WithParamInterface<ActiveCase> {};

// Checks that the filter panel appears exactly when the query has a flag column, then goes through
// the combinations of its two boxes.
TEST_P(ActiveFilterCases, SwitchesOnOnlyForAFlagColumn)
{
    const ActiveCase& c = GetParam();
    d.parametrosPesquisa.Sql = QString::fromLatin1(c.sql);
    d.parametrosPesquisa.nomeCampoAtivo = QString::fromLatin1(c.nomeCampoAtivo);
    bool panel = false;
    QString column;
    std::vector<int> first, inactive, both, neither;
    QStringList offered;
    test::whenShown(d, [&] {
        panel = d.pnlAtivo->isVisible();
        column = d.activeColumn();
        first = codigos();
        for (int i = 0; i < d.ComboBox1->count(); ++i)
            offered << d.ComboBox1->itemText(i);
        if (panel) {
            // The clicks build on each other. The dialog starts with active rows only; this click
            // adds the inactive ones, giving all six, and clicking chkAtivos off then leaves 3 and
            // 5.
            d.chkInativos->click();
            both = codigos();
            d.chkAtivos->click();
            inactive = codigos();
            d.chkInativos->click();   // neither: the message, the last result kept
            neither = codigos();
        }
        d.B_Cancela->click();
    });
    EXPECT_FALSE(d.Open().has_value());
    EXPECT_EQ(column, QString::fromLatin1(c.column));
    EXPECT_EQ(panel, !column.isEmpty());
    EXPECT_EQ(first, c.first);
    // The flag column is not offered for the word search. Without one, "-" is looked for instead,
    // a name that none of the columns has.
    EXPECT_FALSE(offered.contains(column.isEmpty() ? QStringLiteral("-") : column));
    if (panel) {
        EXPECT_EQ(both, (std::vector<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(inactive, (std::vector<int>{3, 5}));
        EXPECT_EQ(neither, inactive);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")});
    } else {
        EXPECT_TRUE(script.texts().isEmpty());
    }
}

// Items 3 and 5 have ativo 0, so a working filter first shows 1, 2, 4 and 6. The third case
// matches the given name whatever its case, and the last has the flag as text instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Columns, ActiveFilterCases,
    ::testing::Values(
        // The word in a text or in another column's name is no flag column.
        ActiveCase{"select codigo, nome, 'INATIVO' as situacao, ativo as ativo_antigo from pesq_item", "", "",
                   {1, 2, 3, 4, 5, 6}},
        ActiveCase{"select codigo, nome, ativo from pesq_item", "", "ATIVO", {1, 2, 4, 6}},
        ActiveCase{"select codigo, ativo as situacao_cad, nome from pesq_item", "situacao_cad", "SITUACAO_CAD",
                   {1, 2, 4, 6}},
        ActiveCase{"select codigo, nome, cast(ativo as varchar(1)) as ativo from pesq_item", "", "ATIVO",
                   {1, 2, 4, 6}}));

// ---- any number of columns, hidden by name, and the chosen keys

const char* kWide =
    "select 0 as sel, codigo, nome, ativo, valor, data, codigo * 2 as c2, codigo * 3 as c3, codigo * 4 as c4, "
    "codigo * 5 as c5, codigo * 6 as c6, codigo * 7 as c7, codigo * 8 as c8 from pesq_item";

TEST_F(PesquisaMulti, ShowsEveryColumnButTheFlagAndReturnsTheTickedKeys)
{
    QStringList titles, offered;
    test::whenShown(d, [&] {
        for (int s = 0; s < d.GridModel1->columnCount(); ++s)
            titles << d.GridModel1->headerData(s, Qt::Horizontal).toString();
        for (int i = 0; i < d.ComboBox1->count(); ++i)
            offered << d.ComboBox1->itemText(i);
        // Ticked as 6, then 2, so the returned order shows that the order of ticking does not
        // count.
        tickCodigo(6);
        tickCodigo(2);
        d.B_OK->click();
    });
    d.parametrosPesquisa.Sql = QString::fromLatin1(kWide);
    d.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // Counts from one and leaves SEL out: 1 is CODIGO although it stands second in the SQL.
    d.parametrosPesquisa.ResultField = 1;
    const std::optional<QStringList> keys = d.Open();
    const QStringList data{QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VALOR"),
                           QStringLiteral("DATA"),   QStringLiteral("C2"),   QStringLiteral("C3"),
                           QStringLiteral("C4"),     QStringLiteral("C5"),   QStringLiteral("C6"),
                           QStringLiteral("C7"),     QStringLiteral("C8")};
    // The tick column has a blank title and comes first; ATIVO is missing from the titles and from
    // the offered columns.
    EXPECT_EQ(titles, QStringList{QStringLiteral(" ")} + data);
    EXPECT_EQ(offered, data);
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, (QStringList{QStringLiteral("2"), QStringLiteral("6")}));   // in row order
    // The parameters are reset for the next caller.
    EXPECT_TRUE(d.parametrosPesquisa.Sql.isEmpty());
    EXPECT_FALSE(d.parametrosPesquisa.utilizaMultiplasSelecao);
}

TEST_F(PesquisaMulti, TickButtonsSingleHitsAndTheResultColumn)
{
    struct Run {
        std::function<void()> act;
        // The hidden ATIVO still counts here, so VALOR is 4 even though it is the third data
        // column in the grid.
        int resultField;
        std::optional<QStringList> expected;
    };
    const std::vector<Run> runs = {
        // Every row, then inverted after one was unticked.
        {[&] { d.b_SelecionarTodos->click(); d.B_OK->click(); }, 1,
         QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6")}},
        {[&] {
             // All ticks are set and cleared, 4 is ticked, and inverting leaves 1, 2 and 6 of the
             // four active rows, returned by name.
             d.b_SelecionarTodos->click();
             d.b_DesmarcarTodos->click();
             tickCodigo(4);
             d.b_InverterSelecao->click();
             d.B_OK->click();
         },
         2, QStringList{QStringLiteral("ALFA"), QStringLiteral("BETA 50%"), QStringLiteral("Beta")}},
        // Several rows and none ticked: an empty list, not a cancel.
        {[&] { d.B_OK->click(); }, 1, QStringList{}},
        // One row found: accepted at once, ticked or not.
        {[&] {
             // O'BRIEN is item 3, an inactive one, so the word alone finds nothing among active
             // rows. The click on chkInativos reloads with the word, and the single hit ends the
             // dialog without B_OK.
             d.Word_Search->setText(QStringLiteral("o'b"));
             d.chkInativos->click();
         },
         4, QStringList{QStringLiteral("30,25")}},   // codigo, nome, ativo, valor
        // A double click ticks the row and accepts.
        {[&] {
             d.Query.setRecNo(rowOf(6) + 1);
             d.runHandler([&] { d.gridDoubleClick(); });
         },
         1, QStringList{QStringLiteral("6")}},
        {[&] {
             // Escape gives no value at all, unlike the empty list of an OK with nothing ticked.
             d.DBGrid1->setFocus();
             QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
         },
         1, std::nullopt},
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        // One dialog object serves all runs, so this also shows that no ticks, word or filter
        // state leak from one Open into the next.
        test::whenShown(d, runs[i].act);
        d.parametrosPesquisa.Sql = QString::fromLatin1(kWide);
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        d.parametrosPesquisa.ResultField = runs[i].resultField;
        EXPECT_EQ(d.Open(), runs[i].expected);
        EXPECT_FALSE(d.Query.Active());
    }
}

// Without multiple selection the SQL needs no SEL column, and the current row comes back as a list
// of one. There is no flag column either, so the inactive item 5 is present.
TEST_F(PesquisaMulti, SingleSelectionReturnsTheCurrentRow)
{
    test::whenShown(d, [&] {
        d.Query.setRecNo(rowOf(5) + 1);
        d.DBGrid1->setFocus();
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    d.parametrosPesquisa.Sql = QStringLiteral("select codigo, nome from pesq_item order by codigo");
    d.parametrosPesquisa.ResultField = 2;
    EXPECT_EQ(d.Open(), QStringList{QStringLiteral("DELTA")});
}

// ---- a failing query is reported, not taken for a cancel

TEST_F(PesquisaMulti, ADatabaseErrorReachesTheErrorWindow)
{
    test::CapturedErrors errors;
    const char* failing[] = {
        "select 0 as sel, codigo from pesq_item_que_nao_existe",
        "select codigo from pesq_item",   // multiple selection without SEL
    };
    // No whenShown is armed for these: Open has to fail before the dialog is shown and return by
    // itself.
    for (const char* sql : failing) {
        SCOPED_TRACE(sql);
        errors.messages.clear();
        d.parametrosPesquisa.Sql = QString::fromLatin1(sql);
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        // Set to 2 so that the return to the default of 1 is visible below.
        d.parametrosPesquisa.ResultField = 2;
        EXPECT_FALSE(d.Open().has_value());
        EXPECT_EQ(errors.messages.size(), 1);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(d.parametrosPesquisa.Sql.isEmpty());
        EXPECT_EQ(d.parametrosPesquisa.ResultField.toInt(), 1);
    }
    // A cancel is silent.
    errors.messages.clear();
    // A cancel also returns no value; only the empty error list tells it from a failure.
    test::whenShown(d, [&] { d.B_Cancela->click(); });
    d.parametrosPesquisa.Sql = QStringLiteral("select codigo, nome from pesq_item");
    EXPECT_FALSE(d.Open().has_value());
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(PesquisaMulti, Screenshot)
{
    QString path;
    test::whenShown(d, [&] {
        // Item 3 is inactive and must be loaded before it can be ticked.
        d.chkInativos->click();
        tickCodigo(2);
        tickCodigo(3);
        d.Query.setRecNo(rowOf(4) + 1);
        d.DBGrid1->setFocus();
        // Lets the event loop run so that pending painting is done before the picture is taken.
        QTest::qWait(50);
        // Inactive rows are drawn red while the filter is shown.
        const int col = d.GridModel1->sectionOf(QStringLiteral("NOME"));
        // The column comes from sectionOf, which counts grid columns; FieldIndex counts query
        // fields, and the two part after a hidden column. Item 3 is inactive and red, while item 1
        // is active and gives no colour of its own.
        EXPECT_EQ(d.GridModel1->data(d.GridModel1->index(rowOf(3), col), Qt::ForegroundRole).value<QColor>(),
                  QColor(Qt::red));
        EXPECT_FALSE(d.GridModel1->data(d.GridModel1->index(rowOf(1), col), Qt::ForegroundRole).isValid());
        path = test::screenshot(d, QStringLiteral("pesquisa_global5_report.png"));
        d.B_Cancela->click();
    });
    d.parametrosPesquisa.Sql = QStringLiteral("select 0 as sel, codigo, nome, valor, data, ativo from pesq_item order by codigo");
    d.parametrosPesquisa.utilizaMultiplasSelecao = true;
    d.Open();
    EXPECT_FALSE(path.isEmpty());
}

} // namespace
} // namespace korvo
