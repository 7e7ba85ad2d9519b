/*
 * Drives two generations of record editing windows against a PostgreSQL table and checks what ends
 * up committed. A test queues its steps with whenShown, then calls an operation such as
 * NovoRegistro, which blocks in the modal window while the steps click and type. Edits go from the
 * bound fields into the fixture's cached dataset, and a save writes them to dg_item; a second
 * connection then reads the table, so that uncommitted work does not count. Prompts are answered
 * from a script that has to be filled before the step that raises them. Some tests call SetUp and
 * TearDown themselves to run a list of cases.
 */
#include "forms/detailgrid.h"
#include "forms/detailgrid_exit.h"
#include "forms/translator.h"
#include "host/dialogs.h"
#include "host/guard.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"
#include "platform/db/gridmodel.h"
#include "support.h"

#include <libpq-fe.h>

#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <ostream>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Both overloads stand in the global namespace, where the Qt string types live, because googletest
// finds PrintTo through the namespace of the argument. Inside korvo they would not be picked up.
static void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(", ").toStdString() << ']'; }
#include <memory>

namespace korvo {
namespace {

using db::DataSet;
using db::DataSetState;

// An editor as the module's windows build them: two bound fields and a grid on the same record.
template <class Base>
struct ItemEditor : Base {
    db::DataSource src;
    db::DBEdit* id;
    db::DBEdit* nome;
    QTableView* grid;
    db::GridModel* model;
    ItemEditor()
    {
        id = new db::DBEdit(&src, QStringLiteral("id"), this);
        id->setObjectName(QStringLiteral("E_Id"));
        id->setGeometry(10, 50, 60, 22);
        nome = new db::DBEdit(&src, QStringLiteral("nome"), this);
        nome->setObjectName(QStringLiteral("E_Nome"));
        nome->setGeometry(80, 50, 200, 22);
        grid = new QTableView(this);
        grid->setGeometry(10, 80, 400, 120);
        model = new db::GridModel(&src, this);
        model->attach(grid);
        // The entry operations put the focus here when a record opens for typing. Tests that count
        // focus changes rely on "nome", not "id", having it first.
        this->FirstTabField = nome;
    }
};
using Editor2 = ItemEditor<TF_DetailGrid2>;
using Editor5 = ItemEditor<TF_DetailGrid5>;

// Runs the steps once the modal window is up and active. A window the steps leave open is a
// failure, and is hidden so that the test goes on.
void whenShown(QDialog& w, std::function<void()> steps)
{
    // The timer is queued before the caller opens the window and fires inside its modal event
    // loop. The steps may capture the test's locals by reference, because the test is blocked in
    // the modal call while they run. With w as context, the call is dropped if the window is
    // destroyed first.
    QTimer::singleShot(0, &w, [&w, steps = std::move(steps)] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        steps();
        if (w.isVisible()) {
            ADD_FAILURE() << "the window was left open";
            w.hide();
        }
    });
}

// Gives a test three known rows in dg_item, the dataset ds_ open on them with cached updates, a
// scripted dialog service and a second connection to see what was committed.
class DetailGridTest : public ::testing::Test {
public:
    // Can run again on the same fixture object: it drops whatever the previous case left before
    // building the state anew. Loops over cases depend on this, since googletest has already
    // called it once by then.
    void SetUp() override
    {
        freshDialogs();
        test::bindSharedDatabase();
        auto& db = db::Database::dataBase();
        // Inside a transaction left open by an earlier case, the rows inserted below would stay
        // uncommitted and the second connection would not see them.
        if (db.InTransaction())
            db.Rollback();
        test::execSuperuser(QStringLiteral(
            "DROP TABLE IF EXISTS dg_item;"
            "CREATE TABLE dg_item (id int PRIMARY KEY, nome varchar(30) NOT NULL);"));
        // The rows go in with the bans of the current user taken out, so a case starts with full
        // rights until it calls ban().
        db.execRaw(QStringLiteral(
            "INSERT INTO dg_item VALUES (1, 'ALFA'), (2, 'BETA'), (3, 'CHARLIE');"
            "DELETE FROM korvo.usuario_restricao WHERE lower(usuario) = lower(current_user);"));
        // Not null when a loop calls SetUp again without a TearDown in between, as happens on the
        // first pass after googletest's own call.
        if (other_)
            PQfinish(other_);
        other_ = test::connect();
        // Add() below appends to the SQL, so a second run without this clearing would hold the
        // select twice.
        ds_.Close();
        ds_.SQL().clear();
        upd_.InsertSQL = QStringList{"insert into dg_item (id, nome) values (:id, :nome)"};
        // The key itself can be edited, so the row is found by the value it was fetched with.
        // Typing 9 over record 3 runs as "set id = 9 ... where id = 3"; with :id in the condition
        // it would look for row 9 and change nothing.
        upd_.ModifySQL = QStringList{"update dg_item set id = :id, nome = :nome where id = :OLD_id"};
        upd_.DeleteSQL = QStringList{"delete from dg_item where id = :OLD_id"};
        ds_.Add(QStringLiteral("select id, nome from dg_item order by id"));
        // Posted edits wait in the dataset until they are applied through upd_. That is why the
        // tests check UpdatesPending() as well as the table: a discarded edit must leave neither.
        ds_.CachedUpdates = true;
        ds_.UpdateObject = &upd_;
        ds_.Open();
    }
    void TearDown() override
    {
        auto& db = db::Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
        db.execRaw(QStringLiteral("DELETE FROM korvo.usuario_restricao WHERE lower(usuario) = lower(current_user)"));
        if (other_)
            PQfinish(other_);
        // A loop's own TearDown is followed by googletest's; the null keeps the connection from
        // being closed twice.
        other_ = nullptr;
    }
    // Puts back the service found before the first script. The destructor body runs before dlg is
    // destroyed, so the global pointer does not outlive the script it points to.
    ~DetailGridTest() override { setDialogService(previous_); }

