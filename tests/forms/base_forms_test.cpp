/*
 * Drives the base windows as a user would, with key events, focus changes and button clicks, and
 * checks what each window does in return. For the Return key, one helper builds a window by name,
 * another gives it the same four controls, and a table says which control starts with focus and
 * what must follow. Small descendants override the virtual click handlers to count calls, which
 * shows that a key or click reached the handler. Modal tests queue their steps on a zero timer
 * before calling ShowModal, since that call returns only once the window has ended.
 */
#include "forms/base_filter.h"
#include "forms/base_global_form.h"
#include "forms/base_global_form5.h"
#include "forms/base_print_form.h"
#include "forms/translator.h"
#include "platform/db/errors.h"
#include "support.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

namespace korvo {
namespace {

// Controls every window of the Enter matrix holds, in tab order.
struct Controls {
    QTableView* grid = nullptr;
    QPlainTextEdit* memo = nullptr;
    QLineEdit* edit1 = nullptr;
    QLineEdit* edit2 = nullptr;
};

// Creation order matters: Qt puts each new child at the end of the window's focus chain, so the
// tab order becomes grid, memo, edit1, edit2. The NextControl checks rely on it. The window owns
// the widgets, so the returned pointers are good only while it lives.
Controls addControls(FormBase& w)
{
    Controls c;
    // Parented to the window because a view does not take ownership of its model. Three columns
    // leave a middle one, and two rows let a test tell "same row" from "next row".
    auto* model = new QStandardItemModel(2, 3, &w);
    c.grid = new QTableView(&w);
    c.grid->setModel(model);
    c.grid->setGeometry(5, 45, 300, 80);
    c.memo = new QPlainTextEdit(&w);
    c.memo->setGeometry(5, 130, 150, 40);
    c.edit1 = new QLineEdit(&w);
    c.edit1->setGeometry(160, 130, 80, 22);
    c.edit2 = new QLineEdit(&w);
    c.edit2->setGeometry(250, 130, 80, 22);
    // Large enough to contain the controls, whose lowest edge is at 170 (130 + 40) and rightmost
    // at 330 (250 + 80).
    w.resize(420, 220);
    return c;
}

// What one Return must lead to. NextColumn stays inside the grid, NextControl moves the focus,
// LineBreak goes into the memo as text, and Nothing leaves the window without a focused widget.
enum class Outcome { NextColumn, NextControl, LineBreak, Nothing };
// The order is tied to caseName, which uses the value as an index into its array of names.
enum class Active { Grid, Memo, Edit, None };

// One row of the matrix. The window string selects the class in makeWindow and also becomes part
// of the test's name, so it may hold only characters allowed in an identifier.
struct EnterCase {
    const char* window;
    Active active;
    Outcome outcome;
};

// TF_Print_Form is the fallback for a name that matches none of the comparisons, so a misspelt
// name in the table would run against the print form without any error.
std::unique_ptr<FormBase> makeWindow(const std::string& name)
{
    if (name == "TF_Single_Form") return std::make_unique<TF_Single_Form>();
    if (name == "TF_Single_Form5") return std::make_unique<TF_Single_Form5>();
    if (name == "TFilter") return std::make_unique<TFilter>();
    if (name == "TFilter5") return std::make_unique<TFilter5>();
    return std::make_unique<TF_Print_Form>();
}

class EnterMatrix : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EnterMatrix, MovesAsTheWindowClassSays)
{
    const EnterCase& tc = GetParam();
    std::unique_ptr<FormBase> w = makeWindow(tc.window);
    Controls c = addControls(*w);
    // Has to come before the focus is set: QApplication::focusWidget reports a widget only while
    // its window is the active one.
    test::activate(*w);

