/*
 * Runs the three single-result search dialogs on the six-item table and checks the rows they find,
 * the SQL they build and the value they return. Global2 and Global5 take the SQL and column
 * numbers in Open and add a WHERE clause for the chosen column and operator; TF_PesquisaGlobal
 * works on a query filled in beforehand and only binds the word to its :WordSearch parameter. The
 * actions are armed with whenShown before Open, which blocks until they end the dialog, and
 * whatever they read is kept in locals for the checks that follow.
 */
#include "forms/pesquisa.h"
#include "host/dialogs.h"
#include "pesquisa_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <memory>

namespace korvo {
namespace {

// Column numbers given to Open count from one: 1 is codigo, 2 nome, 3 valor, 4 data. codigo stays
// first because firstColumn reads it to identify the rows.
const QString kItems = QStringLiteral("select codigo, nome, valor, data from pesq_item");

// The tests make their own dialog after these members exist, so it is destroyed before the
// scripted dialogs are taken away.
class Pesquisa : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::createSearchItems(); }
    ScriptedDialogs script;
    ScopedDialogs scoped{&script};
};

// ---- the column search: every operator, case option and column kind

struct ColumnCase {
    const char* column;
    // The text of the entry in the operator box, either a word such as Contendo or a comparison
    // sign.
    const char* op;
    CaseOption caseOption;
    const char* word;
    std::vector<int> expected;
};

class ColumnSearchCases : public Pesquisa, public ::testing::WithParamInterface<ColumnCase> {};

// Searches one column for one word and checks two things: the rows found, and that the WHERE line
// holds a parameter in place of the word.
TEST_P(ColumnSearchCases, FindsTheRowsOfTheTypedWord)
{
    const ColumnCase& c = GetParam();
    TF_PesquisaGlobal2 d;
    std::vector<int> found;
    QString predicate;
    test::whenShown(d, [&] {
        d.ComboBox1->setCurrentText(QString::fromLatin1(c.column));
        d.ComboBox2->setCurrentText(QString::fromUtf8(c.op));
        (c.caseOption == CaseOption::Maiuscula   ? d.RadioMaiuscula
         : c.caseOption == CaseOption::Minuscula ? d.RadioMinuscula
                                                 : d.RadioIdentico)
            ->setChecked(true);
        d.Word_Search->setText(QString::fromUtf8(c.word));
        d.runHandler([&] { d.B_Pesquisa->click(); });
        found = test::sorted(test::firstColumn(d.Query));
        // Keeps only the SQL lines that begin with WHERE. The check on it below is strict: for the
        // word "B" the line may not contain the letter b at all, in either case.
        predicate = d.Query.SQL().filter(QRegularExpression(QStringLiteral("^WHERE "))).join(QLatin1Char('|'));
        d.B_Cancela->click();
    });
    EXPECT_TRUE(d.Open(kItems, 1, 1, 1, pgWordSearch).isNull());
    EXPECT_EQ(found, c.expected) << predicate.toStdString();
    // The word never enters the SQL text.
    EXPECT_FALSE(predicate.contains(QString::fromUtf8(c.word).trimmed(), Qt::CaseInsensitive)) << predicate.toStdString();
}

