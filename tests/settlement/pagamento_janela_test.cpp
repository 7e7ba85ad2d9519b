// The payment window's widgets on the demo data: the open titles listed and marked, the payments and
// the reversals tabs, F9, pictures of each tab under build/screenshots; the export's one window.
#include "baixa_janela_fixture.h"
#include "host/dbroutines.h"
#include "host/module_entry.h"
#include "platform/text/numfmt.h"
#include "payables/editor_titulo/titulo_pagar_detalhe.h"
#include "platform/db/database.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/gridmodel.h"
#include "settlement/janela_pagamento/pagamento_titulo_janela.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <libpq-fe.h>

namespace korvo::settlement {
namespace {

QString bancoDemo()
{
    static const QString info = test::freshDemoDatabase();
    return info;
}

class JanelaDemo : public test::pagamento::DemoJanela {
public:

    void SetUp() override
    {
        test::bindSharedDatabase(bancoDemo());
        db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
    }
};

// At the size it opens with, where no window manager maximises it, every criterion of the widest
// line stays clear of the others ("Empresa"'s "..." once stood over "Local").
TEST_F(JanelaDemo, TheCriteriaFitTheWindowAsItOpens)
{
    TF_Pagamento_Titulo_Novo w;
    w.setWindowState(Qt::WindowNoState);
    w.resize(1008, 600);
    w.ComboBox1->setCurrentIndex(Periodo);
    test::activate(w);
    EXPECT_GE(w.Panel_Criterios->width(), w.Panel_Criterios->minimumSizeHint().width());
    test::expectLegible(*w.Panel_Criterios);
}

TEST_F(JanelaDemo, ListsTheOpenTitlesAndShowsEveryTab)
{
    TF_Pagamento_Titulo_Novo w;
    w.setWindowState(Qt::WindowNoState);
    w.resize(1280, 760);
    test::activate(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pagamento Título"));
    EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("Chave"));
    EXPECT_TRUE(w.Edit1->isVisible());
    EXPECT_FALSE(w.b_executa->isVisible());

    w.ComboBox1->setCurrentIndex(Periodo);
    EXPECT_TRUE(w.DateEdit1->isVisible());
    EXPECT_TRUE(w.b_executa->isVisible());
    w.DateEdit1->setDate(QDate::currentDate().addDays(-60));
    w.DateEdit2->setDate(QDate::currentDate().addDays(60));
    // F9 runs the search wherever the focus is.
    w.Edit2->setFocus();
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(erros.messages, QStringList());
    const int linhas = w.pagamento.Q_Titulo_Aberto.RecordCount();
    EXPECT_GE(linhas, 6);
    EXPECT_TRUE(w.SpeedButton3->isEnabled());
    EXPECT_TRUE(w.b_detalhes->isEnabled());
    // The totals read as money from their first paint, before any repaint.
    const auto dinheiro = [](db::DataSet& ds, const char* campo) {
        return FormatFloat(QStringLiteral("#,###,###,##0.00"), ds.FieldByName(QLatin1String(campo)).AsFloat());
    };
    EXPECT_EQ(w.DBText1->text(), dinheiro(w.pagamento.Q_Titulo_Aberto, "VALOR_TOTAL_ABERTO_NAC"));
    EXPECT_TRUE(w.DBText1->text().contains(QLatin1Char(',')));
    // "&Detalhes": the current title in the title editor, for viewing only.
    w.pagamento.Q_Titulo_Aberto.First();
    const qint64 focado = w.pagamento.Q_Titulo_Aberto.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
    bool visto = false;
    test::onModal<payables::TF_Titulo_Pagar_Detalhe>(
        [&](payables::TF_Titulo_Pagar_Detalhe& d) {
            EXPECT_TRUE(d.somenteVisualizacao());
            EXPECT_EQ(d.Q_TituloPagar().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), focado);
            d.B_Sair->click();
        },
        &visto);
    w.b_detalhes->click();
    EXPECT_TRUE(visto);
    test::activate(w);

