/*
 * Runs a two-field row editor modally over a real PostgreSQL table and checks what each way of
 * leaving it does to the row. The test queues its typing and clicks, then calls the editor's new,
 * edit or consult method, which runs the window until those steps close it. The outcome is read in
 * two places: the dataset's state and record count, and the table as a second connection sees it.
 * Error messages and dialogs are captured, so a test can also require that there were none.
 */
#include "forms/detail_grid_simple.h"
#include "host/dialogs.h"
#include "platform/db/dbwidgets.h"
#include "support.h"

#include <libpq-fe.h>

#include <QTimer>
#include <QToolButton>
#include <functional>
#include <ostream>

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// GoogleTest finds these by argument-dependent lookup, so they have to stay in the global
// namespace, where the Qt types live, and not move into korvo.
static void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(", ").toStdString() << ']'; }

namespace korvo {
namespace {

using db::DataSet;
using db::DataSetState;

// A row editor as the cheque windows build it: two bound fields.
struct RowEditor : TF_Detail_Grid {
    db::DataSource src;
    db::DBEdit* id;
    db::DBEdit* nome;
    RowEditor()
    {
        id = new db::DBEdit(&src, QStringLiteral("id"), this);
        id->setGeometry(10, 50, 60, 22);
        nome = new db::DBEdit(&src, QStringLiteral("nome"), this);
        nome->setGeometry(80, 50, 200, 22);
        // The tests expect the focus here when a record opens for editing and again after each
        // posted new one.
        FirstTabField = id;
    }
};

// Call it before the modal method: the zero timer fires once that method's event loop runs. A
// window that the steps leave open is reported and hidden, so the modal call returns and the run
// goes on.
void whenShown(QDialog& w, std::function<void()> steps)
{
    QTimer::singleShot(0, &w, [&w, steps = std::move(steps)] {
        // EXPECT and not ASSERT, because an early return would skip the hiding below.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        steps();
        if (w.isVisible()) {
            ADD_FAILURE() << "the window was left open";
            w.hide();
        }
    });
}

class SimpleEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table must exist with its two rows before the dataset opens on it, and the update
        // object is attached before opening too.
        test::bindSharedDatabase();
        test::execSuperuser(QStringLiteral(
            "DROP TABLE IF EXISTS dgs_row;"
            "CREATE TABLE dgs_row (id int PRIMARY KEY, nome varchar(30) NOT NULL);"));
        reset();
        other_ = test::connect();
        // Written straight through, without cached updates.
        upd_.InsertSQL = QStringList{"insert into dgs_row (id, nome) values (:id, :nome)"};
        // The row is looked up by :OLD_id while id itself is set from :id, so the key can be
        // edited along with the name.
        upd_.ModifySQL = QStringList{"update dgs_row set id = :id, nome = :nome where id = :OLD_id"};
        upd_.DeleteSQL = QStringList{"delete from dgs_row where id = :OLD_id"};
        ds_.Add(QStringLiteral("select id, nome from dgs_row order by id"));
        ds_.UpdateObject = &upd_;
        ds_.Open();
        w_.src.setDataSet(&ds_);
    }
    // The two rows as they were at the start.
    void reset()
    {
        db::Database::dataBase().execRaw(
            QStringLiteral("DELETE FROM dgs_row; INSERT INTO dgs_row VALUES (1, 'ALFA'), (2, 'BETA');"));
        // The first call comes from SetUp before the dataset is open, so there is nothing to
        // refresh yet. Later calls need it to drop rows left by the previous case.
        if (ds_.Active())
            ds_.Refresh();
    }
    void TearDown() override { PQfinish(other_); }

    // Reads through its own connection, which sees committed rows only; each comes back as
    // "1:ALFA". A failed query gives no rows, so the comparison fails.
    QStringList committed()
    {
        PGresult* r = PQexec(other_, "select id || ':' || nome from dgs_row order by id");
        QStringList out;
        for (int i = 0; i < PQntuples(r); ++i)
            out << QString::fromUtf8(PQgetvalue(r, i, 0));
        PQclear(r);
        return out;
    }
    void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        // Selects the old value so that the typed text replaces it.
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    DataSet ds_;
    db::UpdateSQL upd_;
    PGconn* other_ = nullptr;
    ScriptedDialogs dialogs_;
    ScopedDialogs scope_{&dialogs_};
    test::CapturedErrors errors_;
    // Declared last and so destroyed first, while the dataset its source points to still exists.
    RowEditor w_;
};

