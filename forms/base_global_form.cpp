/*
 * Builds a bare dialog with the tool-bar panel and, derived from it, a window closed by button or
 * menu that takes Enter as Tab. Both closing routes meet in one place: Sair1 clicks B_Sair, and
 * that click runs the virtual B_SairClick through the event guard. The base constructor must call
 * buildToolBarPanel first, since the derived one adds its button to ToolBar1.
 */
#include "forms/base_global_form.h"

#include "forms/translator.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace korvo {

TF_Global_Form::TF_Global_Form(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("F_Global_Form"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    resize(400, 212);
    buildToolBarPanel();
}

void TF_Global_Form::B_SairClick()
{
    Close();
}

TF_Single_Form::TF_Single_Form(QWidget* parent) : TF_Global_Form(parent)
{
    setObjectName(QStringLiteral("F_Single_Form"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setKeyPreview(true);

    B_Sair = newSpeedButton(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Cerra la pantalla"),
                            QSize(80, 26));
    ToolBar1->addControl(B_Sair);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = addMenuItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Salir"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu3);

    bind(B_Sair, &QToolButton::clicked, [this] { B_SairClick(); });
    bind(Sair1, &QAction::triggered, [this] { Sair1Click(); });

    siLang->add(B_Sair, "text", QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("&Exit"));
    siLang->add(B_Sair, "toolTip", QStringLiteral("Cerra la pantalla"), QStringLiteral("Cierra la pantalla"),
                QStringLiteral("Close the window"));
    siLang->add(Sair1, "text", QStringLiteral("&Salir"), QStringLiteral("&Salir"), QStringLiteral("&Exit"));
    // Comes last because processing messages can run other handlers, and by now the button, menu
    // and bindings exist. A descendant's constructor body has not run yet.
    FormCreate();
}

void TF_Single_Form::B_SairClick()
{
    TF_Global_Form::B_SairClick();
    Close();
}

void TF_Single_Form::Sair1Click()
{
    // QAbstractButton::click does nothing on a disabled button, so disabling B_Sair stops the menu
    // item too.
    B_Sair->click();
}

void TF_Single_Form::FormCreate()
{
    processPendingMessages();
}

void TF_Single_Form::FormKeyPress(QObject*, QChar& Key)
{
    enterAsTab(Key, MemoEnter::NextControl, false);
}

} // namespace korvo
