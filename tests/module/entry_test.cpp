// The module's entry routines on their own: the clock check of the windows the host opens, the
// data module's own connection and its localizer file.
#include "host/datamodule_library.h"
#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "host/guard.h"
#include "host/module_entry.h"
#include "platform/db/query.h"
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <ctime>

namespace {

using namespace korvo;

// The exact text expected when the clocks differ too much. The tests compare the whole list of
// recorded messages with it, so a second message or a changed letter fails them.
const QString aviso = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

// A window that closes itself as soon as it is shown, remembering that it was.
class SelfClosingDialog : public QDialog {
public:
    // The flag belongs to the test and not to the window, because it is read after the window has
    // been deleted.
    explicit SelfClosingDialog(bool* shown) : shown_(shown) {}

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        *shown_ = true;
        // A zero timer lets accept run from the event loop, after showEvent has returned. Called
        // directly here, it would come before a modal loop had started, and that loop could then
        // miss its end.
        QTimer::singleShot(0, this, &QDialog::accept);
    }

private:
    bool* shown_;
};

// The same helper for a window that is no QDialog: it has no accept, so it ends through close.
class SelfClosingWindow : public QWidget {
public:
    explicit SelfClosingWindow(bool* shown) : shown_(shown) {}

protected:
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        *shown_ = true;
        QTimer::singleShot(0, this, &QWidget::close);
    }

private:
    bool* shown_;
};

// One difference between the clocks and its expected outcome. The limit of an eighth of a day is
// 86400 / 8 = 10800 seconds and still opens; 11232 seconds, 0.13 of a day, does not.
struct ClockCase {
    const char* what;
    qint64 serverAheadSecs;   // the server's clock minus the local one
    bool plainWindow;
    bool opens;
};

class ClockCheck : public ::testing::TestWithParam<ClockCase> {
protected:
    // Inside one transaction the server's clock stands still, so both readings agree to the
    // millisecond and the difference is exactly the case's.
    void SetUp() override
    {
        // The shared connection has to be bound before the transaction starts on it.
        test::bindSharedDatabase();
        db::Database::dataBase().StartTransaction();
    }
    void TearDown() override
    {
        // The replaced clock is cleared here because it would otherwise stay in force for the
        // tests that follow, and the lambda set below asks the server for the time.
        setLocalClock(nullptr);
        db::Database::dataBase().Rollback();
    }
};

TEST_P(ClockCheck, ModalWindowOpensOnlyWithinAnEighthOfADay)
{
    // For 11232 the local clock reads 3 h 7 min 12 s before the server's, which is past the limit;
    // for -10800 it reads exactly 3 h after it, which is still accepted.
    const ClockCase& c = GetParam();
    // The local clock follows the server's, offset by the case's difference.
    setLocalClock([secs = c.serverAheadSecs] { return DataHoraServidor().addSecs(-secs); });
    ScriptedDialogs dialogs;
    // The scope is declared after the object it points to, so it is destroyed first. Messages are
    // recorded in dialogs, where the test can read them back.
    ScopedDialogs scope(&dialogs);
    bool shown = false;
    QWidget* form = c.plainWindow ? static_cast<QWidget*>(new SelfClosingWindow(&shown))
                                  : static_cast<QWidget*>(new SelfClosingDialog(&shown));
    // QPointer turns null when its widget is deleted, so the test can ask about the window without
    // touching freed memory. No event loop runs between the call and the check: the window must be
    // gone when MostraFormulario returns.
    QPointer<QWidget> alive(form);
    MostraFormulario(form, true);
    EXPECT_EQ(shown, c.opens);
    EXPECT_EQ(dialogs.texts(), c.opens ? QStringList() : QStringList{aviso});
    EXPECT_TRUE(alive.isNull()) << "a modal window is freed whether it opened or not";
}