    QWidget* target = nullptr;
    switch (tc.active) {
    case Active::Grid:
        // Starting at row 1, column 2 leaves no column to the right, so this case tests the wrap
        // and not a plain step.
        c.grid->setCurrentIndex(c.grid->model()->index(1, 2));   // the last column
        target = c.grid;
        break;
    case Active::Memo: target = c.memo; break;
    case Active::Edit: target = c.edit1; break;
    case Active::None: break;
    }
    // A case is meaningful only from the right starting point, so a focus that did not settle ends
    // the test here. For None, activation may already have put the focus on some child, which is
    // why it is cleared first.
    if (target) {
        target->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), target);
    } else if (QWidget* f = QApplication::focusWidget()) {
        f->clearFocus();
        ASSERT_EQ(QApplication::focusWidget(), nullptr);
    }

    // Without a focused control the key goes to the window itself.
    QTest::keyClick(target ? target : w.get(), Qt::Key_Return);

    switch (tc.outcome) {
    case Outcome::NextColumn:
        // From (1, 2) the current cell must become (1, 0): back to the first column, with the row
        // unchanged.
        EXPECT_EQ(c.grid->currentIndex().column(), 0);
        EXPECT_EQ(c.grid->currentIndex().row(), 1);
        EXPECT_EQ(QApplication::focusWidget(), c.grid);
        break;
    case Outcome::NextControl:
        // With no starting control, it is enough that some widget gained the focus; which one is
        // left open. Otherwise the expected step is memo to edit1, or edit1 to edit2.
        if (tc.active == Active::None)
            EXPECT_NE(QApplication::focusWidget(), nullptr);
        else
            EXPECT_EQ(QApplication::focusWidget(), tc.active == Active::Memo ? c.edit1 : c.edit2);
        // Guards against a Return that moves the focus and also leaves a line break behind in the
        // memo.
        EXPECT_EQ(c.memo->toPlainText(), QString());
        break;
    case Outcome::LineBreak:
        EXPECT_EQ(QApplication::focusWidget(), c.memo);
        EXPECT_EQ(c.memo->toPlainText(), QStringLiteral("\n"));
        break;
    case Outcome::Nothing:
        EXPECT_EQ(QApplication::focusWidget(), nullptr);
        break;
    }
}

// Five windows by four starting points, 20 cases. Grid and Edit give the same outcome in all five
// windows. The memo takes a line break in TF_Single_Form5 and TFilter but is left for the next
// control in the other three, and only TFilter5 ignores Return when nothing has the focus.
const EnterCase kEnterCases[] = {
    {"TF_Single_Form", Active::Grid, Outcome::NextColumn},
    {"TF_Single_Form", Active::Memo, Outcome::NextControl},
    {"TF_Single_Form", Active::Edit, Outcome::NextControl},
    {"TF_Single_Form", Active::None, Outcome::NextControl},
    {"TF_Print_Form", Active::Grid, Outcome::NextColumn},
    {"TF_Print_Form", Active::Memo, Outcome::NextControl},
    {"TF_Print_Form", Active::Edit, Outcome::NextControl},
    {"TF_Print_Form", Active::None, Outcome::NextControl},
    {"TF_Single_Form5", Active::Grid, Outcome::NextColumn},
    {"TF_Single_Form5", Active::Memo, Outcome::LineBreak},
    {"TF_Single_Form5", Active::Edit, Outcome::NextControl},
    {"TF_Single_Form5", Active::None, Outcome::NextControl},
    {"TFilter", Active::Grid, Outcome::NextColumn},
    {"TFilter", Active::Memo, Outcome::LineBreak},
    {"TFilter", Active::Edit, Outcome::NextControl},
    {"TFilter", Active::None, Outcome::NextControl},
    {"TFilter5", Active::Grid, Outcome::NextColumn},
    {"TFilter5", Active::Memo, Outcome::NextControl},
    {"TFilter5", Active::Edit, Outcome::NextControl},
    {"TFilter5", Active::None, Outcome::Nothing},
};

// GoogleTest needs unique names made of letters, digits and underscores. The first row becomes
// "TF_Single_Form_Grid"; a second row with the same window and starting point would clash.
std::string caseName(const ::testing::TestParamInfo<EnterCase>& info)
{
    static const char* actives[] = {"Grid", "Memo", "Edit", "None"};
    return std::string(info.param.window) + "_" + actives[int(info.param.active)];
}

