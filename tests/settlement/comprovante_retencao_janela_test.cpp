// The settlement dialog of country 5860 on the demo data: the retention panel with the company's
// number mask and the total, the picture shows it whole, "&OK" posts and prints the receipt.
#include "forms/support.h"
#include "payables/recibo_titulo_pagar.h"
#include "platform/db/database.h"
#include "platform/db/dbwidgets.h"
#include "settlement/comprovante_retencao.h"
#include "settlement/pagamento_titulo.h"
#include "settlement/pagamento_titulo_baixa_janela.h"
#include "settlement/servico.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace korvo::settlement {
namespace {

struct PreviaGravada : payables::SaidaRecibo {
    int previas = 0;
    void mostra(report::Report& r, QWidget*) override
    {
        r.prepare();
        ++previas;
    }
};

struct SaidaGravada : SaidaComprovante {
    QStringList trabalhos;
    void imprime(report::Report& r, const QString& nome) override
    {
        r.prepare();
        trabalhos << nome;
    }
};

class RetencaoDemo : public ::testing::Test {
public:
    ScriptedDialogs dlg;
    ScopedDialogs scoped{&dlg};
    test::CapturedErrors erros;
    SaidaGravada saida;
    ServicoInstalado<SaidaComprovante> s{&saida};
    PreviaGravada previa;
    payables::SaidaRecibo* previaAnterior = nullptr;

    void SetUp() override
    {
        static const QString info = test::freshDemoDatabase();
        test::bindSharedDatabase(info);
        db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1);"
                                                        "UPDATE korvo.config_korvo SET codigo_pais_empresa = 5860"));
        previaAnterior = payables::defineSaidaRecibo(&previa);
    }
    void TearDown() override
    {
        payables::defineSaidaRecibo(previaAnterior);
        db::Database::dataBase().execRaw(QStringLiteral("UPDATE korvo.config_korvo SET codigo_pais_empresa = NULL"));
    }
    static QString v(const QString& sql)
    {
        db::Query q;
        q.setSQL(sql);
        q.Open();
        return q.IsEmpty() || q.FieldAt(0).IsNull() ? QString() : q.FieldAt(0).AsString();
    }
};

TEST_F(RetencaoDemo, ThePanelOfTwoDemoTitlesShownWholeThenPostedAndPrinted)
{
    PagamentoTitulo p;
    p.FormShow();
    p.tela.criterio = Periodo;
    p.ComboBox1Change();
    p.tela.dataInicial = QDate::currentDate().addYears(-1);
    p.tela.dataFinal = QDate::currentDate().addYears(1);
    p.b_executaClick();
    db::DataSet& l = p.Q_Titulo_Aberto;
    int marcados = 0;
    for (l.First(); !l.Eof() && marcados < 2; l.Next()) {
        if (l.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger() != 3001 || l.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger() != 1)
            continue;
        l.Edit();
        l.FieldByName(QStringLiteral("SELECIONADO")).setValue(1);
        l.Post();
        ++marcados;
    }
    ASSERT_EQ(marcados, 2);
    p.tela.tipoBaixa = QStringLiteral("BCO");
    bool visto = false;
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa>(
        [&](TF_Pagamento_Titulo_Novo_Baixa& d) {
            ASSERT_TRUE(d.pnlComprovanteRetencao->isVisible());
            EXPECT_EQ(d.dbComprovanteRetencao->inputMask(), QStringLiteral("999-999-9999999;_"));
            EXPECT_EQ(d.lblSigla->text(), QStringLiteral("R$"));
            EXPECT_EQ(d.lblTotalRetencao->text(), d.baixa.comprovante.lblTotalRetencao);
            EXPECT_GT(d.baixa.comprovante.total, 0);
            d.dbComprovanteRetencao->setFocus();
            d.dbComprovanteRetencao->home(false);
            QTest::keyClicks(d.dbComprovanteRetencao, QStringLiteral("0010010000123"));
            QTest::keyClick(d.dbComprovanteRetencao, Qt::Key_Tab);
            test::screenshot(d, QStringLiteral("tf_pagamento_titulo_novo_baixa_retencao.png"));
            d.dbDocumento->setFocus();
            d.dbDocumento->selectAll();
            QTest::keyClicks(d.dbDocumento, QStringLiteral("4545"));
            d.B_OK->click();
        },
        &visto);
    try {
        p.SpeedButton3Click();
    } catch (const Abort&) {
    }
    EXPECT_TRUE(visto);
    EXPECT_EQ(v(QStringLiteral("SELECT numero_comprovante_retencao || '|' || situacao FROM korvo_fis.comprovante_retencao_iva")),
              QStringLiteral("001-001-0000123|I"))
        << dlg.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(saida.trabalhos, QStringList{QStringLiteral("Comprobante de retención")});
    EXPECT_EQ(previa.previas, 1) << "the payment receipt too: the demo asks for it";
}

} // namespace
} // namespace korvo::settlement
