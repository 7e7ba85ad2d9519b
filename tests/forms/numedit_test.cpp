#include "forms/numedit.h"
#include "support.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

namespace korvo {
namespace {

struct KeyCase {
    const char* what;
    int decimals;
    const char* text;
    int caret;
    int selStart, selLength;   // selLength 0: no selection
    const char* keys;          // '\b' is Backspace
    const char* expected;
    int expectedCaret;         // -1: not checked
    int beeps;
};

const KeyCase kKeyCases[] = {
    {"minus makes a positive value negative", 2, "15,00", 2, 0, 0, "-", "-15,00", 3, 0},
    {"minus again makes it positive", 2, "-15,00", 3, 0, 0, "-", "15,00", 2, 0},
    {"minus leaves zero alone", 2, "0,00", 1, 0, 0, "-", "0,00", 1, 0},
    {"minus over the whole text is typed", 2, "15,00", 0, 0, 5, "-", "-", 1, 0},
    {"separator with one present moves the caret", 2, "12,34", 1, 0, 0, ",", "12,34", 3, 0},
    {"a point is the separator", 2, "12,34", 0, 0, 0, ".", "12,34", 3, 0},
    {"digit at the end of full decimals is refused", 2, "12,34", 5, 0, 0, "5", "12,34", 5, 1},
    {"digit just after the separator replaces", 2, "12,34", 3, 0, 0, "9", "12,93", 4, 0},
    {"backspace among full decimals takes one character", 2, "12,34", 4, 0, 0, "\b", "12,4", 3, 0},
    {"backspace at the end of full decimals works", 2, "12,34", 5, 0, 0, "\b", "12,3", 4, 0},
    {"separator refused without decimals", 0, "12", 2, 0, 0, ",", "12", 2, 1},
    {"separator cuts what would exceed the decimals", 2, "12345", 2, 0, 0, ",", "12,34", 3, 0},
    {"separator typed at the end", 2, "12", 2, 0, 0, ".", "12,", 3, 0},
    {"letters are refused", 2, "12", 2, 0, 0, "a", "12", 2, 1},
    {"a blank is refused", 2, "12", 2, 0, 0, " ", "12", 2, 1},
    {"nothing goes before the minus sign", 2, "-5,00", 0, 0, 0, "3", "-5,00", 0, 1},
    {"digits type normally", 2, "", 0, 0, 0, "12,5", "12,5", 4, 0},
    {"a third decimal is refused", 2, "", 0, 0, 0, "1,257", "1,25", 4, 1},
    {"a digit over the whole text replaces it", 2, "15,00", 0, 0, 5, "7", "7", 1, 0},
    // At most 15 digits, as a double carries them exactly: 13 before the comma with 2 places.
    {"a fourteenth digit before the comma is refused", 2, "1234567890123,45", 13, 0, 0, "9", "1234567890123,45", 13, 1},
    {"the places after the comma do not count", 2, "1234567890123,", 14, 0, 0, "45", "1234567890123,45", 16, 0},
    {"a digit over a selected one keeps the count", 2, "1234567890123", 0, 0, 1, "9", "9234567890123", 1, 0},
    {"eight places leave seven digits before the comma", 8, "1234567", 7, 0, 0, "8", "1234567", 7, 1},
    {"no places leave fifteen", 0, "123456789012345", 15, 0, 0, "6", "123456789012345", 15, 1},
};

class NumEditKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NumEditKeys, FollowTheNumberRules)
{
    const KeyCase& tc = GetParam();
    TNumEdit e;
    e.setDecimals(tc.decimals);
    e.setText(QString::fromUtf8(tc.text));
    if (tc.selLength > 0)
        e.setSelection(tc.selStart, tc.selLength);
    else
        e.setCursorPosition(tc.caret);
    for (const char* k = tc.keys; *k; ++k) {
        if (*k == '\b')
            QTest::keyClick(&e, Qt::Key_Backspace);
        else
            QTest::keyClick(&e, *k);
    }
    EXPECT_EQ(e.text(), QString::fromUtf8(tc.expected));
    if (tc.expectedCaret >= 0)
        EXPECT_EQ(e.cursorPosition(), tc.expectedCaret);
    EXPECT_EQ(e.beeps(), tc.beeps);
}

INSTANTIATE_TEST_SUITE_P(TNumEdit, NumEditKeys, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& i) { return "case" + std::to_string(i.index); });

TEST(NumEditValue, ParsesTheTextsOfTheField)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {{"-12,3", -12.3}, {",5", 0.5}, {"1.234,56", 1234.56}, {"", 0}, {"-", 0}, {"1,2,3", 1.23}, {"-0,00", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TNumEdit e;
        e.setText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(e.Value(), c.value);
    }
}