// The same column can be compared as a value or searched as text. VALOR "<=" 10,5 finds 10.50 and
// 5.00, items 1 and 4, while Iniciado with 10 reads the written forms 10,50 and 100,00 and finds 1
// and 5. "=" takes the whole name, so beta finds Beta but not BETA 50%. Spaces around the word are
// dropped, as " beta " shows.
INSTANTIATE_TEST_SUITE_P(
    Operators, ColumnSearchCases,
    ::testing::Values(
        ColumnCase{"NOME", "Contendo", CaseOption::Maiuscula, "eta", {2, 6}},
        ColumnCase{"NOME", "Iniciado", CaseOption::Maiuscula, "b", {2, 6}},
        ColumnCase{"NOME", "Finalizado", CaseOption::Maiuscula, "FA", {1}},
        ColumnCase{"NOME", "Contendo", CaseOption::Minuscula, "BETA", {2, 6}},
        ColumnCase{"NOME", "Contendo", CaseOption::Identico, "Beta", {6}},
        ColumnCase{"NOME", "=", CaseOption::Maiuscula, "beta", {6}},
        ColumnCase{"NOME", "<", CaseOption::Identico, "B", {1}},
        ColumnCase{"NOME", "<>", CaseOption::Maiuscula, " beta ", {1, 2, 3, 4, 5}},
        // Quotes, percent signs and underscores are themselves, never wildcards.
        ColumnCase{"NOME", "Contendo", CaseOption::Maiuscula, "o'b", {3}},
        ColumnCase{"NOME", "Finalizado", CaseOption::Maiuscula, "50%", {2}},
        ColumnCase{"NOME", "Contendo", CaseOption::Maiuscula, "%", {2}},
        ColumnCase{"NOME", "Contendo", CaseOption::Identico, "_", {4}},
        ColumnCase{"NOME", "=", CaseOption::Identico, "O'BRIEN", {3}},
        // Numbers and dates compare as values, and are searched as the grid writes them.
        ColumnCase{"VALOR", "=", CaseOption::Maiuscula, "20,00", {2, 6}},
        ColumnCase{"VALOR", ">", CaseOption::Maiuscula, "25", {3, 5}},
        ColumnCase{"VALOR", "<=", CaseOption::Maiuscula, "10,5", {1, 4}},
        ColumnCase{"VALOR", ">=", CaseOption::Maiuscula, "30,25", {3, 5}},
        ColumnCase{"VALOR", "Iniciado", CaseOption::Maiuscula, "10", {1, 5}},
        ColumnCase{"CODIGO", "=", CaseOption::Maiuscula, "3", {3}},
        ColumnCase{"DATA", "<", CaseOption::Maiuscula, "01/01/2020", {4}},
        ColumnCase{"DATA", "Finalizado", CaseOption::Maiuscula, "/2020", {1, 5}},
        ColumnCase{"DATA", "Iniciado", CaseOption::Maiuscula, "31/12", {3}},
        ColumnCase{"NOME", "Contendo", CaseOption::Maiuscula, "zzz", {}}));

TEST_F(Pesquisa, ASecondSearchReplacesThePredicateAndAWrongValueIsReported)
{
    test::CapturedErrors errors;
    TF_PesquisaGlobal2 d;
    QStringList sql;
    std::vector<int> afterError;
    test::whenShown(d, [&] {
        d.ComboBox1->setCurrentText(QStringLiteral("NOME"));
        d.Word_Search->setText(QStringLiteral("beta"));
        // Were the second predicate added to this one instead of replacing it, a name would have
        // to match both beta and alfa and no row would be left.
        d.runHandler([&] { d.Search(); });
        d.Word_Search->setText(QStringLiteral("alfa"));
        d.runHandler([&] { d.Search(); });
        // Copied before the failing search, so it shows the SQL after two good ones.
        sql = d.Query.SQL();
        d.ComboBox1->setCurrentText(QStringLiteral("DATA"));
        d.ComboBox2->setCurrentText(QStringLiteral(">"));
        // Well formed, but February has no day 31, so it cannot become a date.
        d.Word_Search->setText(QStringLiteral("31/02/2020"));
        d.runHandler([&] { d.Search(); });
        afterError = test::firstColumn(d.Query);
        d.B_OK->click();
    });
    // The first number picks the returned column: 2 gives the name, not the codigo.
    const QVariant v = d.Open(kItems, 2, 2, 1, pgWordSearch);
    EXPECT_EQ(sql.filter(QRegularExpression(QStringLiteral("^WHERE "))).size(), 1);
    EXPECT_EQ(sql.filter(QStringLiteral("/* Clausula WHERE */")).size(), 1);
    // ASSERT, not EXPECT, because the next line indexes the list.
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("31/02/2020")));
    // The dialog stayed open on its last result, and OK returned it.
    EXPECT_EQ(afterError, std::vector<int>{1});
    EXPECT_EQ(v.toString(), QStringLiteral("ALFA"));
}

