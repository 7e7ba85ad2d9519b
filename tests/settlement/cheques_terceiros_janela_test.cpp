// The received cheques and the CMC-7 reader in their windows, on the demo data: a settlement of type
// "CHT" paid with the two cheques of its customer chosen in "Adicionar Cheques", both windows shown
// whole; the reader on a pseudo-terminal selecting the account of the cheque read while the dialog is
// the active window, and a station setting the port refuses.
#include "baixa_janela_fixture.h"
#include "host/dbroutines.h"
#include "peripherals/pty.h"
#include "platform/db/database.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/gridmodel.h"
#include "platform/serial/dialogo.h"
#include "settlement/dialogo_baixa/baixa_cheques_terceiros_janela.h"
#include "settlement/cheques/cheque_pagamento_terceiro_janela.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa_janela.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace korvo::settlement {
namespace {

using test::pagamento::baixar;

// Runs settlements through their real windows on a demo database that is created on the first call
// here and shared by the tests. A test prepares the payment window, registers with onModal what to
// do in the settlement dialog, and then calls baixar, which opens it; the checks in the handler
// therefore run inside that call. The reader tests first store the station's port settings, then
// send bytes through a pseudo-terminal and wait for their effect, since reading is asynchronous.
// The last test opens the cheque picker on its own.
QString banco()
{
    static const QString info = test::freshDemoDatabase();
    return info;
}

class ChequesTerceirosDemo : public test::pagamento::DemoJanela {
public:

