#include "forms/numedit.h"
#include "forms/widget_helpers.h"
#include "support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace korvo {
namespace {

// A window with the control kinds, one of each nested inside a panel.
struct Panel : QWidget {
    QLineEdit* edit = new QLineEdit(this);
    QFrame* inner = new QFrame(this);
    QLineEdit* nestedEdit = new QLineEdit(inner);
    QPlainTextEdit* memo = new QPlainTextEdit(this);
    TNumEdit* num = new TNumEdit(this);
    QPushButton* button = new QPushButton(this);
    QCheckBox* check = new QCheckBox(this);
    QDateEdit* date = new QDateEdit(this);
    QComboBox* combo = new QComboBox(this);
    QTableView* grid = new QTableView(this);
    QLabel* label = new QLabel(this);
};

TEST(HabilitaControles, LocksPlainEditsAndDisablesTheRest)
{
    Panel p;
    HabilitaControles(&p, false);
    EXPECT_TRUE(p.edit->isReadOnly());
    EXPECT_TRUE(p.edit->isEnabled());
    EXPECT_TRUE(p.nestedEdit->isReadOnly()) << "containers are walked";
    for (QWidget* w : std::initializer_list<QWidget*>{p.memo, p.num, p.button, p.check, p.date, p.combo, p.grid})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_FALSE(p.num->isReadOnly()) << "a numeric edit is disabled, not locked";
    EXPECT_TRUE(p.label->isEnabled());
    EXPECT_TRUE(p.inner->isEnabled());

    HabilitaControles(&p, true);
    EXPECT_FALSE(p.edit->isReadOnly());
    EXPECT_FALSE(p.nestedEdit->isReadOnly());
    for (QWidget* w : std::initializer_list<QWidget*>{p.memo, p.num, p.button, p.check, p.date, p.combo, p.grid})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
}

TEST(HabilitaEdicao, MakesEditsReadOnlyAndDisablesButtons)
{
    Panel p;
    p.combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
    HabilitaEdicao(&p, false);
    EXPECT_TRUE(p.edit->isReadOnly());
    EXPECT_TRUE(p.nestedEdit->isReadOnly());
    EXPECT_TRUE(p.memo->isReadOnly());
    EXPECT_TRUE(p.date->isReadOnly());
    EXPECT_TRUE(controleSomenteLeitura(p.combo));
    EXPECT_TRUE(p.combo->isEnabled()) << "read-only keeps the enabled state";
    EXPECT_FALSE(p.button->isEnabled());
    EXPECT_FALSE(p.check->isEnabled());
    EXPECT_FALSE(p.num->isReadOnly()) << "a derived edit kind is left alone";
    EXPECT_TRUE(p.grid->isEnabled());

    HabilitaEdicao(&p, true);
    EXPECT_FALSE(p.edit->isReadOnly());
    EXPECT_FALSE(p.memo->isReadOnly());
    EXPECT_FALSE(controleSomenteLeitura(p.combo));
    // Unlocking took away the lock only, not the list.
    EXPECT_EQ(p.combo->count(), 2);
    EXPECT_TRUE(p.button->isEnabled());
}

TEST(AlternaEdicaoControle, SetsTabStopAndColourByKind)
{
    Panel p;
    p.edit->setEnabled(false);
    AlternaEdicaoControle(p.edit, false);
    EXPECT_FALSE(p.edit->isEnabled()) << "the enabled state stays as it was";
    EXPECT_TRUE(p.edit->isReadOnly());
    EXPECT_EQ(p.edit->focusPolicy(), Qt::ClickFocus) << "out of the tab order";
    EXPECT_EQ(p.edit->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Window));

    AlternaEdicaoControle(p.memo, false);
    EXPECT_TRUE(p.memo->isReadOnly());
    EXPECT_EQ(p.memo->focusPolicy(), Qt::StrongFocus) << "a memo stays in the tab order";

    HabilitaEdicaoControle(p.edit, true);
    EXPECT_TRUE(p.edit->isEnabled());
    EXPECT_FALSE(p.edit->isReadOnly());
    EXPECT_EQ(p.edit->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(p.edit->palette().color(QPalette::Base), QColor(Qt::white));

    AlternaEdicaoControle(p.num, false);
    EXPECT_FALSE(p.num->isReadOnly());
}

TEST(OrganizaBarraFerramentas, PlacesVisibleButtonsByTag)
{
    QWidget bar;
    QToolButton* b[3];
    const int tags[] = {2, 0, 1};   // created out of order
    for (int i = 0; i < 3; ++i) {
        b[i] = new QToolButton(&bar);
        b[i]->resize(50 + 10 * i, 26);
        b[i]->move(300, 3);
        setTag(b[i], tags[i]);
    }
    OrganizaBarraFerramentas(&bar);
    EXPECT_EQ(b[1]->x(), 0);     // tag 0, 60 wide
    EXPECT_EQ(b[2]->x(), 60);    // tag 1, 70 wide
    EXPECT_EQ(b[0]->x(), 130);   // tag 2
    EXPECT_EQ(b[0]->y(), 3);

    b[2]->hide();                // tag 1 hidden: tag 2 follows tag 0
    b[0]->move(300, 3);
    OrganizaBarraFerramentas(&bar);
    EXPECT_EQ(b[1]->x(), 0);
    EXPECT_EQ(b[0]->x(), 60);
}

TEST(OrganizaBarraFerramentas, LeavesTagsOutOfRangeWhereTheyAre)
{
    QWidget bar;
    auto* a = new QToolButton(&bar);
    a->resize(40, 26);
    auto* far = new QToolButton(&bar);
    far->move(200, 0);
    setTag(far, 7);
    OrganizaBarraFerramentas(&bar);
    EXPECT_EQ(a->x(), 0);
    EXPECT_EQ(far->x(), 200);
}

} // namespace
} // namespace korvo
