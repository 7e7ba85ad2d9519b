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
#include "platform/host/objects/interface.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <memory>
#include <string>
#include <vector>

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

// Whether DBSync has lent the module the host's connection, and why the module may not run at all.
bool& vinculado()
{
    static bool v = false;
    return v;
}

QString& recusa()
{
    static QString r;
    return r;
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

QString InterfaceRecusada()
{
    // The names first: the loader may not be entered again from inside its own walk.
    std::vector<std::string> nomes;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* dados) {
            const char* nome = info->dlpi_name;
            const char* barra = nome ? std::strrchr(nome, '/') : nullptr;
            const char* base = barra ? barra + 1 : nome;
            if (base && std::strncmp(base, "libkorvofin-host.so", 19) == 0)
                static_cast<std::vector<std::string>*>(dados)->push_back(nome);
            return 0;
        },
        &nomes);
    for (const std::string& nome : nomes) {
        void* h = dlopen(nome.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (!h)
            continue;
        const auto versao = reinterpret_cast<int (*)()>(dlsym(h, "korvo_interface_version"));
        const int outra = versao ? versao() : 0;
        dlclose(h);
        if (outra == KORVO_INTERFACE_VERSION)
            continue;
        const QString qual = outra ? QString::number(outra) : QStringLiteral("anterior à %1").arg(KORVO_INTERFACE_VERSION);
        return QStringLiteral("o ERP foi compilado para a interface %1 do módulo (%2) e este módulo é da interface %3: "
                              "instale o módulo da interface do ERP, ou compile o ERP com os cabeçalhos desta instalação")
            .arg(qual, QString::fromLocal8Bit(nome.c_str()))
            .arg(KORVO_INTERFACE_VERSION);
    }
    return {};
}

void ExigeDBSync(const char* exportName)
{
    const QString nome = QString::fromLatin1(exportName);
    if (!recusa().isEmpty())
        throw Error(QStringLiteral("%1: %2").arg(nome, recusa()));
    if (!DataModule_Library)
        throw Error(QStringLiteral("%1: o módulo foi finalizado (LibExit)").arg(nome));
    if (!vinculado())
        throw Error(QStringLiteral("%1: chamada antes de DBSync; o ERP empresta a sua conexão ao módulo "
                                   "com DBSync antes de qualquer outra exportação").arg(nome));
}

void Load()
{
    // With the host objects of another interface, even the instances would be built on objects
    // laid out otherwise: nothing runs, and DBSync and every export say why.
    recusa() = InterfaceRecusada();
    if (!recusa().isEmpty()) {
        std::fprintf(stderr, "korvofin: %s\n", recusa().toLocal8Bit().constData());
        return;
    }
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
    vinculado() = false;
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
    // The translator the module installed leaves the application with it.
    RemoveTraducoesQt();
    // The library of the host objects outlives the module: no handler of its may point into it.
    db::setControlErrorHandler(nullptr);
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
    // Refused at load, nothing of the module was made; otherwise the ERP may also have loaded a
    // library of the host objects since.
    if (DataModule_Library || recusa().isEmpty())
        recusa() = InterfaceRecusada();
    if (!recusa().isEmpty()) {
        vinculado() = false;
        throw Error(QStringLiteral("DBSync: ") + recusa());
    }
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
    vinculado() = true;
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
