/*
 * Drives DataSet against a PostgreSQL database and checks what the program sees in memory apart
 * from what the server has committed. The DataSetTest cases mostly start from openItems(), whose
 * three rows (1 ALFA, 2 beta, 3 GAMA) are edited, posted into a change log, applied inside a
 * transaction and then cleared from the log or cancelled. rows() shows the dataset's side,
 * committedRows() and serverLog() the database's, so a change can be followed from edit to commit.
 * Other cases cover display masks, typed input, searching, sorting and large results. Tables of
 * cases restart from a known record or a fresh dataset, so the cases do not depend on each other.
 */
#include "dataset_fixture.h"
#include "platform/db/transaction.h"

#include <cmath>
#include <functional>

using namespace korvo;
using namespace korvo::db;

namespace {

// Hooks every dataset event onto a trace.
void traceEvents(DataSet& ds, QStringList& trace)
{
    // The inner lambda keeps a reference to the caller's list and a copy of the name pointer, so
    // it goes on working after this helper returns. Each assignment replaces the handler the
    // dataset had for that event.
    auto on = [&trace](const char* name) { return [&trace, name](DataSet&) { trace << QString::fromLatin1(name); }; };
    ds.BeforeOpen = on("BeforeOpen"); ds.AfterOpen = on("AfterOpen");
    ds.BeforeClose = on("BeforeClose"); ds.AfterClose = on("AfterClose");
    ds.BeforeInsert = on("BeforeInsert"); ds.OnNewRecord = on("OnNewRecord"); ds.AfterInsert = on("AfterInsert");
    ds.BeforeEdit = on("BeforeEdit"); ds.AfterEdit = on("AfterEdit");
    ds.BeforePost = on("BeforePost"); ds.AfterPost = on("AfterPost");
    ds.BeforeCancel = on("BeforeCancel"); ds.AfterCancel = on("AfterCancel");
    ds.BeforeDelete = on("BeforeDelete"); ds.AfterDelete = on("AfterDelete");
    ds.BeforeScroll = on("BeforeScroll"); ds.AfterScroll = on("AfterScroll");
}

} // namespace

