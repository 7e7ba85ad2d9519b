/*
 * Drives the error box TF_Erro against a shared database, with a scripted dialog runner standing
 * in for the user. Each test passes an exception to Translate, or lets a guarded handler catch
 * one, then compares the windows the script recorded with the form's own fields. Pending rows in
 * the database decide whether an accounting error opens the list of inconsistencies or the plain
 * message. The database, F_Erro and the installed handlers outlive a single test, so whatever a
 * test changes in them must be put back.
 */
#include "forms/inconsistencia_contabil.h"
#include "host/dialogs.h"
#include "host/error_window.h"
#include "host/module_entry.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "support.h"

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace korvo {
namespace {

// Reads the first column of the first row, so the statement must yield at least one row, as
// "select count(*)" does even on an empty table.
int count(const QString& sql)
{
    db::Query q;
    q.setSQL(sql);
    q.Open();
    return int(q.FieldAt(0).AsInteger());
}

void exec(const QString& sql)
{
    db::Query q;
    q.setSQL(sql);
    q.ExecSQL();
}

// Member order matters: scoped holds a pointer to script, and members are destroyed in reverse, so
// script must be declared first to outlive it.
class ErrorWindow : public ::testing::Test {
protected:
    // Runs once for the whole suite, so a test that replaces the list hook has to install it again
    // itself.
    static void SetUpTestSuite()
    {
        test::bindSharedDatabase();
        InstalaListaInconsistencias();
    }
    void SetUp() override
    {
        // Rows left by an earlier test would turn a plain message into the list, or upset the
        // counts below.
        exec(QStringLiteral("delete from korvo_fis.inconsistencia_pendente"));
        exec(QStringLiteral("delete from korvo_fis.inconsistencia_contabilizacao_dados"));
        F_Erro = &erro;
        installErrorHandler(ErrorWindowHandler);
    }
    // Runs before the fixture's members are destroyed, so the handler and F_Erro are dropped while
    // erro still exists.
    void TearDown() override
    {
        uninstallErrorHandler();
        F_Erro = nullptr;
        db::Database& db = db::Database::dataBase();
        // A test may end with its transaction open, on purpose or because an ASSERT returned
        // early; the next one must not inherit it.
        if (db.InTransaction())
            db.Rollback();
    }
    // What the box showed, read while it is up.
    QString shownMemo;
    ScriptedDialogs script;
    ScopedDialogs scoped{&script};
    TF_Erro erro;
};

TEST_F(ErrorWindow, ShowsTheUsersTextThatTheDatabaseGives)
{
    // All three cases are sent with state 23505, yet only the first is replaced by a sentence for
    // the user and loses its DETAIL line. The other two come through unchanged, so the state alone
    // does not choose the text.
    const struct {
        QString message;
        QString shown;
    } cases[] = {
        {QStringLiteral("ERROR:  duplicate key value violates unique constraint \"banco_pkey\"\nDETAIL:  Key (codigo)=(1) already exists."),
         QStringLiteral("Registro já existe (chave duplicada).")},
        {QStringLiteral("ORA-20999: texto que o pacote não conhece"), QStringLiteral("ORA-20999: texto que o pacote não conhece")},
        {QStringLiteral("Sequence korvo_fin.sq_x não existe!"), QStringLiteral("Sequence korvo_fin.sq_x não existe!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The record grows with every window, so it is emptied for the size check to count this
        // case only.
        script.shown.clear();
        erro.Translate(DbError(c.message, QStringLiteral("23505")));
        ASSERT_EQ(script.shown.size(), 1u);
        EXPECT_EQ(script.shown[0].kind, QStringLiteral("window"));
        EXPECT_EQ(script.shown[0].caption, QStringLiteral("Mensagem"));
        EXPECT_EQ(script.shown[0].text, c.shown);
        EXPECT_EQ(erro.Memo1->toPlainText(), c.shown);
        EXPECT_EQ(erro.sMensagemTecnica, c.message);
    }
}

// A field of a bank's file may hold any byte: a NUL must not end the text, nor a TAB hide in it.
TEST_F(ErrorWindow, ShowsAControlCharacterAsItsEscape)
{
    QString message = QStringLiteral("'18/12/202_4' não é uma data válida\nlinha\t3");
    // Index 10 is the underscore in '18/12/202_4', counting the opening quote as 0. The NUL put
    // there must come out as a backslash and 0, followed by the 4, while the newline stays a real
    // line break.
    message[10] = QChar(0);
    erro.Translate(Error(message));
    const QString shown = QStringLiteral("'18/12/202\\04' não é uma data válida\nlinha\\t3");
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text, shown);
    EXPECT_EQ(erro.Memo1->toPlainText(), shown);
    EXPECT_EQ(erro.sMensagemTecnica, shown);
}

TEST_F(ErrorWindow, CopiesTheShownAndTheTechnicalText)
{
    const QString raw = QStringLiteral("ERROR:  null value in column \"nome\" violates not-null constraint");
    // The callback runs inside Translate, so the copy is taken while the box is up with both texts
    // filled in.
    script.onWindow = [&](QDialog&) {
        erro.Copiarinformaestcnicas1->trigger();
        return int(mrOk);
    };
    erro.Translate(DbError(raw, QStringLiteral("23502")));
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\nCampo obrigatório não preenchido: nome.\n\n"
                             "****** Mensagem Técnica ******\n") + raw);
}

TEST_F(ErrorWindow, OkAndEnterCloseTheBox)
{
    int result = -1;
    script.onWindow = [&](QDialog& d) {
        test::activate(d);
        // The key goes to the memo and not to a button, so Enter must close the box even when the
        // text receives it.
        QTest::keyClick(erro.Memo1, Qt::Key_Return);
        result = d.result();
        return result;
    };
    erro.Translate(Error(QStringLiteral("falhou")));
    EXPECT_EQ(result, int(mrOk));
    script.onWindow = [&](QDialog& d) {
        erro.SpeedButton1->click();
        return d.result();
    };
    erro.Translate(Error(QStringLiteral("falhou")));
    EXPECT_EQ(erro.result(), int(mrOk));
}

TEST_F(ErrorWindow, EventHandlersReachItButTheSilentAbortNever)
{
    QPushButton button;
    int runs = 0;
    std::function<void()> action;
    // One connection serves both throws: action is looked up at each click, so it can be swapped
    // in between.
    connectGuarded(&button, &QPushButton::clicked, &button, [&] {
        ++runs;
        action();
    });
    action = [] { throw Abort(); };
    button.click();
    EXPECT_TRUE(script.shown.empty());
    action = [] { throw Error(QStringLiteral("Valor inválido")); };
    button.click();   // never crosses the event loop
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text, QStringLiteral("Valor inválido"));
    // Two runs show that the first click did reach the handler, so the empty record after Abort
    // means silence and not a lost click.
    EXPECT_EQ(runs, 2);
}

