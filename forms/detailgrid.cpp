/*
 * Runs a modal window that edits one record of the caller's dataset. An entry operation keeps the
 * dataset in MainTable, reads the bans, and blocks in ShowModal. Meanwhile the menu items click
 * the buttons, and the buttons lead to Grava or Close. A close passes through done to FormClose,
 * which may save, discard or keep the window open. A refusal is thrown as Abort, so the steps
 * after it do not run. generation_ chooses between two behaviours, mainly in window layout,
 * translated texts and the moment the focused field's exit runs. Deleting uses the same bans and
 * dataset without showing the window.
 */
#include "forms/detailgrid.h"

#include "forms/detailgrid_exit.h"
#include "forms/translator.h"
#include "host/dialogs.h"
#include "host/registro_alterado.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"
#include "platform/db/gridmodel.h"
#include "platform/db/transaction.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace korvo {

// A const pointer at namespace scope is private to its source file by default; the extern
// declarations in the header are what let other files link to these three.
const char* const kSemPermissaoIncluir = "Usuário sem permissão para incluir registros.";
const char* const kSemPermissaoAlterar = "Usuário sem permissão para alterar registros.";
const char* const kSemPermissaoExcluir = "Usuário sem permissão para excluir registros.";

namespace {

// Throwing spares callers from testing a result: when checkInsertAllowed refuses in B_NovoClick,
// neither Grava nor Novo is reached.
[[noreturn]] void refuse(const char* text)
{
    dialogs().warning(QString::fromUtf8(text));
    throw Abort();
}

// Buttons of every kind the editors use; check boxes and radio buttons are input, left alone.
bool isLockableButton(QObject* o)
{
    // Casting to QAbstractButton instead would also catch check boxes and radio buttons, which
    // derive from it.
    return qobject_cast<QToolButton*>(o) || qobject_cast<QPushButton*>(o);
}

// Key and modifiers go into one number, so Ctrl+Delete and plain Delete compare as different keys.
// eventFilter keeps such a number in swallowKey_, where 0 means no key.
int keyOf(const QKeyEvent* e)
{
    return e->keyCombination().toCombined();
}

} // namespace

// ---------------------------------------------------------------------------------------------

DetailGridBase::DetailGridBase(Generation generation, QWidget* parent) : FormBase(parent), generation_(generation)
{
    // buildWindow reads generation_, which the initializer list has set by now. The controls
    // therefore exist before a descendant's constructor body runs.
    buildWindow();
    // FormCreate
    OnCommit = [](bool) {};
}

DetailGridBase::~DetailGridBase() = default;