// Both signs are tried on the limit and beyond it, and each kind of window is seen both opening
// and being refused.
INSTANTIATE_TEST_SUITE_P(
    Differences, ClockCheck,
    ::testing::Values(ClockCase{"Equal", 0, false, true},
                      ClockCase{"ExactlyAnEighthAhead", 10800, false, true},
                      ClockCase{"ExactlyAnEighthBehind", -10800, true, true},
                      ClockCase{"ServerTooFarAhead", 11232, false, false},
                      ClockCase{"ServerTooFarBehind", -11232, true, false}),
    [](const auto& info) { return std::string(info.param.what); });

// A server on UTC and a clerk in Brasília or Manaus read the same instant hours apart on their wall
// clocks: the window opens. A workstation clock 4 hours wrong is still refused, in any zone.
TEST(MostraFormulario, ClockCheckComparesInstantsWhateverTheZones)
{
    test::bindSharedDatabase();
    // This changes the session of the shared connection, so it holds until the RESET at the end.
    db::Database::dataBase().execRaw(QStringLiteral("SET TIME ZONE 'UTC'"));
    // A null result means TZ was not set, which is not the same as set but empty; the restore
    // below relies on that difference.
    const QByteArray tzAntes = qgetenv("TZ");
    struct Caso {
        const char* zona;
        int desvioUtcHoras;
        // Seconds added to the true local time, so a positive value is a clock running ahead.
        qint64 relogioErradoSegundos;
        bool abre;
    };
    // Wall readings would mislead here. Manaus with a right clock reads 4 h behind UTC, over the 3
    // h limit, and must open. With its clock 4 h ahead it reads the same as UTC, a difference of
    // zero, and must still be refused.
    const Caso casos[] = {{"America/Sao_Paulo", -3, 0, true},
                          {"America/Manaus", -4, 0, true},
                          {"America/Manaus", -4, 4 * 3600, false},
                          {"America/Sao_Paulo", -3, -4 * 3600, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.zona) + " " + std::to_string(c.relogioErradoSegundos));
        qputenv("TZ", c.zona);
        // The C library keeps the zone it has already read; tzset makes it look at the new TZ.
        tzset();
        // An unknown zone name would fall back to UTC and the case would then prove nothing, so
        // the offset is checked before the window is tried.
        ASSERT_EQ(QDateTime::currentDateTime().offsetFromUtc(), c.desvioUtcHoras * 3600) << "the zone is in force";
        setLocalClock([s = c.relogioErradoSegundos] { return QDateTime::currentDateTime().addSecs(s); });
        ScriptedDialogs dialogs;
        ScopedDialogs scope(&dialogs);
        bool shown = false;
        QPointer<QWidget> alive(new SelfClosingDialog(&shown));
        MostraFormulario(alive, true);
        EXPECT_EQ(shown, c.abre);
        EXPECT_EQ(dialogs.texts(), c.abre ? QStringList() : QStringList{aviso});
        EXPECT_TRUE(alive.isNull());
    }
    setLocalClock(nullptr);
    // TZ is removed if it was not set before, as putting back an empty value would select a zone
    // instead of the machine's default.
    if (tzAntes.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", tzAntes);
    tzset();
    db::Database::dataBase().execRaw(QStringLiteral("RESET TIME ZONE"));
}

TEST(MostraFormulario, ModelessWindowStaysOpenWhateverTheClocks)
{
    test::bindSharedDatabase();
    // Two days is far beyond the eighth of a day that a modal window accepts, so an applied check
    // would be sure to show.
    setLocalClock([] { return DataHoraServidor().addDays(-2); });
    ScriptedDialogs dialogs;
    ScopedDialogs scope(&dialogs);
    QPointer<QWidget> form = new QWidget;
    MostraFormulario(form, false);
    // An assertion and not an expectation, since the next line dereferences the pointer.
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
    // A modeless call returns with the window still open and nothing here closes it, so the test
    // deletes it.
    delete form.data();
    setLocalClock(nullptr);
}

