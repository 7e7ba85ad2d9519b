// The settlement dialog's widgets on the demo data: "&Baixar" of two demo titles opens it on the
// type's default account, the account typed in its field recomputes and shows the header, the
// picture shows it whole, "&OK" posts the settlement and previews its receipt (the demo asks for it); paid by
// split own cheques likewise.
#include "baixa_janela_fixture.h"
#include "host/dbroutines.h"
#include "platform/text/numfmt.h"
#include "payables/lista_titulos/recibo_titulo_pagar.h"
#include "platform/db/database.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/gridmodel.h"
#include "settlement/janela_pagamento/pagamento_titulo.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa_janela.h"

#include <QApplication>
#include <QGroupBox>
#include <QPointer>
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

using test::pagamento::digita;
using test::pagamento::PreviaGravada;

class BaixaDemo : public test::pagamento::DemoJanela {
public:
    PreviaGravada previa;
    payables::SaidaRecibo* previaAnterior = nullptr;

    void SetUp() override
    {
        test::bindSharedDatabase(bancoDemo());
        db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
        previaAnterior = payables::defineSaidaRecibo(&previa);
    }
    void TearDown() override { payables::defineSaidaRecibo(previaAnterior); }
};

TEST_F(BaixaDemo, TheDialogOnTwoDemoTitlesShownWholeThenPosted)
{
    PagamentoTitulo p;
    test::pagamento::marcaDoisDemo(p);
    p.tela.tipoBaixa = QStringLiteral("BCO");
    bool visto = false;
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa>(
        [&](TF_Pagamento_Titulo_Novo_Baixa& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Pagamento Título"));
            EXPECT_EQ(d.dbLbDescHistBanc->text(), QStringLiteral("PAGAMENTO A FORNECEDOR"));
            EXPECT_EQ(d.Label22->text(), QStringLiteral("Banco do Brasil")) << "the default account's bank before any typing";
            EXPECT_EQ(d.Label17->text(), QStringLiteral("1584"));
            digita(d.dbNumeroConta, QStringLiteral("45678"));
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
    test::pagamento::baixar(p);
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
    test::pagamento::marcaDoisDemo(p);
    p.tela.tipoBaixa = QStringLiteral("CHE");
    p.Edit2Exit();
    bool visto = false;
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa>(
        [&](TF_Pagamento_Titulo_Novo_Baixa& d) {
            EXPECT_EQ(d.dbEspMov->text(), QStringLiteral("CHE"));
            ASSERT_TRUE(d.pnlQtdeValorCheque->isVisible());
            EXPECT_FALSE(d.grpCheques->isVisible());
            digita(d.dbDocumento, QStringLiteral("7001"));
            const qint64 total = centavos(d.baixa.totais.total);
            const qint64 valor = (total + 2) / 3;
            digita(d.EdtValor, FormatFloat(QStringLiteral("0.00"), double(valor) / 100));
            EXPECT_EQ(d.EdtValor->text(), formataTotal(double(valor) / 100));
            EXPECT_EQ(d.lblQtdCheques->text(), QStringLiteral("3"));
            ASSERT_TRUE(d.grpCheques->isVisible());
            EXPECT_EQ(d.GridModelCheques->rowCount(), 3);
            EXPECT_EQ(d.GridModelCheques->data(d.GridModelCheques->index(0, 0)).toString(), QStringLiteral("7001"))
                << "the cheques in the order of their numbers";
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
    test::pagamento::baixar(p);
    EXPECT_TRUE(visto);
    EXPECT_EQ(v(QStringLiteral("SELECT string_agg(documento || ':' || codigo_especie_movimento || ':' || nominal, ',' ORDER BY documento)"
                               "  FROM korvo_fin.movimento_bancario WHERE documento IN ('7001', '7002', '7003')")),
              QStringLiteral("7001:CHE:Comercial Serra Azul Ltda,7002:CHE:Comercial Serra Azul Ltda,7003:CHE:OUTRO FAVORECIDO"))
        << dlg.texts().join(QLatin1Char('|')).toStdString();
}

// A message box takes the keyboard focus while it is up, and gives it back when it goes, as the
// real one does: the focused field is left meanwhile.
struct CaixaQueTomaOFoco : ScriptedDialogs {
    int message(MsgKind kind, const QString& caption, const QString& text, const std::vector<int>& buttons) override
    {
        QPointer<QWidget> foco = QApplication::focusWidget();
        if (foco)
            foco->clearFocus();
        const int r = ScriptedDialogs::message(kind, caption, text, buttons);
        if (foco && !QApplication::focusWidget())
            foco->setFocus();
        return r;
    }
};

// Type "CHE", as a clerk types: a value per cheque that is no number or not above 0, an unknown
// history typed and "&OK" pressed at once. One message each, the field shows the value in force, the
// label no history; the posting is the one cheque the field shows.
TEST_F(BaixaDemo, BadValuesGetOneMessageEachAndThePostingIsWhatTheDialogShows)
{
    static const QString banco = test::freshDemoDatabase();
    test::bindSharedDatabase(banco);
    db::Database::dataBase().execRaw(QStringLiteral("SELECT pkg_korvo.set_empresa(1)"));
    CaixaQueTomaOFoco caixas;
    ScopedDialogs comCaixas{&caixas};
    PagamentoTitulo p;
    test::pagamento::marcaDoisDemo(p);
    p.tela.tipoBaixa = QStringLiteral("CHE");
    p.Edit2Exit();
    QString total;
    qint64 centavosTotal = 0;
    bool visto = false;
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa>(
        [&](TF_Pagamento_Titulo_Novo_Baixa& d) {
            ASSERT_TRUE(d.pnlQtdeValorCheque->isVisible());
            total = d.EdtValor->text();
            centavosTotal = centavos(d.baixa.totais.total);
            EXPECT_EQ(total, formataTotal(d.baixa.totais.total));
            const QString historico = d.dbHistBanc->text();
            const QString descricao = d.dbLbDescHistBanc->text();
            ASSERT_FALSE(descricao.isEmpty());
            auto novas = [&, n = size_t(0)]() mutable {
                QStringList t;
                for (; n < caixas.shown.size(); ++n)
                    t << caixas.shown[n].text;
                return t;
            };
            for (const auto& [texto, mensagem] :
                 {std::pair{"abc", kInformeValorCheque}, std::pair{"-100,00", kValorChequeNaoPositivo}}) {
                digita(d.EdtValor, QString::fromLatin1(texto));
                EXPECT_EQ(novas(), QStringList{mensagem}) << texto;
                EXPECT_EQ(d.EdtValor->text(), total) << texto;
                EXPECT_FALSE(d.grpCheques->isVisible());
            }
            // Typed, not left, "&OK" pressed: the history is refused once, and nothing else is checked.
            d.dbHistBanc->setFocus();
            d.dbHistBanc->selectAll();
            QTest::keyClicks(d.dbHistBanc, QStringLiteral("9999"));
            d.B_OK->click();
            EXPECT_EQ(novas(), QStringList{QStringLiteral("Histórico 9999 não cadastrado !")});
            EXPECT_EQ(d.dbLbDescHistBanc->text(), QString());
            EXPECT_TRUE(d.dbHistBanc->hasFocus());
            EXPECT_TRUE(d.isVisible());
            digita(d.dbHistBanc, historico);
            EXPECT_EQ(novas(), QStringList());
            EXPECT_EQ(d.dbLbDescHistBanc->text(), descricao);

            // The value per cheque typed and "&OK" pressed: refused once, nothing posted.
            digita(d.dbDocumento, QStringLiteral("7101"));
            d.EdtValor->setFocus();
            d.EdtValor->selectAll();
            QTest::keyClicks(d.EdtValor, QStringLiteral("-100,00"));
            d.B_OK->click();
            EXPECT_EQ(novas(), QStringList{kValorChequeNaoPositivo});
            EXPECT_EQ(d.EdtValor->text(), total);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario WHERE documento = '7101'")), QStringLiteral("0"));

            d.B_OK->click();
            EXPECT_EQ(novas().value(0), QStringLiteral("Confirma baixa do título!"));
        },
        &visto);
    test::pagamento::baixar(p);
    EXPECT_TRUE(visto);
    EXPECT_EQ(v(QStringLiteral("SELECT string_agg(codigo_especie_movimento || ':' || round(valor * 100)::text, ',')"
                               "  FROM korvo_fin.movimento_bancario WHERE documento = '7101'")),
              QStringLiteral("CHE:%1").arg(centavosTotal))
        << caixas.texts().join(QLatin1Char('|')).toStdString();
}

// An advance settlement whose type names a default account opens on it, as a bank settlement does;
// the demo's "ADT" names only a history, and then the account is the clerk's to give.
TEST_F(BaixaDemo, TheAdvanceDialogOpensOnItsTypesDefaultAccount)
{
    auto& banco = db::Database::dataBase();
    banco.execRaw(QStringLiteral("UPDATE korvo_fin.tipo_baixa_conta_default SET sequencial_conta_corrente = 3 WHERE codigo_tipo_baixa = 'ADT'"));
    // The supplier's receivables are offered first: declined.
    dlg.buttonAnswers = {mrNo};
    PagamentoTitulo p;
    test::pagamento::listaDemo(p);
    test::pagamento::marcaDemo(p, {4401});
    p.tela.tipoBaixa = QStringLiteral("ADT");
    bool visto = false;
    test::onModal<TF_Pagamento_Titulo_Novo_Baixa>(
        [&](TF_Pagamento_Titulo_Novo_Baixa& d) {
            EXPECT_EQ(d.dbNumeroConta->text(), QStringLiteral("45678"));
            EXPECT_EQ(d.Label22->text(), QStringLiteral("Banco do Brasil"));
            EXPECT_TRUE(d.baixa.tela.paineis.gbAdiantamentos);
            d.B_Cancela->click();
        },
        &visto);
    test::pagamento::baixar(p);
    banco.execRaw(QStringLiteral("UPDATE korvo_fin.tipo_baixa_conta_default SET sequencial_conta_corrente = NULL WHERE codigo_tipo_baixa = 'ADT'"));
    EXPECT_TRUE(visto) << dlg.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.messages.isEmpty()) << erros.messages.join(QLatin1Char('|')).toStdString();
}

} // namespace
} // namespace korvo::settlement