INSTANTIATE_TEST_SUITE_P(BaseWindows, EnterMatrix, ::testing::ValuesIn(kEnterCases), caseName);

// Complements the matrix, which starts in the last column: here the steps go from column 0 to 1 to
// 2 within row 0. Return and the keypad's Enter are different Qt key codes, so each is pressed
// once.
TEST(EnterInGrid, MovesToTheNextColumnOfTheSameRow)
{
    TF_Single_Form w;
    Controls c = addControls(w);
    test::activate(w);
    c.grid->setCurrentIndex(c.grid->model()->index(0, 0));
    c.grid->setFocus();
    QTest::keyClick(c.grid, Qt::Key_Return);
    EXPECT_EQ(c.grid->currentIndex(), c.grid->model()->index(0, 1));
    QTest::keyClick(c.grid, Qt::Key_Enter);   // the keypad's Enter is Enter too
    EXPECT_EQ(c.grid->currentIndex(), c.grid->model()->index(0, 2));
}

// A descendant with its own close handler.
template <class Base>
struct ClosingWindow : Base {
    int closes = 0;
    void B_SairClick() override
    {
        // Counting first and then calling the base handler keeps the real closing, so a test can
        // check both the count and that the window has gone.
        ++closes;
        Base::B_SairClick();
    }
};

// The count shows that Escape went through the virtual handler, and exactly once; the visibility
// check shows that the base close still ran after it.
template <class W>
void expectEscRunsTheDescendantsClose()
{
    W w;
    test::activate(w);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.closes, 1);
    EXPECT_FALSE(w.isVisible());
}

TEST(Escape, RunsTheDescendantsCloseHandler)
{
    expectEscRunsTheDescendantsClose<ClosingWindow<TF_Single_Form>>();
    expectEscRunsTheDescendantsClose<ClosingWindow<TF_Single_Form5>>();
}

TEST(Escape, ClosesAModalSingleFormWithCancel)
{
    ClosingWindow<TF_Single_Form5> w;
    // Queued before ShowModal so that it fires inside the modal loop. Queued after the call, it
    // would come too late to close the window.
    QTimer::singleShot(0, &w, [&] {
        test::activate(w);
        QTest::keyClick(&w, Qt::Key_Escape);
        // 99 differs from mrCancel, so a window that ignored Escape fails the comparison below
        // instead of blocking the run.
        if (w.isVisible())
            w.done(99);   // not closed: end the run so the test can fail
    });
    EXPECT_EQ(w.ShowModal(), mrCancel);
    EXPECT_EQ(w.closes, 1);
}

// Alt and a letter press the enabled button that underlines it and type nothing into the focused
// field; the letter of a greyed button, or of none, types nothing either; AltGr (Ctrl+Alt) still types.
TEST(AltLetters, PressTheirButtonOrNothingAndNeverType)
{
    TF_Single_Form w;
    auto* campo = new QLineEdit(&w);
    campo->setGeometry(5, 60, 120, 22);
    auto* adiciona = new QToolButton(&w);
    adiciona->setText(QStringLiteral("Ad&iciona"));
    adiciona->setGeometry(5, 90, 80, 24);
    auto* grava = new QToolButton(&w);
    grava->setText(QStringLiteral("&Grava"));
    grava->setGeometry(90, 90, 80, 24);
    int cliques = 0;
    QObject::connect(grava, &QToolButton::clicked, [&] { ++cliques; });
    test::activate(w);
    campo->setFocus();
    ASSERT_TRUE(campo->hasFocus());

    adiciona->setEnabled(false);
    struct Caso {
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        const char* texto;   // the key's text, as the keyboard gives it
        const char* campo;   // what the field holds afterwards
    };
    // I, with and without Shift, is the greyed button's letter; X and 7 belong to no button. The
    // last case carries Ctrl as well as Alt, as AltGr does, and its "@" must reach the field.
    for (const Caso& c : {Caso{Qt::Key_I, Qt::AltModifier, "i", ""}, Caso{Qt::Key_I, Qt::AltModifier | Qt::ShiftModifier, "I", ""},
                          Caso{Qt::Key_X, Qt::AltModifier, "x", ""}, Caso{Qt::Key_7, Qt::AltModifier, "7", ""},
                          Caso{Qt::Key_Q, Qt::AltModifier | Qt::ControlModifier, "@", "@"}}) {
        // Each case starts from an empty field, so a character let through by one cannot spoil the
        // next.
        campo->clear();
        // A keyboard whose Alt letters carry their text.
        QTest::sendKeyEvent(QTest::Press, campo, c.tecla, QString::fromLatin1(c.texto), c.modificadores);
        QTest::sendKeyEvent(QTest::Release, campo, c.tecla, QString::fromLatin1(c.texto), c.modificadores);
        EXPECT_EQ(campo->text(), QString::fromLatin1(c.campo)) << c.texto;
    }
    campo->clear();
    QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_G, QStringLiteral("g"), Qt::AltModifier);
    // The click need not arrive during the key event itself, so events are processed for up to
    // 1000 ms, ending as soon as the count is 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cliques == 1; }, 1000));
    EXPECT_TRUE(campo->text().isEmpty());
}

