// The settlement dialog's widgets on the demo data: "&Baixar" of two demo titles opens it on the
// type's default account, the account typed in its field recomputes and shows the header, the
// picture shows it whole, "&OK" posts the settlement and previews its receipt (the demo asks for it); paid by
// split own cheques likewise.
#include "forms/support.h"
#include "host/dbroutines.h"
#include "host/text/numfmt.h"
#include "payables/recibo_titulo_pagar.h"
#include "platform/db/database.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/gridmodel.h"
#include "settlement/pagamento_titulo.h"
#include "settlement/pagamento_titulo_baixa_janela.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace korvo::settlement {
namespace {

QString bancoDemo()
{
    static const QString info = test::freshDemoDatabase();
    return info;
}

// Records the receipts that would be previewed.
struct PreviaGravada : payables::SaidaRecibo {
    int previas = 0;
    void mostra(report::Report& r, QWidget*) override
    {
        r.prepare();
        ++previas;
    }
};

class BaixaDemo : public ::testing::Test {
public:
    ScriptedDialogs dlg;
    ScopedDialogs scoped{&dlg};
    test::CapturedErrors erros;
    PreviaGravada previa;
    payables::SaidaRecibo* previaAnterior = nullptr;

    void SetUp() override
    {
        test::bindSharedDatabase(bancoDemo());
        db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
        previaAnterior = payables::defineSaidaRecibo(&previa);
    }
    void TearDown() override { payables::defineSaidaRecibo(previaAnterior); }
    // The window shown on the demo data, two titles in reais of supplier 3001 ticked.
    static void marcaDemo(PagamentoTitulo& p)
    {
        p.FormShow();
        p.tela.criterio = Periodo;
        p.ComboBox1Change();
        p.tela.dataInicial = QDate::currentDate().addYears(-1);
        p.tela.dataFinal = QDate::currentDate().addYears(1);
        p.b_executaClick();
        db::DataSet& l = p.Q_Titulo_Aberto;
        int marcados = 0;
        for (l.First(); !l.Eof() && marcados < 2; l.Next()) {
            if (l.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger() != 1
                || l.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger() != 3001)
                continue;
            l.Edit();
            l.FieldByName(QStringLiteral("SELECIONADO")).setValue(1);
            l.Post();
            ++marcados;
        }
        ASSERT_EQ(marcados, 2);
    }
    static QString v(const QString& sql)
    {
        db::Query q;
        q.setSQL(sql);
        q.Open();
        return q.IsEmpty() || q.FieldAt(0).IsNull() ? QString() : q.FieldAt(0).AsString();
    }
};

TEST_F(BaixaDemo, TheDialogOnTwoDemoTitlesShownWholeThenPosted)
{
    PagamentoTitulo p;
    marcaDemo(p);
    p.tela.tipoBaixa = QStringLiteral("BCO");
    bool visto = false;
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa>(
        [&](TF_Pagamento_Titulo_Novo_Baixa& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Pagamento Título"));
            EXPECT_EQ(d.dbLbDescHistBanc->text(), QStringLiteral("PAGAMENTO A FORNECEDOR"));
            d.dbNumeroConta->setFocus();
            d.dbNumeroConta->selectAll();
            QTest::keyClicks(d.dbNumeroConta, QStringLiteral("45678"));
            QTest::keyClick(d.dbNumeroConta, Qt::Key_Tab);
            EXPECT_EQ(d.Label22->text(), QStringLiteral("Banco do Brasil"));
            EXPECT_EQ(d.Label17->text(), QStringLiteral("1584"));
            EXPECT_EQ(d.Label9->text(), formataTotal(d.baixa.TotalLiquidoTitulos()));
            EXPECT_TRUE(d.B_OK->isEnabled());
            test::screenshot(d, QStringLiteral("tf_pagamento_titulo_novo_baixa.png"));
            d.dbDocumento->setFocus();
            d.dbDocumento->selectAll();
            QTest::keyClicks(d.dbDocumento, QStringLiteral("4141"));
            d.B_OK->click();
        },
        &visto);
    try {
        p.SpeedButton3Click();
    } catch (const Abort&) {
    }
    EXPECT_TRUE(visto);
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario WHERE documento = '4141'")), QStringLiteral("1"))
        << dlg.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dlg.texts().contains(QStringLiteral("Deseja Imprimir recibo?")));
    EXPECT_EQ(previa.previas, 1);
}

