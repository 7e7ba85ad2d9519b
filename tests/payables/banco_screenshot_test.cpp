// Pictures of the bank register on the demo banks, under build/screenshots: the browse window,
// each tab of the bank editor, the layout editors, the copy dialog, the statement editor and
// two cheque dialogs.
#include "banco_fixture.h"
#include "payables/cadastro_bancos/banco_cheque.h"
#include "payables/cadastro_bancos/banco_extrato.h"
#include "payables/cadastro_bancos/tipo_codbar.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/groupmodel.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

namespace korvo::payables {
namespace {

using test::BancoTest;
using test::onModal;
using test::screenshot;

// Walks through the register's windows nested as a user would open them, taking a picture at each
// stop. A handler is registered with onModal before the click that opens its dialog, so the inner
// handlers are set up inside the outer ones and run while their parent window is still open. Each
// handler ends by pressing a button that closes its dialog, which lets the click that opened it
// return. The tab titles and error messages gathered on the way are checked once everything is
// closed.
TEST_F(BancoTest, ScreenshotsOfTheRegister)
{
    TF_Banco w;
    test::activate(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Banco"));
    EXPECT_GE(w.Q_Banco.RecordCount(), 11);
    EXPECT_EQ(w.GridModel1->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Home Page"));
    screenshot(w, QStringLiteral("tf_banco.png"));

    QStringList abas;
    onModal<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& d) {
        // One index serves both the tabs and these names, so the list needs one name per tab, in
        // tab order.
        const char* arquivos[] = {"pagamento_eletronico", "cheque", "tipos_codbar", "extrato", "produtos"};
        for (int i = 0; i < d.PageControl1->count(); ++i) {
            d.PageControl1->setCurrentIndex(i);
            abas << d.PageControl1->tabText(i);
            screenshot(d, QStringLiteral("tf_banco_detalhe_%1.png").arg(QLatin1String(arquivos[i])));
        }

        // The loop left the last tab in front. The row located next is the one the modify button
        // opens.
        d.PageControl1->setCurrentWidget(d.TabSheet_TipoCodBar);
        ASSERT_TRUE(d.Q_TipoCodBar.Locate(QStringLiteral("ID_TIPO_CODBAR"), 3102));
        onModal<TF_TipoCodBar>([&](TF_TipoCodBar& t) {
            EXPECT_EQ(t.GridModel_Config->groupCount(), 2);
            // Index 1 is the second of the two groups: it must already be expanded when the dialog
            // opens, without a click.
            EXPECT_TRUE(t.cxGridConfig->isExpanded(t.GridModel_Config->index(1, 0)));
            screenshot(t, QStringLiteral("tf_tipocodbar.png"));
            onModal<TF_Config_Boleto>([&](TF_Config_Boleto& c) {
                screenshot(c, QStringLiteral("tf_config_boleto.png"));
                c.B_Sair->click();
            });
            t.B_Modifica->click();
            t.B_Sair->click();
        });
        d.B_ModificaCodBar->click();

        onModal<TF_Copia_Config_Boleto>([&](TF_Copia_Config_Boleto& c) {
            test::digita(c.Edit_BancoDestino, QStringLiteral("341"));
            // Takes the focus away so that the picture shows the field after it was left, not
            // during typing.
            c.Edit_BancoDestino->clearFocus();
            screenshot(c, QStringLiteral("tf_copia_config_boleto.png"));
            c.B_Cancela->click();
        });
        d.B_CopiaCodBar->click();

        d.PageControl1->setCurrentWidget(d.TabSheet_Extrato);
        ASSERT_TRUE(d.Q_Extrato.Locate(QStringLiteral("ID_HISTOR_CONCILIACAO_EXTRATO"), 3102));
        onModal<TF_Banco_Detalhe_Extrato_Bancario>([&](TF_Banco_Detalhe_Extrato_Bancario& e) {
            EXPECT_EQ(e.DBText_Debito->text(), QStringLiteral("TRANSFERÊNCIA ENVIADA"));
            screenshot(e, QStringLiteral("tf_banco_detalhe_extrato_bancario.png"));
            e.B_Sair->click();
        });
        d.B_ModificaExtrato->click();

        d.PageControl1->setCurrentWidget(d.TabSheet_Cheque);
        for (QPushButton* b : {d.B_Ano, d.B_Vencimento}) {
            onModal<TF_Detalhe_Banco_Cheque>([&](TF_Detalhe_Banco_Cheque& c) {
                // Both buttons open the same class, so the picture is named after the dialog's
                // object name rather than its type.
                screenshot(c, c.objectName().toLower() + QStringLiteral(".png"));
                c.B_Sair->click();
            });
            b->click();
        }
        d.B_Sair->click();
    });
    // Only now does the editor open: everything above was registered in advance and runs inside
    // the click on B_Altera.
    posiciona(w, 237);
    w.B_Altera->click();
    EXPECT_EQ(abas, (QStringList{"Pagamento Eletrônico", "Cheque", "Tipos de Códigos de Barra", "Extrato Bancário",
                                 "Produtos Financeiros"}));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

} // namespace
} // namespace korvo::payables
