/*
 * Drives the preview window as a user would, with keys, typed page numbers and zoom choices, and
 * checks the page, scroll position, focus and status text. Viewer holds the rows, the listing
 * built from them and the window bound to that listing; tests that look at scroll bars call its
 * zoom() first to get a known scale. Tests that move the focus between widgets wait until the
 * window is active, since Qt gives keyboard focus within the active window. Modal execution is
 * watched from a timer, and a picture of a two-page report is saved for viewing.
 */
#include "forms/preview.h"
#include "forms/report_listagem.h"
#include "support.h"
#include "support/testdb.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korvo;

namespace {

std::vector<ListColumn> columns()
{
    return {
        {"Código", "CODIGO", 60, Qt::AlignRight, Qt::AlignRight, "", true, db::FieldType::Integer},
        {"Fornecedor", "FORNECEDOR", 150, Qt::AlignLeft, Qt::AlignLeft, "", true, db::FieldType::String},
        {"Valor", "VALOR", 100, Qt::AlignRight, Qt::AlignRight, "#,##0.00", true, db::FieldType::Float},
        {"Vencimento", "VENCIMENTO", 90, Qt::AlignHCenter, Qt::AlignHCenter, "dd/mm/yyyy", true, db::FieldType::Date},
        {"Observação", "OBSERVACAO", 200, Qt::AlignLeft, Qt::AlignLeft, "", true, db::FieldType::String},
    };
}

// A listing of `rows` titles (80 make two A4 pages), shown in a viewer of a fixed size.
struct Viewer {
    // Members are destroyed in reverse order, so the window goes first, then the listing it is
    // bound to, then the rows the listing was given as a raw pointer. Reordering them could leave
    // a pointer to a dead object.
    std::unique_ptr<report::VectorRowSource> rows;
    TF_Listagem listing;
    TF_Preview p;
    // The caption is set before bind(), so the bound report already carries it, and the fixed
    // window size keeps the scroll ranges repeatable. Waiting for exposure lets the window be laid
    // out before a test reads its scroll bars.
    explicit Viewer(int n = 80)
    {
        rows = reporttest::titles(n, 30);
        listing.CriaRelatorio(columns(), rows.get());
        listing.QRLabel1->caption = "Listagem Títulos a Pagar";
        p.bind(listing);
        p.resize(1000, 700);
        p.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&p));
    }
    QScrollBar* v() const { return p.ppViewer1->verticalScrollBar(); }
    QScrollBar* h() const { return p.ppViewer1->horizontalScrollBar(); }
    void zoom(TF_Preview::Zoom z)
    {
        // Setting the index does not emit activated(), which Qt sends for a user's choice, so the
        // signal is emitted by hand. processEvents() then lets the viewer update its layout and
        // scroll ranges.
        p.ComboZoom->setCurrentIndex(z);
        emit p.ComboZoom->activated(z);
        QApplication::processEvents();
    }
};

// The bottom depends on the zoom and the window, so the tables cannot hold it as a number. The
// value -1 marks it, and position() looks up the maximum at the moment it is needed.
constexpr int kTop = 0, kBottom = -1;

int position(QScrollBar* b, int where) { return where == kBottom ? b->maximum() : where; }

} // namespace