void DetailGridBase::buildWindow()
{
    const bool five = generation_ == Generation::Five;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    setWindowTitle(five ? QStringLiteral("F_DetailGrid5") : QStringLiteral("F_DetailGrid2"));
    if (five)
        setFixedSize(525, 347);
    else
        resize(535, 245);
    buildToolBarPanel();

    const QSize button = five ? QSize(70, 26) : QSize(67, 26);
    if (five) {
        auto* sep = new QWidget(ToolBar1);
        sep->setObjectName(QStringLiteral("Template_Separator1"));
        sep->resize(5, 26);
        ToolBar1->addControl(sep);
        separator1_ = sep;
    }
    B_Novo = newSpeedButton(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                            five ? QStringLiteral("Gravar e inserir um registro")
                                 : QStringLiteral("Grava e insere um novo registro"),
                            five ? QSize(65, 26) : QSize(76, 26), false);
    if (five)
        B_Novo->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->addControl(B_Novo);
    B_Grava = newSpeedButton(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                             five ? QStringLiteral("Gravar e fechar a tela") : QStringLiteral("Grava e fecha a tela"),
                             button, false);
    ToolBar1->addControl(B_Grava);
    if (five)
        separator2_ = ToolBar1->addDivider(QStringLiteral("Template_Separator2"), 8);
    B_Sair = newSpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                            five ? QStringLiteral("Fechar a janela") : QStringLiteral("Fechar a tela"), button, false);
    ToolBar1->addControl(B_Sair);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = addMenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    Grava1 = addMenuItem(PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"), QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Sair1 = addMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);

    // Not added to the window: their shortcuts work only on a grid they are attached to.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Adiciona1 = PopupMenu2->addAction(QStringLiteral("&Adiciona"));
    Adiciona1->setObjectName(QStringLiteral("Adiciona1"));
    Adiciona1->setShortcut(QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupMenu2->addAction(QStringLiteral("&Modifica"));
    Modifica1->setObjectName(QStringLiteral("Modifica1"));
    // In generation Five plain Return triggers Modifica1 on an attached grid; generation Two needs
    // Alt+Return, so plain Return keeps its ordinary meaning there.
    Modifica1->setShortcut(five ? QKeySequence(Qt::Key_Return) : QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = PopupMenu2->addAction(QStringLiteral("&Exclui"));
    Exclui1->setObjectName(QStringLiteral("Exclui1"));
    Exclui1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Insert also belongs to Novo1 and both menus live in one window. The widget context keeps the
    // two shortcuts from competing; eventFilter triggers these items itself.
    for (QAction* a : {Adiciona1, Modifica1, Exclui1})
        a->setShortcutContext(Qt::WidgetShortcut);

    // The lambdas call virtual methods at click time, so a descendant's override runs although the
    // binding is made in the base constructor.
    bind(B_Novo, &QToolButton::clicked, [this] { B_NovoClick(); });
    bind(B_Grava, &QToolButton::clicked, [this] { B_GravaClick(); });
    bind(B_Sair, &QToolButton::clicked, [this] { B_SairClick(); });
    bind(Novo1, &QAction::triggered, [this] { Novo1Click(); });
    bind(Grava1, &QAction::triggered, [this] { Grava1Click(); });
    bind(Sair1, &QAction::triggered, [this] { Sair1Click(); });

    // Shows nothing: it gives siLang an object on which texts without a control can be kept as
    // named properties. textIDS reads them back.
    strings_ = new QObject(this);
    strings_->setObjectName(QStringLiteral("siLangStrings"));
    siLang->setObjectName(five ? QStringLiteral("siLang_F_DetailGrid5") : QStringLiteral("siLang_F_DetailGrid2"));
    siLang->add(Novo1, "text", QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New"));
    siLang->add(Sair1, "text", QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit"));
    if (five) {
        siLang->add(B_Novo, "text", QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New"));
        siLang->add(B_Sair, "text", QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit"));
    }
    siLang->add(Adiciona1, "text", QStringLiteral("&Adiciona"), QStringLiteral("&Añade"), QStringLiteral("&Adds"));
    siLang->add(Exclui1, "text", QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete"));
    siLang->add(strings_, "IDS_0", QStringLiteral("Deseja excluir registro?"), QStringLiteral("Desea borrar el registro?"),
                QStringLiteral("Do you delete record?"));
    siLang->add(strings_, "IDS_1", QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                QStringLiteral("Desea gravar el registro?"), QStringLiteral("Do you save record?"));
}

QString DetailGridBase::textIDS(int n) const
{
    // Generation Two answers in Portuguese whatever the language. In both generations 0 selects
    // the delete question and any other number the save question.
    if (generation_ == Generation::Two)
        return n == 0 ? QStringLiteral("Deseja excluir registro?") : QStringLiteral("Dados alterados. Deseja gravar o registro?");
    return strings_->property(n == 0 ? "IDS_0" : "IDS_1").toString();
}

// ---- bans ------------------------------------------------------------------------------------

void DetailGridBase::LeRestricoes()
{
    // coalesce turns a null into 0, and only the value 1 sets a ban, so a null means the operation
    // is allowed. The fields are assigned after Open, so if it throws, the bans read earlier stay
    // in force.
    db::Query q;
    q.Add(QStringLiteral("SELECT coalesce(pkg_korvo.get_no_insert(), 0) AS no_insert,"));
    q.Add(QStringLiteral("       coalesce(pkg_korvo.get_no_update(), 0) AS no_update,"));
    q.Add(QStringLiteral("       coalesce(pkg_korvo.get_no_delete(), 0) AS no_delete"));
    q.Open();
    NO_Insert = q.FieldByName(QStringLiteral("no_insert")).AsInteger() == 1;
    NO_Update = q.FieldByName(QStringLiteral("no_update")).AsInteger() == 1;
    NO_Delete = q.FieldByName(QStringLiteral("no_delete")).AsInteger() == 1;
}

void DetailGridBase::checkSaveAllowed()
{
    // The bans are read again at each check, so one set on the server while the window is open
    // still counts.
    LeRestricoes();
    // A record is new while it is being inserted, and also once posted to the cache but not yet
    // applied, when State is no longer Insert. Such a record needs the insert permission even if
    // it is now in edit: with NO_Insert false and NO_Update true it can be saved. updateStatus is
    // asked only when there is a current record.
    const bool isNew = MainTable->State() == db::DataSetState::Insert
                       || (!MainTable->IsEmpty() && MainTable->updateStatus() == db::UpdateStatus::Inserted);
    if (isNew && NO_Insert)
        refuse(kSemPermissaoIncluir);
    if (!isNew && NO_Update)
        refuse(kSemPermissaoAlterar);
}

void DetailGridBase::checkInsertAllowed()
{
    LeRestricoes();
    if (NO_Insert)
        refuse(kSemPermissaoIncluir);
}

void DetailGridBase::checkDeleteAllowed()
{
    LeRestricoes();
    if (NO_Delete)
        refuse(kSemPermissaoExcluir);
}

// ---- saved control states ---------------------------------------------------------------------

void DetailGridBase::lockObject(QObject* o, SavedObject::Kind kind)
{
    // A control already recorded keeps the state it had before the first lock, so that a second
    // locked view does not take the locked state for the one to put back.
    bool recorded = false;
    for (const SavedObject& s : savedObjects_)
        if (s.object == o)
            recorded = true;
    // The casts below are static, so kind must match the real type of the object. Each branch
    // reads the state before changing it, or the locked state would be recorded.
    switch (kind) {
    case SavedObject::Button: {
        auto* w = static_cast<QWidget*>(o);
        if (!recorded)
            savedObjects_.push_back({o, kind, w->isEnabled(), 0});
        w->setEnabled(false);
        break;
    }
    case SavedObject::MenuItem: {
        auto* a = static_cast<QAction*>(o);
        if (!recorded)
            savedObjects_.push_back({o, kind, a->isEnabled(), 0});
        a->setEnabled(false);
        break;
    }
    case SavedObject::Grid: {
        auto* g = static_cast<QAbstractItemView*>(o);
        // The grid stays enabled so that its rows can still be scrolled and selected; only the
        // edit triggers are saved and removed. The true merely fills the enabled member, which
        // restoring a grid does not read.
        if (!recorded)
            savedObjects_.push_back({o, kind, true, int(g->editTriggers())});
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        break;
    }
    }
}

void DetailGridBase::lockWindow()
{
    // The search goes through all levels of children, so controls added by a descendant are locked
    // too. Input fields are not touched; what is typed into them is dropped when finishShowing
    // cancels the edit.
    for (QObject* o : findChildren<QObject*>()) {
        if (isLockableButton(o)) {
            if (o != B_Sair)
                lockObject(o, SavedObject::Button);
        } else if (auto* a = qobject_cast<QAction*>(o)) {
            // Qt controls can own internal actions of their own. Only actions whose parent is a
            // menu or this window count as menu items, which includes those of PopupMenu2.
            const bool menuItem = qobject_cast<QMenu*>(a->parent()) || a->parent() == this;
            // An item that opens a submenu stays enabled; the items inside the submenu are found
            // and locked by themselves.
            if (menuItem && a != Sair1 && !a->isSeparator() && !a->menu())
                lockObject(a, SavedObject::MenuItem);
        } else if (auto* g = qobject_cast<QTableView*>(o)) {
            lockObject(g, SavedObject::Grid);
        }
    }
}

void DetailGridBase::restoreSavedObjects()
{
    for (const SavedObject& s : savedObjects_) {
        // The QPointer is null if the control was destroyed after it was locked.
        if (!s.object)
            continue;
        switch (s.kind) {
        case SavedObject::Button: static_cast<QWidget*>(s.object.data())->setEnabled(s.enabled); break;
        case SavedObject::MenuItem: static_cast<QAction*>(s.object.data())->setEnabled(s.enabled); break;
        case SavedObject::Grid:
            static_cast<QAbstractItemView*>(s.object.data())
                ->setEditTriggers(QAbstractItemView::EditTriggers(s.editTriggers));
            break;
        }
    }
    // Without clearing, the next lock would take these controls as already recorded and later put
    // back outdated states.
    savedObjects_.clear();
}

void DetailGridBase::applyInsertBan()
{
    if (!NO_Insert)
        return;
    // Going through lockObject rather than setEnabled records the earlier state, so the next
    // NovoRegistro can enable both again if the ban is gone.
    lockObject(B_Novo, SavedObject::Button);
    lockObject(Novo1, SavedObject::MenuItem);
}

// ---- entry operations -------------------------------------------------------------------------

void DetailGridBase::finishShowing()
{
    // After a successful save nothing is in edit and this does nothing. It matters when FormClose
    // returned without asking, as it does under the update ban, with the insert or edit still
    // open.
    if (MainTable && MainTable->Active() && MainTable->editing())
        MainTable->Cancel();
}

void DetailGridBase::NovoRegistro(db::DataSet& MTable)
{
    LeRestricoes();
    // Must come before applyInsertBan, or it would undo the lock that the ban just read requires.
    // This is the only place where recorded states are put back.
    restoreSavedObjects();
    MainTable = &MTable;
    SaveObjectsNow = false;
    applyInsertBan();
    Novo();
    ShowModal();
    finishShowing();
}

void DetailGridBase::AlteraRegistro(db::DataSet& MTable)
{
    MainTable = &MTable;
    LeRestricoes();
    // Only a request: the lock itself is made by FormActivate once the window is active. Altera
    // starts the edit even under the ban, and finishShowing cancels it.
    SaveObjectsNow = NO_Update;
    applyInsertBan();
    Altera();
    ShowModal();
    finishShowing();
}

void DetailGridBase::ConsultaRegistro(db::DataSet& MTable)
{
    MainTable = &MTable;
    // The bans gate the save prompt of the closing window.
    LeRestricoes();
    // These four states are saved apart from savedObjects_, because they are put back as soon as
    // the window closes and not at the next NovoRegistro.
    const bool was[4] = {B_Grava->isEnabled(), B_Novo->isEnabled(), Grava1->isEnabled(), Novo1->isEnabled()};
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    ShowModal();
    const bool two = generation_ == Generation::Two;
    // Generation Two enables all four whatever they were; Five restores them. If B_Novo was
    // disabled before the call, was[1] is false: Two leaves it enabled afterwards, Five disabled.
    B_Grava->setEnabled(two || was[0]);
    B_Novo->setEnabled(two || was[1]);
    Grava1->setEnabled(two || was[2]);
    Novo1->setEnabled(two || was[3]);
}

// ---- operations -------------------------------------------------------------------------------

void DetailGridBase::Novo()
{
    MainTable->Insert();
}

void DetailGridBase::Altera()
{
    MainTable->Edit();
}

void DetailGridBase::Cancela()
{
    MainTable->CancelUpdates();
}

void DetailGridBase::Grava()
{
    // Generation Five has done this in its click handlers and in FormClose, before calling here.
    // Either way the field's text must reach the record before the checks and the post.
    if (generation_ == Generation::Two)
        ExecutaOnExit();
    if (!MainTable)
        return;
    // The ban is checked before antesDeGravar, so a forbidden save does not touch the record. If
    // either throws, no transaction is started.
    checkSaveAllowed();
    antesDeGravar();
    db::saveCachedUpdates(*MainTable, [this] {
        // Calling an empty std::function throws, which would undo the save; the test lets a caller
        // clear OnCommit.
        if (OnCommit)
            OnCommit(false);
    });
}

void DetailGridBase::deleteRecord(db::DataSet& MTable)
{
    // A delete does not pass through NovoRegistro or AlteraRegistro, so MainTable is set here,
    // before OnCommit can run.
    MainTable = &MTable;
    db::deleteCachedRecord(MTable, [this] {
        if (OnCommit)
            OnCommit(true);
    });
}

void DetailGridBase::ExecutaOnExit()
{
    QWidget* control = activeControl();
    if (!control)
        return;
    const bool field = isDataAwareEdit(control);
    // Generation Five goes on with a control that is not a data-aware edit: it loses the focus and
    // gets it back, with no handler called.
    if (generation_ == Generation::Two && !field)
        return;
    // The field writes its text to the record on losing the focus; its handler then runs once,
    // by hand, whatever the focus does.
    ExitHandler handler = field ? onExit(control) : ExitHandler();
    // Detached so that losing the focus below does not run it as well: one run by hand, not two.
    if (handler)
        setOnExit(control, {});
    // The destructor puts back the handler and then the focus on every way out, including the
    // Abort for a refused text and an exception from the handler itself.
    struct Restore {
        QWidget* control;
        ExitHandler handler;
        ~Restore()
        {
            if (handler)
                setOnExit(control, handler);
            if (canFocus(control))
                control->setFocus(Qt::OtherFocusReason);
        }
    } restore{control, handler};
    control->clearFocus();
    // A text the field refused stops the operation: the user was told and the field has the focus.
    if (const db::FieldBinding* b = db::bindingOf(control); b && b->refused)
        throw Abort();
    if (handler)
        handler(control);
}

// ---- handlers ---------------------------------------------------------------------------------

void DetailGridBase::B_NovoClick()
{
    if (generation_ == Generation::Five)
        ExecutaOnExit();
    // Checked before Grava, so that a user who may not insert is refused before the current record
    // is saved, not halfway through.
    checkInsertAllowed();
    Grava();
    Novo();
    // Called by hand because the window is already visible: it moves the focus back to the first
    // field for the next record.
    FormShow();
}

void DetailGridBase::B_GravaClick()
{
    if (generation_ == Generation::Five)
        ExecutaOnExit();
    Grava();
    // Reached only if Grava did not throw, so after a refused or failed save the window stays
    // open.
    Close();
}

void DetailGridBase::B_SairClick()
{
    Close();
}

void DetailGridBase::Novo1Click()
{
    // click() does nothing on a disabled button, so disabling the button also stops its menu item.
    // Grava1Click and Sair1Click work the same way.
    B_Novo->click();
}

void DetailGridBase::Grava1Click()
{
    B_Grava->click();
}

void DetailGridBase::Sair1Click()
{
    B_Sair->click();
}

void DetailGridBase::FormShow()
{
    if (generation_ == Generation::Two) {
        try {
            if (FirstTabField && FirstTabField->isEnabled() && canFocus(FirstTabField))
                FirstTabField->setFocus(Qt::OtherFocusReason);
        } catch (...) {
            // Focusing is a courtesy; the window opens anyway.
        }
        return;
    }
    // The control the descendant focused while building the window is the default first field.
    if (firstShow_ && !FirstTabField)
        FirstTabField = focusWidget();
    // B_NovoClick calls this method again, and by then the focused control is wherever the user
    // was. Only the first showing may therefore choose the default field.
    firstShow_ = false;
    if (canFocus(FirstTabField))
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

void DetailGridBase::FormActivate()
{
    if (!SaveObjectsNow)
        return;
    lockWindow();
    // The window becomes active again whenever the user returns from another one; clearing the
    // request makes the lock happen once per AlteraRegistro.
    SaveObjectsNow = false;
}

void DetailGridBase::FormClose(CloseAction& Action)
{
    if (!MainTable || NO_Update)
        return;
    // Text still in the focused field is not yet in the record. Writing it first lets the test
    // below see it as a change. A refused text throws, and done then keeps the window open.
    if (generation_ == Generation::Five && MainTable->Active() && MainTable->editing())
        ExecutaOnExit();
    // Three kinds of change count: updates waiting in the cache, changes in the current record,
    // and what a descendant holds outside it. Without cached updates the question is not asked.
    if (!MainTable->CachedUpdates || !(MainTable->UpdatesPending() || RegistroAlterado(MainTable) || alteracaoForaDoRegistro()))
        return;
    const int answer = dialogs().message(MsgKind::Confirmation, QStringLiteral(".:: Confirmação ::."), textIDS(1),
                                         {mrYes, mrNo, mrCancel});
    if (answer == mrYes) {
        // If the save throws, the exception reaches done, which leaves the window open.
        Grava();
    } else if (answer == mrNo) {
        Cancela();
    } else {
        // Any answer other than Yes or No lands here, so no changes are lost by leaving the
        // question undecided.
        Action = CloseAction::None;
    }
}

void DetailGridBase::FormKeyPress(QObject*, QChar& Key)
{
    enterAsTab(Key, MemoEnter::LineBreak, false);
}

// ---- window events ----------------------------------------------------------------------------

bool DetailGridBase::event(QEvent* e)
{
    // FormActivate runs before the base class handles the event, and the event is still passed on.
    if (e->type() == QEvent::WindowActivate)
        runHandler([this] { FormActivate(); });
    return FormBase::event(e);
}

void DetailGridBase::done(int r)
{
    // FormClose can show a question or save, and a further close may arrive meanwhile. It goes
    // straight to the base class, so FormClose is not entered twice.
    if (closing_) {
        FormBase::done(r);
        return;
    }
    CloseAction action = CloseAction::Hide;
    bool failed = false;
    closing_ = true;
    try {
        FormClose(action);
    } catch (...) {
        // A failure counts as a refusal to close. The exception is reported here and not passed
        // on, since done can be called from Qt's event handling, which exceptions must not cross.
        failed = true;
        reportException(std::current_exception());
    }
    closing_ = false;
    if (failed || action == CloseAction::None) {
        setModalResult(mrNone);   // the close was refused: no later handler may end the run with it
        return;
    }
    FormBase::done(r);
}

QAction* DetailGridBase::popupMenu2Action(const QKeySequence& key) const
{
    // Disabled and hidden items are skipped, so in a locked window their keys trigger nothing here
    // and go on to normal handling.
    for (QAction* a : {Adiciona1, Modifica1, Exclui1})
        if (a->isEnabled() && a->isVisible() && a->shortcut() == key)
            return a;
    return nullptr;
}

void DetailGridBase::attachPopupMenu2(QAbstractItemView* grid)
{
    // Kept as a QPointer, so a grid destroyed before the window becomes null and eventFilter
    // passes over it.
    popup2Grids_.push_back(grid);
    grid->installEventFilter(this);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& pos) {
        // For a scroll area such as a grid, Qt gives this position relative to the viewport;
        // mapping it from the grid itself would shift the menu by the headers.
        runHandler([&] { PopupMenu2->exec(grid->viewport()->mapToGlobal(pos)); });
    });
}

bool DetailGridBase::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && swallowKey_ != 0) {
        // The key press that follows a PopupMenu2 shortcut: the item has run, nothing else sees it.
        if (keyOf(static_cast<QKeyEvent*>(e)) == swallowKey_) {
            swallowKey_ = 0;
            return true;
        }
        // A different key came first, so the mark is out of date; left in place, it would swallow
        // a later, genuine press.
        swallowKey_ = 0;
    }
    if (e->type() == QEvent::ShortcutOverride) {
        for (const auto& g : popup2Grids_) {
            if (!g || (watched != g.data() && !g->isAncestorOf(qobject_cast<QWidget*>(watched))))
                continue;
            auto* ke = static_cast<QKeyEvent*>(e);
            if (QAction* a = popupMenu2Action(QKeySequence(ke->keyCombination()))) {
                // Qt sends ShortcutOverride before it tries shortcuts. Accepting it keeps the
                // window's own shortcut from firing and brings the key back as a KeyPress. With
                // Insert on an attached grid, Adiciona1 runs and Novo1 does not; the KeyPress then
                // matches swallowKey_, is dropped, and the mark returns to 0.
                e->accept();
                swallowKey_ = keyOf(ke);
                runHandler([a] { a->trigger(); });
                return true;
            }
        }
    }
    return FormBase::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent) : DetailGridBase(Generation::Two, parent)
{
    setObjectName(QStringLiteral("F_DetailGrid2"));
}

void TF_DetailGrid2::ExcluiRegistro(db::DataSet& MTable)
{
    // Checked before the question, so a user under the ban is not asked to confirm a delete that
    // would be refused.
    checkDeleteAllowed();
    if (dialogs().message(MsgKind::Confirmation, QStringLiteral(".:: Confirmação ::."), textIDS(0), {mrYes, mrNo})
        != mrYes)
        return;
    deleteRecord(MTable);
}

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : DetailGridBase(Generation::Five, parent)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    // The base constructor has already built both separators; these members only give access to
    // them.
    Template_Separator1 = separator1_;
    Template_Separator2 = separator2_;
}

void TF_DetailGrid5::ExcluiRegistro(db::DataSet& MTable, bool Pergunta, int Retorno)
{
    checkDeleteAllowed();
    // With Pergunta false and Retorno left at its default mrNo nothing is deleted; passing mrYes
    // deletes without a question. The ban applies in both cases.
    const int answer = Pergunta ? dialogs().message(MsgKind::Confirmation, QStringLiteral(".:: Confirmação ::."),
                                                    textIDS(0), {mrYes, mrNo})
                                : Retorno;
    if (answer != mrYes)
        return;
    deleteRecord(MTable);
}

void TF_DetailGrid5::CliqueTitulo(db::GridModel& Grid, const db::GridColumn& Column)
{
    db::DataSet* ds = Grid.dataSet();
    if (!ds)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors are stacked, so each set needs one restore. The destructor does it even
    // when Open throws on the new SQL.
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } back;
    const QString marker = QStringLiteral("/* Clausula ORDER BY */");
    // A reference, so the edits below change the dataset's own query.
    QStringList& sql = ds->SQL();
    int at = -1;
    for (int i = int(sql.size()) - 1; i >= 1; --i)
        if (sql.at(i).contains(marker)) {
            at = i;
            break;
        }
    if (at >= 0) {
        while (sql.size() > at)
            sql.removeLast();
    } else {
        // First sort of this query: a single SELECT line grows to four with this marker, the ORDER
        // BY marker and the clause.
        sql << QStringLiteral("/* Clausula WHERE */");
    }
    // Fields are named in capitals; the server knows an unquoted column by its small letters.
    QString name = Column.fieldName.toLower();
    // A quote inside a quoted SQL name is written twice: a"b becomes "a""b" and remains one column
    // name.
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    sql << marker << QStringLiteral("ORDER BY \"%1\"").arg(name);
    ds->Close();
    ds->Open();
}

void TF_DetailGrid5::bindTitleClick(db::GridModel& Grid)
{
    // The handler keeps this editor's pointer and a reference to Grid, so both must exist for as
    // long as titles can be clicked. It replaces any handler set before.
    Grid.onTitleClick = [this, &Grid](const db::GridColumn& c) { CliqueTitulo(Grid, c); };
}

} // namespace korvo
