#pragma once
// The simplest modal record editor: OK and Cancel over any dataset the caller passes. No cached
// updates, no transaction, no bans: OK posts the record straight to the caller's dataset.
#include "forms/base_form.h"
#include "platform/db/dataset.h"

#include <QPointer>
#include <vector>

class QToolButton;

namespace korvo {

class TF_Detail_Grid : public FormBase {
    Q_OBJECT
public:
    explicit TF_Detail_Grid(QWidget* parent = nullptr);

    // "N" new record, "A" change, "C" consult.
    QChar operation;
    // Focused when a record is started; a descendant sets it for the modes "N" and "A".
    QWidget* FirstTabField = nullptr;

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;

    // Each shows the window modally on CurrentTable (open, and positioned on the record for "A"
    // and "C") and returns when it has closed, with no insert or edit left pending.
    void NovoRegistro(db::DataSet* CurrentTable);
    void AlteraRegistro(db::DataSet* CurrentTable);
    void ConsultaRegistro(db::DataSet* CurrentTable);

    // "A": post, refresh, close. "N": post, refresh and start the next record, the window stays.
    // "C": close.
    virtual void B_OKClick();
    // Cancels the pending insert or edit and closes.
    virtual void B_CancelaClick();
    // Each time the window becomes active: starts the insert or edit of the mode, or for "C"
    // disables every control the user could enter. Without a dataset it says so and closes.
    virtual void FormActivate();
    // Every close runs it: a pending insert or edit is cancelled, controls disabled for a
    // consult are enabled again.
    virtual void FormClose();

protected:
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    bool event(QEvent* e) override;
    void done(int r) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void show(QChar op, db::DataSet* table);
    db::DataSet* MainTable = nullptr;
    bool press_ok = false;
    std::vector<QPointer<QWidget>> disabledForConsult_;
};

} // namespace korvo
