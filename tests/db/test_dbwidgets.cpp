/*
 * Drives data-bound edits, combos, radio groups and grid models over the fixture's small item
 * table, with simulated keys, clicks and signals, and reads the results back from both the control
 * and the dataset. A DataSource stands between the two: moving the dataset refreshes the controls,
 * while typing puts the record in edit and the text reaches the field when the control loses focus
 * or the record is posted. Posting and scrolling can be refused by an exception, which leaves the
 * record where it was. Errors meant for the user go through one process-wide handler, which the
 * tests redirect into a list so that they can count and compare messages.
 */
#include "dataset_fixture.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/gridmodel.h"
#include "platform/db/groupmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

using namespace korvo;
using namespace korvo::db;

namespace {
// Control errors land here instead of the error window.
struct CaughtErrors {
    // One entry per report, so the size tells how often the user was told and not just whether.
    QStringList messages;
    // The handler captures this object's address, so the object has to stay in place for as long
    // as the handler is installed.
    CaughtErrors()
    {
        // An exception_ptr can't be read directly: it is rethrown to reach its text. Something not
        // derived from std::exception would leave the handler uncaught.
        setControlErrorHandler([this](std::exception_ptr e) {
            try { std::rethrow_exception(e); } catch (const std::exception& ex) { messages << QString::fromUtf8(ex.what()); }
        });
    }
    // Without this the next control error would write into a destroyed object. The previous
    // handler is not restored, so two of these must not be nested: the end of the inner one would
    // leave the outer one deaf.
    ~CaughtErrors() { setControlErrorHandler(nullptr); }
};
} // namespace

TEST_F(DataSetTest, BoundEditShowsTheRowTypingEditsAndScrollingPostsOrRefuses)
{
    // Row 1 is the one with 1234.50 and row 2 the one with 0.29; the expected texts below follow
    // from these rows.
    auto ds = openItems();
    ds->FieldByName("valor").DisplayFormat = "##,###,##0.00";
    DataSource src(ds.get());
    // Declared before its children on purpose: locals are destroyed in reverse, so the controls
    // leave the window first and it has no stack object left to delete.
    QWidget window;
    DBEdit nome(&src, "nome", &window);
    DBEdit valor(&src, "valor", &window);
    DBText label(&src, "valor", &window);
    window.show();

    EXPECT_EQ(nome.text(), "ALFA");
    EXPECT_EQ(nome.maxLength(), 30) << "from the column's declared length";
    EXPECT_EQ(valor.text(), "1.234,50");
    EXPECT_EQ(label.text(), "1.234,50");
    ds->Next();
    EXPECT_EQ(nome.text(), "beta");
    EXPECT_EQ(valor.text(), "0,29");

    // Selecting first makes the keys replace "beta" instead of being inserted into it.
    nome.selectAll();
    QTest::keyClicks(&nome, "DELTA");
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    EXPECT_EQ(nome.text(), "DELTA");
    EXPECT_EQ(ds->FieldByName("nome").AsString(), "beta") << "written when the control lets go";

    // The hook reads the field and not the control, so it can refuse "RUIM" only if the typed text
    // was written to the field before it runs. "DELTA" passes the same hook.
    ds->BeforePost = [](DataSet& d) {
        if (d.FieldByName("nome").AsString() == "RUIM") throw Abort();
    };
    ds->Next();                                   // the typed text is written and posted
    EXPECT_EQ(ds->RecNo(), 3);
    ds->Prior();
    EXPECT_EQ(ds->FieldByName("nome").AsString(), "DELTA");
    // The scroll posted into the dataset's cache, which still has the change to apply.
    EXPECT_TRUE(ds->UpdatesPending());

    nome.selectAll();
    QTest::keyClicks(&nome, "RUIM");
    EXPECT_THROW(ds->Next(), Abort);              // refused: the record stays, in edit, with the text
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    EXPECT_EQ(nome.text(), "RUIM");

    // Text that is no number stops the post silently, told once; the record stays in edit with
    // the field's value offered back.
    CaughtErrors errors;
    // Drops the refused "RUIM"; left in the field, it would make the hook throw the same Abort at
    // the next post and hide what is tested here.
    ds->Cancel();
    valor.selectAll();
    QTest::keyClicks(&valor, "abc");
    EXPECT_THROW(ds->Post(), Abort);
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    // With no label attached to the edit, the message falls back to the column name in capitals.
    EXPECT_EQ(errors.messages, QStringList{"Valor inválido em \"VALOR\": informe um número como 1.234,56"});
    EXPECT_EQ(valor.text(), "0,29");
    // The refusal put "0,29" back in the edit, so the same call now finds a text that converts.
    ds->Post();
    EXPECT_EQ(errors.messages.size(), 1) << "nothing left to refuse";
}

