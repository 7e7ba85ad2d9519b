/*
 * Runs a modal window over one record of a dataset that the caller passes in and keeps owning. The
 * entry methods store a mode letter and the dataset, then block in ShowModal; activation starts an
 * insert (N) or edit (A), or disables the fields for consulting (C). OK posts the record, and
 * done() cancels whatever is still pending before the caller regains control.
 */
#include "forms/detail_grid_simple.h"

#include "forms/detailgrid_exit.h"
#include "host/dialogs.h"

#include <QApplication>
#include <QFrame>
#include <QResizeEvent>
#include <QToolButton>

namespace korvo {

TF_Detail_Grid::TF_Detail_Grid(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("F_Detail_Grid"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Inserir o nome"));
    setKeyPreview(true);
    setFixedSize(461, 252);
    buildToolBarPanel();
    // 16752029 is hexadecimal FF9D9D with blue in the high byte, hence red 9D, green 9D and blue
    // FF.
    const QColor lightBlue(0x9D, 0x9D, 0xFF);   // the module's 16752029
    for (QFrame* p : {Panel_ToolBar, Panel_TopToolBar}) {
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, lightBlue);
        p->setPalette(pal);
    }
    B_OK = newSpeedButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), QSize(76, 26));
    ToolBar1->addControl(B_OK);
    B_Cancela = newSpeedButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(), QSize(76, 26));
    ToolBar1->addControl(B_Cancela);
    bind(B_OK, &QToolButton::clicked, [this] { B_OKClick(); });
    bind(B_Cancela, &QToolButton::clicked, [this] { B_CancelaClick(); });
}

void TF_Detail_Grid::resizeEvent(QResizeEvent* e)
{
    // The base goes first so that the positions set below are the ones that stay.
    FormBase::resizeEvent(e);
    // A thinner top strip than the other bases.
    Panel_TopToolBar->setGeometry(0, 0, width(), 2);
    ToolBar1->setGeometry(0, 2, width(), 30);
}

void TF_Detail_Grid::show(QChar op, db::DataSet* table)
{
    // Both fields must be set before ShowModal, which returns only after the window closes, while
    // FormActivate reads them during the run.
    operation = op;
    MainTable = table;
    ShowModal();
}

void TF_Detail_Grid::NovoRegistro(db::DataSet* CurrentTable)
{
    show(QLatin1Char('N'), CurrentTable);
}

void TF_Detail_Grid::AlteraRegistro(db::DataSet* CurrentTable)
{
    show(QLatin1Char('A'), CurrentTable);
}

void TF_Detail_Grid::ConsultaRegistro(db::DataSet* CurrentTable)
{
    show(QLatin1Char('C'), CurrentTable);
}

void TF_Detail_Grid::FormActivate()
{
    press_ok = false;
    if (!MainTable) {
        dialogs().message(MsgKind::Error, QStringLiteral("Erro"),
                          QStringLiteral("Procedimento inválido de ativação do formulário."), {mrOk});
        Close();
        return;
    }
    const QChar op = operation;
    if (op == QLatin1Char('A') || op == QLatin1Char('N')) {
        // Coming back from a message box finds the record already started: it stays as it is.
        if (MainTable->editing())
            return;
        if (op == QLatin1Char('A'))
            MainTable->Edit();
        else
            MainTable->Insert();
        if (canFocus(FirstTabField))
            FirstTabField->setFocus(Qt::OtherFocusReason);
    } else if (op == QLatin1Char('C')) {
        // Each pass disables one widget and starts again from the window, until a full pass finds
        // none: three separate fields take three passes and a fourth to stop. A child disabled
        // along with its parent is skipped and comes back with it.
        bool found = true;
        while (found) {
            found = false;
            for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
                // The mask test also takes StrongFocus (11 & 1) but not ClickFocus (2 & 1 is 0).
                if (w->window() == this && w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) {
                    w->setEnabled(false);
                    disabledForConsult_.push_back(w);
                    found = true;
                    break;
                }
            }
        }
        // The loop may have caught B_OK as well; consulting needs it to close with mrOk.
        B_OK->setEnabled(true);
    }
}

void TF_Detail_Grid::B_OKClick()
{
    press_ok = true;
    if (operation == QLatin1Char('A')) {
        // If Post throws, the lines after it are skipped, so no modal result is set here and the
        // window stays open.
        MainTable->Post();
        MainTable->Refresh();
        setModalResult(mrOk);
    } else if (operation == QLatin1Char('N')) {
        MainTable->Post();
        MainTable->Refresh();
        // The window stays open for the next new record, so OK sets no modal result in this mode.
        MainTable->Insert();
        if (canFocus(FirstTabField))
            FirstTabField->setFocus(Qt::OtherFocusReason);
    } else {
        setModalResult(mrOk);
    }
}

void TF_Detail_Grid::B_CancelaClick()
{
    if (MainTable && MainTable->Active())
        MainTable->Cancel();
    Close();
}

void TF_Detail_Grid::FormClose()
{
    // However the window closes (title bar included, and after an OK of a new record that left
    // the next one started), nothing stays pending in the caller's dataset.
    if (MainTable && MainTable->Active() && MainTable->editing())
        MainTable->Cancel();
    // A widget destroyed meanwhile leaves a null QPointer and is skipped. The rest are enabled
    // again so the window can be reused in another mode.
    for (const QPointer<QWidget>& w : disabledForConsult_)
        if (w)
            w->setEnabled(true);
    disabledForConsult_.clear();
}

void TF_Detail_Grid::FormKeyPress(QObject*, QChar& Key)
{
    enterAsTab(Key, MemoEnter::LineBreak, false);
}

bool TF_Detail_Grid::event(QEvent* e)
{
    // Comes with every activation, not just the first, so FormActivate must bear being run again.
    if (e->type() == QEvent::WindowActivate)
        runHandler([this] { FormActivate(); });
    return FormBase::event(e);
}

void TF_Detail_Grid::done(int r)
{
    runGuarded([this] { FormClose(); });
    FormBase::done(r);
}

} // namespace korvo
