#pragma once
// Load and unload of the module, the adoption of the host's connection and the showing of the
// windows that the host can open.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
typedef struct pg_conn PGconn;

namespace korvo {

class TDataModule_Library;

// Module-wide instances, created by Load and freed by LibExit (all but F_PesquisaGlobal5Report,
// which goes with the module's application object). A slot stays empty while its window is not
// part of the build.
extern QWidget* F_PesquisaGlobal;
extern QWidget* F_PesquisaGlobal2;
extern QWidget* F_PesquisaGlobal5;
extern QWidget* F_PesquisaGlobal5Report;
extern QWidget* F_Erro;
extern TDataModule_Library* DataModule_Library;

// The module's short date format.
extern QString ShortDateFormat;

// The module's application object: the hidden owner of its module-wide and non-modal windows.
QWidget* Application();

// The library's main block: instances, date format, and the dialog service the host asks for
// through the environment (KORVO_DIALOGS=terminal, KORVO_ASSUME_YES=1). Nothing of it runs in a
// process whose host objects are of another interface (InterfaceRecusada).
// The search dialogs live in the window library above this one; the module hands Load the
// routine that creates them, so they are created first, as the host expects.
extern void (*CriaDialogosPesquisa)(QWidget* owner);
void Load();
// Frees the instances in order and takes back the exception handler of DBSync.
void LibExit();
// At unload: whatever the application object still owns goes with it.
void Unload();

// Adopts the host's open connection and takes over its hand-over rows.
void DBSync(PGconn* Handle);
// Every other export first: before DBSync, after LibExit, or in a process whose ERP was built
// against another interface, it raises the reason, naming the export, and nothing runs.
void ExigeDBSync(const char* exportName);
// Why this module may not run here: the host objects of another interface loaded in the process
// (those the ERP was built against), or empty.
QString InterfaceRecusada();
// The hand-over rows of KORVO.KORVO_SESSION as NAME=VALUE lines, deleting them.
QStringList CarregaParametrosSessao();
// The active window language (0 when the module is shut down).
int ActiveLanguage();

// Shows a window of the module. Modal: after the clock check, shown modally and freed when
// closed (or freed unopened). Not modal: shown at once and left alive.
void MostraFormulario(QWidget* Form, bool Modal);
// Shows a window modally, without the clock check: a dialog runs its modal loop, a plain window
// is modal for the application until it is hidden or gone.
void MostraModal(QWidget* Form);
// The local clock that MostraFormulario compares with the server's; returns the previous one.
using LocalClock = std::function<QDateTime()>;
LocalClock setLocalClock(LocalClock clock);

} // namespace korvo
