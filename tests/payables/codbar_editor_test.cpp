// The serial barcode reader on the payment-modality editor, end to end through a pseudo-terminal
// pair: the station's row opens it at the showing, a line lands in the field of the row's page, a
// port that does not open is said once and the editor opens all the same.
#include "codbar_teste.h"
#include "modalidade_fixture.h"
#include "peripherals/pty.h"

#include "host/dbroutines.h"
#include "payables/codbar_editor.h"
#include "payables/titulo_pagar_aba_modalidade.h"
#include "payables/titulo_pagar_detalhe_modalidade.h"
#include "platform/serial/dialogo.h"
#include "platform/serial/leitor.h"

#include <QComboBox>

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace korvo::payables {
namespace {

using Detalhe = TF_Titulo_Pagar_Detalhe;
using Janela = TF_Titulo_Pagar_Detalhe_Modalidade;

class LeitorEditorTest : public test::ModalidadeTest {
public:
    void SetUp() override
    {
        ModalidadeTest::SetUp();
        qputenv("ClientName", "ESTACAO-CODBAR");
        empresa = EmpresaAtual().toLongLong();
        sql(QStringLiteral("DELETE FROM korvo_pcp.parametro_balanca WHERE estacao = 'ESTACAO-CODBAR'"));
        copia(3022, 3958, QStringLiteral(R"({"valor": 5000})"));
        modalidade(3970, 3958, 10, QStringLiteral(R"({"codigo_banco_modalidade": 33, "modalidade_pagamento": "30"})"));
    }
    void TearDown() override
    {
        qunsetenv("ClientName");
        ModalidadeTest::TearDown();
    }
    void parametro(const QString& porta) const
    {
        db::Query q;
        q.setSQL(QStringLiteral("INSERT INTO korvo_pcp.parametro_balanca (codigo_empresa, estacao, porta_leitor, bits_segundos_leitor)"
                                " VALUES (:empresa, 'ESTACAO-CODBAR', :porta, 9600)"));
        q.ParamByName(QStringLiteral("empresa")).setAsInteger(empresa);
        q.ParamByName(QStringLiteral("porta")).setAsString(porta);
        q.ExecSQL();
    }
    // The editor's "&Modifica" on the title's modality row, fn running while it shows.
    void modifica(const std::function<void(Janela&)>& fn)
    {
        test::Editor e;
        e.altera(3958, [&](Detalhe& d) {
            auto& aba = dynamic_cast<AbaModalidade&>(d.aba(Aba::Modalidade));
            bool visto = false;
            test::onModal<Janela>(fn, &visto);
            aba.SpeedButton2Click();
            EXPECT_TRUE(visto);
            db::DataSet& t = d.Q_TituloPagar();
            if (t.editing())
                t.Cancel();
            t.CancelUpdates();
            d.B_Sair->click();
        });
    }
    static serial::LeitorSerial& leitorDe(Janela& m)
    {
        auto* l = m.findChild<serial::LeitorSerial*>(QStringLiteral("ComPortLeitor"));
        EXPECT_NE(l, nullptr);
        return *l;
    }
    qlonglong empresa = 0;
};

TEST_F(LeitorEditorTest, TheStationsReaderFillsTheFieldOfTheRowsPage)
{
    test::ParPty pty;
    parametro(pty.dispositivo());
    const QString bar = test::codBarBoleto();
    modifica([&](Janela& m) {
        serial::LeitorSerial& leitor = leitorDe(m);
        EXPECT_TRUE(leitor.aberta());
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        auto* campo = m.findChild<QLineEdit*>(QStringLiteral("edtCodBarSantander"));
        ASSERT_NE(campo, nullptr);
        pty.envia((bar + QStringLiteral("\r\n")).toLatin1());
        for (int i = 0; i < 50 && campo->text().isEmpty(); ++i)
            QTest::qWait(20);
        EXPECT_EQ(campo->text(), bar);
        m.B_Sair->click();
    });
}

TEST_F(LeitorEditorTest, APortThatDoesNotOpenIsSaidOnceAndTheEditorOpens)
{
    parametro(QStringLiteral("/dev/nao-ha-leitor"));
    bool aberto = false;
    modifica([&](Janela& m) {
        aberto = true;
        EXPECT_FALSE(leitorDe(m).aberta());
        m.B_Sair->click();
    });
    EXPECT_TRUE(aberto);
    EXPECT_EQ(mensagens().count(MensagemLeitorNaoAbre().texto), 1) << mensagens().join(QLatin1Char('|')).toStdString();

    // Without a row for the station the reader stays closed, without a word.
    sql(QStringLiteral("DELETE FROM korvo_pcp.parametro_balanca WHERE estacao = 'ESTACAO-CODBAR'"));
    modifica([&](Janela& m) {
        EXPECT_FALSE(leitorDe(m).aberta());
        m.B_Sair->click();
    });
    EXPECT_EQ(mensagens().count(MensagemLeitorNaoAbre().texto), 1);
}

TEST_F(LeitorEditorTest, LeitorOpensThePortTheUserChooses)
{
    test::ParPty pty;
    modifica([&](Janela& m) {
        serial::LeitorSerial& leitor = leitorDe(m);
        EXPECT_FALSE(leitor.aberta());
        test::onModal<serial::DialogoPortaSerial>([&](serial::DialogoPortaSerial& d) {
            d.cbPorta->setCurrentText(pty.dispositivo());
            d.accept();
        });
        m.B_Leitor->click();
        EXPECT_TRUE(leitor.aberta());
        // A device that does not open: the open-failure message, the port closed.
        test::onModal<serial::DialogoPortaSerial>([&](serial::DialogoPortaSerial& d) {
            d.cbPorta->setCurrentText(QStringLiteral("/dev/nao-ha-leitor"));
            d.accept();
        });
        m.B_Leitor->click();
        EXPECT_FALSE(leitor.aberta());
        EXPECT_EQ(mensagens(), QStringList{MensagemLeitorNaoAbre().texto});
        m.B_Sair->click();
    });
}

// ---- the barcode pages on the editor

// Every control the page tables name is on the built pages.
TEST_F(LeitorEditorTest, ThePagesCarryTheControlsTheirTablesName)
{
    modifica([&](Janela& m) {
        QStringList faltam;
        const auto tem = [&](const char* nome) {
            if (nome && !m.findChild<QWidget*>(QString::fromLatin1(nome)))
                faltam << QString::fromLatin1(nome);
        };
        for (const PaginaBoletoCodBar& p : PaginasBoletoCodBar())
            for (const char* n : {p.campoCodBar, p.grupoTipoLayout, p.rotuloCodBar, p.botaoLimpa, p.campoTipoCodBar, p.botaoPesquisaTipo,
                                  p.rotuloTipoCodBar, p.grid, p.valorGrid, p.bancoFornecedorExigido, p.bancoFornecedorFoco})
                tem(n);
        for (const PaginaContaCodBar& p : PaginasContaCodBar()) {
            for (const char* n : {p.campoCodBar, p.vencimento, p.valor, p.grupoTipoLayout})
                tem(n);
            for (const char* n : p.blocos)
                tem(n);
            for (const QStringList& botoes : {p.botoesLimpaCodBar, p.botoesLimpaLinha})
                for (const QString& b : botoes)
                    tem(qPrintable(b));
        }
        EXPECT_TRUE(faltam.isEmpty()) << faltam.join(QLatin1Char(' ')).toStdString();
        m.B_Sair->click();
    });
}

// A barcode typed on a Banco do Brasil boleto modality with a layout: Enter slices it into the row,
// the grid shows the sliced columns, and a grid value edited goes back into the row.
TEST_F(LeitorEditorTest, ATypedBoletoBarcodeIsSlicedIntoTheRowAndItsGrid)
{
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = 1, modalidade_pagamento = '31',"
                       " codigo_banco_fornecedor = 1, id_tipo_codbar = 3104 WHERE id_titulo_pagar_modalidade = 3970"));
    const QString bar = test::codBarBoleto();
    modifica([&](Janela& m) {
        ASSERT_NE(m.paginaMostrada(), nullptr);
        EXPECT_EQ(m.paginaMostrada()->tab, TabBanco::Brasil);
        m.Q_Titulo_Modalidade.Edit();
        auto* pc = m.findChild<QTabWidget*>(QStringLiteral("pgFormaLancBB"));
        ASSERT_NE(pc, nullptr);
        pc->setCurrentWidget(m.findChild<QWidget*>(QStringLiteral("TabDupBancariaBB")));
        auto* campo = m.findChild<QLineEdit*>(QStringLiteral("edtCodBarBB"));
        ASSERT_NE(campo, nullptr);
        campo->setFocus();
        QTest::keyClicks(campo, bar);
        QTest::keyClick(campo, Qt::Key_Return);
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(m.linha().valor("NOSSO_NUMERO").toString(), bar.mid(25, 17));
        EXPECT_EQ(m.linha().valor("CARTEIRA").toString(), bar.mid(42, 2));

        m.rotinas.MontaGridCamposBoleto();
        auto* grid = m.findChild<QTableWidget*>(QStringLiteral("DBCtrlGrid3"));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Nosso número"));
        EXPECT_EQ(grid->item(0, 1)->text(), bar.mid(25, 17));
        grid->setCurrentCell(1, 1);
        auto* valor = m.findChild<QLineEdit*>(QStringLiteral("dbeCampoBoletoBB"));
        ASSERT_NE(valor, nullptr);
        EXPECT_EQ(valor->text(), bar.mid(42, 2));
        valor->setFocus();
        valor->selectAll();
        QTest::keyClicks(valor, QStringLiteral("18"));
        QTest::keyClick(valor, Qt::Key_Return);
        EXPECT_EQ(m.linha().valor("CARTEIRA").toString(), QStringLiteral("18"));
        m.resize(m.width(), 900);
        m.findChild<QScrollArea*>(QStringLiteral("TabDupBancariaBB"))->ensureWidgetVisible(grid);
        test::screenshot(m, QStringLiteral("tf_titulo_pagar_detalhe_modalidade_codbar_bb.png"));
        m.Q_Titulo_Modalidade.Cancel();
        m.B_Sair->click();
    });
}