// Neither override calls its base, so a click does nothing but count. duringView runs inside
// B_VisualizaClick, which lets a test act, or throw, while that handler is still on the stack;
// when empty it is skipped.
struct CountingPrintForm : TF_Print_Form {
    int views = 0, prints = 0;
    std::function<void()> duringView;
    void B_VisualizaClick() override
    {
        ++views;
        if (duringView)
            duringView();
    }
    void B_ImprimeClick() override { ++prints; }
};

// In contrast to the single forms above, Escape leaves this window open. Ctrl+P is the shortcut of
// Imprime1, as the caption test checks, yet here it must not reach the print handler.
TEST(PrintForm, EscAndItsShortcutsDoNothingUnlessBound)
{
    CountingPrintForm w;
    test::activate(w);
    QTest::keyClick(&w, Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.views, 0);
    EXPECT_EQ(w.prints, 0);
}

TEST(PrintForm, ASecondClickWhileAHandlerRunsIsDropped)
{
    test::CapturedErrors errors;
    CountingPrintForm w;
    test::activate(w);
    // The view is still open (messages processed) when both buttons are clicked again.
    w.duringView = [&] {
        // click() runs synchronously, so both clicks arrive while the first handler is still
        // running. If the nested B_Visualiza click were let through, it would call duringView
        // again and recurse without end.
        EXPECT_TRUE(w.botaoClicado());
        w.B_Visualiza->click();
        w.B_Imprime->click();
    };
    w.B_Visualiza->click();
    // Only the outer click counts: one view, no print, and the running flag cleared once the
    // handler has returned.
    EXPECT_EQ(w.views, 1);
    EXPECT_EQ(w.prints, 0);
    EXPECT_FALSE(w.botaoClicado());
    EXPECT_TRUE(errors.messages.isEmpty()) << "the dropped click is a silent abort";

    // With the hook emptied, both buttons must work again: views goes from 1 to 2 and prints from
    // 0 to 1.
    w.duringView = nullptr;
    w.B_Visualiza->click();
    w.B_Imprime->click();
    EXPECT_EQ(w.views, 2);
    EXPECT_EQ(w.prints, 1);
}

TEST(PrintForm, AFailingHandlerReachesTheErrorHandlerAndFreesTheButtons)
{
    test::CapturedErrors errors;
    CountingPrintForm w;
    test::activate(w);
    // The throw comes after views has been incremented, so the failed click counts as the first
    // view and the retry below makes it 2.
    w.duringView = [] { throw Error(QStringLiteral("relatório sem dados")); };
    w.B_Visualiza->click();
    // The message arrives once, and click() returns normally: the exception does not travel on
    // into the test.
    EXPECT_EQ(errors.messages, QStringList{QStringLiteral("relatório sem dados")});
    EXPECT_FALSE(w.botaoClicado());
    w.duringView = nullptr;
    w.B_Visualiza->click();
    EXPECT_EQ(w.views, 2);
}