TEST(MostraFormulario, FreesTheWindowWhenTheServerClockCannotBeRead)
{
    auto& db = db::Database::dataBase();
    // The shared connection is closed first so that the clock check has to connect with the new
    // settings, which name a database that does not exist.
    db.close();
    db.setConnInfo(QStringLiteral("dbname=nao_existe_korvo"));
    QPointer<QWidget> form = new QWidget;
    EXPECT_THROW(MostraFormulario(form, true), std::exception);
    // The window passes to MostraFormulario with the call, so it is freed even when the call ends
    // in an exception.
    EXPECT_TRUE(form.isNull());
    // Later tests use the same Database object, so its working connection is put back.
    test::bindSharedDatabase();
}

struct OwnConnectionCase {
    const char* what;
    // A null string leaves the DEFAULT COMPANY line out altogether.
    QString company;
    QString empresa;   // what the session's company reads back
};

// A database whose installation lets the role korvo_user reach the session packages.
class OwnConnection : public ::testing::TestWithParam<OwnConnectionCase> {
protected:
    static QString database()
    {
        // The static is filled on the first call, so the company cases share one database and the
        // grant is made once, by a superuser.
        static const QString info = [] {
            const QString i = test::freshDatabase();
            PGconn* c = test::connectSuperuser(i);
            test::exec(c, QStringLiteral("GRANT USAGE ON SCHEMA korvo, pkg_korvo TO korvo_user"));
            PQfinish(c);
            return i;
        }();
        return info;
    }
};

TEST_P(OwnConnection, EnablesTheRoleAndTheSessionSettings)
{
    db::Database propria(QStringLiteral("Propria"));
    TDataModule_Library dm(propria);
    dm.Database1.setConnInfo(database());
    QStringList& params = dm.Database1.params();
    // Any company line already present is taken out first, so that the case's value is the single
    // one, or there is none.
    params.removeIf([](const QString& line) { return line.startsWith(QLatin1String("DEFAULT COMPANY=")); });
    if (!GetParam().company.isNull())
        params << QStringLiteral("DEFAULT COMPANY=") + GetParam().company;
    db::Query q(dm.Database1);
    // One statement reads role, date style and company back from the session itself, which shows
    // what the server has in force and not what was asked for.
    q.setSQL(QStringLiteral("SELECT current_user AS usuario, current_setting('DateStyle') AS datas, "
                            "pkg_korvo.get_empresa()::text AS empresa"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("USUARIO")).AsString(), QStringLiteral("korvo_user"));
    // ISO is how dates are written out; DMY makes the server read an ambiguous date such as 03/04
    // day first.
    EXPECT_EQ(q.FieldByName(QStringLiteral("DATAS")).AsString(), QStringLiteral("ISO, DMY"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("EMPRESA")).AsString(), GetParam().empresa);
    // The data module opened this connection itself; it was not lent by a host.
    EXPECT_FALSE(dm.Database1.adopted());
}