    void SetUp() override
    {
        test::bindSharedDatabase(banco());
        sql(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
    }
    // Runs after a failed test too. It switches the reader off and removes the station's row, so
    // no test inherits the port of a pseudo-terminal that is gone. The name goes through upper()
    // because estacao stores it that way.
    void TearDown() override
    {
        sql(QStringLiteral("UPDATE korvo.config_korvo SET utiliza_leitor_cheque = 0;"
                           " DELETE FROM korvo_pcp.parametro_balanca WHERE estacao = upper('%1')").arg(NomeEstacaoTrabalho()));
    }
    static void sql(const QString& s) { db::Database::dataBase().execRaw(s); }

    // The payment window on every open title, the titles of these keys ticked, the type chosen.
    static void prepara(PagamentoTitulo& p, const QList<qint64>& titulos, const QString& tipo)
    {
        // The titles must be listed before they can be ticked by key.
        test::pagamento::listaDemo(p);
        test::pagamento::marcaDemo(p, titulos);
        // A fatal failure inside a helper only returns from that helper, so it has to be asked for
        // here before going on.
        if (::testing::Test::HasFatalFailure())
            return;
        p.tela.tipoBaixa = tipo;
    }
    // Clicks with real mouse events at the centre of a cell. visualRect is in viewport
    // coordinates, so the viewport receives the click, and the row has to be in view for it to
    // land.
    static void clicaCelula(QTableView* v, int linha, int coluna)
    {
        const QRect r = v->visualRect(v->model()->index(linha, coluna));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }
};

// Two modal dialogs are nested here: the settlement dialog's handler registers the picker's
// handler and then clicks the button that opens it. Title 4301 is paid with two of the three
// cheques of customer 3002, and the database must then show a settlement date on both cheques and
// on the title.
TEST_F(ChequesTerceirosDemo, ASettlementPaidWithTwoReceivedChequesChosenInThePicker)
{
    PagamentoTitulo p;
    prepara(p, {4301}, QStringLiteral("CHT"));
    // A handler that never runs would leave its checks silently unmade, so these flags are tested
    // after the calls that should have opened the dialogs.
    bool dialogo = false, seletor = false;
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa>(
        [&](TF_Pagamento_Titulo_Novo_Baixa& d) {
            EXPECT_TRUE(d.Pn_ChequesSelecionados->isVisible());
            EXPECT_FALSE(d.leitorBaixa->B_Porta->isVisible()) << "the reader belongs to the picker under type T";
            test::onModal<TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro>(
                [&](TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro& s) {
                    EXPECT_EQ(s.windowTitle(), QStringLiteral("Adicionar Cheques"));
                    EXPECT_TRUE(s.rbChave->isChecked());
                    EXPECT_FALSE(s.B_OK->isEnabled());
                    // Choosing the search by customer has to enable the customer field and disable
                    // the one of the default search.
                    s.rbCliente->click();
                    EXPECT_TRUE(s.Edt_Cliente->isEnabled());
                    EXPECT_FALSE(s.Edit1->isEnabled());
                    s.Edt_Cliente->setFocus();
                    QTest::keyClicks(s.Edt_Cliente, QStringLiteral("3002"));
                    // Tab makes the field lose focus as it does for a user, and the customer's
                    // name is expected right after it.
                    QTest::keyClick(s.Edt_Cliente, Qt::Key_Tab);
                    EXPECT_EQ(s.Lbl_Cliente->text(), QStringLiteral("Fomento Mercantil Horizonte S.A."));
                    db::DataSet& q = s.seletor.Q_ChequesTerceiro;
                    ASSERT_EQ(q.RecordCount(), 3) << dlg.texts().join(QLatin1Char('|')).toStdString();
                    EXPECT_TRUE(s.B_OK->isEnabled());
                    // Each cheque but 000733 is ticked by its number, not by its row, so the order
                    // of the query does not matter.
                    for (int linha = 0; linha < q.RecordCount(); ++linha)
                        if (q.valueAt(linha, q.FieldIndex(QStringLiteral("NUMERO_CHEQUE"))).toString() != QLatin1String("000733"))
                            clicaCelula(s.View_Cheques, linha, 0);
                    test::screenshot(s, QStringLiteral("tf_pagamento_titulo_novo_baixa_chequepagamentoterceiro.png"));
                    s.B_OK->click();
                    // Set last, so it also tells that the handler got past its ASSERT.
                    seletor = true;
                },
                nullptr);
            // The click returns only when the picker has closed, so the chosen cheques can be
            // checked on the next lines.
            d.Pn_ChequesSelecionados->btn_AdicionaCheque->click();
            EXPECT_TRUE(seletor);
            EXPECT_EQ(d.baixa.Q_ChequesSelecionados.RecordCount(), 2);
            EXPECT_TRUE(d.Pn_ChequesSelecionados->lblTotalCheques->text().endsWith(QStringLiteral("732,50")))
                << d.Pn_ChequesSelecionados->lblTotalCheques->text().toStdString();
            test::screenshot(d, QStringLiteral("tf_pagamento_titulo_novo_baixa_cheques_terceiros.png"));
            d.B_OK->click();
        },
        &dialogo);
    baixar(p);
    EXPECT_TRUE(dialogo);
    EXPECT_TRUE(erros.messages.isEmpty()) << erros.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.cheque_pre WHERE numero_cheque IN ('000731', '000732') AND data_baixa IS NOT NULL")),
              QStringLiteral("2"))
        << dlg.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 4301 AND data_baixa IS NOT NULL")),
              QStringLiteral("1"));
}

// The station's reader on a pseudo-terminal, an account of the cheque's bank and agency.
class LeitorDemo : public ChequesTerceirosDemo {
public:
    void SetUp() override
    {
        ChequesTerceirosDemo::SetUp();
        // The database is shared by the tests, so the agency and the account are inserted once per
        // process; a second insert would repeat the same keys. The reader's switch below is set
        // for each test because TearDown clears it.
        static bool carregado = false;
        if (!carregado)
            sql(QStringLiteral(
                "INSERT INTO korvo_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia, nome) VALUES (9341, 341, '7777', 'Leitor');"
                "INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta, codigo_indice,"
                " sequencial_agencia, nome, ativa) VALUES (9341, 1, 341, '93410', 1, 9341, 'Itaú do leitor', 'S')"));
        carregado = true;
        sql(QStringLiteral("UPDATE korvo.config_korvo SET utiliza_leitor_cheque = 1"));
    }
    // Stores the reader settings of this station and must be called before the window that opens
    // the port. The stop bits come as text and go unquoted into the statement, which lets a test
    // store 1.5.
    void estacao(const QString& porta, const char* bitsParada)
    {
        sql(QStringLiteral("INSERT INTO korvo_pcp.parametro_balanca (codigo_empresa, estacao, porta_leitor, bits_segundos_leitor,"
                           " bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, tipo_leitor)"
                           " VALUES (1, upper('%1'), '%2', 9600, 8, %3, 'Nenhum', 'Nenhum', 'S')")
                .arg(NomeEstacaoTrabalho(), porta, QLatin1String(bitsParada)));
    }
};

