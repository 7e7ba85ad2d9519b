#pragma once
// Modal parameter dialogs with an OK and a cancel button.
#include "forms/base_form.h"

namespace korvo {

class TFilter : public FormBase {
    Q_OBJECT
public:
    explicit TFilter(QWidget* parent = nullptr);

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;

    // Both close the window, so a modal run ends with mrCancel: a descendant that accepts sets
    // mrOk in its own B_OKClick.
    virtual void B_OKClick();
    virtual void B_CancelaClick();

protected:
    void FormKeyPress(QObject* Sender, QChar& Key) override;
};

class TFilter5 : public FormBase {
    Q_OBJECT
public:
    explicit TFilter5(QWidget* parent = nullptr);

    QToolButton* SpeedButton2 = nullptr;   // OK
    QToolButton* SpeedButton1 = nullptr;   // Cancela

    // Both take the focus from the active control (its exit handling runs), then end the modal
    // run with mrOk and mrCancel.
    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();

protected:
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    void leaveActiveControl();
};

} // namespace korvo