    // A new script: answers and what was shown start empty.
    void freshDialogs()
    {
        auto next = std::make_unique<ScriptedDialogs>();
        // The new script is installed while dlg still owns the old one, so the service in use is a
        // live object throughout the change.
        DialogService* prev = setDialogService(next.get());
        // dlg is empty on the first call alone. Later calls get an earlier script back as prev,
        // and storing that would lose the service to restore at the end.
        if (!dlg)
            previous_ = prev;
        dlg = std::move(next);
    }

    // Sets one ban flag for the current user. The column name is put into the SQL text because an
    // identifier cannot be a bound parameter; callers pass "no_insert", "no_update" or
    // "no_delete".
    void ban(const char* column)
    {
        db::Database::dataBase().execRaw(
            QStringLiteral("INSERT INTO korvo.usuario_restricao (usuario, %1) VALUES (current_user, 1)").arg(column));
    }
    // What another connection sees: "id:nome" by id.
    QStringList committed()
    {
        // Runs on its own connection outside a transaction block, so it sees what is committed at
        // the moment of the call. Should the query fail, PQntuples gives 0 and the empty list
        // shows up as a mismatch.
        PGresult* r = PQexec(other_, "select id || ':' || nome from dg_item order by id");
        QStringList out;
        for (int i = 0; i < PQntuples(r); ++i)
            out << QString::fromUtf8(PQgetvalue(r, i, 0));
        PQclear(r);
        return out;
    }
    template <class E>
    void bindTo(E& w)
    {
        w.src.setDataSet(&ds_);
    }