TEST_F(Pesquisa, Global5AcceptsASingleHitAndStaysOnNoneOrMany)
{
    TF_PesquisaGlobal5 d;
    // One row: the value comes back with no further click.
    test::whenShown(d, [&] {
        EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("NOME"));
        EXPECT_EQ(d.ComboBox2->currentText(), QStringLiteral("Contendo"));
        // Only item 3 matches, since the search ignores case here.
        d.Word_Search->setText(QStringLiteral("o'brien"));
        EXPECT_TRUE(d.B_Localiza->isEnabled());
        // Return in the word field starts the search. Nothing else ends the dialog, so Open
        // returning shows that the single hit was accepted.
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
    });
    EXPECT_EQ(d.Open(kItems, 1, 2, 3, pgWordSearch), QVariant(3));

    // None, then two: the dialog stays, on the first row of the two.
    int afterNone = -1, afterTwo = -1, rows = -1;
    // The same dialog object is opened again, after a run that ended with an accepted hit.
    test::whenShown(d, [&] {
        d.Word_Search->setText(QStringLiteral("nada"));
        d.runHandler([&] { d.Search(); });
        // Stays -1 if the dialog has closed, so the 0 expected below proves both that it is still
        // open and that no row was found.
        afterNone = d.isModalRunning() ? d.Query.RecordCount() : -1;
        d.Word_Search->setText(QStringLiteral("eta"));
        d.runHandler([&] { d.Search(); });
        rows = d.Query.RecordCount();
        // RecNo counts from one, so 1 is the first of the two rows, BETA 50% and Beta.
        afterTwo = d.Query.RecNo();
        d.B_Cancela->click();
    });
    EXPECT_TRUE(d.Open(kItems, 1, 2, 3, pgWordSearch, QStringLiteral("nome")).isNull());
    EXPECT_EQ(afterNone, 0);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(afterTwo, 1);
    EXPECT_FALSE(d.Query.Active());
}

TEST_F(Pesquisa, Global5HidesRowidAndSortsByTheOrderField)
{
    TF_PesquisaGlobal5 d;
    QStringList offered;
    std::vector<int> order;
    int shown = -1;
    test::whenShown(d, [&] {
        for (int i = 0; i < d.ComboBox1->count(); ++i)
            offered << d.ComboBox1->itemText(i);
        // Left unsorted on purpose of the check: here the order of the rows is what counts.
        order = test::firstColumn(d.Query);
        shown = d.GridModel1->columnCount();
        d.B_Cancela->click();
    });
    // ordem is the negated codigo, so sorting by it gives -6 to -1, the reverse of codigo order.
    // The order field is given as " Ordem " and still finds ORDEM, whatever its spaces and case.
    // Of the four columns, rowid is neither shown nor offered.
    d.Open(QStringLiteral("select -codigo as ordem, codigo, nome, ctid::text as rowid from pesq_item"), 2, 2, 1,
           pgWordSearch, QStringLiteral(" Ordem "));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("ORDEM"), QStringLiteral("CODIGO"), QStringLiteral("NOME")}));
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(order, (std::vector<int>{-6, -5, -4, -3, -2, -1}));
}

TEST_F(Pesquisa, SingleStyleOffersNoSearchAndReturnsTheChosenRow)
{
    TF_PesquisaGlobal2 d;
    // Both start true, so the checks for false can pass only if the function really ran.
    bool panel = true, menu = true;
    test::whenShown(d, [&] {
        panel = d.Panel1->isVisible();
        menu = d.Pesquisar1->isEnabled();
        // The SQL sorts by codigo, so the fourth record is item 4.
        d.Query.setRecNo(4);
        d.DBGrid1->setFocus();
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    });
    // codigo is the second column in this SQL, hence the 2 for the returned value.
    const QVariant v = d.Open(QStringLiteral("select nome, codigo from pesq_item order by codigo"), 2, 1, 1, pgSingle);
    EXPECT_FALSE(panel);
    EXPECT_FALSE(menu);
    EXPECT_EQ(v, QVariant(4));
}

TEST_F(Pesquisa, TitleClickOfGlobal2SortsAscendingBehindTheMarkerKeepingTheSearch)
{
    TF_PesquisaGlobal2 d;
    QStringList sql;
    std::vector<int> order;
    test::whenShown(d, [&] {
        d.ComboBox1->setCurrentText(QStringLiteral("NOME"));
        d.Word_Search->setText(QStringLiteral("a"));
        d.runHandler([&] { d.Search(); });
        // Two titles are clicked in turn; the sort by DATA must take the place of the one by VALOR
        // and not follow it.
        d.GridModel1->titleClicked(d.GridModel1->sectionOf(QStringLiteral("VALOR")));
        d.GridModel1->titleClicked(d.GridModel1->sectionOf(QStringLiteral("DATA")));
        sql = d.Query.SQL();
        order = test::firstColumn(d.Query);
        d.B_Cancela->click();
    });
    d.Open(kItems, 1, 2, 1, pgWordSearch);
    // The ORDER BY clause stands last, directly behind its marker line, so the WHERE clause of the
    // search comes before it.
    EXPECT_EQ(sql.mid(sql.size() - 2),
              (QStringList{QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"DATA\"")}));
    EXPECT_EQ(sql.filter(QStringLiteral("ORDER BY")).size(), 2);   // the marker and one clause
    EXPECT_EQ(order, (std::vector<int>{4, 1, 5, 2, 6}));           // every name with an A, by date
}

