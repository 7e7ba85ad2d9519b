#pragma once
// The modal record editors: windows that insert, change, show or delete one record of a dataset
// that the calling window owns. The editor works on the caller's dataset itself, saves through
// its cached updates inside a transaction, and applies the user's insert, update and delete bans.
//
// Calling contract: the caller's dataset runs on "Data_Base", has cached updates on with an
// update object, and is open (positioned on the record for a change, a view or a delete). The
// descendant's data-aware controls are bound to it through a data source of its own. The caller
// never shows the editor: it calls an entry operation, which returns when the window has closed.
#include "forms/base_form.h"
#include "platform/db/dataset.h"

#include <QKeySequence>
#include <QPointer>
#include <functional>
#include <vector>

class QAbstractItemView;
class QAction;
class QMenu;
class QToolButton;

namespace korvo {

namespace db {
class GridModel;
struct GridColumn;
}

// What a close handler decides: None keeps the window open.
enum class CloseAction { None, Hide };

// Texts of the bans, shown when an operation is refused.
extern const char* const kSemPermissaoIncluir;
extern const char* const kSemPermissaoAlterar;
extern const char* const kSemPermissaoExcluir;

// What the two generations of record editors share. Windows derive from TF_DetailGrid2 or
// TF_DetailGrid5, never from this class.
class DetailGridBase : public FormBase {
    Q_OBJECT
public:
    ~DetailGridBase() override;

    // The caller's dataset; set by each entry operation.
    db::DataSet* MainTable = nullptr;
    // The control focused when the window is shown; a descendant sets it in its constructor.
    QWidget* FirstTabField = nullptr;
    // The user's bans (true: forbidden), as last read from the server.
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Runs inside the transaction, after the cached updates are applied and before the commit
    // (Deleting false on a save, true on a delete); a failure here undoes the save or delete.
    std::function<void(bool Deleting)> OnCommit;

    QToolButton* B_Novo = nullptr;
    QToolButton* B_Grava = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;   // the window's pop-up menu
    QAction* Novo1 = nullptr;
    QAction* Grava1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Sair1 = nullptr;
    // For descendants' grids (attachPopupMenu2); the base binds nothing to its items.
    QMenu* PopupMenu2 = nullptr;
    QAction* Adiciona1 = nullptr;
    QAction* Modifica1 = nullptr;
    QAction* Exclui1 = nullptr;

    // ---- entry operations; each returns when the modal window has closed, leaving no insert or
    // edit pending in MTable (what was not saved is cancelled).
    // Reads the bans, puts back the controls a locked view left locked, starts a new record.
    void NovoRegistro(db::DataSet& MTable);
    // Puts the record into edit; under the update ban the window is a locked view (buttons but
    // B_Sair, menu items but Sair1 and grids locked; typed changes are discarded on closing).
    void AlteraRegistro(db::DataSet& MTable);
    // Shows the record with B_Novo, B_Grava, Novo1 and Grava1 disabled; no edit is started.
    void ConsultaRegistro(db::DataSet& MTable);

    // ---- operations
    // MainTable into insert.
    virtual void Novo();
    // Saves MainTable inside a transaction (post, apply, OnCommit, commit); refuses, with a
    // warning and the silent abort, what the bans forbid. On failure the transaction is rolled
    // back and the record is back in edit with the user's values; the error goes on.
    virtual void Grava();
    void Altera();
    // Discards the cached updates of MainTable.
    void Cancela();
    // Runs the exit handler of the focused field once, with its text written to the record.
    void ExecutaOnExit();
    // Reads NO_Insert, NO_Update and NO_Delete for the current database user.
    void LeRestricoes();

    // Items of PopupMenu2 work on this grid: its pop-up menu, and their shortcuts while it has the
    // focus (ahead of the window's own).
    void attachPopupMenu2(QAbstractItemView* grid);

    // ---- handlers (descendants redeclare them and call these)
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();
    virtual void Novo1Click();
    virtual void Grava1Click();
    virtual void Sair1Click();
    // Locks the window when a locked view was asked for.
    virtual void FormActivate();
    // Every close of the window runs it: asks to save a changed record (Yes saves, No discards,
    // Cancel keeps the window open) unless updates are banned. Action None keeps it open.
    virtual void FormClose(CloseAction& Action);
    // Every save runs it after the focused field's exit and before the record is posted: what the
    // window holds outside the record's fields goes into it there, or the save is refused (the
    // user told, the silent abort).
    virtual void antesDeGravar() {}
    // Whether the window holds such a change: closing asks to save it as it asks of a changed record.
    virtual bool alteracaoForaDoRegistro() const { return false; }

protected:
    enum class Generation { Two, Five };
    DetailGridBase(Generation generation, QWidget* parent);

    void FormShow() override;
    void FormKeyPress(QObject* Sender, QChar& Key) override;

    // Reads the bans and refuses, with a warning and the silent abort, what they forbid.
    void checkSaveAllowed();
    void checkInsertAllowed();
    void checkDeleteAllowed();
    // Deletes the current record of MTable inside a transaction (after the user said Yes).
    void deleteRecord(db::DataSet& MTable);
    // The two confirmations, in the window's language where the generation translates them.
    QString textIDS(int n) const;

    bool event(QEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    Generation generation() const { return generation_; }
    QWidget* separator1_ = nullptr;
    QWidget* separator2_ = nullptr;

private:
    struct SavedObject {
        enum Kind { Button, MenuItem, Grid };
        QPointer<QObject> object;
        Kind kind;
        bool enabled;
        int editTriggers;
    };
    void buildWindow();
    void lockWindow();
    void lockObject(QObject* o, SavedObject::Kind kind);
    void restoreSavedObjects();
    void applyInsertBan();
    void finishShowing();
    QAction* popupMenu2Action(const QKeySequence& key) const;

    Generation generation_;
    QObject* strings_ = nullptr;   // IDS_0, IDS_1 as translated properties
    std::vector<SavedObject> savedObjects_;
    bool SaveObjectsNow = false;
    bool closing_ = false;
    bool firstShow_ = true;
    int swallowKey_ = 0;           // the key press that a PopupMenu2 shortcut already handled
    std::vector<QPointer<QAbstractItemView>> popup2Grids_;
};

class TF_DetailGrid2 : public DetailGridBase {
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget* parent = nullptr);

    // Asks "Deseja excluir registro?" and on Yes deletes the current record; refused under the
    // delete ban. The window is not shown.
    void ExcluiRegistro(db::DataSet& MTable);
};

class TF_DetailGrid5 : public DetailGridBase {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr);

    QWidget* Template_Separator1 = nullptr;
    QWidget* Template_Separator2 = nullptr;

    // With Pergunta the user is asked (the translated IDS_0), otherwise Retorno is the answer;
    // the current record is deleted on mrYes. Refused under the delete ban.
    void ExcluiRegistro(db::DataSet& MTable, bool Pergunta = true, int Retorno = mrNo);

    // Re-sorts the query behind the grid by the clicked column: the SQL from its last
    // "/* Clausula ORDER BY */" line on is replaced by that marker and ORDER BY the column.
    void CliqueTitulo(db::GridModel& Grid, const db::GridColumn& Column);
    // Binds the grid's title clicks to CliqueTitulo.
    void bindTitleClick(db::GridModel& Grid);
};

} // namespace korvo