// The buttons are disabled before the first show, and showing the window alone must enable them.
// No activation is needed, since the enabled state does not depend on the focus.
TEST(PrintForm, ButtonsDisabledBeforehandAreEnabledOnShow)
{
    CountingPrintForm w;
    w.B_Visualiza->setEnabled(false);
    w.B_Imprime->setEnabled(false);
    w.show();
    EXPECT_TRUE(w.B_Visualiza->isEnabled());
    EXPECT_TRUE(w.B_Imprime->isEnabled());
}

// Filters: what a modal run returns for each button, with and without a descendant's result.
struct AcceptingFilter : TFilter {
    // The base handler goes first and the result is set last, so the value left standing is mrOk.
    // The plain TFilter's OK, the first case below, ends with mrCancel.
    void B_OKClick() override
    {
        TFilter::B_OKClick();
        setModalResult(mrOk);
    }
};

// The button accessors downcast with static_cast, which checks nothing at run time, so each must
// name the class that make builds or a base of it.
struct FilterCase {
    const char* name;
    std::function<std::unique_ptr<FormBase>()> make;
    std::function<QToolButton*(FormBase&)> button;
    int result;
};

TEST(FilterResults, EachButtonEndsTheModalRunWithThePlatformsValue)
{
    const FilterCase cases[] = {
        {"TFilter OK without own result", [] { return std::make_unique<TFilter>(); },
         [](FormBase& f) { return static_cast<TFilter&>(f).B_OK; }, mrCancel},
        {"TFilter Cancela", [] { return std::make_unique<TFilter>(); },
         [](FormBase& f) { return static_cast<TFilter&>(f).B_Cancela; }, mrCancel},
        {"TFilter descendant that accepts", [] { return std::make_unique<AcceptingFilter>(); },
         [](FormBase& f) { return static_cast<TFilter&>(f).B_OK; }, mrOk},
        {"TFilter5 OK", [] { return std::make_unique<TFilter5>(); },
         [](FormBase& f) { return static_cast<TFilter5&>(f).SpeedButton2; }, mrOk},
        {"TFilter5 Cancela", [] { return std::make_unique<TFilter5>(); },
         [](FormBase& f) { return static_cast<TFilter5&>(f).SpeedButton1; }, mrCancel},
    };
    for (const FilterCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::unique_ptr<FormBase> f = tc.make();
        QToolButton* b = tc.button(*f);
        // The click fires inside the ShowModal call below. The form is the timer's context object,
        // so a form already destroyed would never be clicked.
        QTimer::singleShot(0, f.get(), [b] { b->click(); });
        EXPECT_EQ(f->ShowModal(), tc.result);
        EXPECT_FALSE(f->isVisible());
    }
    // The cases compare against the constants by name only, so their numbers are pinned here.
    EXPECT_EQ(mrOk, 1);
    EXPECT_EQ(mrCancel, 2);
    EXPECT_EQ(mrYes, 6);
    EXPECT_EQ(mrNo, 7);
}

TEST(FilterResults, TFilter5OkRunsTheExitOfTheActiveControlFirst)
{
    TFilter5 f;
    auto* edit = new QLineEdit(&f);
    edit->move(10, 50);
    // Remembers whether a FocusOut was ever seen. Returning false passes every event on, so the
    // edit behaves as if it were not watched.
    struct ExitSpy : QObject {
        bool exited = false;
        bool eventFilter(QObject*, QEvent* e) override
        {
            exited = exited || e->type() == QEvent::FocusOut;
            return false;
        }
    } spy;
    edit->installEventFilter(&spy);
    const bool& exited = spy.exited;
    // click() called from code does not move the focus by itself, unlike a user tabbing to another
    // control.
    QTimer::singleShot(0, &f, [&] {
        test::activate(f);
        edit->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), edit);
        f.SpeedButton2->click();
    });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_TRUE(exited);
}