// ---- the dialog on the caller's own query

struct WordCase {
    int mode;   // 1 Conteúdo, 2 Iniciado por, 3 Finalizado por
    const char* word;
    // The value bound to :WordSearch, in upper case because the SQL compares it with upper(nome).
    const char* pattern;
    std::vector<int> expected;
};

class WordSearchCases : public Pesquisa, public ::testing::WithParamInterface<WordCase> {};

// The SQL belongs to the test and has the parameter already; the dialog only decides what to bind
// to it from the mode and the word.
TEST_P(WordSearchCases, BindsThePatternOfTheMode)
{
    const WordCase& c = GetParam();
    TF_PesquisaGlobal d;
    d.Query.SQL() = QStringList{QStringLiteral("select codigo, nome from pesq_item"),
                                QStringLiteral("where upper(nome) like :WordSearch")};
    // Makes the dialog offer its word panel and fill the parameter; the SQL must then contain
    // :WordSearch.
    d.WordSearch = true;
    d.ResultField = 2;
    std::vector<int> first, found;
    QString pattern;
    test::whenShown(d, [&] {
        // Read before a word is typed, when the pattern must let every name through.
        first = test::sorted(test::firstColumn(d.Query));
        (c.mode == 1 ? d.RadioButton1 : c.mode == 2 ? d.RadioButton2 : d.RadioButton3)->setChecked(true);
        d.Word_Search->setText(QString::fromUtf8(c.word));
        d.runHandler([&] { d.B_Pesquisa->click(); });
        pattern = d.wordPattern();
        found = test::sorted(test::firstColumn(d.Query));
        d.B_Cancela->click();
    });
    EXPECT_TRUE(d.Open().isNull());
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4, 5, 6}));   // every row at first
    EXPECT_EQ(pattern, QString::fromUtf8(c.pattern));
    EXPECT_EQ(found, c.expected);
}

// A backslash makes a typed % or _ match itself: 50% as an ending becomes %50\%, where only the
// first % is a wildcard. The word is trimmed first, so "abc " gives ABC% and not a pattern with a
// space in it.
INSTANTIATE_TEST_SUITE_P(Modes, WordSearchCases,
                         ::testing::Values(WordCase{1, "eta", "%ETA%", {2, 6}},
                                           WordCase{2, "abc ", "ABC%", {}},
                                           WordCase{2, " be", "BE%", {2, 6}},
                                           WordCase{3, "a", "%A", {1, 5, 6}},
                                           WordCase{1, "o'br", "%O'BR%", {3}},
                                           WordCase{3, "50%", "%50\\%", {2}},
                                           WordCase{1, "a_x", "%A\\_X%", {4}}));

// A search runs under the installation's time bound: one that takes longer ends there with the
// message saying so, and the dialog keeps the rows and the word's parameter it had.
TEST_F(Pesquisa, SearchPastTheTimeBoundKeepsTheRowsItHad)
{
    test::CapturedErrors errors;
    // The bound lives in a table and would hold for later tests too, so it is set back to NULL
    // once the dialog has closed.
    test::execSuperuser(QStringLiteral("UPDATE korvo.config_korvo SET tempo_limite_consulta = 0.3"));
    TF_PesquisaGlobal d;
    // Every row at first; a word makes each row wait a second.
    d.Query.SQL() = QStringList{QStringLiteral("select codigo, nome from pesq_item"),
                                QStringLiteral("where upper(nome) like :WordSearch and (:WordSearch = '%%' or pg_sleep(1) is not null)")};
    d.WordSearch = true;
    d.ResultField = 1;
    std::vector<int> first, after;
    QString param, sql;
    test::whenShown(d, [&] {
        first = test::sorted(test::firstColumn(d.Query));
        // The text sent to the database, kept to show that the failed search leaves it as it was.
        sql = d.Query.query().text();
        d.Word_Search->setText(QStringLiteral("a"));
        d.runHandler([&] { d.B_Pesquisa->click(); });
        after = test::sorted(test::firstColumn(d.Query));
        // The search bound %A%; after the failure the parameter must be back at %%, or a later
        // reload would run the slow search again.
        param = d.Query.query().ParamByName(QStringLiteral("WordSearch")).value().toString();
        EXPECT_EQ(d.Query.query().text(), sql);
        d.B_Cancela->click();
    });
    d.Open();
    test::execSuperuser(QStringLiteral("UPDATE korvo.config_korvo SET tempo_limite_consulta = NULL"));
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(errors.messages.join(QLatin1Char('|')).toStdString(),
              "A consulta passou do tempo máximo de 0,3 segundos e foi interrompida pelo servidor.");
    // The rows are those of the first load, not an empty or partial result.
    EXPECT_EQ(after, first);
    EXPECT_EQ(param, QStringLiteral("%%"));
}

