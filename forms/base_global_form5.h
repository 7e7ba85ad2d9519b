#pragma once
// The plain dialog base of the later window generation; Enter leaves a memo alone.
#include "forms/base_form.h"

class QMenu;

namespace korvo {

class TF_Global_Form5 : public FormBase {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QFrame* Panel_Separator_1 = nullptr;
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // Closes the window.
    virtual void B_SairClick();
    // Clicks B_Sair, so that the descendant's B_SairClick runs.
    virtual void Sair1Click();
    // Lets the application process its pending messages; run by the constructor.
    void FormCreate();

protected:
    void FormKeyPress(QObject* Sender, QChar& Key) override;
};

} // namespace korvo