TEST_F(DataSetTest, ReadOnlyFieldOrDatasetRefusesTyping)
{
    // Each case closes one way into editing and leaves the others open, so a failure names the
    // guard that broke. In the last one the field itself would accept a change, but typing may not
    // start the edit.
    struct Case {
        const char* name;
        bool readOnlyDataSet, readOnlyField, autoEdit;
    } cases[] = {
        {"read-only dataset", true, false, true},
        {"read-only field", false, true, true},
        {"no auto edit", false, false, false},
    };
    for (const auto& c : cases) {
        // Opened anew per case, so flags set on one dataset or field don't carry over to the next.
        auto ds = openItems();
        ds->ReadOnly = c.readOnlyDataSet;
        ds->FieldByName("nome").ReadOnly = c.readOnlyField;
        DataSource src(ds.get());
        src.AutoEdit = c.autoEdit;
        DBEdit nome(&src, "nome");
        nome.show();
        QTest::keyClicks(&nome, "X");
        EXPECT_EQ(ds->State(), DataSetState::Browse) << c.name;
        EXPECT_EQ(nome.text(), "ALFA") << c.name;
    }
}

TEST_F(DataSetTest, ControlReadOnlyOutlivesTheRecordsRefresh)
{
    auto ds = openItems();
    DataSource src(ds.get());
    DBEdit nome(&src, "nome");
    DBMemo obs(&src, "obs");
    DBRadioGroup ativo(&src, "ativo");
    // Captions first, then the field values they stand for, matched by position: "Sim" is button 1
    // and writes "1".
    ativo.setItems({"Não", "Sim"}, {"0", "1"});
    nome.show();
    // The flag belongs to the binding, not to the widget, so one loop serves three kinds of
    // control. The assertion stops the test before a null binding is used.
    for (FieldBinding* b : {bindingOf(&nome), bindingOf(&obs), bindingOf(&ativo)}) {
        ASSERT_NE(b, nullptr);
        b->ReadOnly = true;
    }
    ds->Next();   // another record: every control refreshes
    EXPECT_TRUE(nome.isReadOnly());
    EXPECT_TRUE(obs.isReadOnly());
    QTest::keyClicks(&nome, "X");
    // Row 2 holds 0, so this click would change the field to 1 if the binding let it through; the
    // group has to go back to button 0.
    ativo.button(1)->click();
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    EXPECT_EQ(ds->FieldByName("ativo").AsString(), "0");
    EXPECT_EQ(ativo.ItemIndex(), 0);

    // Clearing the flag is checked after a move, when the refresh works out the edit's read-only
    // state again.
    bindingOf(&nome)->ReadOnly = false;
    ds->Prior();
    EXPECT_FALSE(nome.isReadOnly());
    QLabel label;
    // Asking a widget that has no binding gives null, so callers can probe arbitrary widgets.
    EXPECT_EQ(bindingOf(&label), nullptr);
}

