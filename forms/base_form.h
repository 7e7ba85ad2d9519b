#pragma once
// What the module's base windows share: the platform form's modal results and close, key
// preview, handlers run through the event guard, and the white tool-bar panel on top.
#include "host/dialogs.h"
#include "host/guard.h"

#include <QDialog>
#include <QIcon>
#include <QKeySequence>
#include <functional>
#include <vector>

class QAbstractItemView;
class QAction;
class QFrame;
class QMenu;
class QToolButton;

namespace korvo {

class TsiLang;

// A bar of flat buttons: each control added stands right of the last visible one.
class TToolBar : public QWidget {
    Q_OBJECT
public:
    explicit TToolBar(QWidget* parent = nullptr);
    void addControl(QWidget* control);
    // A divider between buttons.
    QWidget* addDivider(const QString& name, int width);
};

// A flat speed button; `boldNavy` gives the module's bold navy caption.
QToolButton* newSpeedButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                            QSize size, bool boldNavy = true);
// Puts a speed button's caption under a small icon; the button then takes the toolbar's whole
// height, which the caption needs to show whole.
void captionUnderIcon(QToolButton* b, const QIcon& icon);

class FormBase : public QDialog {
    Q_OBJECT
public:
    explicit FormBase(QWidget* parent = nullptr);
    ~FormBase() override;

    // Shows the window modally and returns its modal result (mrOk 1, mrCancel 2, mrYes 6,
    // mrNo 7 ...); a window closed without one ends with mrCancel.
    int ShowModal() { return exec(); }
    int exec() override;
    bool isModalRunning() const { return inModal_; }
    int ModalResult() const { return modalResult_; }
    // A non-zero result ends the modal run once the handler now running returns (the last
    // result set wins), or at once outside a handler.
    void setModalResult(int result);
    // Modal: ends with mrCancel. Otherwise the window hides.
    void Close();

    // Key preview: FormKeyPress sees each typed character before the focused control.
    bool KeyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on);

    // The window's translator, bound to the module's language dispatcher.
    TsiLang* siLang = nullptr;

    // Runs a handler of this window as every handler runs: through the event guard, after which
    // a modal result set on the way takes effect.
    void runHandler(const std::function<void()>& fn);
    // Connects a signal to a handler of this window through runHandler.
    template <class Sender, class Signal, class Fn>
    QMetaObject::Connection bind(const Sender* sender, Signal signal, Fn fn)
    {
        return QObject::connect(sender, signal, this, [this, fn = std::move(fn)]() mutable { runHandler(fn); });
    }
    // A pop-up menu item whose shortcut works anywhere in the window.
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {});
    // The window's pop-up menu, shown on a right click.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const { return popup_; }

    // Widgets that fill the window below the tool-bar panel, kept so on resizing.
    void alignClient(QWidget* w);

    // The two Enter moves. nextColumn acts on a data grid (the focused control or the grid it
    // belongs to) and reports whether there was one.
    static QAbstractItemView* gridOf(QWidget* w);
    static bool isMemo(QWidget* w);
    static void nextColumn(QAbstractItemView* grid);
    void nextControl();
    // The focused control of this window, or null.
    QWidget* activeControl() const;

    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    TToolBar* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;

protected:
    // Handlers that descendants redeclare (calling the base's from theirs).
    virtual void FormShow() {}
    // Key is the typed character (13 for Enter); setting it to 0 swallows the key.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

    // Enter as Tab, the one rule of every base window that has it, with the class's choices.
    enum class MemoEnter { NextControl, LineBreak };
    void enterAsTab(QChar& Key, MemoEnter memo, bool nothingWithoutActiveControl);

    // The white panel on top: strip, tool bar and bevel.
    void buildToolBarPanel();
    // The application processes its pending messages (what the bases do on creation).
    static void processPendingMessages();

    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    void layoutPanels();
    bool keyPreview_ = false;
    bool inModal_ = false;
    int modalResult_ = mrNone;
    int handlerDepth_ = 0;
    QMenu* popup_ = nullptr;
    std::vector<QWidget*> clients_;
};

} // namespace korvo