TEST(Preview, KeysInThePageField)
{
    const auto C = Qt::ControlModifier, S = Qt::ShiftModifier, N = Qt::NoModifier;
    struct Case {
        const char* name;
        TF_Preview::Zoom zoom;
        int page, pos;                 // where the viewer starts (vertical, or horizontal for Left/Right)
        int key;
        Qt::KeyboardModifiers mods;
        int expectPage, expectPos;
    };
    // One increment is 8 pixels and a page key moves ten of them: 0 becomes 80, 100 becomes 20,
    // and 50 stops at 0. Ctrl+Home and Ctrl+End change the page and keep the scroll position;
    // Home, End and Ctrl+Shift+End move within the page.
    const Case cases[] = {
        {"Page Down scrolls ten increments", TF_Preview::NormalSize, 1, kTop, Qt::Key_PageDown, N, 1, 80},
        {"Page Down at the bottom shows the next page's top", TF_Preview::NormalSize, 1, kBottom, Qt::Key_PageDown, N, 2, kTop},
        {"Page Down at the end of the report stays", TF_Preview::NormalSize, 2, kBottom, Qt::Key_PageDown, N, 2, kBottom},
        {"Page Up scrolls ten increments", TF_Preview::NormalSize, 2, 100, Qt::Key_PageUp, N, 2, 20},
        {"Page Up stops at the top", TF_Preview::NormalSize, 2, 50, Qt::Key_PageUp, N, 2, kTop},
        {"Page Up at the top shows the previous page's bottom", TF_Preview::NormalSize, 2, kTop, Qt::Key_PageUp, N, 1, kBottom},
        {"Page Up at the start of the report stays", TF_Preview::NormalSize, 1, kTop, Qt::Key_PageUp, N, 1, kTop},
        {"whole page: Page Down turns the page", TF_Preview::WholePage, 1, kTop, Qt::Key_PageDown, N, 2, kTop},
        {"Ctrl+End goes to the last page", TF_Preview::NormalSize, 1, 100, Qt::Key_End, C, 2, 100},
        {"End goes to the page's bottom", TF_Preview::NormalSize, 1, 100, Qt::Key_End, N, 1, kBottom},
        {"Ctrl+Shift+End stays on the page", TF_Preview::NormalSize, 1, 100, Qt::Key_End, C | S, 1, kBottom},
        {"Ctrl+Home goes to the first page", TF_Preview::NormalSize, 2, 100, Qt::Key_Home, C, 1, 100},
        {"Home goes to the page's top", TF_Preview::NormalSize, 2, 100, Qt::Key_Home, N, 2, kTop},
        {"Down one increment", TF_Preview::NormalSize, 1, 100, Qt::Key_Down, N, 1, 108},
        {"Up one increment", TF_Preview::NormalSize, 1, 100, Qt::Key_Up, N, 1, 92},
        {"Right one increment", TF_Preview::Z150, 1, 16, Qt::Key_Right, N, 1, 24},
        {"Left one increment", TF_Preview::Z150, 1, 16, Qt::Key_Left, N, 1, 8},
        {"other keys do nothing", TF_Preview::NormalSize, 2, 100, Qt::Key_F5, N, 2, 100},
    };
    Viewer w;
    ASSERT_EQ(w.p.pageCount(), 2);
    for (const Case& c : cases) {
        w.zoom(c.zoom);
        const bool across = c.key == Qt::Key_Left || c.key == Qt::Key_Right;
        QScrollBar* bar = across ? w.h() : w.v();
        // The range must exceed 200 so that a starting position such as 100 is not clamped. A
        // whole page needs no scrolling, so there a maximum of 0 has to pass, which the -1 allows.
        ASSERT_GT(bar->maximum(), c.zoom == TF_Preview::WholePage ? -1 : 200) << c.name;
        // Page first, then position, so that a scroll made by the page change cannot disturb the
        // starting point.
        w.p.gotoPage(c.page);
        w.v()->setValue(across ? 0 : position(w.v(), c.pos));
        w.h()->setValue(across ? c.pos : 0);
        QTest::keyClick(w.p.NumEdit1, Qt::Key(c.key), c.mods);
        EXPECT_EQ(w.p.currentPage(), c.expectPage) << c.name;
        EXPECT_EQ(bar->value(), position(bar, c.expectPos)) << c.name;
        EXPECT_EQ(w.p.NumEdit1->text(), QString::number(c.expectPage)) << c.name;
    }
}

TEST(Preview, PageDownWalksTheReportAndPageUpWalksBack)
{
    Viewer w(150);   // three pages
    ASSERT_EQ(w.p.pageCount(), 3);
    w.zoom(TF_Preview::NormalSize);
    // The pages share one paper size and one zoom, so this maximum holds for the three of them.
    const int max = w.v()->maximum();
    std::vector<std::pair<int, int>> seen{{w.p.currentPage(), w.v()->value()}};
    // The limit of 200 presses ends the loop if the viewer gets stuck; the assertion after it then
    // fails instead of the test hanging.
    for (int i = 0; i < 200 && !(w.p.currentPage() == 3 && w.v()->value() == max); ++i) {
        QTest::keyClick(w.p.NumEdit1, Qt::Key_PageDown);
        seen.emplace_back(w.p.currentPage(), w.v()->value());
    }
    ASSERT_EQ(seen.back(), std::make_pair(3, max));
    for (size_t i = 1; i < seen.size(); ++i) {
        // The step is not compared with 80, because the last one before the bottom may be shorter.
        const auto [page, pos] = seen[i];
        const auto [prevPage, prevPos] = seen[i - 1];
        // Within a page it only goes down; a new page is the next one, from its top, after the bottom.
        if (page == prevPage) EXPECT_GT(pos, prevPos);
        else EXPECT_TRUE(page == prevPage + 1 && pos == 0 && prevPos == max) << i;
    }
    int entered = 0;
    for (int i = 0; i < 200 && !(w.p.currentPage() == 1 && w.v()->value() == 0); ++i) {
        const int before = w.p.currentPage();
        QTest::keyClick(w.p.NumEdit1, Qt::Key_PageUp);
        if (w.p.currentPage() != before) {
            ++entered;
            EXPECT_EQ(w.p.currentPage(), before - 1);
            EXPECT_EQ(w.v()->value(), max);   // the previous page from its bottom
        }
    }
    // Walking from page 3 back to page 1 enters two pages, 2 and 1.
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(w.p.currentPage(), 1);
}