TEST_F(ErrorWindow, TranslatesInsideATransactionAndLeavesItUsable)
{
    db::Database& db = db::Database::dataBase();
    db.StartTransaction();
    // The state is empty here, and the duplicate key sentence must still be found from the message
    // itself.
    erro.Translate(DbError(QStringLiteral("ERROR:  duplicate key value violates unique constraint \"x\""), QString()));
    EXPECT_EQ(erro.Memo1->toPlainText(), QStringLiteral("Registro já existe (chave duplicada)."));
    EXPECT_TRUE(db.InTransaction());
    // A failed statement during the translation would have aborted the transaction, and this query
    // would then be refused.
    EXPECT_EQ(count(QStringLiteral("select 1")), 1);
}

TEST_F(ErrorWindow, AnAbortedTransactionStillGetsTheText)
{
    db::Database& db = db::Database::dataBase();
    db.StartTransaction();
    EXPECT_THROW(db.execRaw(QStringLiteral("select 1/0")), DbError);   // the server now refuses every statement
    const QString raw = QStringLiteral("ERROR:  division by zero\nCONTEXT:  SQL statement");
    // No query can succeed at this point, so the text has to be produced without one. The user
    // sees neither the ERROR prefix nor the CONTEXT line; the technical text keeps both.
    EXPECT_NO_THROW(erro.Translate(DbError(raw, QStringLiteral("22012"))));
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text, QStringLiteral("division by zero"));
    EXPECT_EQ(erro.sMensagemTecnica, raw);
    db.Rollback();
}