// The text "abc" and a missing line both end as company 1, the design-time value.
INSTANTIATE_TEST_SUITE_P(Company, OwnConnection,
                         ::testing::Values(OwnConnectionCase{"DesignTime", QStringLiteral("1"), QStringLiteral("1")},
                                           OwnConnectionCase{"Given", QStringLiteral("7"), QStringLiteral("7")},
                                           OwnConnectionCase{"NotANumber", QStringLiteral("abc"), QStringLiteral("1")},
                                           OwnConnectionCase{"Missing", QString(), QStringLiteral("1")}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(DataModule, CarriesNoCredentialOfItsOwn)
{
    // The variables are cleared first, so the expectations do not depend on the machine that runs
    // the test.
    qunsetenv("KORVO_ADMIN_USER");
    qunsetenv("KORVO_ADMIN_PASSWORD");
    qunsetenv("KORVO_SERVER_NAME");
    qunsetenv("KORVO_DB");
    const QStringList params = TDataModule_Library::designTimeParams();
    EXPECT_TRUE(params.contains(QStringLiteral("USER NAME=")));
    EXPECT_TRUE(params.contains(QStringLiteral("PASSWORD=")));
    EXPECT_TRUE(params.contains(QStringLiteral("DEFAULT COMPANY=1")));

    qputenv("KORVO_ADMIN_USER", "adm");
    qputenv("KORVO_ADMIN_PASSWORD", "se'cr\\et");
    const QString info = TDataModule_Library::ownConnInfo(TDataModule_Library::designTimeParams());
    // libpq wants a quote or a backslash inside a quoted value preceded by a backslash, so
    // se'cr\et gains two characters. Server and database are unset and leave no entry in the
    // string.
    EXPECT_EQ(info, QStringLiteral("user='adm' password='se\\'cr\\\\et'"));
    qunsetenv("KORVO_ADMIN_USER");
    qunsetenv("KORVO_ADMIN_PASSWORD");
}

struct LocalizerCase {
    const char* what;
    const char* file;        // nullptr: no file
    bool active;
    QString groupBox;        // the text for GridGroupByBox
};

class Localizer : public ::testing::TestWithParam<LocalizerCase> {};

TEST_P(Localizer, TakesTheSecondLanguageOfTheFile)
{
    const LocalizerCase& c = GetParam();
    QTemporaryDir dir;
    if (c.file) {
        // The file object ends with this block, which flushes and closes it before LoadLocalizer
        // reads the directory.
        QFile f(dir.filePath(QStringLiteral("traducaodevexpress.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.file);
    }
    db::Database propria(QStringLiteral("Propria"));
    TDataModule_Library dm(propria);
    dm.LoadLocalizer(dir.path());
    EXPECT_EQ(dm.cxLocalizer.Active(), c.active);
    // The second argument is the text returned when the file gives none for the key.
    EXPECT_EQ(dm.cxLocalizer.Translate(QStringLiteral("GridGroupByBox"), QStringLiteral("padrão")), c.groupBox);
    EXPECT_EQ(dm.cxLocalizer.Translate(QStringLiteral("NaoExiste"), QStringLiteral("padrão")), QStringLiteral("padrão"));
}

// With three sections the second wins, and the backslash and n written in the file become a line
// break. A lone section is used as it is, with the blanks around the equals sign dropped. A key
// outside any section is ignored, yet the localizer counts as active because the file exists.
INSTANTIATE_TEST_SUITE_P(
    Files, Localizer,
    ::testing::Values(
        LocalizerCase{"Missing", nullptr, false, QStringLiteral("padrão")},
        LocalizerCase{"SecondOfThree",
                      "; textos da grade\n[English]\nGridGroupByBox=Group here\n\n[Português]\n"
                      "GridGroupByBox=Agrupe aqui\\npor coluna\n# fim\n[Español]\nGridGroupByBox=Agrupe aquí\n",
                      true, QStringLiteral("Agrupe aqui\npor coluna")},
        LocalizerCase{"OnlyOneLanguage", "[Português]\nGridGroupByBox = Agrupe aqui\n", true, QStringLiteral("Agrupe aqui")},
        LocalizerCase{"NoLanguage", "GridGroupByBox=solto\n", true, QStringLiteral("padrão")}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace

namespace {

// Runs Load, DBSync and LibExit in the order a host would and checks that each thing set up is
// undone, while the lent connection stays usable.
TEST(ModuleLifetime, LibExitFreesTheInstancesAndTakesBackTheErrorHandler)
{
    using namespace korvo;
    Load();
    ASSERT_NE(DataModule_Library, nullptr);
    ASSERT_NE(F_Erro, nullptr);
    // The global pointer is cleared by LibExit, so a separate QPointer is needed to tell that the
    // window itself was deleted.
    QPointer<QWidget> erro(F_Erro);
    PGconn* host = test::connect();
    DBSync(host);
    EXPECT_TRUE(hasErrorHandler());
    EXPECT_EQ(db::Database::dataBase().handle(), host);

    LibExit();
    EXPECT_FALSE(hasErrorHandler()) << "a handler must not outlive the library";
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_TRUE(erro.isNull());
    EXPECT_EQ(ActiveLanguage(), 0);
    // The connection remains the host's: a query still works after LibExit, and the test closes it
    // itself.
    PGresult* r = PQexec(host, "SELECT 1");
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    PQclear(r);
    PQfinish(host);
    // LibExit let go of the connection, so the shared database is bound again for later tests.
    test::bindSharedDatabase();
}

} // namespace
