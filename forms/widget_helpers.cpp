#include "forms/widget_helpers.h"

#include "platform/db/dbwidgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace korvo {

namespace {
template <class T>
bool exactly(const QWidget* w)
{
    return w->metaObject() == &T::staticMetaObject;
}

bool isEdit(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const QTextEdit*>(w);
}

bool isDateOrCombo(const QWidget* w)
{
    return qobject_cast<const QDateTimeEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QDoubleSpinBox*>(w);
}

// Any kind that these routines act on; everything else is a container or left alone.
bool isControl(const QWidget* w)
{
    return isEdit(w) || isDateOrCombo(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

QList<QWidget*> childControls(QWidget* container)
{
    QList<QWidget*> out;
    for (QObject* o : container->children())
        if (o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow())
            out << static_cast<QWidget*>(o);
    return out;
}

// A combo box has no read-only state of its own: this filter keeps its list shut.
class ComboReadOnly : public QObject {
public:
    explicit ComboReadOnly(QObject* parent) : QObject(parent) { setObjectName(nome()); }
    static QString nome() { return QStringLiteral("korvo_combo_somente_leitura"); }
    // The filter of a combo box, if it has one. It has no meta-object of its own, so it is found by
    // name: findChild by its type would take any child (the list's model) for it.
    static ComboReadOnly* de(const QComboBox* c)
    {
        return dynamic_cast<ComboReadOnly*>(c->findChild<QObject*>(nome(), Qt::FindDirectChildrenOnly));
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
};

void setComboReadOnly(QComboBox* c, bool ro)
{
    auto* f = ComboReadOnly::de(c);
    if (ro && !f)
        c->installEventFilter(new ComboReadOnly(c));
    else if (!ro && f) {
        c->removeEventFilter(f);
        delete f;
    }
    if (c->lineEdit())
        c->lineEdit()->setReadOnly(ro);
}

void setReadOnly(QWidget* w, bool ro)
{
    // A data-aware control keeps the lock when its record changes.
    if (db::FieldBinding* b = db::bindingOf(w))
        b->ReadOnly = ro;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(ro);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setReadOnly(ro);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setReadOnly(ro);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        s->setReadOnly(ro);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        setComboReadOnly(c, ro);
}

void paint(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
}
} // namespace

bool controleSomenteLeitura(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->isReadOnly();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
        return p->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->isReadOnly();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return ComboReadOnly::de(c) != nullptr;
    return false;
}

void HabilitaControles(QWidget* Container, bool Habilita)
{
    if (!Container)
        return;
    for (QWidget* w : childControls(Container)) {
        if (!isControl(w)) {
            HabilitaControles(w, Habilita);   // a container; labels and bars have nothing to change
            continue;
        }
        if (exactly<QLineEdit>(w))
            static_cast<QLineEdit*>(w)->setReadOnly(!Habilita);
        else
            w->setEnabled(Habilita);
    }
}

void HabilitaEdicao(QWidget* Container, bool Habilita)
{
    if (!Container)
        return;
    for (QWidget* w : childControls(Container)) {
        if (!isControl(w)) {
            HabilitaEdicao(w, Habilita);
            continue;
        }
        if (isEdit(w) || isDateOrCombo(w))
            AlternaEdicaoControle(w, Habilita);
        else if (qobject_cast<QAbstractButton*>(w))
            w->setEnabled(Habilita);
    }
}

void AlternaEdicaoControle(QWidget* Controle, bool Habilita)
{
    if (!Controle)
        return;
    const bool memo = exactly<QPlainTextEdit>(Controle) || exactly<QTextEdit>(Controle) || exactly<db::DBMemo>(Controle);
    // The data-aware edits count as the plain ones they stand for.
    const bool kind = memo || exactly<QLineEdit>(Controle) || exactly<db::DBEdit>(Controle)
                   || exactly<db::DBDateEdit>(Controle) || exactly<QDateEdit>(Controle)
                   || exactly<QDateTimeEdit>(Controle) || exactly<QComboBox>(Controle)
                   || exactly<db::DBComboBox>(Controle) || exactly<db::DBLookupComboBox>(Controle)
                   || exactly<QDoubleSpinBox>(Controle);
    if (!kind)
        return;
    if (Habilita) {
        Controle->setEnabled(true);
        setReadOnly(Controle, false);
        Controle->setFocusPolicy(Qt::StrongFocus);
        paint(Controle, Qt::white);
    } else {
        setReadOnly(Controle, true);
        Controle->setFocusPolicy(memo ? Qt::StrongFocus : Qt::ClickFocus);
        paint(Controle, QApplication::palette().color(QPalette::Window));
    }
}

void HabilitaEdicaoControle(QWidget* Controle, bool Habilita)
{
    AlternaEdicaoControle(Controle, Habilita);
}

int Tag(const QWidget* w)
{
    return w->property("Tag").toInt();
}

void setTag(QWidget* w, int tag)
{
    w->setProperty("Tag", tag);
}

void OrganizaBarraFerramentas(QWidget* Barra)
{
    if (!Barra)
        return;
    const QList<QWidget*> controls = childControls(Barra);
    int left = 0;
    for (int t = 0; t < controls.size(); ++t) {
        for (QWidget* w : controls) {
            if (Tag(w) != t)
                continue;
            if (!w->isHidden()) {
                w->move(left, w->y());
                left += w->width();
            }
            break;
        }
    }
}

} // namespace korvo
