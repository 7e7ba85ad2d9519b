/*
 * Builds two small parameter dialogs on FormBase and decides what their buttons and the Enter key
 * do. Each constructor turns on key preview, creates the toolbar and binds its buttons to virtual
 * methods, which descendants override to act on OK. Keys reach FormKeyPress through FormBase's
 * event filter before the focused control sees them.
 */
#include "forms/base_filter.h"

#include "forms/translator.h"

#include <QApplication>
#include <QToolButton>

namespace korvo {

TFilter::TFilter(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("Filter"));
    setWindowTitle(QStringLiteral("Filter"));
    resize(356, 148);
    setKeyPreview(true);
    buildToolBarPanel();
    B_OK = newSpeedButton(this, QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), QSize(76, 25));
    B_Cancela = newSpeedButton(this, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(), QSize(76, 25));
    // Needs the ToolBar1 made by buildToolBarPanel. Controls line up in call order: with OK 76
    // pixels wide at 0, Cancela starts at 76.
    ToolBar1->addControl(B_OK);
    ToolBar1->addControl(B_Cancela);
    bind(B_OK, &QToolButton::clicked, [this] { B_OKClick(); });
    bind(B_Cancela, &QToolButton::clicked, [this] { B_CancelaClick(); });
    siLang->add(B_Cancela, "text", QStringLiteral("&Cancela"), QStringLiteral("&Cancela"), QStringLiteral("&Cancel"));
}

void TFilter::B_OKClick()
{
    Close();
}

void TFilter::B_CancelaClick()
{
    Close();
}

void TFilter::FormKeyPress(QObject*, QChar& Key)
{
    enterAsTab(Key, MemoEnter::LineBreak, false);
}

TFilter5::TFilter5(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("Filter5"));
    setWindowTitle(QStringLiteral("Filter5"));
    setSizeGripEnabled(true);
    resize(405, 187);
    setKeyPreview(true);
    buildToolBarPanel();
    SpeedButton2 = newSpeedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("&OK"), QString(), QSize(76, 25));
    SpeedButton1 = newSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("&Cancela"), QString(), QSize(76, 25));
    ToolBar1->addControl(SpeedButton2);
    ToolBar1->addControl(SpeedButton1);
    bind(SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    bind(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    siLang->add(SpeedButton1, "text", QStringLiteral("&Cancela"), QStringLiteral("&Cancela"), QStringLiteral("&Cancel"));
}

void TFilter5::leaveActiveControl()
{
    // Speed buttons never take the focus, so a click alone would leave the edited field without
    // its exit handling.
    if (QWidget* a = activeControl())
        a->clearFocus();
}

void TFilter5::SpeedButton2Click()
{
    leaveActiveControl();
    setModalResult(mrOk);
}

void TFilter5::SpeedButton1Click()
{
    leaveActiveControl();
    setModalResult(mrCancel);
}

void TFilter5::FormKeyPress(QObject*, QChar& Key)
{
    if (Key != QChar(13))
        return;
    try {
        // Here Enter also leaves a memo, and without an active control it does nothing; TFilter
        // does the opposite in both cases.
        enterAsTab(Key, MemoEnter::NextControl, true);
    } catch (...) {
    }
}

} // namespace korvo