// Sends three lines to the open dialog: one while another window is active, which must change
// nothing, a good one in pieces, which must select account 93410, and one with a wrong check
// digit, which must only show a message.
TEST_F(LeitorDemo, ALineReadInTheActiveDialogSelectsItsAccount)
{
    test::ParPty pty;
    estacao(pty.dispositivo(), "1");
    PagamentoTitulo p;
    prepara(p, {4001}, QStringLiteral("BCO"));
    bool visto = false;
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa>(
        [&](TF_Pagamento_Titulo_Novo_Baixa& d) {
            LeitorBaixa& l = *d.leitorBaixa;
            EXPECT_TRUE(l.B_Porta->isVisible() && l.b_CodBarManual->isVisible());
            EXPECT_TRUE(l.ComLed1->acesa());
            EXPECT_EQ(l.ComLed1->toolTip(), QStringLiteral("Leitor Ativado"));
            const QString antes = d.dbNumeroConta->text();
            // Tells when a whole line has arrived. Without it, "nothing changed" could simply mean
            // that the line had not been read yet.
            QSignalSpy lidos(&l.leitor.porta(), &serial::LeitorSerial::pacote);

            // Another window active: the line is read and dropped.
            QWidget outra;
            outra.resize(200, 100);
            test::activate(outra);
            pty.envia(QByteArrayLiteral("\x02<34177774<0160006015>400001213123:\x03"));
            ASSERT_TRUE(lidos.wait(2000));
            EXPECT_EQ(d.dbNumeroConta->text(), antes);
            outra.hide();
            d.activateWindow();
            QApplication::setActiveWindow(&d);
            // The next line is sent only once the dialog is active again, or it would be dropped
            // like the one before.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));

            // A serial port may deliver a line in any number of pieces. These four join into the
            // same line as above, with stray characters in front that must be skipped up to the
            // \x02 that starts it; \x03 ends it.
            for (const QByteArray& pedaco : {QByteArrayLiteral("lixo\x02<34177"), QByteArrayLiteral("774<0160006015>40"),
                                             QByteArrayLiteral("0001213123:"), QByteArrayLiteral("\x03")})
                pty.envia(pedaco);
            QTRY_COMPARE_WITH_TIMEOUT(d.dbNumeroConta->text(), QStringLiteral("93410"), 2000);
            // Bank 341 and agency 7777 are the digits that open the line, 34177774, and belong to
            // the account inserted in SetUp.
            EXPECT_EQ(d.Label16->text(), QStringLiteral("341"));
            EXPECT_EQ(d.Label17->text(), QStringLiteral("7777"));
            EXPECT_EQ(d.baixa.janela().Q_TransacaoPag.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsInteger(), 9341);
            EXPECT_EQ(d.Label9->text(), formataTotal(d.baixa.TotalLiquidoTitulos())) << "the lines priced again for the account";
            EXPECT_TRUE(dlg.shown.empty()) << dlg.texts().join(QLatin1Char('|')).toStdString();

            // A line misread in one digit of the account is told and switches nothing.
            pty.envia(QByteArrayLiteral("\x02<34104457<0160007315>500000213120:\x03"));
            // The box appears only after the bytes are read, so the test polls for it before
            // comparing its text.
            QTRY_VERIFY_WITH_TIMEOUT(!dlg.shown.empty(), 2000);
            EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("Erro na leitura do cheque!\rO dígito verificador da conta (posição 32) não confere.")});
            EXPECT_EQ(d.dbNumeroConta->text(), QStringLiteral("93410"));
            dlg.shown.clear();
            d.B_Cancela->click();
            EXPECT_FALSE(l.leitor.aberta()) << "closing the dialog closes the port";
        },
        &visto);
    baixar(p);
    EXPECT_TRUE(visto);
}

