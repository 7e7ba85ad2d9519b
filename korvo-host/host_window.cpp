/*
 * Builds the menu window of a --gui session and runs its event loop until that window is closed.
 * The export menu is filled from the module's own table, and each entry passes its name to
 * runCommand, whose message comes back in a warning box. The second menu goes the same way through
 * the "janela" command. The module must already be loaded and bound, and the context must outlive
 * the call because the menu actions refer to it.
 */
#include "korvo-host/host_window.h"

#include "exports/exports.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

namespace korvo::host {

int runHostWindow(HostContext& ctx, const QString& initialCommand)
{
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("korvo-host"));
    auto* label = new QLabel(QStringLiteral("Escolha uma exportação no menu."), &window);
    label->setMargin(24);
    window.setCentralWidget(label);

    // The actions copy this lambda, but it refers to ctx and window, which stay alive until exec
    // returns. A nonzero status without a message shows no box, as when an export ends without
    // recording a file.
    auto run = [&ctx, &window](const QString& name) {
        QString message;
        const int status = runCommand(ctx, name, &message);
        if (status != 0 && !message.isEmpty())
            QMessageBox::warning(&window, QStringLiteral("korvo-host"), message);
    };

    auto table = reinterpret_cast<decltype(&korvo_export_table)>(ctx.symbol("korvo_export_table"));
    int n = 0;
    const KorvoExport* e = table(&n);
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Exportações"));
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromLatin1(e[i].name);
        // Binding and shut-down are the host's own steps around the window.
        if (name == QLatin1String("DBSync") || name == QLatin1String("LibExit"))
            continue;
        QAction* a = menu->addAction(QStringLiteral("%1  (%2)").arg(name).arg(e[i].ordinal), &window, [run, name] { run(name); });
        // What the entry asks for, or that the stand-in cannot give this export its inputs.
        const HostCommand* c = findCommand(name);
        a->setStatusTip(c ? QStringLiteral("%1 %2").arg(name, c->usage)
                          : QStringLiteral("%1: as entradas do host para esta exportação não fazem parte desta versão").arg(name));
        a->setToolTip(a->statusTip());
    }
    QMenu* janelas = window.menuBar()->addMenu(QStringLiteral("&Janelas"));
    for (const QString& nome : nomesJanelas(ctx)) {
        janelas->addAction(nome, &window, [&ctx, &window, nome] {
            // The window's name goes into the arguments of a copy, so the session's own arguments
            // stay as they were for later commands.
            HostContext c = ctx;
            c.args = QStringList{nome};
            QString message;
            if (runCommand(c, QStringLiteral("janela"), &message) != 0 && !message.isEmpty())
                QMessageBox::warning(&window, QStringLiteral("korvo-host"), message);
        });
    }
    window.menuBar()->addAction(QStringLiteral("&Sair"), &window, &QWidget::close);
    menu->setToolTipsVisible(true);
    window.statusBar();
    window.resize(480, 200);
    window.show();
    // The zero timer fires only once the event loop runs, so the command starts with the host
    // window already shown and exec active.
    if (!initialCommand.isEmpty())
        QTimer::singleShot(0, &window, [run, initialCommand] { run(initialCommand); });
    // Qt would otherwise quit when the last visible window closes; here the end of the session
    // hangs on the host window alone, through the event filter below.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&window, &QObject::destroyed, qApp, &QCoreApplication::quit);
    // Closing the host window ends the session even while modeless windows of the module are open.
    struct CloseWatch : QObject {
        bool eventFilter(QObject*, QEvent* ev) override
        {
            // The quit is queued so that the close event is finished first, and returning false
            // lets the window handle it as usual.
            if (ev->type() == QEvent::Close)
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return false;
        }
    } watch;
    window.installEventFilter(&watch);
    return QApplication::exec();
}

} // namespace korvo::host