TEST_F(Pesquisa, GlobalReturnsTheColumnAndKeepsTheRowOfTheLastOk)
{
    TF_PesquisaGlobal d;
    d.Query.SQL() = QStringList{QStringLiteral("select codigo, nome, valor from pesq_item order by codigo")};
    d.ResultField = 2;
    bool panel = true;
    test::whenShown(d, [&] {
        panel = d.Panel1->isVisible();
        // setRecNo counts from one and the model index from zero, so record 3 and row 2 are the
        // same row, O'BRIEN.
        d.Query.setRecNo(3);
        emit d.DBGrid1->doubleClicked(d.GridModel1->index(2, 0));
    });
    EXPECT_EQ(d.Open().toString(), QStringLiteral("O'BRIEN"));
    EXPECT_FALSE(panel);
    EXPECT_FALSE(d.Query.Active());
    // The query is closed by now, so GetResults must answer from values kept when the row was
    // accepted. It counts columns from one and can give any of them, not just ResultField.
    EXPECT_EQ(d.GetResults(1), QVariant(3));
    EXPECT_DOUBLE_EQ(d.GetResults(3).toDouble(), 30.25);

    test::whenShown(d, [&] {
        d.DBGrid1->setFocus();
        QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
    });
    // A cancelled run returns null but does not overwrite the kept row.
    EXPECT_TRUE(d.Open().isNull());
    EXPECT_EQ(d.GetResults(2).toString(), QStringLiteral("O'BRIEN"));
    // The query had three columns; a number past them gives null instead of an error.
    EXPECT_TRUE(d.GetResults(4).isNull());
}

TEST_F(Pesquisa, GlobalWithAnEmptyResultReturnsNull)
{
    TF_PesquisaGlobal d;
    d.Query.SQL() = QStringList{QStringLiteral("select codigo from pesq_item where codigo < 0")};
    // OK with no current row still closes the dialog, and the result is the same null as for a
    // cancel.
    test::whenShown(d, [&] { d.B_OK->click(); });
    EXPECT_TRUE(d.Open().isNull());
}

TEST_F(Pesquisa, GlobalFailingSqlReachesTheCaller)
{
    TF_PesquisaGlobal d;
    d.Query.SQL() = QStringList{QStringLiteral("select codigo from pesq_item_que_nao_existe")};
    // Open lets the exception through to the caller here, before the dialog is shown, so no
    // function is armed to close it.
    EXPECT_THROW(d.Open(), DbError);
    EXPECT_FALSE(d.isVisible());
    TF_PesquisaGlobal2 d2;
    EXPECT_THROW(d2.Open(QStringLiteral("select nada from lugar_nenhum"), 1, 1, 1, pgWordSearch), DbError);
}