TEST(Preview, TypedPageNumberIsShownOnEnterOrLeaving)
{
    struct Case { const char* typed; bool leave; int expect; const char* shown; };
    const Case cases[] = {
        {"2", false, 2, "2"},
        {"2", true, 2, "2"},
        {"9", false, 2, "2"},   // past the end: the last page
        {"0", true, 1, "1"},
        {"", false, 1, "1"},    // nothing typed: stays where it was
    };
    for (const Case& c : cases) {
        // A new viewer for each case starts on page 1, so the 1 expected for an empty field is the
        // starting page and no page is left over from the case before.
        Viewer w;
        w.p.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.p));
        w.p.NumEdit1->setFocus();
        w.p.NumEdit1->setText(c.typed);
        // Two ways of confirming are tried: moving the focus away from the field, or pressing
        // Return in it.
        if (c.leave) w.p.ComboZoom->setFocus();
        else QTest::keyClick(w.p.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(w.p.currentPage(), c.expect) << c.typed << c.leave;
        EXPECT_EQ(w.p.NumEdit1->text(), c.shown) << c.typed << c.leave;
        EXPECT_EQ(w.p.L_Status->text(), QString("Página %1 de 2").arg(c.expect));
    }
}

TEST(Preview, ZoomEntries)
{
    Viewer w;
    w.p.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.p));
    const QSizeF paper = w.listing.prepare().paperUnits();
    struct Case { TF_Preview::Zoom zoom; double scale; };   // 0: fitted to the window
    const Case cases[] = {
        {TF_Preview::NormalSize, 1.0}, {TF_Preview::Z100, 1.0}, {TF_Preview::Z10, 0.1}, {TF_Preview::Z25, 0.25},
        {TF_Preview::Z50, 0.5}, {TF_Preview::Z75, 0.75}, {TF_Preview::Z150, 1.5},
        {TF_Preview::PageWidth, 0}, {TF_Preview::WholePage, 0},
    };
    for (const Case& c : cases) {
        // The focus starts in the zoom list, so the check below proves that choosing an entry
        // moved it to the page field.
        w.p.ComboZoom->setFocus();
        w.zoom(c.zoom);
        EXPECT_TRUE(w.p.NumEdit1->hasFocus()) << c.zoom;
        const QSize area = w.p.ppViewer1->viewport()->size();
        const QSize page = w.p.ppViewer1->widget()->size();
        if (c.scale > 0) {
            EXPECT_DOUBLE_EQ(w.p.scale(), c.scale) << c.zoom;
        } else if (c.zoom == TF_Preview::PageWidth) {
            EXPECT_NEAR(page.width(), area.width(), 2) << "page width fills the viewer";
            EXPECT_GT(page.height(), area.height());
        } else {
            EXPECT_LE(page.height(), area.height() + 1);
            EXPECT_LE(page.width(), area.width() + 1);
            // About 60 pixels of the viewport's height are not paper, so a page of height h is
            // shown at a scale near (area - 60) / h. The tolerance of 2 covers rounding to whole
            // pixels.
            EXPECT_NEAR(w.p.scale() * paper.height() + 60, area.height(), 2) << "whole page fits the height";
        }
    }
}