TEST_F(DataSetTest, OtherControlsWriteTheirFields)
{
    CaughtErrors errors;
    auto ds = openItems();
    DataSource src(ds.get());
    DataSet list;
    // The order puts code 0 at list position 0 and code 1 at position 1, which the activation by
    // index further down relies on.
    list.Add("select 0 as codigo, 'Inativo' as descricao union all select 1, 'Ativo' order by 1");
    list.Open();
    DataSource listSrc(&list);
    QWidget window;
    DBCheckBox ativo(&window);
    ativo.ValueChecked = "1";
    ativo.ValueUnchecked = "0";
    ativo.setDataSource(&src);
    ativo.setDataField("ativo");
    DBLookupComboBox situacao(&window);
    // The first name is the column compared with and written to the bound field, the second the
    // text shown: 1 in the field shows "Ativo".
    situacao.setListSource(&listSrc, "codigo", "descricao");
    situacao.setDataSource(&src);
    // The same field as the check box, so that a change made in one control must show up in the
    // other.
    situacao.setDataField("ativo");
    DBDateEdit data(&src, "data", &window);
    DBMemo obs(&src, "obs", &window);
    DBComboBox nome(&window);
    nome.addItems({"ALFA", "beta", "GAMA", "OMEGA"});
    nome.setDataSource(&src);
    nome.setDataField("nome");
    window.show();

    EXPECT_TRUE(ativo.isChecked());
    EXPECT_EQ(situacao.currentText(), "Ativo");
    EXPECT_EQ(data.text(), "15/01/2026");
    EXPECT_EQ(obs.toPlainText(), "um");
    EXPECT_EQ(nome.currentText(), "ALFA");
    ds->Next();
    EXPECT_FALSE(ativo.isChecked());
    EXPECT_EQ(situacao.currentText(), "Inativo");
    EXPECT_EQ(data.text(), "//") << "an empty date shows the bare mask";

    ativo.click();
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    EXPECT_EQ(ds->FieldByName("ativo").AsString(), "1");
    EXPECT_EQ(situacao.currentText(), "Ativo") << "the other control follows the field";

    // Qt sends this signal for a user's choice, not for a change made by code, so it is emitted by
    // hand. The list still stands on "Ativo" here, so the 0 written comes from the index in the
    // signal and not from the current item.
    emit situacao.activated(0);
    EXPECT_EQ(ds->FieldByName("ativo").AsInteger(), 0);
    EXPECT_FALSE(ativo.isChecked());

    emit nome.activated(3);
    EXPECT_EQ(ds->FieldByName("nome").AsString(), "OMEGA");

    data.setFocus();
    // The mask has fixed slots, so typing has to start at the first one; the digits skip the
    // slashes and 07032026 becomes 07/03/2026.
    data.setCursorPosition(0);
    QTest::keyClicks(&data, "07032026");
    // Taking the focus away makes the date edit write its field. The memo keeps the focus, so its
    // "nota" is written by the post itself.
    obs.setFocus();
    QTest::keyClicks(&obs, "nota");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("data").AsString(), "07/03/2026");
    EXPECT_EQ(ds->FieldByName("obs").AsString(), "nota");

    ds->Edit();
    data.setFocus();
    data.selectAll();
    QTest::keyClick(&data, Qt::Key_Delete);
    // Fills just the day slots, which is neither an empty mask nor a whole date.
    QTest::keyClicks(&data, "99");
    EXPECT_THROW(ds->Post(), Abort) << "a half date is no date";
    EXPECT_EQ(data.text(), "07/03/2026") << "the date it had, offered back";
    data.selectAll();
    QTest::keyClick(&data, Qt::Key_Delete);   // nothing but the mask left: a null date
    ds->Post();
    EXPECT_TRUE(ds->FieldByName("data").IsNull());
    // The one message is the half date's; clearing the date reported nothing.
    EXPECT_EQ(errors.messages.size(), 1);
}