// Clicks one title three times and then another, keeping the SQL and the row order after each
// click.
TEST_F(Pesquisa, GlobalTitleClickTogglesTheDirection)
{
    TF_PesquisaGlobal d;
    // The caller's own where, order by and a window clause stay whole under the sort.
    d.Query.SQL() = QStringList{QStringLiteral("select codigo, nome, row_number() over (order by codigo) as n"),
                                QStringLiteral("from pesq_item where upper(nome) like :WordSearch order by valor desc")};
    d.WordSearch = true;
    struct Step {
        QString sql;
        std::vector<int> order;
    };
    std::vector<Step> steps;
    test::whenShown(d, [&] {
        d.Word_Search->setText(QStringLiteral("a"));
        d.runHandler([&] { d.Search(); });
        // Gives ascending, descending and ascending again: the second click on the same column
        // turns the direction round.
        for (int i = 0; i < 3; ++i) {
            d.GridModel1->titleClicked(d.GridModel1->sectionOf(QStringLiteral("CODIGO")));
            steps.push_back({d.Query.query().text(), test::firstColumn(d.Query)});
        }
        // A different column starts ascending, whatever direction the last one had.
        d.GridModel1->titleClicked(d.GridModel1->sectionOf(QStringLiteral("NOME")));
        steps.push_back({d.Query.query().text(), test::firstColumn(d.Query)});
        d.B_Cancela->click();
    });
    d.Open();
    // The checks below index the steps, so a wrong number of them must stop the test here.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_TRUE(steps[0].sql.endsWith(QStringLiteral(" order by \"CODIGO\" ASC /* ORDER ASC */")));
    EXPECT_TRUE(steps[1].sql.endsWith(QStringLiteral(" order by \"CODIGO\" DESC /* ORDER DESC */")));
    EXPECT_TRUE(steps[2].sql.endsWith(QStringLiteral(" order by \"CODIGO\" ASC /* ORDER ASC */")));
    EXPECT_TRUE(steps[3].sql.endsWith(QStringLiteral(" order by \"NOME\" ASC /* ORDER ASC */")));
    // One marker after each click shows that a new sort replaces the old one and is not wrapped
    // around it.
    for (const Step& s : steps)
        EXPECT_EQ(s.sql.count(QStringLiteral("/* Clausula ORDER BY */")), 1) << s.sql.toStdString();
    // Every name with an A, the caller's filter kept.
    EXPECT_EQ(steps[0].order, (std::vector<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(steps[1].order, (std::vector<int>{6, 5, 4, 2, 1}));
    EXPECT_EQ(steps[2].order, steps[0].order);
    // Compared as a set because the order of BETA 50% and Beta depends on the server's collation.
    EXPECT_EQ(test::sorted(steps[3].order), steps[0].order);
}

TEST_F(Pesquisa, GlobalTitleClickThatFailsShowsTheMessageAndPutsTheSqlBack)
{
    test::CapturedErrors errors;
    TF_PesquisaGlobal d;
    // Two columns of one name cannot be sorted by: the caller's SQL keeps working unsorted.
    const QString original = QStringLiteral("select codigo as nome, nome from pesq_item");
    d.Query.SQL() = QStringList{original};
    QString after;
    bool active = false;
    test::whenShown(d, [&] {
        // Both columns are called NOME, so sorting by "NOME" is ambiguous and the server refuses
        // it.
        d.GridModel1->titleClicked(d.GridModel1->sectionOf(QStringLiteral("NOME")));
        after = d.Query.query().text();
        active = d.Query.Active();
        d.B_Cancela->click();
    });
    d.Open();
    // The window's words, and the server's reason after them.
    EXPECT_EQ(script.texts().join(QLatin1Char('|')).toStdString(),
              "Erro no filtro!\nO banco de dados recusou a operação: um nome é ambíguo (NOME).");
    EXPECT_TRUE(errors.messages.isEmpty());   // the silent abort
    // Equal to the starting text, so no marker or order by is left behind, and the query is open
    // again.
    EXPECT_EQ(after, original);
    EXPECT_TRUE(active);
}

// Needs no table or dialog: Predicado turns an operator and a word into an SQL operator and a
// bound value by itself.
TEST(PesquisaPredicado, EscapesTheWildcardsOfThePattern)
{
    // The word is trimmed, then %, _ and the backslash each get a backslash, and only then are the
    // two wildcards of Contendo put around it.
    EXPECT_EQ(Predicado(QStringLiteral("Contendo"), QStringLiteral(" 10%_a\\b ")).value, QStringLiteral("%10\\%\\_a\\\\b%"));
    EXPECT_EQ(Predicado(QStringLiteral("Iniciado"), QStringLiteral("x")).sqlOperator, QStringLiteral("LIKE"));
    // A comparison is no pattern, so its word is trimmed but % is left as typed.
    EXPECT_EQ(Predicado(QStringLiteral(">="), QStringLiteral(" 5% ")).value, QStringLiteral("5%"));
    // An operator it does not know is refused with an exception, so such text cannot become the
    // sqlOperator.
    EXPECT_THROW(Predicado(QStringLiteral("; drop"), QStringLiteral("x")), Error);
}

} // namespace
} // namespace korvo