// Type "CHE": the value per cheque typed so the total splits into three, the grid shown whole, "&OK"
// posts three cheques.
TEST_F(BaixaDemo, TheTotalSplitIntoThreeOwnChequesShownThenPosted)
{
    // Demo data of its own: the titles another test settled are open here.
    static const QString banco = test::freshDemoDatabase();
    test::bindSharedDatabase(banco);
    db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
    PagamentoTitulo p;
    marcaDemo(p);
    p.tela.tipoBaixa = QStringLiteral("CHE");
    p.Edit2Exit();
    bool visto = false;
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa>(
        [&](TF_Pagamento_Titulo_Novo_Baixa& d) {
            EXPECT_EQ(d.dbEspMov->text(), QStringLiteral("CHE"));
            ASSERT_TRUE(d.pnlQtdeValorCheque->isVisible());
            EXPECT_FALSE(d.grpCheques->isVisible());
            d.dbDocumento->setFocus();
            d.dbDocumento->selectAll();
            QTest::keyClicks(d.dbDocumento, QStringLiteral("7001"));
            QTest::keyClick(d.dbDocumento, Qt::Key_Tab);
            const qint64 total = centavos(d.baixa.totais.total);
            const qint64 valor = (total + 2) / 3;
            d.EdtValor->setFocus();
            d.EdtValor->selectAll();
            QTest::keyClicks(d.EdtValor, FormatFloat(QStringLiteral("0.00"), double(valor) / 100));
            QTest::keyClick(d.EdtValor, Qt::Key_Tab);
            EXPECT_EQ(d.EdtValor->text(), formataTotal(double(valor) / 100));
            EXPECT_EQ(d.lblQtdCheques->text(), QStringLiteral("3"));
            ASSERT_TRUE(d.grpCheques->isVisible());
            EXPECT_EQ(d.GridModelCheques->rowCount(), 3);
            EXPECT_EQ(d.GridModelCheques->data(d.GridModelCheques->index(0, 0)).toString(), QStringLiteral("7003"));
            EXPECT_TRUE(d.cxChequesDBTableView1->isColumnHidden(2)) << "no due date column for cheques that are not post-dated";
            test::screenshot(d, QStringLiteral("tf_pagamento_titulo_novo_baixa_cheques.png"));
            // A payee typed in the grid is the cheque's once the row is left.
            const QModelIndex nominal = d.GridModelCheques->index(2, 1);
            ASSERT_TRUE(d.GridModelCheques->flags(nominal) & Qt::ItemIsEditable);
            ASSERT_TRUE(d.GridModelCheques->setData(nominal, QStringLiteral("OUTRO FAVORECIDO")));
            d.baixa.chequesProprios.Q_Cheques.First();
            d.B_OK->click();
        },
        &visto);
    try {
        p.SpeedButton3Click();
    } catch (const Abort&) {
    }
    EXPECT_TRUE(visto);
    EXPECT_EQ(v(QStringLiteral("SELECT string_agg(documento || ':' || codigo_especie_movimento || ':' || nominal, ',' ORDER BY documento)"
                               "  FROM korvo_fin.movimento_bancario WHERE documento IN ('7001', '7002', '7003')")),
              QStringLiteral("7001:CHE:OUTRO FAVORECIDO,7002:CHE:Comercial Serra Azul Ltda,7003:CHE:Comercial Serra Azul Ltda"))
        << dlg.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
} // namespace korvo::settlement
