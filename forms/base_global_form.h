#pragma once
// The plain dialog base and its descendant with the close button, Esc and Enter as Tab.
#include "forms/base_form.h"

class QMenu;

namespace korvo {

class TF_Global_Form : public FormBase {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget* parent = nullptr);

    // Closes the window; nothing is bound to it here.
    virtual void B_SairClick();
};

class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget* parent = nullptr);

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    void B_SairClick() override;
    // Clicks B_Sair, so that the descendant's B_SairClick runs.
    virtual void Sair1Click();
    // Lets the application process its pending messages; run by the constructor.
    void FormCreate();

protected:
    void FormKeyPress(QObject* Sender, QChar& Key) override;
};

} // namespace korvo