    DataSet ds_;
    db::UpdateSQL upd_;
    // Owned here: opened by SetUp, closed by TearDown or by the next SetUp.
    PGconn* other_ = nullptr;
    std::unique_ptr<ScriptedDialogs> dlg;
    DialogService* previous_ = nullptr;
    test::CapturedErrors errors_;
};

// The rows as SetUp inserts them, used as the expected result when nothing may be saved. It has to
// be defined before kEntryCases, which copies it while the file's globals are initialised.
const QStringList kFetched{"1:ALFA", "2:BETA", "3:CHARLIE"};

// ---- each entry operation, left with OK, Cancel and the close box ----------------------------

enum class Op { Novo, Altera, Consulta };
// CloseBoxCancelThenSair leaves twice: the first prompt is answered with Cancel, the second comes
// from B_Sair. Such a case needs two answers and expects two prompts.
enum class Leave { Grava, Sair, CloseBox, CloseBoxCancelThenSair };

// One way through an entry operation. The field five picks the window generation; prompts and
// after are the expected results, the other fields steer the run.
struct EntryCase {
    const char* name;
    bool five;
    Op op;
    bool type;                  // the user types a record
    Leave leave;
    std::vector<int> answers;   // to the save prompt
    int prompts;                // how many times it is asked
    QStringList after;          // committed afterwards
};

// The cursor stands on record 3 before the operation. Typing 9 and NOVO therefore adds "9:NOVO"
// under Novo, but turns "3:CHARLIE" into "9:NOVO" under Altera. B_Grava saves without a prompt,
// and so does leaving a record nobody touched close without one.
const EntryCase kEntryCases[] = {
    {"NovoGrava", false, Op::Novo, true, Leave::Grava, {}, 0, {"1:ALFA", "2:BETA", "3:CHARLIE", "9:NOVO"}},
    {"NovoSairNo", false, Op::Novo, true, Leave::Sair, {mrNo}, 1, kFetched},
    {"NovoCloseBoxYes", false, Op::Novo, true, Leave::CloseBox, {mrYes}, 1, {"1:ALFA", "2:BETA", "3:CHARLIE", "9:NOVO"}},
    {"NovoUntouchedCloseBox", false, Op::Novo, false, Leave::CloseBox, {}, 0, kFetched},
    {"AlteraGrava", false, Op::Altera, true, Leave::Grava, {}, 0, {"1:ALFA", "2:BETA", "9:NOVO"}},
    {"AlteraSairNo", false, Op::Altera, true, Leave::Sair, {mrNo}, 1, kFetched},
    {"AlteraCloseBoxCancelThenNo", false, Op::Altera, true, Leave::CloseBoxCancelThenSair, {mrCancel, mrNo}, 2, kFetched},
    {"AlteraUntouchedSair", false, Op::Altera, false, Leave::Sair, {}, 0, kFetched},
    {"ConsultaSair", false, Op::Consulta, false, Leave::Sair, {}, 0, kFetched},
    {"ConsultaCloseBox", false, Op::Consulta, false, Leave::CloseBox, {}, 0, kFetched},
    {"Five_NovoGrava", true, Op::Novo, true, Leave::Grava, {}, 0, {"1:ALFA", "2:BETA", "3:CHARLIE", "9:NOVO"}},
    {"Five_AlteraCloseBoxYes", true, Op::Altera, true, Leave::CloseBox, {mrYes}, 1, {"1:ALFA", "2:BETA", "9:NOVO"}},
    {"Five_AlteraSairNo", true, Op::Altera, true, Leave::Sair, {mrNo}, 1, kFetched},
    {"Five_ConsultaCloseBox", true, Op::Consulta, false, Leave::CloseBox, {}, 0, kFetched},
};

class EntryOperations : public DetailGridTest, public ::testing::WithParamInterface<EntryCase> {
protected:
    // A template because the two editors share member names but are separate instances of
    // ItemEditor. The steps are queued first, then the operation blocks until the window closes,
    // and the checks after it see the final state.
    template <class E>
    void run(E& w)
    {
        const EntryCase& c = GetParam();
        bindTo(w);
        dlg->buttonAnswers = c.answers;
        ds_.Last();
        whenShown(w, [&] {
            if (c.op == Op::Consulta) {
                // A consult locks the menu actions together with the buttons, since either would
                // lead to a write, and leaves the dataset out of edit mode.
                EXPECT_FALSE(w.B_Grava->isEnabled());
                EXPECT_FALSE(w.B_Novo->isEnabled());
                EXPECT_FALSE(w.Grava1->isEnabled());
                EXPECT_FALSE(w.Novo1->isEnabled());
                EXPECT_EQ(ds_.State(), DataSetState::Browse);
            } else {
                EXPECT_EQ(ds_.State(), c.op == Op::Novo ? DataSetState::Insert : DataSetState::Edit);
                EXPECT_EQ(QApplication::focusWidget(), w.nome);
            }
            if (c.type) {
                w.id->setFocus();
                // An edited record already shows its key. Without the selection, the 9 would be
                // added to the 3 instead of replacing it.
                w.id->selectAll();
                QTest::keyClicks(w.id, "9");
                w.nome->setFocus();
                w.nome->selectAll();
                QTest::keyClicks(w.nome, "NOVO");
            }
            switch (c.leave) {
            case Leave::Grava: w.B_Grava->click(); break;
            case Leave::Sair: w.B_Sair->click(); break;
            case Leave::CloseBox: w.close(); break;
            case Leave::CloseBoxCancelThenSair:
                // Uses the first scripted answer, Cancel, so the window has to survive its own
                // close() with the typed text still in the field. B_Sair then takes the second
                // answer.
                w.close();
                EXPECT_TRUE(w.isVisible()) << "Cancel keeps the window open";
                EXPECT_EQ(w.nome->text(), "NOVO");
                w.B_Sair->click();
                break;
            }
        });
        switch (c.op) {
        case Op::Novo: w.NovoRegistro(ds_); break;
        case Op::Altera: w.AlteraRegistro(ds_); break;
        case Op::Consulta: w.ConsultaRegistro(ds_); break;
        }
        EXPECT_EQ(dlg->shown.size(), size_t(c.prompts)) << dlg->texts().join('|').toStdString();
        EXPECT_EQ(ds_.State(), DataSetState::Browse);
        // Holds for both outcomes: a saved record has left the cache, and a refused one was
        // dropped from it rather than kept for a later save.
        EXPECT_FALSE(ds_.UpdatesPending());
        EXPECT_EQ(committed(), c.after);
        EXPECT_TRUE(errors_.messages.isEmpty()) << errors_.messages.join('|').toStdString();
        // Disabled for the consult only.
        EXPECT_TRUE(w.B_Grava->isEnabled());
        EXPECT_TRUE(w.Novo1->isEnabled());
    }
};

TEST_P(EntryOperations, SaveOrDiscardAsTheUserChose)
{
    if (GetParam().five) {
        Editor5 w;
        run(w);
    } else {
        Editor2 w;
        run(w);
    }
}

// The case name becomes part of the test name, where googletest accepts letters, digits and
// underscores; hence "Five_NovoGrava" and no spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(RecordEditors, EntryOperations, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Opens the first record in language 3, changes it and uses the close box, which raises the save
// prompt. The caller must have queued an answer that lets the window close.
template <class E>
void leaveChangedRecord(DataSet& ds, E& w)
{
    w.src.setDataSet(&ds);
    w.siLang->setLanguage(3);
    ds.First();
    whenShown(w, [&] {
        // Changing the field through the dataset is enough to count as a change; no typing in the
        // control is needed.
        ds.FieldByName("nome").setAsString("OUTRO");
        w.close();
    });
    w.AlteraRegistro(ds);
}

// Which captions follow the language differs too. The first generation translates Novo1 and Sair1
// but leaves B_Novo in Portuguese, while the later one translates B_Novo and B_Sair but leaves
// Grava1.
TEST_F(DetailGridTest, PromptTextsFollowTheGeneration)
{
    // The later generation asks in the window's language; the first one always in Portuguese.
    {
        dlg->buttonAnswers = {mrNo};
        Editor2 w;
        leaveChangedRecord(ds_, w);
        ASSERT_EQ(dlg->shown.size(), 1u);
        EXPECT_EQ(dlg->shown[0].text, "Dados alterados. Deseja gravar o registro?");
        EXPECT_EQ(w.Novo1->text(), "&New");
        EXPECT_EQ(w.Sair1->text(), "E&xit");
        EXPECT_EQ(w.B_Novo->text(), "&Novo");
    }
    // With a new script, shown[0] below is the prompt of the second window and not the one already
    // checked.
    freshDialogs();
    {
        dlg->buttonAnswers = {mrNo};
        Editor5 w;
        leaveChangedRecord(ds_, w);
        ASSERT_EQ(dlg->shown.size(), 1u);
        EXPECT_EQ(dlg->shown[0].text, "Do you save record?");
        EXPECT_EQ(w.B_Novo->text(), "&New");
        EXPECT_EQ(w.B_Sair->text(), "E&xit");
        EXPECT_EQ(w.Grava1->text(), "&Grava");
    }
    EXPECT_EQ(committed(), kFetched);
}

// ---- bans -------------------------------------------------------------------------------------

TEST_F(DetailGridTest, BansRefuseTheWorkNotOnlyTheButtons)
{
    // act opens the window and tries the banned work; refusal is the text expected in the first
    // dialog that appears.
    struct BanCase {
        const char* column;
        std::function<void(DetailGridTest&, Editor2&)> act;
        const char* refusal;
    };
    const BanCase cases[] = {
        {"no_insert",
         [](DetailGridTest& t, Editor2& w) {
             whenShown(w, [&] {
                 EXPECT_FALSE(w.B_Novo->isEnabled());
                 EXPECT_FALSE(w.Novo1->isEnabled());
                 EXPECT_TRUE(w.B_Grava->isEnabled());
                 t.ds_.FieldByName("id").setAsInteger(9);
                 t.ds_.FieldByName("nome").setAsString("NOVO");
                 // The click shows the refusal and returns normally, while the direct calls below
                 // let Abort through. The ban is thus checked in the operation itself, not just by
                 // the disabled state of a button.
                 w.B_Grava->click();   // refused: the window stays
                 EXPECT_TRUE(w.isVisible());
                 EXPECT_THROW(w.Grava(), Abort);
                 EXPECT_THROW(w.B_NovoClick(), Abort);
                 // The refused record is still being inserted with its values in place, so leaving
                 // counts as leaving a changed record. No discards it.
                 t.dlg->buttonAnswers.push_back(mrNo);   // the save prompt
                 w.B_Sair->click();
             });
             w.NovoRegistro(t.ds_);
         },
         kSemPermissaoIncluir},
        {"no_update",
         [](DetailGridTest& t, Editor2& w) {
             t.ds_.First();
             whenShown(w, [&] {
                 EXPECT_FALSE(w.B_Grava->isEnabled());
                 EXPECT_FALSE(w.B_Novo->isEnabled());
                 EXPECT_FALSE(w.Grava1->isEnabled());
                 EXPECT_FALSE(w.Novo1->isEnabled());
                 EXPECT_TRUE(w.B_Sair->isEnabled());
                 EXPECT_TRUE(w.Sair1->isEnabled());
                 EXPECT_EQ(w.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
                 // The fields still take typing; nothing can be saved.
                 w.nome->setFocus();
                 QTest::keyClicks(w.nome, "X");
                 // The ban locks saving, not the dataset: typing still puts the record into edit
                 // mode, and closing has to bring it back to Browse, which the loop below checks.
                 EXPECT_EQ(t.ds_.State(), DataSetState::Edit);
                 EXPECT_THROW(w.Grava(), Abort);
                 w.close();   // no prompt under the ban
             });
             w.AlteraRegistro(t.ds_);
         },
         kSemPermissaoAlterar},
        {"no_delete",
         [](DetailGridTest& t, Editor2& w) {
             t.ds_.First();
             EXPECT_THROW(w.ExcluiRegistro(t.ds_), Abort);   // no question either
         },
         kSemPermissaoExcluir},
    };
    for (const BanCase& c : cases) {
        // Gives the case fresh rows, no bans and an empty dialog script. Without it the ban of the
        // previous case would still apply and its refusal would come first.
        SetUp();
        {
            Editor2 w;
            bindTo(w);
            // The window exists before the ban is stored, so the operations have to read the
            // rights when they run and not when the window is built.
            ban(c.column);
            c.act(*this, w);
            EXPECT_EQ(committed(), kFetched) << c.column;
            EXPECT_EQ(ds_.State(), DataSetState::Browse) << c.column;
            EXPECT_FALSE(ds_.UpdatesPending()) << c.column;
            // Has to be fatal, as the next line indexes the first dialog.
            ASSERT_FALSE(dlg->shown.empty()) << c.column;
            EXPECT_EQ(dlg->shown[0].text, QString::fromUtf8(c.refusal)) << c.column;
            for (const ShownDialog& d : dlg->shown)
                EXPECT_NE(d.text, "Deseja excluir registro?") << c.column;
        }
        dlg->shown.clear();
        dlg->buttonAnswers.clear();
        TearDown();
    }
}

// A locked view changes buttons and grid triggers, and the state from before the lock has to
// return when a record is opened without the ban.
TEST_F(DetailGridTest, LockedViewIsPutBackByTheNextNewRecord)
{
    Editor2 w;
    bindTo(w);
    w.B_Grava->setEnabled(true);
    // Differs from Qt's default, which also starts editing on key presses. The check at the end
    // can therefore tell the window's own setting from a reset to the default.
    w.grid->setEditTriggers(QAbstractItemView::DoubleClicked);
    ban("no_update");
    // Two locked views in a row: the second must not take the locked state as the one to keep.
    for (int i = 0; i < 2; ++i) {
        whenShown(w, [&] { w.B_Sair->click(); });
        w.AlteraRegistro(ds_);
        // The lock stays after the window closes; it is the next opening that lifts it.
        EXPECT_FALSE(w.B_Grava->isEnabled());
    }
    db::Database::dataBase().execRaw(QStringLiteral("DELETE FROM korvo.usuario_restricao"));
    whenShown(w, [&] {
        EXPECT_TRUE(w.B_Grava->isEnabled());
        EXPECT_TRUE(w.B_Novo->isEnabled());
        EXPECT_TRUE(w.Grava1->isEnabled());
        EXPECT_EQ(w.grid->editTriggers(), QAbstractItemView::DoubleClicked);
        w.B_Sair->click();
    });
    w.NovoRegistro(ds_);
}

// ---- saving -----------------------------------------------------------------------------------

TEST_F(DetailGridTest, FailedSaveRollsBackAndKeepsWhatWasTyped)
{
    Editor2 w;
    bindTo(w);
    int commits = 0;
    // Called after the write and before the commit is final. The duplicate keys fail earlier and
    // do not reach it, which is why commits ends at 2 and not 4.
    w.OnCommit = [&](bool deleting) {
        EXPECT_FALSE(deleting);
        if (++commits == 1)
            throw Error(QStringLiteral("recusado no commit"));
    };
    whenShown(w, [&] {
        // A key already taken: the server refuses.
        w.id->setFocus();
        QTest::keyClicks(w.id, "1");
        w.nome->setFocus();
        QTest::keyClicks(w.nome, "DUPLICADO");
        w.B_Grava->click();
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(errors_.messages.size(), 1);
        // The operation began as an insert, but after a refused save the record is back in Edit
        // with what was typed.
        EXPECT_EQ(ds_.State(), DataSetState::Edit);
        EXPECT_EQ(ds_.FieldByName("nome").AsString(), "DUPLICADO");
        EXPECT_EQ(w.nome->text(), "DUPLICADO");
        // PostgreSQL rejects further statements in a failed transaction until it is rolled back,
        // so one left open here would break the next save.
        EXPECT_FALSE(db::Database::dataBase().InTransaction());
        // B_Novo saves first: a failed save starts no new record.
        const int records = ds_.RecordCount();
        w.B_Novo->click();
        EXPECT_EQ(ds_.RecordCount(), records);
        EXPECT_EQ(ds_.FieldByName("nome").AsString(), "DUPLICADO");
        ASSERT_EQ(errors_.messages.size(), 2);
        // The commit hook refuses once: the write is undone with it.
        w.id->setFocus();
        w.id->selectAll();
        QTest::keyClicks(w.id, "7");
        w.B_Grava->click();
        EXPECT_EQ(errors_.messages.size(), 3);
        // Key 7 had been accepted by the server when the hook threw; the second connection shows
        // that this write was rolled back.
        EXPECT_EQ(committed(), kFetched);
        w.B_Grava->click();
    });
    w.NovoRegistro(ds_);
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(committed(), (QStringList{"1:ALFA", "2:BETA", "3:CHARLIE", "7:DUPLICADO"}));
}

// Novo1 saves record 8 and goes on with a blank one in the same window, calling FormShow a second
// time. The blank record is untouched, so B_Sair drops it without a prompt and the count ends at 3
// + 1 = 4.
TEST_F(DetailGridTest, NovoSavesAndStartsTheNextRecordRunningTheShowHandler)
{
    struct Counting : Editor2 {
        int shows = 0;
        void FormShow() override
        {
            ++shows;
            Editor2::FormShow();
        }
    } w;
    bindTo(w);
    whenShown(w, [&] {
        ds_.FieldByName("id").setAsInteger(8);
        ds_.FieldByName("nome").setAsString("OITO");
        w.Novo1->trigger();
        EXPECT_EQ(ds_.State(), DataSetState::Insert);
        EXPECT_EQ(w.shows, 2);
        EXPECT_EQ(committed().last(), "8:OITO");
        w.B_Sair->click();
    });
    w.NovoRegistro(ds_);
    EXPECT_EQ(ds_.RecordCount(), 4);
    EXPECT_TRUE(dlg->shown.empty());
}

// The handler turns the field to upper case. A committed "1:MINUSCULO" proves it ran before the
// write, and the single entry in seen proves it did not run twice.
TEST_F(DetailGridTest, ExitHandlerOfTheFocusedFieldRunsOnceBeforeSaving)
{
    for (bool five : {false, true}) {
        SetUp();
        std::unique_ptr<DetailGridBase> w;
        // Kept apart because the base pointer used for both generations has no "nome" member.
        db::DBEdit* nome;
        if (five) {
            auto* e = new Editor5;
            e->src.setDataSet(&ds_);
            nome = e->nome;
            w.reset(e);
        } else {
            auto* e = new Editor2;
            e->src.setDataSet(&ds_);
            nome = e->nome;
            w.reset(e);
        }
        QStringList seen;
        setOnExit(nome, [&](QObject* sender) {
            EXPECT_EQ(sender, nome);
            seen << ds_.FieldByName("nome").AsString();
            ds_.FieldByName("nome").setAsString(ds_.FieldByName("nome").AsString().toUpper());
        });
        ds_.First();
        whenShown(*w, [&] {
            nome->setFocus();
            nome->selectAll();
            QTest::keyClicks(nome, "minusculo");
            // click() does not move the focus, so the field is still focused when the save starts.
            // The save itself has to bring about the exit.
            w->B_Grava->click();
        });
        w->AlteraRegistro(ds_);
        EXPECT_EQ(seen, QStringList{"minusculo"}) << five;
        EXPECT_EQ(committed().first(), "1:MINUSCULO") << five;
        EXPECT_TRUE(onExit(nome)) << "attached again";
        TearDown();
    }
}

// A text that is no value of its field: one warning, no exit handler of either field on the way,
// and a save asked for over it stops with nothing written.
TEST_F(DetailGridTest, RefusedTextRunsNoExitAndStopsTheSave)
{
    db::setControlErrorHandler(reportControlException);
    // The error handler is global. A destructor resets it on an early return from the test as
    // well, so later tests do not inherit it.
    struct Restore {
        ~Restore() { db::setControlErrorHandler(nullptr); }
    } restore;
    Editor5 w;
    w.src.setDataSet(&ds_);
    auto* rotulo = new QLabel(QStringLiteral("&Código"), &w);
    // The warning names the field by its buddy label: "&Código" appears as "Código", without the
    // shortcut mark.
    rotulo->setBuddy(w.id);
    QStringList saidas;
    setOnExit(w.id, [&](QObject*) { saidas << QStringLiteral("id"); });
    setOnExit(w.nome, [&](QObject*) { saidas << QStringLiteral("nome"); });
    const QString aviso = QStringLiteral("Valor inválido em \"Código\": informe um número inteiro como 1234");
    auto avisos = [this] {
        QStringList t;
        for (const ShownDialog& d : dlg->shown)
            t << d.text;
        return t;
    };
    ds_.First();
    whenShown(w, [&] {
        w.id->setFocus();
        saidas.clear();   // the focus came from "nome", the first field
        w.id->selectAll();
        QTest::keyClicks(w.id, "abc");
        // "abc" is no integer, so the move is refused: a warning appears, the focus returns to the
        // field and the old value 1 is shown again.
        w.nome->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(avisos(), QStringList{aviso});
        EXPECT_EQ(dlg->shown.front().msgKind, MsgKind::Warning);
        EXPECT_TRUE(w.id->hasFocus());
        EXPECT_EQ(w.id->text(), "1");
        EXPECT_TRUE(saidas.isEmpty()) << saidas.join(',').toStdString();

        // The value it had stands: leaving now is a plain exit.
        w.nome->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(saidas, QStringList{"id"});
        EXPECT_EQ(avisos().size(), 1);

        w.id->setFocus();
        w.id->selectAll();
        QTest::keyClicks(w.id, "7x");
        w.B_Grava->click();
        EXPECT_TRUE(w.isVisible()) << "the save stopped";
        EXPECT_EQ(avisos(), (QStringList{aviso, aviso}));
        // The "nome" entry comes from moving back to "id" just above. Neither refused attempt to
        // leave "id" adds an entry of its own.
        EXPECT_EQ(saidas, (QStringList{"id", "nome"})) << "only the plain exits";
        EXPECT_TRUE(w.id->hasFocus());
        dlg->buttonAnswers = {mrNo};
        w.B_Sair->click();
    });
    w.AlteraRegistro(ds_);
    EXPECT_EQ(committed(), kFetched);
}

// ---- deleting ---------------------------------------------------------------------------------

TEST_F(DetailGridTest, DeleteAsksOrTakesTheGivenAnswer)
{
    struct DeleteCase {
        const char* name;
        std::function<void(DetailGridTest&)> run;
        int asked;
        QStringList after;
    };
    // With asking switched off, the answer passed in decides: mrYes deletes, and mrOk does not
    // count as a yes. With asking on, the dialog decides, so the scripted Yes wins over the mrNo
    // passed in.
    const DeleteCase cases[] = {
        {"grid2 yes",
         [](DetailGridTest& t) {
             Editor2 w;
             t.dlg->buttonAnswers = {mrYes};
             w.ExcluiRegistro(t.ds_);
         },
         1, {"2:BETA", "3:CHARLIE"}},
        {"grid2 no",
         [](DetailGridTest& t) {
             Editor2 w;
             t.dlg->buttonAnswers = {mrNo};
             w.ExcluiRegistro(t.ds_);
         },
         1, kFetched},
        {"grid5 without asking, Yes", [](DetailGridTest& t) { Editor5().ExcluiRegistro(t.ds_, false, mrYes); }, 0,
         {"2:BETA", "3:CHARLIE"}},
        {"grid5 without asking, No", [](DetailGridTest& t) { Editor5().ExcluiRegistro(t.ds_, false, mrOk); }, 0,
         kFetched},
        {"grid5 asks",
         [](DetailGridTest& t) {
             Editor5 w;
             t.dlg->buttonAnswers = {mrYes};
             w.ExcluiRegistro(t.ds_, true, mrNo);
         },
         1, {"2:BETA", "3:CHARLIE"}},
        {"commit hook refuses",
         [](DetailGridTest& t) {
             Editor2 w;
             w.OnCommit = [](bool deleting) {
                 if (deleting)
                     throw Error(QStringLiteral("recusado"));
             };
             t.dlg->buttonAnswers = {mrYes};
             // Unlike the save button, a direct delete lets the hook's error reach the caller. The
             // record that had been removed is back in the dataset, hence the count of 3.
             EXPECT_THROW(w.ExcluiRegistro(t.ds_), Error);
             EXPECT_EQ(t.ds_.RecordCount(), 3);
         },
         1, kFetched},
    };
    for (const DeleteCase& c : cases) {
        SetUp();
        dlg->shown.clear();
        // Makes record 1 the one deleted, which is why the successful cases keep BETA and CHARLIE.
        ds_.First();
        c.run(*this);
        EXPECT_EQ(dlg->shown.size(), size_t(c.asked)) << c.name;
        EXPECT_EQ(committed(), c.after) << c.name;
        EXPECT_FALSE(ds_.UpdatesPending()) << c.name;
        TearDown();
    }
}

// ---- grids ------------------------------------------------------------------------------------

TEST_F(DetailGridTest, TitleClickSortsTheGridsQueryAndReplacesTheSortOnTheNextClick)
{
    Editor5 w;
    DataSet detail;
    detail.Add(QStringLiteral("select id, nome from dg_item"));
    detail.Add(QStringLiteral("where id > :minimo"));
    // The value has to outlive the rewriting of the SQL: the sorted query still contains :minimo
    // and is opened again by the click.
    detail.ParamByName(QStringLiteral("minimo")).setAsInteger(0);
    detail.Open();
    db::DataSource src(&detail);
    db::GridModel model(&src);
    w.bindTitleClick(model);
    // Changes the row after the dataset was opened. A sort of the fetched rows would still put
    // ALFA first; running the query again puts ZULU last.
    db::Database::dataBase().execRaw(QStringLiteral("UPDATE dg_item SET nome = 'ZULU' WHERE id = 1"));

    model.titleClicked(model.sectionOf(QStringLiteral("nome")));
    EXPECT_EQ(detail.SQL(), (QStringList{"select id, nome from dg_item", "where id > :minimo", "/* Clausula WHERE */",
                                         "/* Clausula ORDER BY */", "ORDER BY \"nome\""}));
    EXPECT_EQ(detail.valueAt(0, 1).toString(), "BETA");
    EXPECT_EQ(detail.valueAt(2, 1).toString(), "ZULU");

    model.titleClicked(model.sectionOf(QStringLiteral("id")));
    // The second click replaces the ORDER BY line behind the markers instead of adding another
    // one.
    EXPECT_EQ(detail.SQL().mid(2), (QStringList{"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"id\""}));
    EXPECT_EQ(detail.valueAt(0, 1).toString(), "ZULU");
    EXPECT_TRUE(errors_.messages.isEmpty());
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(DetailGridTest, GridShortcutsGoToTheGridsMenuAndTheWindowsElsewhere)
{
    Editor5 w;
    bindTo(w);
    w.attachPopupMenu2(w.grid);
    QStringList ran;
    // The added connections record which of the grid's actions fired; the window has shortcuts on
    // the same keys for its own menu.
    QObject::connect(w.Adiciona1, &QAction::triggered, [&] { ran << "Adiciona1"; });
    QObject::connect(w.Modifica1, &QAction::triggered, [&] { ran << "Modifica1"; });
    whenShown(w, [&] {
        w.grid->setFocus();
        QTest::keyClick(w.grid, Qt::Key_Insert);
        QTest::keyClick(w.grid, Qt::Key_Return);
        EXPECT_EQ(ran, (QStringList{"Adiciona1", "Modifica1"}));
        EXPECT_EQ(ds_.RecordCount(), 4) << "Novo1 did not run: one record being inserted";
        // Sent to a field outside the grid, so the window's action takes it. The blank record is
        // dropped without a question and the count returns to 3.
        QTest::keyClick(w.nome, Qt::Key_Escape);   // Sair1, the window's
    });
    w.NovoRegistro(ds_);
    EXPECT_EQ(ds_.RecordCount(), 3);
}

// Shows the window without the modal loop and stores a picture of it; it makes no comparison of
// its own.
TEST_F(DetailGridTest, Screenshot)
{
    Editor2 w;
    bindTo(w);
    ds_.First();
    test::activate(w);
    test::screenshot(w, QStringLiteral("tf_detailgrid2.png"));
}

} // namespace
} // namespace korvo