// With 1.5 stop bits the port does not open. The dialog must still come up with its light off and
// its port button visible, and an account typed by hand must be found as usual.
TEST_F(LeitorDemo, ARefusedSettingIsReportedAndTheDialogStaysUsable)
{
    test::ParPty pty;
    estacao(pty.dispositivo(), "1.5");
    PagamentoTitulo p;
    prepara(p, {4001}, QStringLiteral("BCO"));
    bool visto = false;
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa>(
        [&](TF_Pagamento_Titulo_Novo_Baixa& d) {
            EXPECT_FALSE(d.leitorBaixa->ComLed1->acesa());
            EXPECT_EQ(d.leitorBaixa->ComLed1->toolTip(), QStringLiteral("Leitor Desativado"));
            EXPECT_TRUE(d.leitorBaixa->B_Porta->isVisible());
            d.dbNumeroConta->setFocus();
            // Selecting the text first makes the typed number replace the account already shown
            // instead of being added to it.
            d.dbNumeroConta->selectAll();
            QTest::keyClicks(d.dbNumeroConta, QStringLiteral("93410"));
            QTest::keyClick(d.dbNumeroConta, Qt::Key_Tab);
            EXPECT_EQ(d.Label17->text(), QStringLiteral("7777"));
            d.B_Cancela->click();
        },
        &visto);
    baixar(p);
    EXPECT_TRUE(visto);
    // front() on an empty list would be undefined, so the test stops here if no box was shown.
    ASSERT_FALSE(dlg.shown.empty());
    // The box names the port and why it did not open.
    EXPECT_EQ(dlg.shown.front().text,
              QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro de "
                             "parâmetros ou no botão \"Leitor\" desta Tela!\n\nPorta serial %1: 1,5 bit de parada não é suportado; use 1 ou 2.")
                  .arg(pty.dispositivo()));
}

// The same line is sent twice, differing only in the account's check digit: with 0 it is refused
// and no search is made, with 4 it finds the single cheque 000731.
TEST_F(LeitorDemo, ThePickerFindsTheChequeItReadsUnderItsNumber)
{
    test::ParPty pty;
    estacao(pty.dispositivo(), "1");
    TF_Pagamento_Titulo_Novo_Baixa_ChequePagamentoTerceiro s;
    // The picker is opened without a settlement dialog here, so the test fills in the company
    // codes itself.
    s.seletor.codigo_empresa = 1;
    s.seletor.codigo_empresa_local = 1;
    test::activate(s);
    EXPECT_TRUE(s.SB_Leitor->isVisible());
    EXPECT_EQ(s.ComLed1->toolTip(), QStringLiteral("Leitor Ativado"));
    s.rbNumeroCheque->click();
    QSignalSpy lidos(&s.leitor.porta(), &serial::LeitorSerial::pacote);
    // A misread line (the account's digit) finds nothing: it is told and goes no further.
    pty.envia(QByteArrayLiteral("\x02<34104457<016" "000731" "5>50000" "021312" "0:\x03"));
    ASSERT_TRUE(lidos.wait(2000));
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.shown.empty(), 2000);
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("Erro na leitura do cheque.!\rO dígito verificador da conta (posição 32) não confere.")});
    // Either state will do: the query never opened, or open without rows.
    EXPECT_FALSE(s.seletor.Q_ChequesTerceiro.Active() && s.seletor.Q_ChequesTerceiro.RecordCount() > 0);
    dlg.shown.clear();
    // bank 341, agency 0445, the cheque 000731 at 13-18 and the account 021312 at 26-31
    pty.envia(QByteArrayLiteral("\x02<34104457<016" "000731" "5>50000" "021312" "4:\x03"));
    ASSERT_TRUE(lidos.wait(2000));
    QTRY_COMPARE_WITH_TIMEOUT(s.seletor.Q_ChequesTerceiro.RecordCount(), 1, 2000);
    EXPECT_EQ(s.seletor.Q_ChequesTerceiro.FieldByName(QStringLiteral("NUMERO_CHEQUE")).AsString(), QStringLiteral("000731"));
    // The number read goes straight to the search, and the field for typing one stays empty.
    EXPECT_TRUE(s.Edt_Cheque->text().isEmpty());
    EXPECT_TRUE(s.B_OK->isEnabled());
    EXPECT_TRUE(dlg.shown.empty()) << dlg.texts().join(QLatin1Char('|')).toStdString();
    s.B_Cancela->click();
    EXPECT_FALSE(s.leitor.aberta());
}

} // namespace
} // namespace korvo::settlement