TEST_F(SimpleEditorTest, EachModeWithOkCancelAndTheCloseBox)
{
    enum class Leave { Ok, Cancela, CloseBox };
    struct Case {
        const char* name;
        char mode;
        Leave leave;
        QStringList after;
    };
    // There is no "N ok" row, because OK on a new record keeps the window open for another one;
    // the next test covers that.
    const Case cases[] = {
        {"A ok", 'A', Leave::Ok, {"1:ALFA", "2:MUDADO"}},
        {"A cancel", 'A', Leave::Cancela, {"1:ALFA", "2:BETA"}},
        {"A close box", 'A', Leave::CloseBox, {"1:ALFA", "2:BETA"}},
        {"N cancel", 'N', Leave::Cancela, {"1:ALFA", "2:BETA"}},
        {"N close box", 'N', Leave::CloseBox, {"1:ALFA", "2:BETA"}},
        {"C ok", 'C', Leave::Ok, {"1:ALFA", "2:BETA"}},
        {"C close box", 'C', Leave::CloseBox, {"1:ALFA", "2:BETA"}},
    };
    for (const Case& c : cases) {
        reset();
        // Moves to row 2, so an accepted edit must give "2:MUDADO" and leave row 1 alone.
        ds_.Last();
        whenShown(w_, [&] {
            if (c.mode == 'C') {
                EXPECT_FALSE(w_.id->isEnabled()) << c.name;
                EXPECT_FALSE(w_.nome->isEnabled()) << c.name;
                EXPECT_TRUE(w_.B_OK->isEnabled()) << c.name;
                EXPECT_EQ(ds_.State(), DataSetState::Browse) << c.name;
            } else {
                EXPECT_EQ(ds_.State(), c.mode == 'N' ? DataSetState::Insert : DataSetState::Edit) << c.name;
                EXPECT_EQ(QApplication::focusWidget(), w_.id) << c.name;
                // Only a new record needs a key; an edited one keeps its 2.
                if (c.mode == 'N')
                    type(w_.id, "5");
                type(w_.nome, "MUDADO");
            }
            switch (c.leave) {
            case Leave::Ok: w_.B_OK->click(); break;
            case Leave::Cancela: w_.B_Cancela->click(); break;
            case Leave::CloseBox: w_.close(); break;
            }
        });
        // Each of these calls blocks until the steps queued above have closed the window.
        if (c.mode == 'A')
            w_.AlteraRegistro(&ds_);
        else if (c.mode == 'N')
            w_.NovoRegistro(&ds_);
        else
            w_.ConsultaRegistro(&ds_);
        EXPECT_EQ(committed(), c.after) << c.name;
        EXPECT_EQ(ds_.State(), DataSetState::Browse) << c.name;
        // Compared with the expected rows, so a cancelled insert that lingered in the dataset
        // would show up.
        EXPECT_EQ(ds_.RecordCount(), c.after.size()) << c.name;
        // A consult leaves no control disabled for the next record.
        EXPECT_TRUE(w_.id->isEnabled()) << c.name;
        EXPECT_TRUE(w_.nome->isEnabled()) << c.name;
    }
    // Checked once for all cases: none may raise an error, and cancelling an edited row must not
    // ask for confirmation.
    EXPECT_TRUE(errors_.messages.isEmpty()) << errors_.messages.join('|').toStdString();
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(SimpleEditorTest, NewRecordsStayPostedAndTheOneLeftStartedIsCancelledOnClosing)
{
    // Each OK posts the record and starts the next one, so after 7 and 8 a third, empty insert is
    // pending. Closing must discard it, which gives 4 rows and not 5.
    whenShown(w_, [&] {
        for (const char* id : {"7", "8"}) {
            type(w_.id, id);
            type(w_.nome, QStringLiteral("NOVO%1").arg(id));
            w_.B_OK->click();
            EXPECT_TRUE(w_.isVisible());
            EXPECT_EQ(ds_.State(), DataSetState::Insert);
            EXPECT_EQ(QApplication::focusWidget(), w_.id);
        }
        w_.close();
    });
    w_.NovoRegistro(&ds_);
    EXPECT_EQ(committed(), (QStringList{"1:ALFA", "2:BETA", "7:NOVO7", "8:NOVO8"}));
    EXPECT_EQ(ds_.State(), DataSetState::Browse);
    EXPECT_EQ(ds_.RecordCount(), 4);
}

TEST_F(SimpleEditorTest, FailedPostKeepsTheWindowAndTheRecord)
{
    whenShown(w_, [&] {
        // The duplicate key breaks the primary key, so the post fails with one message and the
        // typed name stays. Retyping only the id is then enough for the second OK, and the message
        // count stays at 1. Cancela afterwards drops the next record, which that OK had started.
        type(w_.id, "1");   // already taken
        type(w_.nome, "REPETIDO");
        w_.B_OK->click();
        EXPECT_TRUE(w_.isVisible());
        EXPECT_EQ(errors_.messages.size(), 1);
        EXPECT_EQ(ds_.State(), DataSetState::Insert);
        EXPECT_EQ(ds_.FieldByName("nome").AsString(), "REPETIDO");
        type(w_.id, "3");
        w_.B_OK->click();
        EXPECT_EQ(errors_.messages.size(), 1);
        w_.B_Cancela->click();
    });
    w_.NovoRegistro(&ds_);
    EXPECT_EQ(committed(), (QStringList{"1:ALFA", "2:BETA", "3:REPETIDO"}));
    EXPECT_EQ(ds_.State(), DataSetState::Browse);
}

TEST_F(SimpleEditorTest, WithoutDatasetItSaysSoAndClosesItself)
{
    RowEditor w;
    bool leftOpen = false;
    // Only a safety net: the window must have closed itself before this fires.
    QTimer::singleShot(2000, &w, [&] {
        // If the window closes itself in time, the flag stays false, even when the timer fires
        // later during the second modal run.
        leftOpen = w.isVisible();
        w.hide();
    });
    w.AlteraRegistro(nullptr);
    EXPECT_FALSE(leftOpen);
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, "Procedimento inválido de ativação do formulário.");
    EXPECT_EQ(dialogs_.shown[0].msgKind, MsgKind::Error);
    // The refusal must close only this window. The second editor run below would not work if the
    // application had been told to quit.
    EXPECT_FALSE(QCoreApplication::closingDown());
    // The application goes on: another window still runs its modal loop.
    whenShown(w_, [&] { w_.B_Cancela->click(); });
    w_.AlteraRegistro(&ds_);
}

} // namespace
} // namespace korvo
