// Date edits of the windows take a date typed as dd/mm/yyyy, as the masked date fields do: digits
// alone or with slashes, into an empty date, from a click anywhere, a day before its month.
#include "forms/data_digitada.h"
#include "forms/widget_helpers.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace korvo {
namespace {

// The payment window's kind of date edit: 30/12/1899 shown blank stands for no date.
struct Campos : QWidget {
    // Created ahead of the date edit, so that Tab from here enters the date edit as it would in a
    // window.
    QLineEdit* antes = new QLineEdit(this);
    QDateEdit* data = new QDateEdit(this);
    Campos()
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(antes);
        l->addWidget(data);
        data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        data->setCalendarPopup(true);
        // Qt shows the special value text only while the date equals the minimum, so these two
        // settings work as a pair. The text is a space because Qt takes an empty one as not set.
        data->setMinimumDate(QDate(1899, 12, 30));
        data->setSpecialValueText(QStringLiteral(" "));
        aceitaDataDigitada(data);
        show();
        activateWindow();
        (void)QTest::qWaitForWindowActive(this);
    }
};

TEST(DataDigitada, TakesADateTypedAsTheMaskedFieldsDo)
{
    const QDate vazia(1899, 12, 30);
    enum Entrada { Tab, CliqueNoFim };
    // Partial input keeps the rest: "20" over 16/02/2026 gives 20/02/2026, and "2027" typed after
    // a click at the end changes only the year. In "31032020" over a February date, the 31 must
    // survive until March is typed.
    const struct {
        QDate antes;
        Entrada entrada;
        const char* teclas;
        QDate esperada;
    } casos[] = {
        {QDate(2026, 12, 16), Tab, "01012020", QDate(2020, 1, 1)},
        {QDate(2026, 12, 16), Tab, "01/01/2020", QDate(2020, 1, 1)},
        {QDate(2026, 12, 16), Tab, "1/2/2020", QDate(2020, 2, 1)},
        {vazia, Tab, "09122026", QDate(2026, 12, 9)},
        {vazia, Tab, "09/12/2026", QDate(2026, 12, 9)},
        {vazia, CliqueNoFim, "15062027", QDate(2027, 6, 15)},
        {QDate(2026, 2, 16), Tab, "31032020", QDate(2020, 3, 31)},
        {QDate(2026, 2, 16), Tab, "20", QDate(2026, 2, 20)},
        {QDate(2026, 12, 16), CliqueNoFim, "2027", QDate(2027, 12, 16)},
    };
    Campos c;
    for (const auto& k : casos) {
        // The window is shared by all cases, so each first sets its own starting date.
        c.data->setDate(k.antes);
        if (k.entrada == Tab) {
            c.antes->setFocus();
            QTest::keyClick(c.antes, Qt::Key_Tab);
        } else {
            auto* e = c.data->findChild<QLineEdit*>();
            ASSERT_TRUE(e);
            // Eight pixels from the right edge, at the end of the text and not on the day.
            QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 8, e->height() / 2));
        }
        ASSERT_TRUE(c.data->hasFocus()) << k.teclas;
        QTest::keyClicks(c.data, QString::fromLatin1(k.teclas));
        // Leaving the field finishes the entry before the date is read.
        QTest::keyClick(c.data, Qt::Key_Tab);
        EXPECT_EQ(c.data->date(), k.esperada) << k.teclas << " over " << k.antes.toString(Qt::ISODate).toStdString();
    }
}

TEST(DataDigitada, TheEditStaysAPlainDateEditForTheControlHelpers)
{
    Campos c;
    HabilitaControles(&c, false);
    EXPECT_FALSE(c.data->isEnabled());
    // Enabled again first, so that the read-only check below is made on an enabled edit.
    HabilitaControles(&c, true);
    AlternaEdicaoControle(c.data, false);
    EXPECT_TRUE(c.data->isReadOnly());
}

} // namespace
} // namespace korvo