// A speed button that cannot be pressed must not look like one that can: the module's navy caption
// is the enabled button's; disabled, it is drawn as the style draws a disabled caption.
TEST(SpeedButton, ADisabledOneLooksDisabled)
{
    QWidget w;
    // Both buttons get the same caption and size, so the enabled state is the one thing that can
    // make their pictures differ.
    QToolButton* ativo = newSpeedButton(&w, QStringLiteral("ativo"), QStringLiteral("Reci&bo"), QString(), QSize(80, 26));
    QToolButton* inativo = newSpeedButton(&w, QStringLiteral("inativo"), QStringLiteral("Reci&bo"), QString(), QSize(80, 26));
    inativo->move(0, 30);
    inativo->setEnabled(false);
    w.show();
    const QColor marinho(0, 0, 0x80);
    // Checked for the Active and Inactive groups so that the caption stays navy when the window
    // loses the focus.
    EXPECT_EQ(ativo->palette().color(QPalette::Active, QPalette::ButtonText), marinho);
    EXPECT_EQ(ativo->palette().color(QPalette::Inactive, QPalette::ButtonText), marinho);
    EXPECT_EQ(inativo->palette().color(QPalette::Disabled, QPalette::ButtonText), QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText));
    // The pictures must differ while one button is disabled and match once it is enabled again,
    // which ties the difference to the state alone. The buttons' positions play no part, since
    // grab() renders each widget by itself.
    EXPECT_NE(ativo->grab().toImage(), inativo->grab().toImage());
    inativo->setEnabled(true);
    EXPECT_EQ(ativo->grab().toImage(), inativo->grab().toImage());
}

// Texts are compared letter for letter, in the mix of languages the windows start with, so a
// change to a caption or hint needs the same change here.
TEST(BaseWindows, CarryTheirCaptions)
{
    TF_Global_Form g;
    EXPECT_EQ(g.windowTitle(), QStringLiteral("<Inserir um Título>"));
    TF_Single_Form s;
    EXPECT_EQ(s.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(s.B_Sair->toolTip(), QStringLiteral("Cerra la pantalla"));
    EXPECT_EQ(s.Sair1->text(), QStringLiteral("&Salir"));
    TF_Single_Form5 s5;
    EXPECT_EQ(s5.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    TFilter f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Filter"));
    EXPECT_EQ(f.B_Cancela->text(), QStringLiteral("&Cancela"));
    TFilter5 f5;
    EXPECT_EQ(f5.windowTitle(), QStringLiteral("Filter5"));
    TF_Print_Form p;
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Relatorio"));
    EXPECT_EQ(p.B_Visualiza->toolTip(), QStringLiteral("Exibe o relatório no vídeo"));
    EXPECT_EQ(p.Imprime1->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    // The tool bar lines its buttons up from the left.
    EXPECT_EQ(p.B_Visualiza->x(), 0);
    // The window is never shown in this test, so the positions must already be settled by
    // construction. The gaps are 80 and then 88 pixels.
    EXPECT_EQ(p.B_Imprime->x(), 80);
    EXPECT_EQ(p.B_Sair->x(), 168);
}

// setLanguage must change the texts of a window that already exists. The unknown language is tried
// right after 2, when the caption reads "&Salir", so "&Sair" proves a real switch to the fallback
// and not texts left as they were.
TEST(Translator, SwitchesTheBaseTextsWithTheLanguage)
{
    TF_Single_Form s;
    s.siLang->setLanguage(3);
    EXPECT_EQ(s.B_Sair->text(), QStringLiteral("&Exit"));
    s.siLang->setLanguage(2);
    EXPECT_EQ(s.B_Sair->text(), QStringLiteral("&Salir"));
    EXPECT_EQ(s.B_Sair->toolTip(), QStringLiteral("Cierra la pantalla"));
    s.siLang->setLanguage(9);   // unknown: Portuguese
    EXPECT_EQ(s.B_Sair->text(), QStringLiteral("&Sair"));
}

} // namespace
} // namespace korvo
