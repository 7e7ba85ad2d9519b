#pragma once
// Print-parameter windows: view, print and close, where view and print cannot be entered twice.
#include "forms/base_form.h"

class QMenu;
class QPrintDialog;
class QPrinter;

namespace korvo {

class TF_Print_Form : public FormBase {
    Q_OBJECT
public:
    explicit TF_Print_Form(QWidget* parent = nullptr);
    ~TF_Print_Form() override;

    QToolButton* B_Visualiza = nullptr;
    QToolButton* B_Imprime = nullptr;
    QWidget* ToolButton7 = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Visualiza1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Sair1 = nullptr;

    // Empty: descendants produce the report. A click reaches them through the re-entry guard.
    virtual void B_VisualizaClick() {}
    virtual void B_ImprimeClick() {}
    virtual void B_SairClick();
    // The printer set-up; nothing is bound to it here.
    virtual void B_ConfiguraClick();
    // Lets the application process its pending messages; run by the constructor.
    void FormCreate();

    // True while the view or print handler runs.
    bool botaoClicado() const { return BotaoClicado; }
    QPrinter& printer();

protected:
    void FormShow() override;
    void FormKeyPress(QObject* Sender, QChar& Key) override;

private:
    // One flag for both buttons: while either handler runs, every further click is dropped.
    void guardedClick(QToolButton* button, void (TF_Print_Form::*handler)());
    bool BotaoClicado = false;
    QPrinter* printer_ = nullptr;
};

} // namespace korvo
