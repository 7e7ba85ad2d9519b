/*
 * Checks the geometry of a laid-out window against the sizes its texts need, reporting each misfit
 * as a test failure that names the widget and its text. expectLegible walks the widget tree
 * several times: buttons, overlaps within one panel, labels covered from another panel, label
 * widths, tab bars, and last the visible tables, which it hands to expectGridLegible. Only widgets
 * that would show along with the window are judged, so a page behind another tab must be brought
 * forward and checked by a call of its own.
 */
#pragma once
// What a clerk reads on a shown window must be whole: read from the widgets, not from pixels.
#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace korvo::test {

// Falls back to the class name, so that a failure about an unnamed widget still says what kind it
// is.
inline std::string nameOf(const QWidget* w)
{
    return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()).toStdString();
}

// Every title, cell and row number of a grid in its full width.
inline void expectGridLegible(QTableView& v, int rowsChecked = 100)
{
    // The column loop measures the titles and the first rowsChecked rows only, which keeps big
    // grids quick; a longer text further down is not noticed.
    QAbstractItemModel* m = v.model();
    // This ends only the present function: a caller goes on with its next grid.
    ASSERT_NE(m, nullptr);
    QHeaderView* h = v.horizontalHeader();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (v.isColumnHidden(c))
            continue;
        const QString title = m->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << nameOf(&v) << ": title \"" << title.toStdString() << "\" is cut";
        for (int r = 0; r < std::min(m->rowCount(), rowsChecked); ++r) {
            const QModelIndex i = m->index(r, c);
            QStyleOptionViewItem opt;
            // initFrom fills in the widget's state and font metrics but not the item font, which
            // the delegate needs to measure text; hence the separate assignment of the font.
            opt.initFrom(&v);
            opt.font = v.font();
            const int need = v.itemDelegateForIndex(i)->sizeHint(opt, i).width();
            EXPECT_GE(v.columnWidth(c), need) << nameOf(&v) << ": \"" << i.data().toString().toStdString() << "\" in column \""
                                              << title.toStdString() << "\" is cut";
        }
    }
    QHeaderView* rows = v.verticalHeader();
    // The last row number has the most digits, so if it fits with 4 pixels to spare the others do
    // too.
    if (rows->isVisible() && m->rowCount() > 0) {
        const QString last = QString::number(m->rowCount());
        EXPECT_GE(rows->width(), QFontMetrics(rows->font()).horizontalAdvance(last) + 4)
            << nameOf(&v) << ": row number " << last.toStdString() << " does not fit";
    }
}

