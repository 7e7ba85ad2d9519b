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
        // The Santander boleto page's field, as the bank pages will bring it.
        auto* campo = new QLineEdit(m.paginaMostrada()->TabSheet);
        campo->setObjectName(QStringLiteral("edtCodBarSantander"));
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

} // namespace
} // namespace korvo::payables