// A bill barcode typed on the Santander bill page fills the row's barcode, due date and value; a
// wrong general check digit leaves the row's barcode as it was.
TEST_F(LeitorEditorTest, ABillBarcodeFillsTheRowOnlyWhenItChecks)
{
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET modalidade_pagamento = '11', codigo_barra_boleto = NULL"
                       " WHERE id_titulo_pagar_modalidade = 3970"));
    const QString conta = test::codBarConta(QLatin1Char('1'), QLatin1Char('6'), QStringLiteral("0000001234500010000000000000000000000000"));
    modifica([&](Janela& m) {
        m.Q_Titulo_Modalidade.Edit();
        auto* campo = m.findChild<QLineEdit*>(QStringLiteral("edtCodBarraSantanderCtaTriComCodigoBarra"));
        ASSERT_NE(campo, nullptr);
        QString errada = conta;
        errada[3] = QChar(u'0' + (errada[3].digitValue() + 1) % 10);
        campo->setText(errada);
        emit campo->editingFinished();
        EXPECT_FALSE(mensagens().isEmpty());
        EXPECT_TRUE(m.linha().valor("CODIGO_BARRA_BOLETO").isNull());

        campo->setText(conta);
        emit campo->editingFinished();
        EXPECT_EQ(m.linha().valor("CODIGO_BARRA_BOLETO").toString(), conta);
        EXPECT_DOUBLE_EQ(m.linha().numeroOu("VALOR"), 123.45);
        m.Q_Titulo_Modalidade.Cancel();
        m.B_Sair->click();
    });
}

} // namespace
} // namespace korvo::payables
