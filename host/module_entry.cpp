#include "host/module_entry.h"

#include "host/datamodule_library.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "host/error_window.h"
#include "host/guard.h"
#include "platform/text/idioma.h"
#include "platform/text/paperform.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <memory>

namespace korvo {

QWidget* F_PesquisaGlobal = nullptr;
QWidget* F_PesquisaGlobal2 = nullptr;
QWidget* F_PesquisaGlobal5 = nullptr;
QWidget* F_PesquisaGlobal5Report = nullptr;
QWidget* F_Erro = nullptr;
void (*CriaDialogosPesquisa)(QWidget* owner) = nullptr;
TDataModule_Library* DataModule_Library = nullptr;
QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");

namespace {
QPointer<QWidget>& applicationWindow()
{
    static QPointer<QWidget> w;
    return w;
}

LocalClock& localClock()
{
    static LocalClock c = [] { return QDateTime::currentDateTime(); };
    return c;
}

// A host without a Qt application of its own still gets one for the module's windows.
void ensureQtApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "korvofin";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

void chooseDialogService()
{
    const QString kind = qEnvironmentVariable("KORVO_DIALOGS").trimmed().toLower();
    if (kind == QLatin1String("terminal")) {
        static TerminalDialogs terminal;
        terminal.assumeYes = qEnvironmentVariable("KORVO_ASSUME_YES") == QLatin1String("1");
        setDialogService(&terminal);
    }
}

template <class T>
void freeInstance(T*& slot)
{
    T* object = slot;
    slot = nullptr;
    delete object;
}
} // namespace

QWidget* Application()
{
    auto& w = applicationWindow();
    if (!w) {
        ensureQtApplication();
        w = new QWidget;
        w->setObjectName(QStringLiteral("Application"));
        w->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return w;
}

void Load()
{
    chooseDialogService();
    // Errors raised while a data-aware control writes to its field reach the error window too; a
    // text that is no value of its field a warning.
    db::setControlErrorHandler(reportControlException);
    QWidget* owner = Application();
    // Yes, No, Cancel and the file and print dialogs speak the module's language.
    InstalaTraducoesQt();
    if (CriaDialogosPesquisa && !F_PesquisaGlobal)
        CriaDialogosPesquisa(owner);
    if (!F_Erro)
        F_Erro = new TF_Erro(owner);
    if (!DataModule_Library)
        DataModule_Library = new TDataModule_Library;
    ShortDateFormat = QStringLiteral("dd/MM/yyyy");
}

void LibExit()
{
    freeInstance(F_PesquisaGlobal);
    freeInstance(F_PesquisaGlobal2);
    freeInstance(F_PesquisaGlobal5);
    freeInstance(F_Erro);
    freeInstance(DataModule_Library);
    // No handler may point into a library that is about to be unloaded.
    uninstallErrorHandler();
}

void Unload()
{
    // The translator lives in this library: out of the application before the library goes.
    RemoveTraducoesQt();
    // After the host's application object is gone, widgets can no longer be freed.
    if (!QCoreApplication::instance())
        return;
    LibExit();
    F_PesquisaGlobal5Report = nullptr;
    delete applicationWindow().data();
    LiberaImpressoraAtual();
}

QStringList CarregaParametrosSessao()
{
    QStringList lines;
    db::Query q(db::Database::dataBase());
    q.setSQL(QStringLiteral("select * from korvo.korvo_session where name like '*BDE*%' order by n_value"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        QString name = q.FieldByName(QStringLiteral("NAME")).AsString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        lines << name + QLatin1Char('=') + q.FieldByName(QStringLiteral("C_VALUE")).AsString();
    }
    q.Close();
    q.setSQL(QStringLiteral("delete from korvo.korvo_session where name like '*BDE*%'"));
    q.ExecSQL();
    return lines;
}

namespace {
// What sessions that have ended left in the per-session tables: hand-over rows that no module
// adopted, in-lists, a settlement's work rows.
void DescartaSessoesEncerradas()
{
    db::Query q(db::Database::dataBase());
    q.setSQL(QStringLiteral("SELECT korvo.descarta_sessoes_encerradas()"));
    q.ExecSQL();
}
} // namespace

void DBSync(PGconn* Handle)
{
    if (!DataModule_Library)
        throw Error(QStringLiteral("DBSync: o módulo foi finalizado (LibExit)"));
    // Without a handle the component would silently open a connection of its own.
    if (!Handle)
        throw Error(QStringLiteral("DBSync: conexão do host não informada"));
    Application();
    installErrorHandler(ErrorWindowHandler);
    db::Database& db = DataModule_Library->Database1;
    db.close();
    db.adopt(Handle);
    const QStringList params = CarregaParametrosSessao();
    DescartaSessoesEncerradas();
    db.close();
    db.params() = params;
    db.adopt(Handle);
    bool ok = false;
    const int language = db.param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(ok ? language : 1);
}

int ActiveLanguage()
{
    return DataModule_Library ? DataModule_Library->siLangDispatcher_Main.ActiveLanguage() : 0;
}

LocalClock setLocalClock(LocalClock clock)
{
    LocalClock prev = localClock();
    localClock() = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
    return prev;
}

void MostraModal(QWidget* form)
{
    if (auto* dlg = qobject_cast<QDialog*>(form)) {
        dlg->exec();
        return;
    }
    // A plain window: modal for the application until it is hidden or gone.
    QPointer<QWidget> guard(form);
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    QEventLoop loop;
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void MostraFormulario(QWidget* Form, bool Modal)
{
    std::unique_ptr<QWidget> owned(Form);
    const QDateTime servidor = DataHoraServidor();
    const QDateTime local = localClock()();
    if (!Modal) {
        owned.release()->show();
        return;
    }
    if (!RelogiosConferem(servidor, local)) {
        dialogs().message(MsgKind::Warning, QStringLiteral(".:: Advertência ::."),
                          QStringLiteral("Data/hora do servidor é muito diferente do computador local."), {mrOk});
        return;
    }
    QPointer<QWidget> guard(Form);
    MostraModal(Form);
    if (!guard)
        owned.release();
}

} // namespace korvo