// Whatever reaches the edit, its value is a finite number: a pasted run of digits past the limit
// (from the keyboard or the context menu) is refused, a value given that is no number writes 0, and
// a text set by the program that no double holds reads as 0.
TEST(NumEditValue, NeverANumberNoLedgerHolds)
{
    TNumEdit e;
    QApplication::clipboard()->setText(QStringLiteral("99999999999999"));
    e.setFocus();
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.text(), QString());
    EXPECT_EQ(e.beeps(), 1);
    e.paste();   // the context menu's Paste
    EXPECT_EQ(e.text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("9999999999999,99"));
    e.paste();
    EXPECT_DOUBLE_EQ(e.Value(), 9999999999999.99);
    for (const double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        e.setValue(v);
        EXPECT_EQ(e.text(), QStringLiteral("0,00")) << v;
    }
    e.setText(QString(400, QLatin1Char('9')));
    EXPECT_EQ(e.Value(), 0);
}

TEST(NumEditValue, DisplaysWithAndWithoutSeparators)
{
    const struct {
        double value;
        int decimals;
        bool separator;
        const char* edit;
        const char* shown;
    } cases[] = {
        {1234.5, 2, true, "1234,50", "1.234,50"},
        {1234.5, 2, false, "1234,50", "1234,50"},
        {-1234567.891, 2, true, "-1234567,89", "-1.234.567,89"},
        {1234.5, 0, true, "1235", "1.235"},
        {0, 3, true, "0,000", "0,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        TNumEdit e;
        e.setDecimals(c.decimals);
        e.setShowSeparator(c.separator);
        e.setValue(c.value);
        EXPECT_EQ(e.text(), QString::fromUtf8(c.edit));
        EXPECT_EQ(e.displayText(), QString::fromUtf8(c.shown));
    }
}

TEST(NumEditValue, DecimalsRewriteTheValue)
{
    TNumEdit e;
    e.setValue(12.5);
    e.setDecimals(3);
    EXPECT_EQ(e.text(), QStringLiteral("12,500"));
}

// A window with two numeric edits and a plain one.
struct RangeWindow : QWidget {
    TNumEdit* a = new TNumEdit(this);
    TNumEdit* b = new TNumEdit(this);
    QLineEdit* plain = new QLineEdit(this);
    int outA = 0, outB = 0;
    RangeWindow()
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(a);
        l->addWidget(b);
        l->addWidget(plain);
        a->OnOutOfRange = [this](TNumEdit*) { ++outA; };
        b->OnOutOfRange = [this](TNumEdit*) { ++outB; };
    }
};

TEST(NumEditFocus, ShowsThePlainNumberAndSelectsItOnEntry)
{
    RangeWindow w;
    w.a->setValue(1234.5);
    test::activate(w);
    w.plain->setFocus();
    EXPECT_EQ(w.a->displayText(), QStringLiteral("1.234,50"));
    w.a->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.a->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(w.a->selectedText(), QStringLiteral("1234,50"));
    // A first click into the unfocused edit selects all too.
    w.plain->setFocus();
    QTest::mouseClick(w.a, Qt::LeftButton, {}, QPoint(5, w.a->height() / 2));
    EXPECT_TRUE(w.a->hasFocus());
    EXPECT_EQ(w.a->selectedText(), QStringLiteral("1234,50"));
}

TEST(NumEditFocus, AValueOutOfRangeKeepsTheFocus)
{
    RangeWindow w;
    w.a->setMinValue(1);
    w.a->setMaxValue(10);
    test::activate(w);
    w.a->setFocus();
    w.a->setValue(11);
    w.plain->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.outA, 1);
    EXPECT_TRUE(w.a->hasFocus());
    EXPECT_EQ(w.a->selectedText(), QStringLiteral("11,00"));

    w.a->setValue(10);   // the bounds belong to the range
    w.plain->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.outA, 1);
    EXPECT_TRUE(w.plain->hasFocus());
}

TEST(NumEditFocus, WithoutARangeOrAHandlerTheFocusLeavesOrBeeps)
{
    RangeWindow w;
    w.a->setValue(-500);   // both bounds 0: no range
    w.b->setMinValue(1);
    w.b->setMaxValue(2);
    w.b->OnOutOfRange = nullptr;
    test::activate(w);
    w.a->setFocus();
    w.b->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(w.b->hasFocus());
    w.plain->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(w.b->hasFocus());
    EXPECT_EQ(w.b->beeps(), 1);
}

TEST(NumEditFocus, TwoEditsOutOfRangeDoNotPullTheFocusBackAndForth)
{
    RangeWindow w;
    for (TNumEdit* e : {w.a, w.b}) {
        e->setMinValue(1);
        e->setMaxValue(10);
        e->setValue(50);
    }
    test::activate(w);
    w.a->setFocus();
    w.b->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.outA, 1);
    EXPECT_EQ(w.outB, 0);
    EXPECT_TRUE(w.a->hasFocus());
}

TEST(NumEditFocus, AnotherWindowTakingTheFocusIsNoExit)
{
    RangeWindow w;
    w.a->setMinValue(1);
    w.a->setMaxValue(10);
    w.a->setValue(50);
    test::activate(w);
    w.a->setFocus();
    QWidget other;
    test::activate(other);
    EXPECT_EQ(w.outA, 0);
}

} // namespace
} // namespace korvo
