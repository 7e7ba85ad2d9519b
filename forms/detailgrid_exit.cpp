#include "forms/detailgrid_exit.h"

#include "host/guard.h"
#include "platform/db/dbwidgets.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QWidget>

namespace korvo {
namespace {

const char* const kFilterName = "korvoOnExit";

class ExitFilter : public QObject {
public:
    explicit ExitFilter(QWidget* control) : QObject(control) { setObjectName(QString::fromLatin1(kFilterName)); }
    ExitHandler handler;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::FocusOut || !handler)
            return QObject::eventFilter(watched, e);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QObject::eventFilter(watched, e);
        // A field that refused its text is taking the focus back through this control.
        if (db::takingFocusBack())
            return QObject::eventFilter(watched, e);
        // Filters installed later run first: let the control and its field link see the loss
        // before the handler does, so the handler reads what was typed.
        watched->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, e);
        watched->installEventFilter(this);
        // Text that is no value of the field was refused and told: nothing is checked on it.
        if (const db::FieldBinding* b = db::bindingOf(static_cast<QWidget*>(watched)); b && b->refused)
            return true;
        ExitHandler h = handler;
        runGuarded([&] { h(watched); });
        return true;
    }
};

ExitFilter* filterOf(QWidget* control)
{
    if (!control)
        return nullptr;
    return dynamic_cast<ExitFilter*>(
        control->findChild<QObject*>(QString::fromLatin1(kFilterName), Qt::FindDirectChildrenOnly));
}

} // namespace

void setOnExit(QWidget* control, ExitHandler handler)
{
    if (!control)
        return;
    ExitFilter* f = filterOf(control);
    if (!f) {
        if (!handler)
            return;
        f = new ExitFilter(control);
        control->installEventFilter(f);
    }
    f->handler = std::move(handler);
}

ExitHandler onExit(QWidget* control)
{
    ExitFilter* f = filterOf(control);
    return f ? f->handler : ExitHandler();
}

bool isDataAwareEdit(QWidget* w)
{
    if (!w)
        return false;
    if (qobject_cast<db::DBMemo*>(w))
        return true;
    return qobject_cast<QLineEdit*>(w)
           && w->findChild<db::LineEditLink*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

bool canFocus(QWidget* w)
{
    return w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

} // namespace korvo
