/*
 * Builds a dialog whose tool bar starts with a thin white separator and, derived from it, a window
 * closed through B_Sair. The menu item clicks that button, so a descendant has only B_SairClick to
 * override. The base constructor runs first, which is why the separator stands left of B_Sair.
 */
#include "forms/base_global_form5.h"

#include "forms/translator.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace korvo {

namespace {
// Edits a copy of the palette, so every colour role but the window text stays as it was.
void fontColour(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}
} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    resize(398, 210);
    fontColour(this, Qt::white);
    buildToolBarPanel();
    Panel_Separator_1 = new QFrame;
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    // A plain child widget does not paint its own background: without auto-fill the white set
    // below would not show.
    Panel_Separator_1->setAutoFillBackground(true);
    QPalette pal = Panel_Separator_1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel_Separator_1->setPalette(pal);
    Panel_Separator_1->resize(1, 26);
    ToolBar1->addControl(Panel_Separator_1);
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setKeyPreview(true);
    // Replaces the white text colour that the base constructor has just set on this same window.
    fontColour(this, Qt::black);

    B_Sair = newSpeedButton(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"),
                            QSize(65, 26));
    // The height of 26 asked for above does not last: this call gives the button the tool bar's
    // whole height.
    captionUnderIcon(B_Sair, style()->standardIcon(QStyle::SP_DialogCloseButton));
    ToolBar1->addControl(B_Sair);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = addMenuItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu3);

    bind(B_Sair, &QToolButton::clicked, [this] { B_SairClick(); });
    bind(Sair1, &QAction::triggered, [this] { Sair1Click(); });

    siLang->add(B_Sair, "text", QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("&Exit"));
    siLang->add(B_Sair, "toolTip", QStringLiteral("Fechar a tela"), QStringLiteral("Cerrar la pantalla"),
                QStringLiteral("Close the window"));
    siLang->add(Sair1, "text", QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("&Exit"));
    FormCreate();
}

void TF_Single_Form5::B_SairClick()
{
    Close();
}

void TF_Single_Form5::Sair1Click()
{
    B_Sair->click();
}

void TF_Single_Form5::FormCreate()
{
    processPendingMessages();
}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key)
{
    // Unlike TF_Single_Form, Enter typed in a memo stays a line break here.
    enterAsTab(Key, MemoEnter::LineBreak, false);
}

} // namespace korvo