// What a clerk meets typing letters in an amount, an impossible date or a fraction in a key: one
// message naming the field by its caption and what it takes, the field's last value back, the
// focus kept; leaving again without typing goes on.
TEST_F(DataSetTest, TextThatIsNoValueIsToldOnceAndTheFieldKeepsItsValueAndTheFocus)
{
    // numeric(15,2) leaves 15 - 2 = 13 digits before the comma, and 10000000000000 has 14: a
    // proper number that the column can't hold, hence its own message. "NaN", "-inf" and "1e400"
    // are refused as no number at all.
    const struct {
        const char* field;
        // Given as on a form: the message drops the mnemonic mark and the closing colon, so
        // "&Valor:" is reported as "Valor".
        const char* caption;
        const char* typed;
        const char* message;
        // The text used for editing; no display format is set in this test, so it reads "1234,5"
        // and not "1.234,50".
        const char* shownBack;
    } cases[] = {
        {"valor", "&Valor:", "abc", "Valor inválido em \"Valor\": informe um número como 1.234,56", "1234,5"},
        // What a number's text may also spell, and more digits than the column (numeric(15,2)) holds.
        {"valor", "&Valor:", "NaN", "Valor inválido em \"Valor\": informe um número como 1.234,56", "1234,5"},
        {"valor", "&Valor:", "-inf", "Valor inválido em \"Valor\": informe um número como 1.234,56", "1234,5"},
        {"valor", "&Valor:", "1e400", "Valor inválido em \"Valor\": informe um número como 1.234,56", "1234,5"},
        {"valor", "&Valor:", "10000000000000", "Valor inválido em \"Valor\": informe um número de até 13 dígitos antes da vírgula",
         "1234,5"},
        {"valor", "&Valor:", "-10000000000000,00", "Valor inválido em \"Valor\": informe um número de até 13 dígitos antes da vírgula",
         "1234,5"},
        {"id", "Código", "12,5", "Valor inválido em \"Código\": informe um número inteiro como 1234", "1"},
        {"data", "Vencimento", "31022027", "Data inválida em \"Vencimento\": informe uma data como 31/12/2027", "15/01/2026"},
    };
    for (const auto& c : cases) {
        CaughtErrors errors;
        auto ds = openItems();
        DataSource src(ds.get());
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // The two branches have different pointer types, so one is cast to the common base for the
        // conditional to compile.
        QLineEdit* edit = QString(c.field) == "data" ? static_cast<QLineEdit*>(new DBDateEdit(&src, c.field, &window))
                                                     : new DBEdit(&src, c.field, &window);
        auto* label = new QLabel(c.caption, &window);
        // The buddy link is how the error message finds the caption that belongs to the edit.
        label->setBuddy(edit);
        auto* other = new DBEdit(&src, "nome", &window);
        layout->addWidget(label);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Focus events are delivered in an active window; without the wait, leaving the edit might
        // not trigger the conversion.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const QVariant before = ds->FieldByName(c.field).Value();

        edit->setFocus();
        // For a number the selection is typed over. For a date the cursor move that follows drops
        // the selection, and the eight digits overwrite the mask from its first slot.
        edit->selectAll();
        if (QString(c.field) == "data")
            edit->setCursorPosition(0);
        QTest::keyClicks(edit, c.typed);
        // Leaving the edit is what converts the text. The refusal must then pull the focus back
        // from the edit that was just given it.
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(errors.messages.join(QLatin1Char('|')).toStdString(), c.message) << c.field << " " << c.typed;
        EXPECT_TRUE(edit->hasFocus()) << c.field;
        EXPECT_EQ(edit->text(), c.shownBack) << c.field;
        EXPECT_EQ(edit->selectedText(), c.shownBack) << c.field << ": offered to be typed over";
        // Marks that the text on show is the old value offered back, not something typed; leaving
        // again without typing clears it.
        EXPECT_TRUE(bindingOf(edit)->refused) << c.field;
        EXPECT_EQ(ds->FieldByName(c.field).Value(), before) << c.field;

        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(errors.messages.size(), 1) << c.field << ": the field's value stands, nothing more to say";
        EXPECT_TRUE(other->hasFocus()) << c.field;
        EXPECT_FALSE(bindingOf(edit)->refused) << c.field;
        // The typing left the record in edit; the edit is dropped before the window, source and
        // dataset of this round are destroyed.
        ds->Cancel();
    }
}