// Buttons, labels and tabs as wide as their captions and inside their parents; grids as above.
inline void expectLegible(QWidget& w)
{
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        // isVisibleTo asks whether the button would show if w did, so w itself may still be
        // hidden.
        if (!b->isVisibleTo(&w) || b->text().isEmpty())
            continue;
        EXPECT_GE(b->width(), b->sizeHint().width()) << nameOf(b) << ": caption \"" << b->text().toStdString() << "\" is cut";
        // Its line of text, under its icon where the icon stands above it.
        const auto* t = qobject_cast<QToolButton*>(b);
        // With the caption under a 32-pixel icon and a text line of 15 pixels, the button needs at
        // least 47; otherwise the text line alone counts.
        const int alto = b->fontMetrics().height()
                         + (t && t->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !t->icon().isNull() ? t->iconSize().height() : 0);
        EXPECT_GE(b->height(), alto) << nameOf(b) << ": caption \"" << b->text().toStdString() << "\" is cut at the bottom";
        // A widget's geometry is in its parent's coordinates, so it compares directly with the
        // parent's own rectangle.
        if (QWidget* p = b->parentWidget(); p && !p->inherits("QAbstractScrollArea"))
            EXPECT_TRUE(p->rect().contains(b->geometry())) << nameOf(b) << " \"" << b->text().toStdString() << "\" runs out of "
                                                           << nameOf(p);
    }
    // No two controls of one panel stand over each other.
    const auto controle = [&w](QWidget* c) {
        if (!c->isVisibleTo(&w) || c->isWindow())
            return false;
        if (auto* b = qobject_cast<QAbstractButton*>(c))
            return !b->text().isEmpty();
        if (auto* l = qobject_cast<QLabel*>(c))
            return !l->text().isEmpty() && l->pixmap().isNull();
        return qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QComboBox*>(c)
               || qobject_cast<QAbstractScrollArea*>(c);
    };
    QList<QWidget*> paineis = w.findChildren<QWidget*>();
    // findChildren returns descendants only, so the window itself is added as the outermost panel.
    paineis.prepend(&w);
    for (QWidget* p : paineis) {
        if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))
            continue;   // their inner parts are theirs to arrange
        // Direct children only: their rectangles share one coordinate system and can be compared
        // as they are. Controls that merely touch pass, such as x 0 to 9 beside x 10 to 19.
        QList<QWidget*> filhos;
        for (QObject* o : p->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && controle(c))
                filhos << c;
        for (int i = 0; i < filhos.size(); ++i)
            for (int j = i + 1; j < filhos.size(); ++j)
                EXPECT_FALSE(filhos[i]->geometry().intersects(filhos[j]->geometry()))
                    << nameOf(filhos[i]) << " and " << nameOf(filhos[j]) << " overlap in " << nameOf(p);
    }
    // Nor does a control of one panel cover a label of another: seen where each shows on the window,
    // clipped by the panels around it.
    const auto visivel = [&w](QWidget* c) {
        // Moves the rectangle into window coordinates and cuts it by each panel on the way up. A
        // control wholly cut off ends as a null rectangle, which intersects nothing.
        QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        for (QWidget* p = c->parentWidget(); p && p != &w; p = p->parentWidget())
            r &= QRect(p->mapTo(&w, QPoint(0, 0)), p->size());
        return r;
    };
    // True for anything inside a scroll area, combo box or spin box at whatever depth, such as a
    // spin box's own line edit. Without this an inner part would be compared with labels as if it
    // stood alone.
    const auto interno = [](QWidget* c) {
        for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))
                return true;
        return false;
    };
    QList<QWidget*> todos;
    for (QWidget* c : w.findChildren<QWidget*>())
        if (controle(c) && !interno(c))
            todos << c;
    for (QLabel* l : w.findChildren<QLabel*>()) {
        if (!todos.contains(l))
            continue;
        const QRect rl = visivel(l);
        // Siblings were already compared above, and an ancestor necessarily overlaps what it
        // contains, so both are skipped.
        for (QWidget* c : todos)
            if (c != l && c->parentWidget() != l->parentWidget() && !c->isAncestorOf(l) && !l->isAncestorOf(c))
                EXPECT_FALSE(rl.intersects(visivel(c)))
                    << nameOf(c) << " covers the label " << nameOf(l) << " \"" << l->text().toStdString() << "\" of "
                    << nameOf(l->parentWidget());
    }
    for (QLabel* l : w.findChildren<QLabel*>()) {
        // A wrapping label may be narrower than its hint and still show all its text, so it is not
        // measured.
        if (!l->isVisibleTo(&w) || l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull())
            continue;
        EXPECT_GE(l->width(), l->sizeHint().width()) << nameOf(l) << ": \"" << l->text().toStdString() << "\" is cut";
        if (QWidget* p = l->parentWidget(); p && !p->inherits("QAbstractScrollArea"))
            EXPECT_TRUE(p->rect().contains(l->geometry()))
                << nameOf(l) << " \"" << l->text().toStdString() << "\" runs out of " << nameOf(p);
    }
    for (QTabBar* t : w.findChildren<QTabBar*>()) {
        if (!t->isVisibleTo(&w))
            continue;
        // A bar that scrolls hides some of its tabs behind its edge.
        const QList<QToolButton*> rolagem = t->findChildren<QToolButton*>();
        // The scroll arrows are tool buttons inside the bar, and a visible one means the tabs are
        // wider than the bar. A bar without such buttons passes.
        EXPECT_TRUE(std::none_of(rolagem.begin(), rolagem.end(), [t](const QToolButton* b) { return b->isVisibleTo(t); }))
            << nameOf(t->parentWidget() ? t->parentWidget() : t) << ": the tabs do not fit, some are out of sight";
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabVisible(i))
                EXPECT_GE(t->tabRect(i).width(), QFontMetrics(t->font()).horizontalAdvance(t->tabText(i)))
                    << nameOf(t) << ": tab \"" << t->tabText(i).toStdString() << "\" is cut";
    }
    for (QTableView* v : w.findChildren<QTableView*>())
        if (v->isVisibleTo(&w))
            expectGridLegible(*v);
}

} // namespace korvo::test