// The whole list is compared, so a missing, extra or swapped event fails the case. The scroll
// cases show the two outcomes of leaving an edit: a changed record is posted and an unchanged one
// cancelled, in both cases before BeforeScroll.
TEST_F(DataSetTest, EventsFireInThePlatformOrder)
{
    struct Case {
        const char* name;
        std::function<void(DataSet&)> act;
        QStringList trace;
    } cases[] = {
        {"open", [](DataSet& d) { d.Close(); d.Open(); },
         {"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen", "AfterScroll"}},
        {"edit and post", [](DataSet& d) { d.Edit(); d.FieldByName("nome").setAsString("X"); d.Post(); },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}},
        {"edit and cancel", [](DataSet& d) { d.Edit(); d.FieldByName("nome").setAsString("X"); d.Cancel(); },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}},
        {"delete", [](DataSet& d) { d.Delete(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"insert", [](DataSet& d) { d.Insert(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"append and post", [](DataSet& d) { d.Append(); d.FieldByName("id").setAsInteger(9); d.Post(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}},
        {"delete while inserting cancels", [](DataSet& d) { d.Insert(); d.Delete(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel", "AfterCancel"}},
        {"scroll posts a changed record", [](DataSet& d) { d.Edit(); d.FieldByName("nome").setAsString("X"); d.Next(); },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {"scroll cancels an unchanged record", [](DataSet& d) { d.Edit(); d.Next(); },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
        {"locate", [](DataSet& d) { EXPECT_TRUE(d.Locate("id", 3)); },
         {"BeforeScroll", "AfterScroll"}},
    };
    // A new dataset for each case keeps edits left open, such as the one of the insert case, from
    // adding events to the next trace.
    for (const auto& c : cases) {
        auto ds = openItems();
        QStringList trace;
        // Hooked only after openItems() has opened the dataset, so that first opening is not
        // traced; the open case closes and reopens to record both halves.
        traceEvents(*ds, trace);
        c.act(*ds);
        EXPECT_EQ(trace, c.trace) << c.name;
    }
}

// Next() has to post the changed record before it moves, so an exception from BeforePost must stop
// the move as well as the post.
TEST_F(DataSetTest, RefusedPostKeepsTheRecordInEdit)
{
    auto ds = openItems();
    ds->BeforePost = [](DataSet& d) {
        if (d.FieldByName("nome").AsString() == "RUIM")
            throw Abort();
    };
    ds->Edit();
    ds->FieldByName("nome").setAsString("RUIM");
    EXPECT_THROW(ds->Next(), Abort);
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    EXPECT_EQ(ds->RecNo(), 1);
    // The refused values live only in the edit buffer: nothing entered the change log.
    EXPECT_FALSE(ds->UpdatesPending());

    // The same edit goes on, with no second Edit(). BOM passes the handler, so Next() posts it
    // into the log and moves from record 1 to 2.
    ds->FieldByName("nome").setAsString("BOM");
    ds->Next();
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_TRUE(ds->UpdatesPending());

    // A required field left empty is refused after the handlers, the record staying in insert.
    ds->FieldByName("nome").Required = true;
    ds->Append();
    // Only id is filled. The empty nome is not RUIM, so the handler lets it through and the
    // refusal comes from the required field.
    ds->FieldByName("id").setAsInteger(7);
    EXPECT_THROW(ds->Post(), Error);
    EXPECT_EQ(ds->State(), DataSetState::Insert);
}

// Deletes, updates and inserts must reach the server in the order they were first made, since a
// later change may depend on an earlier one, for example by reusing a key that a delete frees.
TEST_F(DataSetTest, CachedChangesReachTheDatabaseOnlyAfterApplyAndCommitInChangeLogOrder)
{
    auto ds = openItems();
    const QStringList before = committedRows();

    ds->Last();                      // delete 3 first,
    ds->Delete();
    ds->First();                     // then change 1, key included: the where clause needs the old key,
    ds->Edit();
    ds->FieldByName("id").setAsInteger(10);
    ds->FieldByName("nome").setAsString("ALFA NOVO");
    ds->Post();
    // Posting into the cache leaves OldValue at what was fetched, so the update can still find the
    // row under key 1 although the record now shows 10.
    EXPECT_EQ(ds->FieldByName("id").OldValue().toInt(), 1);
    EXPECT_EQ(ds->FieldByName("nome").OldValue().toString(), "ALFA");
    ds->Append();                    // then insert 9.
    ds->FieldByName("id").setAsInteger(9);
    ds->FieldByName("nome").setAsString("NOVO");
    // Typed text uses a dot for thousands and a comma for decimals; the server must receive
    // 1234.56.
    ds->FieldByName("valor").setAsString("1.234,56");
    ds->Post();
    ds->First();                     // changed again: still one update, in its first place
    ds->Edit();
    ds->FieldByName("obs").setAsString("de novo");
    ds->Post();

    EXPECT_TRUE(ds->UpdatesPending());
    // Four posts and a delete have touched only the cache so far.
    EXPECT_EQ(committedRows(), before);

    auto& db = Database::dataBase();
    // ApplyUpdates sends the statements but does not commit them, so the caller opens the
    // transaction and ends it.
    db.StartTransaction();
    ds->ApplyUpdates();
    EXPECT_EQ(committedRows(), before) << "not committed yet";
    db.Commit();
    EXPECT_EQ(committedRows(), (QStringList{"2:beta", "9:NOVO", "10:ALFA NOVO"}));
    // The two edits of the first record are merged: one U10, in the place of the first edit,
    // before I9. The update is logged under its new key, and the obs value checked below shows
    // that the second edit travelled with it.
    EXPECT_EQ(serverLog(), (QStringList{"D3", "U10", "I9"}));
    EXPECT_EQ(column("select valor::text from ds_item where id = 9"), QStringList{"1234.56"});
    EXPECT_EQ(column("select obs from ds_item where id = 10"), QStringList{"de novo"});

    EXPECT_TRUE(ds->UpdatesPending()) << "the cache is cleared by CommitUpdates only";
    // Kept apart from ApplyUpdates so that the log survives until the commit is known to have
    // worked. It also makes the current values the old ones, so OldValue of id becomes 10 and a
    // later update looks for the row by that key.
    ds->CommitUpdates();
    EXPECT_FALSE(ds->UpdatesPending());
    ds->First();
    EXPECT_EQ(ds->FieldByName("id").OldValue().toInt(), 10);
}

// The first change of each case is valid and the second fails, which shows that the save is all or
// nothing. After the fix the same log is sent again, so the first change must still be in it.
TEST_F(DataSetTest, FailedApplyRollsBackAndKeepsTheLogForARetry)
{
    struct Case {
        const char* name;
        std::function<void(DataSetTest&, DataSet&)> spoil;   // makes the second change fail
        std::function<void(DataSet&)> fix;
    } cases[] = {
        {"duplicate key",
         [](DataSetTest&, DataSet& d) {
             // Key 2 belongs to beta. The record is left unposted on purpose: saveCachedUpdates
             // has to post it before applying.
             d.Append();
             d.FieldByName("id").setAsInteger(2);
             d.FieldByName("nome").setAsString("DUPLICADO");
         },
         [](DataSet& d) {
             ASSERT_TRUE(d.Locate("nome", "DUPLICADO"));
             d.Edit();
             d.FieldByName("id").setAsInteger(8);
         }},
        {"row changed by another user",
         [](DataSetTest& t, DataSet& d) {
             // The dataset still holds GAMA as the old nome of record 3 while the committed row
             // says OUTRO, and the save must refuse to write over that difference.
             t.otherExec("update ds_item set nome = 'OUTRO' where id = 3");
             ASSERT_TRUE(d.Locate("id", 3));
             d.Edit();
             d.FieldByName("obs").setAsString("minha");
         },
         [](DataSet& d) {
             // The user takes the other's change: the row is read again, then changed again.
             ASSERT_TRUE(d.Locate("id", 3));
             QVariantList fresh;
             // Values are gathered in field order, the order ReplaceRecord takes them in; index 1
             // is nome.
             for (int i = 0; i < d.FieldCount(); ++i)
                 fresh << d.FieldAt(i).Value();
             fresh[1] = "OUTRO";
             d.ReplaceRecord(fresh);
             d.Edit();
             d.FieldByName("obs").setAsString("minha");
         }},
    };
    for (const auto& c : cases) {
        // SetUp and TearDown are called by hand so each case gets its own starting state. The
        // framework also calls them around the whole test, so both must bear being run twice in a
        // row.
        SetUp();
        auto ds = openItems();
        ds->Edit();
        ds->FieldByName("nome").setAsString("PRIMEIRO");
        ds->Post();
        c.spoil(*this, *ds);
        // Taken after spoil, because the second case commits a change from another connection that
        // the rollback must not undo.
        const QStringList before = committedRows();
        const QStringList cached = rows(*ds);

        EXPECT_THROW(saveCachedUpdates(*ds), Error) << c.name;
        EXPECT_FALSE(Database::dataBase().InTransaction()) << c.name;
        EXPECT_EQ(committedRows(), before) << c.name << ": the first change is rolled back too";
        EXPECT_TRUE(ds->UpdatesPending()) << c.name;
        EXPECT_EQ(rows(*ds), cached) << c.name << ": the rows stay as the user left them";
        // The user is put back into editing, and the state is Edit even for the duplicate key,
        // which began as an Append: by then the record had already been posted into the cache.
        EXPECT_EQ(ds->State(), DataSetState::Edit) << c.name;

        c.fix(*ds);
        saveCachedUpdates(*ds);
        EXPECT_FALSE(ds->UpdatesPending()) << c.name;
        EXPECT_EQ(ds->State(), DataSetState::Browse) << c.name;
        // The first change was never typed again, so its presence shows that the retry sent the
        // kept log.
        EXPECT_EQ(committedRows().first(), "1:PRIMEIRO") << c.name;
        TearDown();
    }
}

// The optional hook runs after the changes are applied and before the commit, so it can read the
// new rows and can still refuse them by throwing.
TEST_F(DataSetTest, SaveAndDeleteHelpersRunTheCommitHookInsideTheTransaction)
{
    auto ds = openItems();
    ds->Edit();
    ds->FieldByName("nome").setAsString("SALVO");
    // The hook's error undoes the update on the server, while the dataset goes back to Edit with
    // SALVO still typed, ready for another attempt.
    EXPECT_THROW(saveCachedUpdates(*ds, [] { throw Error("recusado"); }), Error);
    EXPECT_EQ(committedRows().first(), "1:ALFA");
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    EXPECT_EQ(ds->FieldByName("nome").AsString(), "SALVO");

    bool hookSawRow = false;
    saveCachedUpdates(*ds, [&] {
        // This query sees SALVO before the commit because it runs inside the save's own
        // transaction.
        Query q;
        q.Add("select nome from ds_item where id = 1");
        q.Open();
        hookSawRow = q.FieldByName("nome").AsString() == "SALVO";
    });
    EXPECT_TRUE(hookSawRow);
    EXPECT_EQ(committedRows().first(), "1:SALVO");

    // A failing delete is rolled back and every cached change is discarded.
    ds->Last();
    // Unlike a failed save, a failed delete empties the cache, which brings record 3 back into the
    // list. It must also stay current, since the next call deletes it without moving there.
    EXPECT_THROW(deleteCachedRecord(*ds, [] { throw Error("recusado"); }), Error);
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_FALSE(ds->UpdatesPending());
    EXPECT_EQ(committedRows().size(), 3);
    deleteCachedRecord(*ds);
    EXPECT_EQ(committedRows(), (QStringList{"1:SALVO", "2:beta"}));
}

// Cancel drops only the open edit, while CancelUpdates undoes posted changes too, back to the rows
// as fetched.
TEST_F(DataSetTest, CancelRestoresOldValues)
{
    auto ds = openItems();
    const QStringList fetched = rows(*ds);

    ds->Edit();
    ds->FieldByName("nome").setAsString("TEMP");
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("nome").AsString(), "ALFA");

    ds->Edit();
    ds->FieldByName("nome").setAsString("MUDADO");
    ds->Post();
    ds->Next();
    ds->Delete();
    // Deleting record 2 leaves 3 current, and Insert places the new record before the current one,
    // so 5 lands between 1 and 3. Append would put it at the end.
    ds->Insert();
    ds->FieldByName("id").setAsInteger(5);
    ds->FieldByName("nome").setAsString("INSERIDO");
    ds->Post();
    ds->Append();
    ds->FieldByName("id").setAsInteger(6);
    ds->Post();
    ds->Delete();   // inserted and deleted: nothing to write
    ASSERT_EQ(rows(*ds), (QStringList{"1:MUDADO", "5:INSERIDO", "3:GAMA"}));

    ds->CancelUpdates();
    EXPECT_FALSE(ds->UpdatesPending());
    // The order is restored along with the values: 5 goes and the deleted 2 returns to its place
    // between 1 and 3.
    EXPECT_EQ(rows(*ds), fetched);
    ds->First();
    EXPECT_EQ(ds->FieldByName("nome").OldValue().toString(), "ALFA");
}

// ReplaceRecord takes in values that already come from the server, so they become both the current
// and the old values, and a pending change of that record leaves the log.
TEST_F(DataSetTest, ReplaceRecordSendsNothingAndRunsNoHandler)
{
    auto ds = openItems();
    UpdateSQL broken;
    // The server would reject this text, so an ApplyUpdates that does not throw shows that no
    // update was sent.
    broken.ModifySQL = QStringList{"this is not sql"};
    ds->UpdateObject = &broken;
    ds->Edit();
    ds->FieldByName("nome").setAsString("LOCAL");
    ds->Post();
    // Hooked after the post above, so whatever the trace holds would come from ReplaceRecord
    // alone.
    QStringList trace;
    traceEvents(*ds, trace);

    ds->ReplaceRecord({1, "DO SERVIDOR", 99.5, QVariant(), 0, "x"});
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_FALSE(ds->UpdatesPending());
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Unmodified);
    EXPECT_EQ(ds->FieldByName("nome").AsString(), "DO SERVIDOR");
    EXPECT_EQ(ds->FieldByName("nome").OldValue().toString(), "DO SERVIDOR");
    EXPECT_EQ(ds->FieldByName("valor").AsString(), "99,5");
    EXPECT_NO_THROW(ds->ApplyUpdates());
    EXPECT_TRUE(serverLog().isEmpty());
}

// Records read again by key: changed ones take the fresh values, gone ones leave, and only when
// asked do keys the list lacks come in, after the current record, which stays current.
TEST_F(DataSetTest, ReplaceRecordsByKey)
{
    for (const bool acrescenta : {false, true}) {
        SCOPED_TRACE(acrescenta);
        auto ds = openItems();
        ds->setRecNo(1);   // ALFA
        db::DataSet fresh;
        // 2 and 3 exist in both, so they take the upper-case names. 9 exists only here, so it
        // comes in only when acrescenta is true, right after ALFA.
        fresh.Add("select id, upper(nome) as nome from ds_item where id = any(array[2, 3]) union all select 9, 'NOVO'");
        fresh.Open();
        ds->ReplaceRecords(QStringLiteral("ID"), {2, 3, 9}, fresh, acrescenta);
        EXPECT_EQ(rows(*ds), acrescenta ? QStringList({"1:ALFA", "9:NOVO", "2:BETA", "3:GAMA"})
                                        : QStringList({"1:ALFA", "2:BETA", "3:GAMA"}));
        EXPECT_EQ(ds->FieldByName("nome").AsString(), "ALFA");
        // Asked for and not in fresh, 1 leaves; 4, in neither, changes nothing.
        fresh.Close();
        fresh.query().setSQL(QStringLiteral("select 3 as id, 'GAMMA' as nome"));
        fresh.Open();
        // Record 1 lies above record 2, so its removal shifts the position of the current one: the
        // dataset must follow the record and not its number.
        ASSERT_TRUE(ds->Locate(QStringLiteral("ID"), QVariantList{2}));
        ds->ReplaceRecords(QStringLiteral("ID"), {1, 3, 4}, fresh, acrescenta);
        EXPECT_EQ(rows(*ds), acrescenta ? QStringList({"9:NOVO", "2:BETA", "3:GAMMA"}) : QStringList({"2:BETA", "3:GAMMA"}));
        EXPECT_EQ(ds->FieldByName("nome").AsString(), "BETA");
        EXPECT_FALSE(ds->UpdatesPending());
        EXPECT_TRUE(serverLog().isEmpty());
    }
}

// With the cache off, Post runs the statement at once and leaves nothing pending. A database error
// reaches the caller as DbError with the record still open, so it can be corrected or cancelled.
TEST_F(DataSetTest, WithoutCacheAPostWritesThroughAndAFailureStaysInEdit)
{
    auto ds = openItems(false);
    ds->Edit();
    ds->FieldByName("nome").setAsString("DIRETO");
    ds->Post();
    EXPECT_EQ(committedRows().first(), "1:DIRETO");
    EXPECT_FALSE(ds->UpdatesPending());

    ds->Append();
    ds->FieldByName("id").setAsInteger(1);   // duplicate
    ds->FieldByName("nome").setAsString("X");
    EXPECT_THROW(ds->Post(), DbError);
    EXPECT_EQ(ds->State(), DataSetState::Insert);
    // Cancelling the refused insert removes the new record, which brings the count back to the
    // three fetched ones.
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 3);

    // Neither cache nor update object: nothing to write to, so no edit.
    DataSet plain;
    plain.Add("select 1 as x");
    plain.Open();
    EXPECT_FALSE(plain.CanModify());
    EXPECT_THROW(plain.Edit(), Error);
}

// A parameter that matches no field must raise an error instead of being sent as null, which here
// would erase nome. With the cache on, Post does not run the statement, so the mistake shows only
// in ApplyUpdates.
TEST_F(DataSetTest, UpdateParametersMustNameFields)
{
    auto ds = openItems();
    upd_.ModifySQL = QStringList{"update ds_item set nome = :nomee where id = :OLD_ID"};
    ds->Edit();
    ds->FieldByName("nome").setAsString("X");
    ds->Post();
    EXPECT_THROW(ds->ApplyUpdates(), Error);
}

TEST_F(DataSetTest, FieldTextAndTypedInput)
{
    auto ds = openItems();
    struct Case {
        const char* field;
        // A null QString and an empty one differ here: {} skips the typing, while "" is typed and
        // clears the field.
        QString typed;       // set through setAsString; null QString: leave the fetched value
        QString text;        // AsString afterwards
        QString format;      // display format
        QString display;     // DisplayText with that format
    } cases[] = {
        {"valor", {}, "1234,5", "##,###,##0.00", "1.234,50"},
        {"valor", "1.234,56", "1234,56", "#,0.00", "1.234,56"},
        {"valor", "0,29", "0,29", "", "0,29"},
        {"valor", "-7,5", "-7,5", "#,0.00;(#,0.00)", "(7,50)"},
        {"valor", "", "", "##,###,##0.00", ""},
        {"data", {}, "15/01/2026", "", "15/01/2026"},
        {"data", "31/12/2026", "31/12/2026", "dd/mm/yy", "31/12/26"},
        {"ativo", "12", "12", "000", "012"},
        {"nome", "olá", "olá", "", "olá"},
    };
    for (const auto& c : cases) {
        ds->First();
        ds->Edit();
        DataField& f = ds->FieldByName(c.field);
        if (!c.typed.isNull())
            f.setAsString(c.typed);
        // The format affects only DisplayText; AsString keeps the plain text without thousands
        // separators, as in 1234,56 against 1.234,56.
        f.DisplayFormat = c.format;
        EXPECT_EQ(f.AsString(), c.text) << c.field << " " << c.typed.toStdString();
        EXPECT_EQ(f.DisplayText(), c.display) << c.field << " " << c.typed.toStdString();
        ds->Cancel();
    }
    ds->Edit();
    // Text that does not fit the column's type is refused when it is set, before any post: letters
    // in a number, day 32, a fraction in a whole-number field.
    EXPECT_THROW(ds->FieldByName("valor").setAsString("abc"), Error);
    EXPECT_THROW(ds->FieldByName("data").setAsString("32/01/2026"), Error);
    EXPECT_THROW(ds->FieldByName("ativo").setAsString("1,5"), Error);
    // A number the program computed is held to the column as a typed one: finite, and as wide as
    // numeric(15,2) holds.
    for (const double v : {std::nan(""), HUGE_VAL, 1e13, -1e20})
        EXPECT_THROW(ds->FieldByName("valor").setAsFloat(v), ConversionError) << v;
    // The largest value numeric(15,2) holds: 13 digits before the comma and 2 after. The refused
    // 1e13 needs a fourteenth digit.
    ds->FieldByName("valor").setAsFloat(9999999999999.99);
    EXPECT_EQ(ds->FieldByName("valor").AsString(), "9999999999999,99");
    ds->Cancel();
    EXPECT_THROW(ds->FieldByName("nome").setAsString("fora de edição"), Error);
}

// A column of two decimal places is money: shown "1.234,50" unless the window gives its own format;
// computed numbers that declare no places keep their plain text.
TEST_F(DataSetTest, MoneyColumnsShowInTheWorkstationsFormat)
{
    DataSet ds;
    // Multiplying by 1 gives a numeric without declared places, so calculado stays 1234,5 while
    // valor shows 1.234,50. taxa declares four places and so is not treated as money.
    ds.Add("select valor, valor * 1 as calculado, 1520.4::numeric(15,2) as mil, 7::numeric(15,4) as taxa from ds_item order by id");
    ds.Open();
    struct Case { int row; const char* field; QString format; QString text; } cases[] = {
        {0, "valor", "", "1.234,50"},
        {1, "valor", "", "0,29"},
        {2, "valor", "", ""},
        {0, "mil", "", "1.520,40"},
        {0, "calculado", "", "1234,5"},
        {0, "taxa", "", "7"},
        {0, "valor", "0.0", "1234,5"},
    };
    for (const auto& c : cases) {
        DataField& f = ds.FieldByName(c.field);
        f.DisplayFormat = c.format;
        // Rows count from 0 and RecNo from 1. textAt reads a row directly and DisplayText reads
        // the current record; both must give the same text.
        ds.setRecNo(c.row + 1);
        EXPECT_EQ(ds.textAt(c.row, f.Index()), c.text) << c.field << c.row;
        EXPECT_EQ(f.DisplayText(), c.text) << c.field << c.row;
        f.DisplayFormat.clear();
    }
    EXPECT_EQ(ds.FieldByName("valor").AsString(), "1234,5") << "the value itself is unchanged";
}

// A mask may have up to three sections split by semicolons, for positive, negative and zero
// values. A comma asks for thousands separators, 0 forces a digit, and # shows one only when
// needed, so 0.5 under #.## gives ",5".
TEST(DisplayFormat, MasksOfTheWorkstation)
{
    // Rounding goes by the decimal digits, halves away from zero: the double nearest 1.005 lies
    // slightly below it, and rounding that binary value would give 1,00 instead of 1,01. A
    // negative that rounds to zero loses its sign.
    struct Case {
        double v;
        const char* mask;
        const char* text;
    } cases[] = {
        {1234567.891, "##,###,##0.00", "1.234.567,89"},
        {1.005, "0.00", "1,01"},
        {-2.5, "0", "-3"},
        {-0.001, "0.00", "0,00"},
        {0, "#,0.00;-#,0.00;Zero", "Zero"},
        {-1234.5, "#,0.00;-#,0.00", "-1.234,50"},
        {0.5, "#.##", ",5"},
        {42, "\"R$ \"#,##0.00", "R$ 42,00"},
        {1500, "Total: ,0", "Total: 1.500"},
        {12.3456, "0.0###", "12,3456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDisplay(c.v, FieldType::Float, QString::fromUtf8(c.mask)), QString::fromUtf8(c.text)) << c.mask;
    const QDateTime dt(QDate(2026, 3, 7), QTime(9, 5, 4));
    EXPECT_EQ(formatDisplay(dt, FieldType::DateTime, "dd/mm/yyyy hh:nn:ss"), "07/03/2026 09:05:04");
    // mm means minutes right after an hour and months elsewhere; nn always means minutes.
    EXPECT_EQ(formatDisplay(dt, FieldType::DateTime, "d/m/yy h:mm"), "7/3/26 9:05");
    EXPECT_EQ(formatDisplay(dt, FieldType::DateTime, ""), "07/03/2026 09:05:04");
    // Without a mask the time is left out when it is midnight.
    EXPECT_EQ(formatDisplay(QDateTime(QDate(2026, 3, 7), QTime(0, 0)), FieldType::DateTime, ""), "07/03/2026");
    EXPECT_EQ(formatDisplay(QVariant(), FieldType::Float, "#,0.00"), "");
}

TEST_F(DataSetTest, LocateFindsByTypedValues)
{
    auto ds = openItems();
    struct Case {
        const char* fields;
        QVariantList values;
        // The first flag ignores case and the second accepts the beginning of a text: gama finds
        // GAMA only with the first, be finds beta only with the second.
        LocateOptions options;
        bool found;
        // A failed search leaves the current record alone, so those cases expect 1, where First()
        // put it. A value that cannot be converted, such as abc for id, counts as not found and
        // does not throw.
        int recno;
    } cases[] = {
        {"nome", {"gama"}, {true, false}, true, 3},
        {"nome", {"gama"}, {false, false}, false, 1},
        {"nome", {"be"}, {false, true}, true, 2},
        {"nome", {"be"}, {false, false}, false, 1},
        {"valor", {"0,29"}, {}, true, 2},
        {"valor", {1234.5}, {}, true, 1},
        {"valor", {QVariant()}, {}, true, 3},
        {"data", {QDate(2025, 12, 31)}, {}, true, 3},
        {"id;ativo", {QVariantList{3, 1}}, {}, true, 3},
        {"id;ativo", {QVariantList{3, 0}}, {}, false, 1},
        {"id", {"abc"}, {}, false, 1},
    };
    for (const auto& c : cases) {
        ds->First();
        // A braced list holding one list may be built as a nested element or as the values
        // themselves; both forms are flattened here to one value per field.
        const QVariantList values = c.values.size() == 1 && c.values[0].typeId() == QMetaType::QVariantList
                                        ? c.values[0].toList()
                                        : c.values;
        EXPECT_EQ(ds->Locate(c.fields, values, c.options), c.found) << c.fields;
        EXPECT_EQ(ds->RecNo(), c.recno) << c.fields;
    }
}

TEST_F(DataSetTest, NavigationBoundsAndInMemorySort)
{
    auto ds = openItems();
    QStringList seen;
    // Eof turns true only when Next() finds no further record, so the last row is still visited
    // and remains current after the loop.
    for (ds->First(); !ds->Eof(); ds->Next())
        seen << ds->FieldByName("id").AsString();
    EXPECT_EQ(seen, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ds->RecNo(), 3);
    // Two steps lead from record 3 to 1; the third cannot move and sets Bof.
    ds->Prior(); ds->Prior(); ds->Prior();
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(ds->RecNo(), 1);

    ds->Locate("id", 2);
    ds->SortBy("nome", true);           // case ignored: ALFA, beta, GAMA
    EXPECT_EQ(rows(*ds), (QStringList{"1:ALFA", "2:beta", "3:GAMA"}));
    ds->SortBy("valor", false);         // nulls last when descending
    EXPECT_EQ(rows(*ds), (QStringList{"1:ALFA", "2:beta", "3:GAMA"}));
    // Ascending order puts nulls first: beta has no date, then come 31/12/2025 and 15/01/2026.
    ds->SortBy("data", true);
    EXPECT_EQ(rows(*ds), (QStringList{"2:beta", "3:GAMA", "1:ALFA"}));
    EXPECT_EQ(ds->FieldByName("id").AsInteger(), 2) << "the current record stays current";

    DataSet empty;
    empty.Add("select 1 as x where false");
    empty.Open();
    EXPECT_TRUE(empty.IsEmpty());
    // An empty result is at both ends at once, and reading a field gives null instead of failing.
    EXPECT_TRUE(empty.Bof());
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.FieldByName("x").IsNull());
}

// The comparison is between values and not keystrokes: 1.234,50 typed over 1234.5 is no change. A
// new record counts as changed only once a field has been given a value.
TEST_F(DataSetTest, RecordChangedSeesOnlyRealChanges)
{
    struct Case {
        const char* name;
        std::function<void(DataSet&)> act;
        bool changed;
    } cases[] = {
        {"browse", [](DataSet&) {}, false},
        {"edit without typing", [](DataSet& d) { d.Edit(); }, false},
        {"typed back to the same text", [](DataSet& d) { d.Edit(); d.FieldByName("nome").setAsString("X"); d.FieldByName("nome").setAsString("ALFA"); }, false},
        {"same number written otherwise", [](DataSet& d) { d.Edit(); d.FieldByName("valor").setAsString("1.234,50"); }, false},
        {"changed value", [](DataSet& d) { d.Edit(); d.FieldByName("valor").setAsFloat(1); }, true},
        {"null became a value", [](DataSet& d) { d.Next(); d.Edit(); d.FieldByName("data").setAsString("01/01/2026"); }, true},
        {"new record untouched", [](DataSet& d) { d.Insert(); }, false},
        {"new record with a value", [](DataSet& d) { d.Insert(); d.FieldByName("obs").setAsString("a"); }, true},
    };
    for (const auto& c : cases) {
        auto ds = openItems();
        c.act(*ds);
        EXPECT_EQ(ds->recordChanged(), c.changed) << c.name;
    }
    DataSet closed;
    EXPECT_FALSE(closed.recordChanged());
}

// A result of several hundred rows is read as asked: from the end first, by columns in any order,
// sorted on a column nobody read, with a record added and dropped past the fetched ones, and with
// values that repeat down a column across the blocks it is read by.
TEST_F(DataSetTest, LargeResultReadInAnyOrderKeepsEveryCell)
{
    const int n = 1000;
    DataSet ds;
    ds.CachedUpdates = true;
    // Integer division makes long runs of equal values: grupo changes every 300 rows and dia every
    // 100, while meio is null at each multiple of 7. Each cell can thus be worked out from g
    // alone.
    ds.Add("select g as id, 'n' || (g / 300) as grupo, date '2026-01-01' + (g / 100) as dia,"
           " case when g % 7 = 0 then null else g * 0.5 end as meio from generate_series(1, 1000) g order by g");
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), n);
    // Columns are read from last to first, so the check does not rely on id being read before the
    // others.
    const auto confere = [&](int row) {
        const int g = row + 1;
        SCOPED_TRACE(g);
        EXPECT_EQ(ds.valueAt(row, 3).isNull(), g % 7 == 0);
        if (g % 7)
            EXPECT_DOUBLE_EQ(ds.valueAt(row, 3).toDouble(), g * 0.5);
        EXPECT_EQ(ds.valueAt(row, 2).toDateTime().date(), QDate(2026, 1, 1).addDays(g / 100));
        EXPECT_EQ(ds.valueAt(row, 1).toString(), QStringLiteral("n%1").arg(g / 300));
        EXPECT_EQ(ds.valueAt(row, 0).toLongLong(), g);
    };
    // Starts at the last row, and since 999 is 27 times 37 the steps end exactly on row 0. The
    // full pass below then rereads those rows among ones not read yet.
    for (int row = n - 1; row >= 0; row -= 37)
        confere(row);
    for (int row = 0; row < n; ++row)
        confere(row);

    ds.Last();
    ds.Append();
    ds.FieldByName("id").setValue(n + 1);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), n + 1);
    EXPECT_EQ(ds.FieldByName("id").AsInteger(), n + 1);
    EXPECT_TRUE(ds.FieldByName("meio").IsNull());
    ds.CancelUpdates();
    EXPECT_EQ(ds.RecordCount(), n);

    DataSet sorted;
    // 7919 shares no factor with 1000, so chave takes each value from 0 to 999 once. With no ties,
    // the sorted column must fall strictly from row to row.
    sorted.Add("select g as id, (g * 7919) % 1000 as chave from generate_series(1, 1000) g order by g");
    sorted.Open();
    sorted.SortBy("chave", false);
    EXPECT_EQ(sorted.valueAt(0, 1).toLongLong(), 999);
    EXPECT_EQ(sorted.valueAt(n - 1, 1).toLongLong(), 0);
    for (int row = 1; row < n; ++row)
        ASSERT_GT(sorted.valueAt(row - 1, 1).toLongLong(), sorted.valueAt(row, 1).toLongLong());
}

// Rows whose text repeats the row above share a value until one of them changes: the change is that
// row's alone, in a dataset and in cells taken from a query alike.
TEST_F(DataSetTest, AChangedCellIsItsRowsAlone)
{
    DataSet ds;
    ds.CachedUpdates = true;
    ds.Add("select g as id, 'n' || (g / 300) as grupo, case when g % 2 = 0 then 1.5 end as meio"
           " from generate_series(1, 40) g order by g");
    ds.Open();
    // Record 6 is row 5, with g = 6. It lies inside a run of n0, so a value changed in place would
    // also show in its neighbours.
    ds.setRecNo(6);
    ds.Edit();
    ds.FieldByName("grupo").setAsString("mudou");
    ds.FieldByName("meio").setAsFloat(7);
    ds.Post();
    QStringList grupos;
    QList<double> meios;
    for (int row = 3; row < 8; ++row) {
        grupos << ds.valueAt(row, 1).toString();
        // -1 stands for null, which the odd g have, so the window of g 4 to 8 reads 1.5, null, 7,
        // null, 1.5.
        meios << (ds.valueAt(row, 2).isNull() ? -1 : ds.valueAt(row, 2).toDouble());
    }
    EXPECT_EQ(grupos, (QStringList{"n0", "n0", "mudou", "n0", "n0"}));
    EXPECT_EQ(meios, (QList<double>{1.5, -1, 7, -1, 1.5}));

    Query q;
    q.setSQL(QStringLiteral("select 'x' as t, null::int as n from generate_series(1, 40)"));
    q.Open();
    EXPECT_EQ(q.cell(20, 0).toString(), QStringLiteral("x"));
    Celulas c = q.takeCells();
    EXPECT_TRUE(c.at(21, 1).isNull());
    // Writing through ref must give the cell a value of its own first: rows 19 and 21 keep x, and
    // the nulls around row 21 stay null in the other column.
    c.ref(20, 0) = QStringLiteral("y");
    c.ref(21, 1) = 5;
    EXPECT_EQ(c.at(19, 0).toString() + c.at(20, 0).toString() + c.at(21, 0).toString(), QStringLiteral("xyx"));
    EXPECT_TRUE(c.at(20, 1).isNull());
    EXPECT_EQ(c.at(21, 1).toInt(), 5);
    EXPECT_TRUE(c.at(22, 1).isNull());
}