TEST(Preview, MenuShortcutsAndExecute)
{
    Viewer w;
    w.p.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.p));
    struct Case { QKeySequence key; QWidget* focus; };
    const Case cases[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Z), w.p.ComboZoom},
        {QKeySequence(Qt::CTRL | Qt::Key_G), w.p.NumEdit1},
    };
    for (const Case& c : cases) {
        w.p.B_Sair->setFocus();
        QTest::keySequence(&w.p, c.key);
        EXPECT_TRUE(c.focus->hasFocus()) << c.key.toString().toStdString();
    }
    QTest::keySequence(&w.p, QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(w.p.isVisible());

    // Execute shows the window maximised on the first zoom entry and returns when it closes.
    // Without a window manager to maximise it, it still opens on the whole available screen.
    TF_Preview modal;
    bool maximised = false;
    QString zoom;
    QRect normal;
    // Execute() blocks until the window closes, so the timer is started before it and fires inside
    // its event loop. The callback reads the state while the window is open and then clicks the
    // button that closes it; without that click the test would hang.
    QTimer::singleShot(0, &modal, [&] {
        maximised = modal.isMaximized();
        normal = modal.normalGeometry();
        zoom = modal.ComboZoom->currentText();
        modal.B_Sair->click();
    });
    modal.Execute(w.listing);
    EXPECT_TRUE(maximised);
    // normalGeometry() is the size the window has when not maximised, so this checks the fallback
    // without needing a window manager.
    EXPECT_EQ(normal.size(), modal.screen()->availableGeometry().size());
    EXPECT_EQ(zoom, "Largura da Página");
    EXPECT_EQ(modal.pageCount(), 2);
}

// The page's keys work from the start and wherever the focus is; Ctrl+Z works in the page field too.
TEST(Preview, KeysWorkWhereverTheFocusIs)
{
    Viewer w;
    w.p.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.p));
    EXPECT_TRUE(w.p.NumEdit1->hasFocus()) << "the focus starts on the page";
    EXPECT_EQ(w.p.B_Sair->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w.p.B_Imprime->focusPolicy(), Qt::NoFocus);

    QTest::keyClicks(w.p.NumEdit1, "2");   // a typed page: the edit would take Ctrl+Z as its undo
    QTest::keySequence(w.p.NumEdit1, QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_TRUE(w.p.ComboZoom->hasFocus()) << "Ctrl+Z from the page field";
    EXPECT_EQ(w.p.currentPage(), 2) << "leaving the field went to the typed page";
    QTest::keySequence(w.p.ComboZoom, QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_TRUE(w.p.NumEdit1->hasFocus());

    struct Case { const char* name; QWidget* focus; };
    const Case cases[] = {{"page field", w.p.NumEdit1}, {"zoom list", w.p.ComboZoom}, {"window", &w.p}};
    for (const Case& c : cases) {
        w.zoom(TF_Preview::NormalSize);
        w.p.gotoPage(1);
        w.v()->setValue(0);
        c.focus->setFocus();
        // Keys go to the widget that really has the focus, as they would from a keyboard; if none
        // has it, the window itself gets them.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w.p;
        QTest::keyClick(target, Qt::Key_PageDown);
        EXPECT_EQ(w.v()->value(), 80) << c.name;
        QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(w.p.currentPage(), 2) << c.name;
        QTest::keyClick(target, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(w.p.currentPage(), 1) << c.name;
    }
    // In the zoom list Down chooses the next zoom and hands the keys back to the page field.
    w.zoom(TF_Preview::PageWidth);
    // The test starts from PageWidth because WholePage is the entry right after it.
    w.p.ComboZoom->setFocus();
    QTest::keyClick(w.p.ComboZoom, Qt::Key_Down);
    EXPECT_EQ(w.p.ComboZoom->currentIndex(), int(TF_Preview::WholePage));
    EXPECT_TRUE(w.p.NumEdit1->hasFocus());
}

TEST(Preview, ScreenshotOfATwoPageReport)
{
    QImage logo(292, 94, QImage::Format_RGB32);
    logo.fill(QColor(20, 60, 140));
    {
        // The inner block ends the painter before the image is copied into the provider below.
        QPainter p(&logo);
        p.setPen(Qt::white);
        p.setFont(QFont("Arial", 28, QFont::Bold));
        p.drawText(logo.rect(), Qt::AlignCenter, "KORVO");
    }
    // The image is captured by value, so the provider does not depend on this function's locals.
    // It is in place while the viewer is built and cleared straight after, so that later tests do
    // not inherit the logo.
    setLogoProvider([logo] { return logo; });
    Viewer w;
    setLogoProvider({});
    w.p.resize(1280, 900);
    w.zoom(TF_Preview::WholePage);
    w.p.gotoPage(2);
    QApplication::processEvents();
    const QImage shot = w.p.grab().toImage();
    const QString path = QDir(korvo::test::artifactDir("screenshots")).filePath("preview_two_pages.png");
    ASSERT_TRUE(shot.save(path));
    EXPECT_EQ(w.p.L_Status->text(), "Página 2 de 2");
}
