#include "forms/base_form.h"

#include "forms/translator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcutEvent>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace korvo {

namespace {
constexpr int kToolBarHeight = 30;
}

TToolBar::TToolBar(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void TToolBar::addControl(QWidget* control)
{
    int x = 0;
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w != control && !w->isHidden())
            x = std::max(x, w->geometry().right() + 1);
    }
    control->setParent(this);
    control->move(x, std::max(0, (height() - control->height()) / 2));
    control->show();
}

QWidget* TToolBar::addDivider(const QString& name, int width)
{
    auto* d = new QFrame(this);
    d->setObjectName(name);
    d->setFrameShape(QFrame::VLine);
    d->setFrameShadow(QFrame::Sunken);
    d->resize(width, height() > 4 ? height() - 4 : 22);
    addControl(d);
    return d;
}

QToolButton* newSpeedButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                            QSize size, bool boldNavy)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);   // a speed button never takes the focus
    if (boldNavy) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        // Navy while it can be pressed; disabled, the style's grey says it cannot.
        QPalette pal = b->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            pal.setColor(g, QPalette::ButtonText, QColor(0, 0, 0x80));
        b->setPalette(pal);
    }
    // The designed size, or wider where the caption needs it in this font.
    b->resize(std::max(size.width(), b->sizeHint().width()), size.height());
    return b;
}

void captionUnderIcon(QToolButton* b, const QIcon& icon)
{
    b->setIcon(icon);
    b->setIconSize(QSize(12, 12));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->resize(b->width(), kToolBarHeight);
}

namespace {
// Alt and the underlined letter of a window's button press that button, also where a label or a
// radio button of the window underlines the same letter: Qt would only pass the focus between them.
// Alt and a letter or digit that presses nothing (its button disabled or hidden, or none) types
// nothing either: it never reaches the focused field as text.
// One per window, its child: nothing of it outlives the window (nor the module that made it).
class MnemonicoDosBotoes : public QObject {
public:
    explicit MnemonicoDosBotoes(QWidget* janela) : QObject(janela), janela_(janela) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType() || static_cast<QWidget*>(o)->window() != janela_)
            return false;
        if (e->type() == QEvent::KeyPress)
            return letraComAlt(*static_cast<QKeyEvent*>(e));
        if (e->type() != QEvent::Shortcut)
            return false;
        const auto* se = static_cast<QShortcutEvent*>(e);
        if (!se->isAmbiguous())
            return false;
        QAbstractButton* alvo = nullptr;
        for (QAbstractButton* b : janela_->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || !b->isEnabled() || b->isCheckable() || QKeySequence::mnemonic(b->text()) != se->key())
                continue;
            if (alvo)
                return false;   // two buttons of one letter: Qt's turn-taking stands
            alvo = b;
        }
        if (!alvo)
            return false;
        alvo->click();
        return true;
    }

private:
    // Alt without Ctrl (Ctrl and Alt together stand for AltGr on some keyboards, which types).
    static bool letraComAlt(const QKeyEvent& k)
    {
        const Qt::KeyboardModifiers m = k.modifiers();
        if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        const int tecla = k.key();
        return (tecla >= Qt::Key_A && tecla <= Qt::Key_Z) || (tecla >= Qt::Key_0 && tecla <= Qt::Key_9);
    }

    QWidget* janela_;
};
} // namespace

FormBase::FormBase(QWidget* parent) : QDialog(parent)
{
    new MnemonicoDosBotoes(this);
    siLang = new TsiLang(this);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (popup_)
            runHandler([&] { popup_->exec(mapToGlobal(pos)); });
    });
}

namespace {
// Takes a control's focus-out before its own filters see it.
class EngoleSaidaDeFoco : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::FocusOut; }
};
} // namespace

FormBase::~FormBase()
{
    if (keyPreview_)
        qApp->removeEventFilter(this);
    // A window being freed runs no exit rules and writes no field: its controls are half gone
    // by the time the focused one would lose its focus.
    if (QWidget* foco = QApplication::focusWidget(); foco && isAncestorOf(foco)) {
        EngoleSaidaDeFoco engole;
        foco->installEventFilter(&engole);
        foco->clearFocus();
        foco->removeEventFilter(&engole);
    }
}

int FormBase::exec()
{
    const bool wasModal = inModal_;
    const int depth = handlerDepth_;
    inModal_ = true;
    modalResult_ = mrNone;
    handlerDepth_ = 0;   // handlers of the modal run are its own
    const int r = QDialog::exec();
    inModal_ = wasModal;
    handlerDepth_ = depth;
    modalResult_ = r == mrNone ? mrCancel : r;
    return modalResult_;
}

