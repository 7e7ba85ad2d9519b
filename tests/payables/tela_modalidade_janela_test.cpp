// The bank tabs of the payment-modality editor drawn from the configurator's model, on a copy of a
// demo title: the tab shown, the inner page active, what is hidden and disabled, and a screenshot
// of each bank's tab.
#include "modalidade_fixture.h"

#include "forms/detailgrid_exit.h"
#include "payables/codigo_barras/codbar_paginas.h"
#include "payables/editor_modalidade/paginas_banco_modalidade.h"
#include "payables/editor_titulo/titulo_pagar_aba_modalidade.h"
#include "payables/editor_modalidade/titulo_pagar_detalhe_modalidade.h"

#include <QRadioButton>
#include <QTabWidget>

namespace korvo::payables {
namespace {

using test::Editor;
using test::ModalidadeTest;
using Detalhe = TF_Titulo_Pagar_Detalhe;
using Janela = TF_Titulo_Pagar_Detalhe_Modalidade;

// Fixture for tests that need the real editor window. abre() seeds one modality row, opens the
// title, clicks through to the modality window and runs the caller's checks while that window is
// up. The static helpers look widgets up by object name and record a test failure when a name is
// missing, so the tests can speak in the names the configurator's model uses.
class TelaJanelaTest : public ModalidadeTest {
public:
    // The editor's "&Modifica" on the title's only modality row.
    void abre(const QString& colunas, const std::function<void(Janela&)>& fn)
    {
        // abre() runs once per case on the same title, so the previous case's row must go first;
        // otherwise the title would hold more than one modality row for the button to act on.
        sql(QStringLiteral("DELETE FROM korvo_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 3964"));
        modalidade(3985, 3964, 100, colunas);
        Editor e;
        e.altera(3964, [&](Detalhe& d) {
            // The cast is to a reference, so a tab of another class throws std::bad_cast here
            // instead of giving a null pointer.
            auto& aba = dynamic_cast<AbaModalidade&>(d.aba(Aba::Modalidade));
            bool visto = false;
            // The handler is set up before the click because the checks run inside the window the
            // click opens. visto is tested afterwards, so a window that never opens fails the test
            // instead of silently skipping its checks.
            test::onModal<Janela>(
                [&](Janela& m) {
                    fn(m);
                    // The exit click follows fn() unconditionally. An ASSERT_ inside the caller's
                    // lambda returns from that lambda only, so the window is still closed after a
                    // fatal failure.
                    m.B_Sair->click();
                },
                &visto);
            aba.SpeedButton2Click();
            EXPECT_TRUE(visto);
            db::DataSet& t = d.Q_TituloPagar();
            // An edit still open on the title is cancelled first, then the cached updates are
            // dropped, so the title holds no pending change when its own exit button is clicked.
            if (t.editing())
                t.Cancel();
            t.CancelUpdates();
            d.B_Sair->click();
        });
    }
    template <class W = QWidget>
    static W* w(Janela& m, const char* nome)
    {
        // findChild matches both name and type, so a widget that exists but is no W also counts as
        // missing. The failure is not fatal and null is returned: ativa(), abaVisivel() and
        // oculto() cope with that, while a test that chains a call on the result relies on the
        // name being there.
        W* x = m.findChild<W*>(QString::fromLatin1(nome));
        EXPECT_TRUE(x) << nome;
        return x;
    }
    static QString ativa(Janela& m, const char* pc)
    {
        // A missing control, or one without pages, gives an empty name, so the comparison in the
        // test fails without a null being dereferenced.
        auto* t = w<QTabWidget>(m, pc);
        return t && t->currentWidget() ? t->currentWidget()->objectName() : QString();
    }
    static bool abaVisivel(Janela& m, const char* pc, const char* pagina)
    {
        // The flag read is the tab's own visibility, not whether the page is the current one. A
        // page the control doesn't hold has index -1, which Qt reports as not visible.
        auto* t = w<QTabWidget>(m, pc);
        return t && t->isTabVisible(t->indexOf(w(m, pagina)));
    }
    static bool oculto(Janela& m, const char* nome)
    {
        // isHidden() reads the widget's own hidden state. !isVisible() would also be true for a
        // panel whose page is merely not the current one.
        QWidget* x = w(m, nome);
        return x && x->isHidden();
    }
    static QString abaBanco(Janela& m)
    {
        // paginaMostrada() may be null, when no bank tab is shown; the name is then empty.
        return m.paginaMostrada() ? m.paginaMostrada()->TabSheet->objectName() : QString();
    }
};

TEST_F(TelaJanelaTest, CadaBancoDesenhadoDoModelo)
{
    // The copy has no payee of its own. A title payee would be proposed instead of the supplier
    // and would lock Santander's payee bank field, which would change what the cases see.
    copia(3022, 3964, QStringLiteral(R"({"valor": 5000, "codigo_favorecido": null})"));
    // One bank per case: the row's columns as JSON, the bank tab expected, the inner page control
    // and its expected active page, a check particular to that bank, and the suffix of the
    // screenshot's file name.
    struct Caso {
        const char* colunas;
        const char* aba;
        const char* pageControl;
        const char* pagina;
        std::function<void(Janela&)> confere;
        const char* arquivo;
    } casos[] = {
        {R"({"codigo_banco_modalidade": 1, "modalidade_pagamento": "16", "descricao_modalidade": "DARF"})", "TabBrasil",
         "pgFormaLancBB", "TabTributoBB",
         [](Janela& m) {
             // Code "16" is a tax without instalments: the payee and instalment panels go, the
             // other-entities panel stays, and the period is a full date, hence DDMMAAAA where
             // "17" has MMAAAA.
             EXPECT_TRUE(oculto(m, "pnlFavorecidoBB"));
             EXPECT_TRUE(oculto(m, "pnlParcelaTributoBB"));
             EXPECT_FALSE(oculto(m, "pnlValorOutrasEntidadesBB"));
             EXPECT_EQ(w<QLabel>(m, "lblExercicioBB")->text(), QString::fromUtf8("Exercício (DDMMAAAA)"));
             EXPECT_FALSE(abaVisivel(m, "pgFormaLancBB", "TabCreditoCCBB"));
         },
         "bb"},
        {R"({"codigo_banco_modalidade": 356, "modalidade_pagamento": "01"})", "TabReal", "pgFormaLancReal", "TabCreditoCCReal",
         [](Janela& m) {
             // Code "01" locks the bank field together with its search button; locking just the
             // field would still let the search change the bank.
             EXPECT_FALSE(w(m, "dbeCodBancoFornReal")->isEnabled());
             EXPECT_FALSE(w(m, "psqBancoReal1")->isEnabled());
             EXPECT_TRUE(oculto(m, "ckPagFGTSReal"));
         },
         "real"},
        {R"({"codigo_banco_modalidade": 33, "modalidade_pagamento": "35", "descricao_modalidade": "Crédito em Conta Poupança"})",
         "TabSantander", "pgFormaLancSantander", "TabCreditoCCSantander",
         [](Janela& m) {
             // Code "35" hides the observation panel that "01" keeps.
             EXPECT_TRUE(oculto(m, "pnlObservacao"));
             // The caption belongs to the tab bar and not to the page widget, so the page has to
             // be turned into its index before the text can be read.
             auto* pc = w<QTabWidget>(m, "pgFormaLancSantander");
             EXPECT_EQ(pc->tabText(pc->indexOf(w(m, "TabCreditoCCSantander"))), QString::fromUtf8("Crédito em Conta Poupança"));
         },
         "santander"},
        {R"({"codigo_banco_modalidade": 409, "modalidade_pagamento": "04"})", "TabUnibanco", "pgFormaLancUnb", "TabCreditoCCUnb",
         [](Janela& m) {
             // The configurator's own test covers the option flags one by one; buttons 0 and 4
             // show here that a closed and an open flag both reach the real radio buttons.
             auto* g = w<db::DBRadioGroup>(m, "rgTipoServicoUnb");
             EXPECT_FALSE(g->button(0)->isEnabled());
             EXPECT_TRUE(g->button(4)->isEnabled());
         },
         "unibanco"},
        {R"({"codigo_banco_modalidade": 745, "modalidade_pagamento": "073"})", "TabCitibank", "pgFormaLancCtb", "TabCreditoCCCtb",
         [](Janela& m) { EXPECT_FALSE(oculto(m, "pnlFilialCCCtb")); }, "citibank"},
        {R"({"codigo_banco_modalidade": 341, "modalidade_pagamento": "30"})", "TabItau", "pgFormaLancItau", "TabDupBancariaItau",
         [](Janela& m) {
             // The reverse of code "28", which closes option 0 and opens option 2 of this same
             // group.
             auto* g = w<db::DBRadioGroup>(m, "rgTipoServicoDupItau");
             EXPECT_TRUE(g->button(0)->isEnabled());
             EXPECT_FALSE(g->button(2)->isEnabled());
         },
         "itau_cobranca"},
        {R"({"codigo_banco_modalidade": 237, "modalidade_pagamento": "30", "codigo_banco_fornecedor": 1})", "TabBradesco",
         "PageControl2", "TabDDA",
         [](Janela& m) {
             // Panel14 shows because the boleto's bank, 1, is another bank than Bradesco. With 237
             // or no bank in the row it would be hidden.
             EXPECT_FALSE(oculto(m, "Panel14"));
             EXPECT_EQ(w<QLineEdit>(m, "DBEdit115")->text(), QStringLiteral("1"));
             for (const char* campo : {"edtReconhecimentoDividaDDA", "edtMotivoAlegacaoDDA"})
                 EXPECT_FALSE(oculto(m, campo)) << campo;
         },
         "bradesco"},
        {R"({"codigo_banco_modalidade": 399, "modalidade_pagamento": "34"})", "TabHSBC", "PageControl3", "TabSheet1",
         [](Janela& m) {
             // Code "34" is the federal taxes case, the one that brings up the social-security
             // code. The HSBC sheets exclude each other, so TabSheet2 has to be hidden while
             // TabSheet1 shows.
             EXPECT_FALSE(oculto(m, "DBEdit11"));
             EXPECT_FALSE(abaVisivel(m, "PageControl3", "TabSheet2"));
         },
         "hsbc"},
        {R"({"codigo_banco_modalidade": 41, "modalidade_pagamento": "45", "tipo_chave": "02", "chave_pix": "A@B.COM"})",
         "tabBanrisul", "pgcBanrisulTipoDocumentos", "tabBanrisulContaCorrente",
         [](Janela& m) {
             // A PIX transfer opens the key panel and locks the clearing-chamber group, so the
             // clerk can't pick a chamber that contradicts the forma de lançamento.
             EXPECT_TRUE(w(m, "pnlBanrisulPix")->isEnabled());
             EXPECT_FALSE(w(m, "rgpBanrisulCamaraCompensacao")->isEnabled());
         },
         "banrisul"},
        {R"({"codigo_banco_modalidade": 422, "modalidade_pagamento": "CHQ"})", "tabSafra", "pgcSafraTipoDocumentos",
         "tabSafraContaCorrente", [](Janela& m) { EXPECT_TRUE(oculto(m, "pnlSafraCamaraCompensacao")); }, "safra"},
        {R"({"codigo_banco_modalidade": 637, "modalidade_pagamento": "19"})", "tabSofisa", "pgcSofisaTipoDocumentos", "tabSofisaTributo",
         [](Janela& m) {
             // The reference number belongs to code "16" alone. The period of "19" is month and
             // year, so the field takes 6 characters, against 8 for a full date.
             EXPECT_TRUE(oculto(m, "edtSofisaTributoNumeroReferencia"));
             EXPECT_EQ(w<QLabel>(m, "LblExercicioSofisa")->text(), QString::fromUtf8("Exercício (MMAAAA)"));
             EXPECT_EQ(w<QLineEdit>(m, "edtExercicioSofisa")->maxLength(), 6);
         },
         "sofisa"},
        {R"({"codigo_banco_modalidade": 756, "modalidade_pagamento": "16"})", "TbSSicoob", "PgCSicoob", "TbSTributoSicoob",
         [](Janela& m) {
             EXPECT_FALSE(oculto(m, "DBEdit189"));
             EXPECT_TRUE(oculto(m, "PnlFavorecidoCPF_CNPJSicoob"));
         },
         "sicoob"},
    };
    // Bradesco in its own layout.
    const QString leiaute = le(QStringLiteral("SELECT coalesce(leiaute_pagfor, '') FROM korvo_fin.banco WHERE codigo_banco = 237"));
    // Only the layout "CNAB 240" leads to TabBradescoCNAB240. Any such value left in the database
    // would draw that tab and fail the Bradesco case, which expects TabBradesco.
    sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = 'CNAB 500' WHERE codigo_banco = 237"));
    for (const Caso& k : casos) {
        // The cases share the same source lines, so the trace is what tells which bank a failure
        // belongs to.
        SCOPED_TRACE(k.aba);
        abre(QString::fromUtf8(k.colunas), [&](Janela& m) {
            // The first check asks the window's own record of the page shown, the second the tab
            // control itself; the two could drift apart if the model were applied only in part.
            EXPECT_EQ(abaBanco(m), QString::fromLatin1(k.aba));
            EXPECT_EQ(m.PageControl1->currentWidget()->objectName(), QString::fromLatin1(k.aba));
            EXPECT_EQ(ativa(m, k.pageControl), QString::fromLatin1(k.pagina));
            k.confere(m);
            test::screenshot(m, QStringLiteral("tf_titulo_pagar_detalhe_modalidade_%1.png").arg(QLatin1String(k.arquivo)));
        });
    }
    // The layout was read with coalesce, so NULL came back as ''. NULLIF turns that into NULL
    // again and the bank row ends as it began.
    sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = NULLIF('%1', '') WHERE codigo_banco = 237").arg(leiaute));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

TEST_F(TelaJanelaTest, BradescoCnab240ETrocaDeModalidade)
{
    // Takes one open window from a tax to a PIX transfer, to show that a second run of the
    // configurator undoes what the first one hid and showed.
    copia(3022, 3964, QStringLiteral(R"({"valor": 5000, "codigo_favorecido": null})"));
    const QString antes = le(QStringLiteral("SELECT coalesce(leiaute_pagfor, '') FROM korvo_fin.banco WHERE codigo_banco = 237"));
    sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = 'CNAB 240' WHERE codigo_banco = 237"));
    abre(QStringLiteral(R"({"codigo_banco_modalidade": 237, "modalidade_pagamento": "17"})"), [&](Janela& m) {
        EXPECT_EQ(abaBanco(m), QStringLiteral("TabBradescoCNAB240"));
        EXPECT_EQ(ativa(m, "pgFormaLancBradesco"), QStringLiteral("TabTributoBradesco"));
        EXPECT_FALSE(abaVisivel(m, "pgFormaLancBradesco", "TabPix"));
        EXPECT_TRUE(oculto(m, "pnlDadosFavorecidoBradesco"));
        // The forma de lançamento changed to a PIX transfer: the PIX page shows beside the tax page's place.
        ModalidadeRow r = m.linha();
        // r works on the window's live row and is no snapshot: the purpose that the next
        // configurator run writes is read back through this same object further down.
        r.escreve(QStringLiteral("MODALIDADE_PAGAMENTO"), QStringLiteral("45"));
        // The code was written straight to the row and not chosen in the combo, so the screen has
        // to be rearranged by hand.
        m.ConfiguraTelaModalidade();
        EXPECT_TRUE(abaVisivel(m, "pgFormaLancBradesco", "TabPix"));
        EXPECT_FALSE(abaVisivel(m, "pgFormaLancBradesco", "TabTributoBradesco"));
        // "45" is a transfer by key, so the QR code field is closed; "47" opens it and closes the
        // key fields instead.
        EXPECT_FALSE(w(m, "DBM_pix_qrcode")->isEnabled());
        EXPECT_EQ(r.numeroOu(QStringLiteral("FINALIDADE_DOC")), 1);
        test::screenshot(m, QStringLiteral("tf_titulo_pagar_detalhe_modalidade_bradesco_cnab240.png"));
    });
    sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = NULLIF('%1', '') WHERE codigo_banco = 237").arg(antes));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

TEST_F(TelaJanelaTest, CamposDocTedBradescoProprio)
{
    copia(3022, 3964, QStringLiteral(R"({"valor": 5000, "codigo_favorecido": null})"));
    const QString antes = le(QStringLiteral("SELECT coalesce(leiaute_pagfor, '') FROM korvo_fin.banco WHERE codigo_banco = 237"));
    sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = 'CNAB 500' WHERE codigo_banco = 237"));
    // The account type "2" is deliberately a one-character value: the purpose group's exit is
    // expected to replace it with "01" further down.
    abre(QStringLiteral(R"({"codigo_banco_modalidade": 237, "modalidade_pagamento": "03", "tipo_conta": "2"})"), [&](Janela& m) {
        EXPECT_EQ(ativa(m, "PageControl2"), QStringLiteral("TabSheet_doc"));
        auto* tipo = w<db::DBRadioGroup>(m, "rgTipoDocTedBradesco");
        ASSERT_TRUE(tipo);
        EXPECT_FALSE(oculto(m, "rgFinalidadeDocBradesco"));
        EXPECT_TRUE(oculto(m, "rgFinalidadeDocMesmaTitularidade"));
        // The click does two things at once: it stores "D" in the row and swaps the long purpose
        // group for the short one.
        tipo->button(1)->click();
        ModalidadeRow r = m.linha();
        EXPECT_EQ(r.texto(QStringLiteral("CAMPO_LIVRE")), QStringLiteral("D"));
        EXPECT_TRUE(oculto(m, "rgFinalidadeDocBradesco"));
        EXPECT_FALSE(oculto(m, "rgFinalidadeDocMesmaTitularidade"));
        // Fetches the exit handler attached to the control and calls it directly, so the test
        // doesn't depend on real focus moving between widgets.
        onExit(tipo)(tipo);
        // The purpose was empty, so the exit fills in 1, which the short group shows as its first
        // option.
        EXPECT_EQ(r.numeroOu(QStringLiteral("FINALIDADE_DOC")), 1);
        EXPECT_EQ(w<db::DBRadioGroup>(m, "rgFinalidadeDocMesmaTitularidade")->ItemIndex(), 0);
        QWidget* finalidade = w(m, "rgFinalidadeDocBradesco");
        onExit(finalidade)(finalidade);
        // "2" is not a two-character account type, so leaving the purpose group rewrote it to
        // "01", the first option of the account group.
        EXPECT_EQ(r.texto(QStringLiteral("TIPO_CONTA")), QStringLiteral("01"));
        EXPECT_EQ(w<db::DBRadioGroup>(m, "rgTipoContaDocBradesco")->ItemIndex(), 0);
        tipo->button(0)->click();
        EXPECT_FALSE(oculto(m, "rgFinalidadeDocBradesco"));
        // Both purpose groups show the same column, so the 1 written while the short group was up
        // selects the first option of the long one too.
        EXPECT_EQ(w<db::DBRadioGroup>(m, "rgFinalidadeDocBradesco")->ItemIndex(), 0);
        // Swapping the groups posts layout requests. Delivering them now lets the picture show the
        // finished arrangement.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        test::screenshot(m, QStringLiteral("tf_titulo_pagar_detalhe_modalidade_bradesco_doc.png"));
    });
    sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = NULLIF('%1', '') WHERE codigo_banco = 237").arg(antes));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

// What a rule refuses a row without, and what a bank's tax slip cannot leave without, each bank's
// page for that forma de lançamento lets the clerk type: a control of the column shows on it (the
// bill's barcode, as a barcode or as its typed line).
TEST_F(TelaJanelaTest, EveryPageShowsWhatItsRulesDemand)
{
    copia(3022, 3964, QStringLiteral(R"({"valor": 5000, "codigo_favorecido": null})"));
    // colunas seeds the row and exigidas names the columns that need a control on view. A null
    // leiaute marks the cases whose bank is not Bradesco.
    struct Caso {
        const char* colunas;
        const char* leiaute;   // Bradesco's remittance layout
        std::vector<const char*> exigidas;
    } casos[] = {
        {R"({"codigo_banco_modalidade": 756, "modalidade_pagamento": "11"})", nullptr, {"DATA_VENCIMENTO_BOLETO", "CODIGO_BARRA_BOLETO"}},
        {R"({"codigo_banco_modalidade": 237, "modalidade_pagamento": "11"})", "CNAB 240", {"DATA_VENCIMENTO_BOLETO", "CODIGO_BARRA_BOLETO"}},
        {R"({"codigo_banco_modalidade": 237, "modalidade_pagamento": "45"})", "CNAB 240",
         {"TIPO_CHAVE", "CHAVE_PIX", "TIPO_CONTA", "FINALIDADE_DOC"}},
        {R"({"codigo_banco_modalidade": 237, "modalidade_pagamento": "47"})", "CNAB 240", {"PIX_QRCODE", "TIPO_CONTA", "FINALIDADE_DOC"}},
        {R"({"codigo_banco_modalidade": 341, "modalidade_pagamento": "45"})", nullptr, {"TIPO_CHAVE", "CHAVE_PIX", "FINALIDADE_DOC"}},
        {R"({"codigo_banco_modalidade": 341, "modalidade_pagamento": "47"})", nullptr, {"PIX_QRCODE", "FINALIDADE_DOC"}},
        {R"({"codigo_banco_modalidade": 41, "modalidade_pagamento": "45"})", nullptr, {"TIPO_CHAVE", "CHAVE_PIX"}},
        // Tax slips: revenue code and taxpayer.
        {R"({"codigo_banco_modalidade": 1, "modalidade_pagamento": "16"})", nullptr,
         {"CODIGO_RECEITA_TRIBUTO", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}},
        {R"({"codigo_banco_modalidade": 1, "modalidade_pagamento": "22"})", nullptr,
         {"CODIGO_RECEITA_TRIBUTO", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}},
        {R"({"codigo_banco_modalidade": 33, "modalidade_pagamento": "16"})", nullptr,
         {"CODIGO_RECEITA_TRIBUTO", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}},
        {R"({"codigo_banco_modalidade": 356, "modalidade_pagamento": "17"})", nullptr,
         {"CODIGO_RECEITA_TRIBUTO", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}},
        {R"({"codigo_banco_modalidade": 756, "modalidade_pagamento": "16"})", nullptr,
         {"CODIGO_RECEITA_TRIBUTO", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}},
        {R"({"codigo_banco_modalidade": 237, "modalidade_pagamento": "18"})", "CNAB 240",
         {"CODIGO_RECEITA_TRIBUTO", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}},
    };
    const QString antes = le(QStringLiteral("SELECT coalesce(leiaute_pagfor, '') FROM korvo_fin.banco WHERE codigo_banco = 237"));
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.colunas);
        // The layout is written for every case, with "CNAB 500" standing in for null, so no case
        // runs with the layout a previous one left.
        sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = NULLIF('%1', '') WHERE codigo_banco = 237")
                .arg(QLatin1String(k.leiaute ? k.leiaute : "CNAB 500")));
        abre(QString::fromUtf8(k.colunas), [&](Janela& m) {
            // Leaves only this lambda, so abre() still closes the window. It also guards the
            // failure message below, which dereferences the page.
            ASSERT_TRUE(m.paginaMostrada());
            for (const char* c : k.exigidas) {
                const QString coluna = QString::fromLatin1(c);
                bool mostra = m.mostraColuna(coluna);
                // No control is bound to this column, so mostraColuna() can't answer for it and
                // the panel's fields are looked up by name for the row's bank and layout.
                if (coluna == QLatin1String("CODIGO_BARRA_BOLETO")) {
                    // The barcode panel's fields write the row themselves.
                    const PaginaContaCodBar* p =
                        PaginaContaDoBanco(int(m.linha().numeroOu(QStringLiteral("CODIGO_BANCO_MODALIDADE"))), m.leiaute_pagfor);
                    ASSERT_TRUE(p);
                    // isVisible() is wanted here, not the hidden flag: the field must really be on
                    // screen, with its page and bank tab showing. The first block stands for the
                    // whole typed line.
                    mostra = w(m, p->campoCodBar)->isVisible() || w(m, p->blocos[0])->isVisible();
                }
                EXPECT_TRUE(mostra) << c << " on " << m.paginaMostrada()->TabSheet->objectName().toStdString();
            }
        });
    }
    sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = NULLIF('%1', '') WHERE codigo_banco = 237").arg(antes));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

} // namespace
} // namespace korvo::payables