TEST_F(ErrorWindow, AccountingErrorListsTheSessionsInconsistenciesAndClearsThem)
{
    // K1 is inserted first but dated a day later than K2, so the order by date differs from the
    // order of insertion.
    exec(QStringLiteral("insert into korvo_fis.inconsistencia_pendente (codigo_empresa, data, chave, especie, documento, descricao_erro) "
                        "values (1, '2024-03-05 10:00', 'K1', 'NF', '123', 'Conta contábil não encontrada'), "
                        "(1, '2024-03-04 09:00', 'K2', 'DUP', '456', 'Centro de custo inativo')"));
    // Another session's list stays as it is.
    exec(QStringLiteral("insert into korvo_fis.inconsistencia_contabilizacao_dados (sessao, codigo_empresa, chave) values ('outra-sessao', 2, 'X')"));

    const QString pdf = QDir(test::artifactDir(QStringLiteral("forms"))).filePath(QStringLiteral("inconsistencias.pdf"));
    // A file left by an earlier run would satisfy the size check even if nothing were printed.
    QFile::remove(pdf);
    TF_ProcessarContabilizacaoInconsistencia::setPrinterSetup([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    });
    int rows = -1;
    QString footer, firstKey, period;
    QStringList page;
    script.onWindow = [&](QDialog& d) {
        // The cast to a reference throws if the window is not the list, so the plain message
        // cannot pass for it.
        auto& lista = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(d);
        rows = lista.cxGrid1->model()->rowCount();
        footer = lista.cxGrid1Footer->text();
        firstKey = lista.cxGrid1->model()->index(0, 2).data().toString();
        period = lista.sPeriodoContabil;
        page = lista.Relatorio->prepare().pageTexts(0);
        test::screenshot(d, QStringLiteral("inconsistencias.png"));
        lista.B_Imprime->click();
        return int(mrOk);
    };
    erro.Translate(Error(QStringLiteral("ORA-20001: CTB_ONLINE - inconsistências na contabilização")));
    // The setup lambda is held statically and refers to the local pdf, so it must be removed
    // before this test returns.
    TF_ProcessarContabilizacaoInconsistencia::setPrinterSetup(nullptr);

    ASSERT_EQ(script.shown.size(), 1u) << "the list instead of the message";
    EXPECT_EQ(script.shown[0].caption, QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(footer, QStringLiteral("Total:2"));
    EXPECT_EQ(firstKey, QStringLiteral("K2")) << "ordered by date";
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Both ends are today although the rows are from March 2024: the period is not taken from the
    // rows.
    EXPECT_EQ(period, hoje + QStringLiteral(" a ") + hoje);
    EXPECT_TRUE(page.join(QLatin1Char('\n')).contains(period)) << page.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(page.join(QLatin1Char('\n')).contains(QStringLiteral("Relação Inconsistências Contabilização")));
    EXPECT_GT(QFileInfo(pdf).size(), 0) << "printed straight to the printer";

    EXPECT_EQ(count(QStringLiteral("select count(*) from korvo_fis.inconsistencia_contabilizacao")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from korvo_fis.inconsistencia_pendente")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from korvo_fis.inconsistencia_contabilizacao_dados where sessao = 'outra-sessao'")), 1);
}

TEST_F(ErrorWindow, AccountingErrorWithoutRecordedRowsShowsTheMessage)
{
    // SetUp left no pending rows, so CTB_ONLINE in the text is not enough to open the list.
    erro.Translate(Error(QStringLiteral("CTB_ONLINE: lançamento sem inconsistência registrada")));
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].caption, QStringLiteral("Mensagem"));
    EXPECT_EQ(script.shown[0].text, QStringLiteral("CTB_ONLINE: lançamento sem inconsistência registrada"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from korvo_fis.inconsistencia_contabilizacao")), 0);
}

TEST_F(ErrorWindow, AFailingListStillClearsTheTableAndShowsTheMessage)
{
    exec(QStringLiteral("insert into korvo_fis.inconsistencia_pendente (codigo_empresa, chave) values (1, 'K1')"));
    // The list fails before it shows anything; its own error must not escape, and the single
    // window must be the message.
    TF_Erro::setListaInconsistencias([](QWidget*) -> int { throw Error(QStringLiteral("grade indisponível")); });
    erro.Translate(Error(QStringLiteral("CTB_ONLINE")));
    // Puts the real list back for later tests, since the suite setup will not run again.
    InstalaListaInconsistencias();
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].caption, QStringLiteral("Mensagem"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from korvo_fis.inconsistencia_contabilizacao")), 0);
}

TEST_F(ErrorWindow, Screenshot)
{
    script.onWindow = [&](QDialog& d) {
        test::screenshot(d, QStringLiteral("tf_erro.png"));
        return int(mrOk);
    };
    erro.Translate(DbError(QStringLiteral("ERROR:  update or delete on table \"banco\" violates foreign key constraint \"fk\""),
                           QStringLiteral("23503")));
    // The table and constraint names stay out of the sentence shown to the user.
    EXPECT_EQ(erro.Memo1->toPlainText(),
              QStringLiteral("Registro não pode ser excluído ou alterado: há registros que dependem dele."));
}

} // namespace
} // namespace korvo
