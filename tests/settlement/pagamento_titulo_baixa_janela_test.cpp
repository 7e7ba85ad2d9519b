// The settlement dialog's widgets on the demo data: "&Baixar" of two demo titles opens it on the
// type's default account, the account typed in its field recomputes and shows the header, the
// picture shows it whole, "&OK" posts the settlement.
#include "forms/support.h"
#include "host/dbroutines.h"
#include "platform/db/database.h"
#include "platform/db/dbwidgets.h"
#include "settlement/pagamento_titulo.h"
#include "settlement/pagamento_titulo_baixa_janela.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace korvo::settlement {
namespace {

QString bancoDemo()
{
    static const QString info = test::freshDemoDatabase();
    return info;
}

class BaixaDemo : public ::testing::Test {
public:
    ScriptedDialogs dlg;
    ScopedDialogs scoped{&dlg};
    test::CapturedErrors erros;

    void SetUp() override
    {
        test::bindSharedDatabase(bancoDemo());
        db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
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
    p.FormShow();
    p.tela.criterio = Periodo;
    p.ComboBox1Change();
    p.tela.dataInicial = QDate::currentDate().addYears(-1);
    p.tela.dataFinal = QDate::currentDate().addYears(1);
    p.b_executaClick();
    db::DataSet& l = p.Q_Titulo_Aberto;
    int marcados = 0;
    for (l.First(); !l.Eof() && marcados < 2; l.Next()) {
        if (l.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger() != 1 || l.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger() != 3001)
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
}

} // namespace
} // namespace korvo::settlement