    // A click in the check column marks the title; "Inverter" twice leaves the marks as they were.
    const QModelIndex primeira = w.GridModelTitulos->index(0, 0);
    QTest::mouseClick(w.cxGridTitulosAbertos->viewport(), Qt::LeftButton, {}, w.cxGridTitulosAbertos->visualRect(primeira).center());
    EXPECT_EQ(w.pagamento.Q_Titulo_Aberto.valueAt(0, w.pagamento.Q_Titulo_Aberto.FieldIndex(QStringLiteral("SELECIONADO"))).toInt(), 1);
    w.SpB_InverteSelecao->click();
    w.SpB_InverteSelecao->click();
    EXPECT_EQ(w.pagamento.Q_Titulo_Aberto.valueAt(0, w.pagamento.Q_Titulo_Aberto.FieldIndex(QStringLiteral("SELECIONADO"))).toInt(), 1);
    // A write-off type hides the marks.
    w.Edit2->setFocus();
    w.Edit2->setText(QStringLiteral("DES"));
    w.edtIndice->setFocus();
    EXPECT_EQ(w.Label5->text(), QStringLiteral("BAIXA POR CANCELAMENTO"));
    EXPECT_TRUE(w.cxGridTitulosAbertos->isColumnHidden(0));
    w.Edit2->setFocus();
    w.Edit2->setText(QStringLiteral("BCO"));
    w.edtIndice->setFocus();
    EXPECT_FALSE(w.cxGridTitulosAbertos->isColumnHidden(0));
    test::screenshot(w, QStringLiteral("tf_pagamento_titulo_novo_titulos.png"));

    w.PageControl1->setCurrentWidget(w.TabSheet2);
    EXPECT_EQ(w.dDataInicial->date(), w.DateEdit1->date()) << "the period carries over";
    // The period typed as a clerk types it: digits alone, then with the slashes.
    const QDate inicio = QDate::currentDate().addDays(-30);
    w.dDataInicial->setFocus();
    QTest::keyClicks(w.dDataInicial, inicio.toString(QStringLiteral("ddMMyyyy")));
    QTest::keyClick(w.dDataInicial, Qt::Key_Tab);
    EXPECT_EQ(w.dDataInicial->date(), inicio);
    w.dDataFinal->setFocus();
    QTest::keyClicks(w.dDataFinal, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    QTest::keyClick(w.dDataFinal, Qt::Key_Tab);
    EXPECT_EQ(w.dDataFinal->date(), QDate::currentDate());
    w.b_ExecutaTit->click();
    EXPECT_GE(w.pagamento.Q_Cheque.RecordCount(), 3);
    EXPECT_EQ(w.DBText3->text(), dinheiro(w.pagamento.Q_Cheque, "VALOR_TOTAL"));
    EXPECT_TRUE(w.DBText3->text().contains(QLatin1Char(',')));
    EXPECT_FALSE(w.b_detalhes->isEnabled());
    test::screenshot(w, QStringLiteral("tf_pagamento_titulo_novo_pagos.png"));

    w.PageControl1->setCurrentWidget(w.TabS_BaixasEstornadas);
    w.Edt_DataInicial->setDate(QDate::currentDate().addDays(-30));
    w.SpB_BaixasEstornadas->click();
    EXPECT_EQ(w.pagamento.Qr_Estorno.RecordCount(), 1);
    EXPECT_EQ(w.pagamento.Qr_TitulosEstornos.RecordCount(), 1);
    // The footer counts the reversed titles and sums their four amounts.
    const auto rodape = [&](const char* campo) {
        return w.findChild<QLabel*>(QStringLiteral("Grid_TitulosEstornos_") + QLatin1String(campo))->text();
    };
    db::DataSet& e = w.pagamento.Qr_TitulosEstornos;
    EXPECT_EQ(rodape("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("1"));
    for (const char* campo : {"VALOR_BRUTO", "ACRESCIMO", "DESCONTO", "VALOR_LIQUIDO"})
        EXPECT_EQ(rodape(campo), FormatFloat(QStringLiteral("#,###,###,##0.00"), e.FieldByName(QLatin1String(campo)).AsFloat())) << campo;
    EXPECT_NE(rodape("VALOR_LIQUIDO"), QStringLiteral("0,00"));
    test::screenshot(w, QStringLiteral("tf_pagamento_titulo_novo_estornos.png"));
    EXPECT_EQ(erros.messages, QStringList());
}

TEST_F(JanelaDemo, ModelessCallsKeepOneWindow)
{
    ex_pagamento_titulo(false);
    QPointer<TF_Pagamento_Titulo_Novo> primeira = F_Pagamento_Titulo_Novo;
    ASSERT_FALSE(primeira.isNull());
    EXPECT_TRUE(primeira->isVisible());
    primeira->B_Sair->click();
    EXPECT_FALSE(primeira->isVisible()) << "closing hides it";
    ex_pagamento_titulo(false);
    EXPECT_EQ(F_Pagamento_Titulo_Novo, primeira) << "a second call shows the same window again";
    EXPECT_TRUE(primeira->isVisible());
    delete primeira.data();
}

} // namespace
} // namespace korvo::settlement