TEST_F(DataSetTest, LineEditLinkTakesACodecForOtherEdits)
{
    auto ds = openItems();
    DataSource src(ds.get());
    QLineEdit plain;
    // The codec set below is a pair: field to text, then text to field. Rounding matters on the
    // way out, since 0.29 * 100 is slightly under 29 in a double and would be cut to 28.
    auto* link = new LineEditLink(&plain, &src, "valor");
    // An edit that works in cents, as a numeric edit with its own reading could.
    link->setCodec({[](const DataField& f, bool) { return QString::number(qRound64(f.AsFloat() * 100)); },
                    [](DataField& f, const QString& t) { f.setAsFloat(t.toLongLong() / 100.0); }});
    plain.show();
    EXPECT_EQ(plain.text(), "123450");
    plain.selectAll();
    QTest::keyClicks(&plain, "777");
    // The post fetches the pending text through the second function: "777" is 777 / 100.0 = 7.77
    // in the field.
    ds->Post();
    EXPECT_EQ(ds->FieldByName("valor").AsString(), "7,77");
}

TEST_F(DataSetTest, GridModelShowsFormatsAndSortsByTitle)
{
    auto ds = openItems();
    ds->FieldByName("valor").DisplayFormat = "##,###,##0.00";
    ds->FieldByName("data").DisplayFormat = "dd/mm/yyyy";
    ds->FieldByName("nome").DisplayLabel = "Nome";
    DataSource src(ds.get());
    GridModel model(&src);
    // No columns were set, so the model takes them from the dataset's fields, in their order.
    ASSERT_EQ(model.columnCount(), 6);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Nome");
    // A field without a display label is titled with its name in capitals.
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "VALOR");

    auto cell = [&](int r, int c, int role = Qt::DisplayRole) { return model.data(model.index(r, c), role); };
    EXPECT_EQ(cell(0, 2).toString(), "1.234,50");
    EXPECT_EQ(cell(1, 2).toString(), "0,29");
    EXPECT_EQ(cell(2, 2).toString(), "");
    EXPECT_EQ(cell(0, 3).toString(), "15/01/2026");
    // The edit role skips the display format, so the thousands point and the padded decimals are
    // gone.
    EXPECT_EQ(cell(0, 2, Qt::EditRole).toString(), "1234,5");
    EXPECT_TRUE(cell(0, 2, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);

    // Title clicks: ascending, then descending on the same column, then another column ascending.
    struct Click {
        int section;
        // Pairs of id and name, to show that whole rows move. In the name order "beta" comes
        // before "GAMA", so case is ignored; an empty value sorts before the filled ones, which
        // puts GAMA first by "valor".
        QStringList order;
    } clicks[] = {
        {1, {"1:ALFA", "2:beta", "3:GAMA"}},
        {1, {"3:GAMA", "2:beta", "1:ALFA"}},
        {3, {"2:beta", "3:GAMA", "1:ALFA"}},
        {2, {"3:GAMA", "2:beta", "1:ALFA"}},
        {2, {"1:ALFA", "2:beta", "3:GAMA"}},
    };
    for (const auto& c : clicks) {
        model.titleClicked(c.section);
        QStringList shown;
        for (int r = 0; r < model.rowCount(); ++r)
            shown << cell(r, 0).toString() + ":" + cell(r, 1).toString();
        EXPECT_EQ(shown, c.order) << "section " << c.section;
    }

    // A window's own title click (the SQL re-sort) takes over.
    QString clicked;
    // The callback gets the column itself, so a window can work by field name and not by a
    // position that changes with the layout.
    model.onTitleClick = [&](const GridColumn& col) { clicked = col.fieldName; };
    model.titleClicked(1);
    EXPECT_EQ(clicked, "NOME");
}

