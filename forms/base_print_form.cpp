/*
 * Builds a report window with view, print and close buttons and keeps view and print from
 * overlapping. A click on either goes through runHandler to guardedClick, which tests the shared
 * BotaoClicado flag and then calls the virtual handler a descendant overrides. Access rights
 * decide on showing whether the two buttons are enabled. The printer is made on first use and kept
 * for the window's life.
 */
#include "forms/base_print_form.h"

#include "forms/translator.h"
#include "host/dbroutines.h"
#include "platform/db/errors.h"

#include <QAction>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

namespace korvo {

TF_Print_Form::TF_Print_Form(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("F_Print_Form"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(467, 199);
    setKeyPreview(true);
    buildToolBarPanel();

    B_Visualiza = newSpeedButton(this, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                 QStringLiteral("Exibe o relatório no vídeo"), QSize(80, 26), false);
    B_Imprime = newSpeedButton(this, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                               QStringLiteral("Imprime o relatório"), QSize(80, 26), false);
    ToolBar1->addControl(B_Visualiza);
    ToolBar1->addControl(B_Imprime);
    ToolButton7 = ToolBar1->addDivider(QStringLiteral("ToolButton7"), 8);
    B_Sair = newSpeedButton(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fecha a tela"),
                            QSize(80, 26), false);
    ToolBar1->addControl(B_Sair);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Visualiza1 = addMenuItem(PopupMenu1, QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"), QKeySequence(QStringLiteral("Ctrl+L")));
    Imprime1 = addMenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QKeySequence(QStringLiteral("Ctrl+P")));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Sair1 = addMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);
    // The menu items stay unbound here: a descendant binds them to the buttons of the same role.

    bind(B_Sair, &QToolButton::clicked, [this] { B_SairClick(); });

    siLang->add(B_Visualiza, "toolTip", QStringLiteral("Exibe o relatório no vídeo"), QStringLiteral("Muestra el informe en pantalla"),
                QStringLiteral("Shows the report on screen"));
    siLang->add(B_Imprime, "toolTip", QStringLiteral("Imprime o relatório"), QStringLiteral("Imprime el informe"),
                QStringLiteral("Prints the report"));
    siLang->add(B_Imprime, "text", QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print"));
    siLang->add(B_Visualiza, "text", QStringLiteral("&Visualiza"), QStringLiteral("&Visualiza"), QStringLiteral("Pre&view"));
    siLang->add(B_Sair, "text", QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("&Exit"));
    siLang->add(B_Sair, "toolTip", QStringLiteral("Fecha a tela"), QStringLiteral("Cierra la pantalla"), QStringLiteral("Close the window"));
    FormCreate();
}

TF_Print_Form::~TF_Print_Form()
{
    // QPrinter is no QObject, so no parent frees it. The pointer is still null if printer() was
    // never called, which delete accepts.
    delete printer_;
}

// Binds the two buttons only after the pending messages have run, so none of those can start a
// report. Must run once per window: a second call would connect both buttons again, and one click
// would run its handler twice.
void TF_Print_Form::FormCreate()
{
    processPendingMessages();
    // The guard stands between the buttons and whatever view and print handlers the window has.
    BotaoClicado = false;
    bind(B_Visualiza, &QToolButton::clicked, [this] { guardedClick(B_Visualiza, &TF_Print_Form::B_VisualizaClick); });
    bind(B_Imprime, &QToolButton::clicked, [this] { guardedClick(B_Imprime, &TF_Print_Form::B_ImprimeClick); });
}

void TF_Print_Form::guardedClick(QToolButton*, void (TF_Print_Form::*handler)())
{
    // The focused field loses focus first, so what it does on leaving is done before the handler
    // reads the parameters.
    if (QWidget* a = activeControl())
        a->clearFocus();
    // A second click can arrive while a handler runs its own event loop, for instance in a dialog.
    // It finds the flag true and throws here, outside the try, so the flag stays true for the
    // first handler still running.
    if (BotaoClicado)
        throw Abort();
    BotaoClicado = true;
    try {
        (this->*handler)();
    } catch (...) {
        // Without this reset a handler that throws would leave both buttons dead for the rest of
        // the window's life.
        BotaoClicado = false;
        throw;
    }
    BotaoClicado = false;
}

void TF_Print_Form::FormShow()
{
    // The right is looked up by object name, so a descendant that sets its own name is checked
    // under that one.
    const bool pode = TemAcesso(QStringLiteral("print"), objectName());
    B_Imprime->setEnabled(pode);
    B_Visualiza->setEnabled(pode);
}

void TF_Print_Form::B_SairClick()
{
    Close();
}

QPrinter& TF_Print_Form::printer()
{
    if (!printer_)
        printer_ = new QPrinter(QPrinter::HighResolution);
    return *printer_;
}

void TF_Print_Form::B_ConfiguraClick()
{
    // The dialog works on the window's own printer, so accepted settings hold for later uses of
    // printer().
    QPrintDialog PrintDialog1(&printer(), this);
    PrintDialog1.setOption(QAbstractPrintDialog::PrintPageRange, true);
    PrintDialog1.exec();
}

void TF_Print_Form::FormKeyPress(QObject*, QChar& Key)
{
    enterAsTab(Key, MemoEnter::NextControl, false);
}

} // namespace korvo
