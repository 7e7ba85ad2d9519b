// Pictures of the cheque printing window and its dialogs on the demo data, under build/screenshots;
// every caption and column must be readable.
#include "cheque_fixture.h"

#include "settlement/cheques/recibo_cheque.h"

#include "platform/print/graphicoutput.h"

#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace korvo::settlement;

namespace korvo::test {
namespace {

// Drives the cheque printing window on the demo data, first to picture it and its dialogs, then to
// print three cheques into a PDF and read the text back. A handler for each modal dialog is
// registered with onModal before the click that opens it, and the handler itself closes the
// dialog. In both tests the account is entered and the list loaded before anything else is used.
// The print run writes document numbers to the database, so it puts the old value back when it
// ends.
TEST_F(ChequeTest, ScreenshotsOfTheWindowAndItsDialogs)
{
    auto& w = abre();
    activate(w);
    // The demo's Banco do Brasil account: its unnumbered cheques and the next number.
    w.SpinEdit1->setValue(1);
    // Setting the value in code moves no focus, so the exit handler is called by hand before the
    // list is loaded.
    w.SpinEdit1Exit();
    w.b_executaClick();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Impressão dos Cheques"));
    EXPECT_EQ(w.Edit4->text(), QStringLiteral("Banco do Brasil"));
    EXPECT_EQ(w.Lista().size(), 4u);
    EXPECT_EQ(w.SpinEdit3->value(), 850125);
    screenshot(w, QStringLiteral("tf_impressao_cheque_verosta.png"));

    onModal<TF_Impressao_Cheque_Adiciona_Verosta>([](TF_Impressao_Cheque_Adiciona_Verosta& a) {
        a.Radio_Impressos->setChecked(true);
        a.DateEdit1->setText(QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
        a.DateEdit2->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        a.b_executaClick();
        EXPECT_EQ(a.Consulta()->RecordCount(), 2);
        screenshot(a, QStringLiteral("tf_impressao_cheque_adiciona_verosta.png"));
        // Cancelling must add nothing: the selection further down still counts the same 4 cheques.
        a.b_cancelaClick();
    });
    w.b_adicionaClick();

    onModal<TF_Impressao_Cheque_Modifica_Verosta>([](TF_Impressao_Cheque_Modifica_Verosta& m) {
        screenshot(m, QStringLiteral("tf_impressao_cheque_modifica_verosta.png"));
        m.B_Cancela->click();
    });
    w.b_modificaClick();

    // Shown without being modal, so it needs no handler. It lives on the stack with w as parent,
    // so w has to outlive it; a parent destroyed first would delete it as well.
    TF_Impressao_Cheque_Verosta_Numero numero(&w);
    numero.show();
    screenshot(numero, QStringLiteral("tf_impressao_cheque_verosta_numero.png"));

    // The receipt dialog opened below works on the selected cheques, so the selection comes first.
    w.B_selecionarClick();
    EXPECT_EQ(w.MovimentosSelecionados().size(), 4);
    onModal<TF_Relatorio_Recibo>([](TF_Relatorio_Recibo& r) {
        EXPECT_EQ(r.windowTitle(), QStringLiteral("Impressão de Recibos"));
        screenshot(r, QStringLiteral("tf_relatorio_recibo.png"));
        r.B_Sair->click();
    });
    w.SpeedButton2Click();
}

} // namespace
} // namespace korvo::test

namespace korvo::test {
namespace {

// The print run on the demo's Bradesco account, its faces painted into a PDF file as a PDF printer
// receives them: three cheques on one form.
TEST_F(ChequeTest, TheDemoPrintRunToAPdfPrinter)
{
    // Done in a destructor because a failed ASSERT returns from the test at once; the three rows
    // still go back to '-' and the cheques are unnumbered for the next run.
    struct Restaura {
        ~Restaura()
        {
            ChequeTest::sql(QStringLiteral("UPDATE korvo_fin.movimento_bancario SET documento = '-'"
                                           " WHERE sequencial_movimento_bancario BETWEEN 4205 AND 4207"));
        }
    } restaura;
    const QString pdf = QDir(artifactDir(QStringLiteral("screenshots"))).filePath(QStringLiteral("cheques_demo.pdf"));
    auto& w = abre();
    // The output has to be swapped before printing starts, or the run would not go to the file.
    w.RDprint1.TrocaSaida(print::SaidaGrafica::Pdf(pdf));
    w.SpinEdit1->setValue(237);
    w.SpinEdit1Exit();
    w.b_executaClick();
    ASSERT_EQ(w.Lista().size(), 3u);
    dlg.buttonAnswers = {mrYes, mrNo, mrNo, mrNo};
    w.B_PrintClick();
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(" | ").toStdString();
    QProcess p;
    // Needs pdftotext on the PATH; without it the wait below fails and stops the test. The final
    // "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so a single one means that the three cheques
    // share one page.
    EXPECT_EQ(texto.count(QLatin1Char('\f')), 1) << texto.toStdString();
    for (const char* t : {"EMBALAGENS PARANA LTDA", "COMERCIAL SERRA AZUL LTDA", "FOMENTO MERCANTIL HORIZONTE S.A.", "(615,00)",
                          "SEISCENTOS E QUINZE REAIS", "Sao Paulo"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(t))) << t << "\n" << texto.toStdString();
    EXPECT_TRUE(w.Lista().empty());
    // Each printed row must now hold a number made only of digits in place of the '-'.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario"
                                   " BETWEEN 4205 AND 4207 AND documento ~ '^[0-9]+$'")),
              "3");
}

} // namespace
} // namespace korvo::test