TEST_F(DataSetTest, GridColumnsCheckBoxesColoursAndCurrentRow)
{
    auto ds = openItems();
    DataSource src(ds.get());
    GridModel model(&src);
    GridColumn sel;
    sel.fieldName = "ATIVO";
    sel.checkBox = true;
    GridColumn nome;
    nome.fieldName = "nome";
    nome.title = "Razão";
    nome.readOnly = true;
    nome.width = 120;
    GridColumn hidden;
    hidden.fieldName = "obs";
    hidden.visible = false;
    GridColumn valor;
    valor.fieldName = "valor";
    valor.displayFormat = "0.0";
    // A hidden column takes no model index, so "valor" is model column 2 here. Dataset columns
    // keep their own numbers: "ativo" stays 4 in the valueAt calls below.
    model.setColumns({sel, nome, hidden, valor});
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Razão");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "1234,5");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    // The read-only flag is enforced on writing too, not just reported to the view.
    EXPECT_FALSE(model.setData(model.index(0, 1), "X"));

    // Ticking another row moves there, edits and writes the value; leaving posts it to the cache.
    ASSERT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    // Model rows count from 0 and RecNo from 1, so model row 1 is record 2.
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    // Row 1 is still in edit: the tick first posts it by moving away, then opens an edit on row 0.
    // That is why row 1 reads "1" and the state is Edit again.
    ASSERT_TRUE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(ds->valueAt(1, 4).toString(), "1");
    EXPECT_EQ(ds->State(), DataSetState::Edit);

    model.onCellStyle = [&](int row, const GridColumn&, CellStyle& s) {
        if (ds->valueAt(row, 4).toInt() != 1) s.foreground = Qt::red;
    };
    // Row 0 was just unticked and is not posted yet, so the style callback sees the value being
    // edited. Row 1 now holds 1, and a cell left unstyled gives an invalid value, which lets the
    // view use its own colour.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(model.data(model.index(1, 1), Qt::ForegroundRole).isValid());

    QTableView view;
    model.attach(&view);
    view.show();
    EXPECT_EQ(view.horizontalHeader()->sectionSize(1), 120);
    EXPECT_EQ(view.currentIndex().row(), 0);
    // Moving away also posts the pending edit of row 0, as the last check confirms.
    ds->Last();
    EXPECT_EQ(view.currentIndex().row(), 2) << "the view follows the dataset";
    view.setCurrentIndex(model.index(1, 1));
    EXPECT_EQ(ds->RecNo(), 2) << "the dataset follows the view";
    EXPECT_EQ(ds->valueAt(0, 4).toString(), "0") << "the edit of the first row was posted on leaving it";
}