void FormBase::setModalResult(int result)
{
    modalResult_ = result;
    if (result != mrNone && inModal_ && handlerDepth_ == 0)
        done(result);
}

void FormBase::Close()
{
    if (inModal_)
        setModalResult(mrCancel);
    else
        hide();
}

void FormBase::reject()
{
    // The title bar's close: a modal run ends with Cancel.
    if (inModal_)
        done(mrCancel);
    else
        QDialog::reject();
}

void FormBase::setKeyPreview(bool on)
{
    if (on == keyPreview_)
        return;
    keyPreview_ = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void FormBase::runHandler(const std::function<void()>& fn)
{
    ++handlerDepth_;
    runGuarded(fn);
    --handlerDepth_;
    if (handlerDepth_ == 0 && inModal_ && modalResult_ != mrNone)
        done(modalResult_);
}

QAction* FormBase::addMenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    return a;
}

void FormBase::setPopupMenu(QMenu* menu)
{
    popup_ = menu;
}

void FormBase::alignClient(QWidget* w)
{
    clients_.push_back(w);
    layoutPanels();
}

QAbstractItemView* FormBase::gridOf(QWidget* w)
{
    // The grid itself, or its cell editor.
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (auto* g = qobject_cast<QAbstractItemView*>(p))
            return g;
    return nullptr;
}

bool FormBase::isMemo(QWidget* w)
{
    return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}

void FormBase::nextColumn(QAbstractItemView* grid)
{
    QAbstractItemModel* m = grid->model();
    if (!m)
        return;
    const QModelIndex cur = grid->currentIndex();
    const int columns = m->columnCount(cur.parent());
    const int column = cur.isValid() ? cur.column() : 0;
    const int next = column >= columns - 1 ? 0 : column + 1;
    const QModelIndex target = m->index(cur.isValid() ? cur.row() : 0, next, cur.parent());
    if (target.isValid())
        grid->setCurrentIndex(target);
}

void FormBase::nextControl()
{
    focusNextChild();
}

QWidget* FormBase::activeControl() const
{
    QWidget* f = QApplication::focusWidget();
    if (f && f->window() == this)
        return f;
    return nullptr;
}

void FormBase::FormKeyPress(QObject*, QChar&)
{
}

void FormBase::enterAsTab(QChar& Key, MemoEnter memo, bool nothingWithoutActiveControl)
{
    if (Key != QChar(13))
        return;
    QWidget* active = activeControl();
    if (!active || active == this) {
        if (nothingWithoutActiveControl)
            return;
        Key = QChar(0);
        nextControl();
        return;
    }
    if (QAbstractItemView* grid = gridOf(active)) {
        nextColumn(grid);   // the key goes on to the grid
        return;
    }
    if (isMemo(active) && memo == MemoEnter::LineBreak)
        return;
    Key = QChar(0);
    nextControl();
}

void FormBase::buildToolBarPanel()
{
    auto white = [](QWidget* w) {
        w->setAutoFillBackground(true);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, Qt::white);
        w->setPalette(pal);
    };
    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFrameShape(QFrame::NoFrame);
    white(Panel_ToolBar);
    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    white(Panel_TopToolBar);
    ToolBar1 = new TToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    layoutPanels();
}

void FormBase::processPendingMessages()
{
    QCoreApplication::processEvents();
}

void FormBase::layoutPanels()
{
    int top = 0;
    if (Panel_ToolBar) {
        Panel_ToolBar->setGeometry(0, 0, width(), 37);
        Panel_TopToolBar->setGeometry(0, 0, width(), 5);
        ToolBar1->setGeometry(0, 5, width(), kToolBarHeight);
        Bevel_Panel->setGeometry(0, 34, width(), 3);
        Bevel_Panel->raise();
        top = 37;
    }
    for (QWidget* w : clients_)
        w->setGeometry(0, top, width(), std::max(0, height() - top));
}

void FormBase::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        runHandler([this] { FormShow(); });
}

void FormBase::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    layoutPanels();
}

void FormBase::keyPressEvent(QKeyEvent* e)
{
    // Esc belongs to the window's menu items, never to the dialog itself; Enter has no default button.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool FormBase::eventFilter(QObject* watched, QEvent* e)
{
    if (keyPreview_ && e->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Once per key: where it is first delivered (the focused control, or the window without one).
        const QWidget* target = activeControl();
        if (w->window() == this && (w == target || (!target && w == this))) {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (!ke->text().isEmpty()) {
                QChar key = ke->text().at(0);
                runHandler([&] { FormKeyPress(watched, key); });
                if (key.isNull())
                    return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace korvo