TEST_F(DataSetTest, GridColumnTakesTheWidthOfItsWidestValueAmongTheFirstRowsUpToACap)
{
    // The widest text of the first rows comes often among shorter and empty ones; a wider one comes
    // only past them; the other column's one long text is wider than a column grows by its values.
    DataSet ds;
    // The widest of the early texts is the 16 M of row 7. Row 550 is tested before the multiples
    // of 5, or its 30 M would turn into an empty text.
    ds.Add("SELECT CASE WHEN g % 7 = 0 THEN 'MMMMMMMMMMMMMMMM' WHEN g = 550 THEN repeat('M', 30)"
           "            WHEN g % 5 = 0 THEN '' ELSE 'i' || g END AS texto,"
           "       CASE WHEN g = 3 THEN repeat('W', 200) ELSE 'w' END AS longo"
           "  FROM generate_series(1, 600) g ORDER BY g");
    ds.Open();
    DataSource src(&ds);
    GridModel model(&src);
    GridColumn texto, longo;
    texto.fieldName = "TEXTO";
    longo.fieldName = "LONGO";
    // Narrower than the values need, so the final widths can't come from this setting.
    texto.width = longo.width = 10;
    model.setColumns({texto, longo});
    QTableView view;
    model.attach(&view);

    const QFontMetrics fm(view.font());
    // The padding the grid adds to the text: the style's focus margin plus 1 on both sides, then 4
    // more. With a style margin of 2 that is 2 * 3 + 4 = 10 pixels. It has to change together with
    // the grid's own calculation.
    const int margem = 2 * (QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 4;
    EXPECT_EQ(view.columnWidth(0), qMax(view.horizontalHeader()->sectionSizeHint(0), fm.horizontalAdvance("MMMMMMMMMMMMMMMM") + margem));
    // 200 W need far more than this, so the result is the cap itself.
    EXPECT_EQ(view.columnWidth(1), 400);
}

TEST_F(DataSetTest, RadioGroupChecksTheButtonOfTheValueAndWritesTheChosenOne)
{
    CaughtErrors errors;
    auto ds = openItems();
    DataSource src(ds.get());
    QWidget window;
    DBRadioGroup ativo(&src, "ativo", &window);
    ativo.setItems({"Inativo", "Ativo", "Suspenso"}, {"0", "1", "2"}, 2);
    window.show();

    // The index is the button's position. It equals the field's value in this test because the
    // values listed are 0, 1 and 2 in that order.
    EXPECT_EQ(ativo.ItemIndex(), 1);
    ds->Next();
    EXPECT_EQ(ativo.ItemIndex(), 0);
    ativo.button(2)->click();
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    EXPECT_EQ(ds->FieldByName("ativo").AsInteger(), 2);
    EXPECT_EQ(ativo.ItemIndex(), 2);
    EXPECT_FALSE(ativo.button(0)->isChecked());
    // A value no button stands for, or null, checks none.
    ds->FieldByName("ativo").setValue(7);
    EXPECT_EQ(ativo.ItemIndex(), -1);
    ds->FieldByName("ativo").Clear();
    EXPECT_EQ(ativo.ItemIndex(), -1);
    ds->Cancel();
    EXPECT_EQ(ativo.ItemIndex(), 0);

    // A field that may not change keeps its value and its button.
    ds->FieldByName("ativo").ReadOnly = true;
    // A radio button checks itself on a click before the binding can object, so the group has to
    // put button 0 back to match the field.
    ativo.button(1)->click();
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    EXPECT_EQ(ativo.ItemIndex(), 0);

    // A group of the screen only, bound to nothing, keeps the user's choice.
    DBRadioGroup escolha(nullptr, QString(), &window);
    escolha.setItems({"Um", "Dois"}, {"1", "2"});
    EXPECT_EQ(escolha.ItemIndex(), -1);
    escolha.button(1)->click();
    EXPECT_EQ(escolha.ItemIndex(), 1);
    escolha.button(0)->click();
    EXPECT_EQ(escolha.ItemIndex(), 0);
    EXPECT_FALSE(escolha.button(1)->isChecked());
    // The refused click on the read-only field is silent as well.
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(DataSetTest, GroupedGridGroupsByAFieldAndFollowsTheCurrentRecord)
{
    auto ds = openItems();
    // Sorting by the grouping field keeps the records of a group next to each other.
    ds->SortBy("ativo", true);   // 0: beta; 1: ALFA, GAMA
    DataSource src(ds.get());
    QTreeView view;
    GroupedGridModel model(&src, "ativo", "Ativo");
    model.setColumns({GridColumn{"nome", "Nome"}, GridColumn{"valor", "Valor"}});
    model.attach(&view);
    view.show();

    ASSERT_EQ(model.groupCount(), 2);
    EXPECT_EQ(model.groupText(0), "Ativo: 0");
    EXPECT_EQ(model.groupText(1), "Ativo: 1");
    // A plain index, valid until the groups change; after the post at the end the group is asked
    // for again.
    const QModelIndex g1 = model.index(1, 0);
    ASSERT_EQ(model.rowCount(g1), 2);
    EXPECT_EQ(model.index(0, 0, g1).data().toString(), "ALFA");
    EXPECT_EQ(model.index(1, 1, g1).data().toString(), "");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Valor");
    EXPECT_TRUE(view.isExpanded(g1));

    // Selecting a record inside a group moves the dataset to it.
    view.setCurrentIndex(model.index(1, 0, g1));
    EXPECT_EQ(ds->FieldByName("nome").AsString(), "GAMA");
    ds->First();
    // beta is the sole record of group 0, so the dataset's first row is child 0 of that group.
    EXPECT_EQ(view.currentIndex(), model.index(0, 0, model.index(0, 0)));
    EXPECT_EQ(model.recordRow(view.currentIndex()), 0);
    // A group heading stands for no record, so code that maps the selection to a row must expect
    // -1.
    EXPECT_EQ(model.recordRow(g1), -1);

    // A change of the grouping field moves the record to its group.
    ds->Edit();
    ds->FieldByName("ativo").setValue(1);
    ds->Post();
    // beta was the last record with 0, so its group disappears and the remaining one holds the
    // three records.
    ASSERT_EQ(model.groupCount(), 1);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 3);
}
