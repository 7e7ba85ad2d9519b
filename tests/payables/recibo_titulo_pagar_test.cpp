// The payment receipts of payable titles: the rules of their texts, the receipts the demo titles
// give in each layout, the browse's road to them and the date dialog.
#include "titulo_fixture.h"

#include "host/dbroutines.h"
#include "payables/lista_titulos/imprime_recibo.h"
#include "payables/lista_titulos/recibo_titulo_pagar.h"
#include "payables/lista_titulos/titulo_pagar.h"
#include "payables/lista_titulos/titulo_pagar_datapagamento.h"
#include "report/support.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>

namespace korvo::payables {
namespace {

using test::TituloTest;

// These rules are plain functions of their arguments, so the tests use TEST without the database
// fixture. The date limits take today's date as a parameter, which keeps the boundary checks
// independent of the clock.
TEST(ReciboRegras, LayoutDateAndTexts)
{
    // A null setting and an unknown name such as LAYOUT_X both fall back to layout A, so a bad
    // configuration value still yields a receipt.
    for (const auto& [v, l] : {std::pair{QVariant(), LeiauteRecibo::A}, std::pair{QVariant("LAYOUT_B"), LeiauteRecibo::B},
                               std::pair{QVariant("LAYOUT_C"), LeiauteRecibo::C}, std::pair{QVariant("LAYOUT_D"), LeiauteRecibo::D},
                               std::pair{QVariant("LAYOUT_E"), LeiauteRecibo::E}, std::pair{QVariant("LAYOUT_F"), LeiauteRecibo::F},
                               std::pair{QVariant("LAYOUT_X"), LeiauteRecibo::A}})
        EXPECT_EQ(leiauteRecibo(v), l) << v.toString().toStdString();
    const QDate hoje(2026, 3, 7);
    EXPECT_FALSE(dataReciboValida(QDate(), hoje));
    // Both limits are inclusive: 1970-01-01 is accepted and the day before is not, and day 3650
    // after the given date is accepted while day 3651 is not. A null date is refused too.
    EXPECT_FALSE(dataReciboValida(QDate(1969, 12, 31), hoje));
    EXPECT_TRUE(dataReciboValida(QDate(1970, 1, 1), hoje));
    EXPECT_TRUE(dataReciboValida(hoje.addDays(3650), hoje));
    EXPECT_FALSE(dataReciboValida(hoje.addDays(3651), hoje));
    EXPECT_EQ(atualEmissao(hoje), QStringLiteral("07 de MARÇO de 2026"));
    // The city is put in capitals, accented letters included, and the run of spaces before the
    // year is part of the expected text, unlike in atualEmissao.
    EXPECT_EQ(dataVencimentoDesc(QStringLiteral("Jundiaí"), hoje), QStringLiteral("JUNDIAÍ, 07 de MARÇO     de 2026"));
    EXPECT_EQ(valorRecibo(123456789), QStringLiteral("123.456.789,00"));
    EXPECT_EQ(valorRecibo(-10), QStringLiteral("-10,00"));
    EXPECT_EQ(valorPorExtenso(1250.5), QStringLiteral("(um mil, duzentos e cinquenta reais e cinquenta centavos)"));
    EXPECT_EQ(fraseFechamento(false), QStringLiteral("Por ser verdade, firmo o presente recibo. "));
    EXPECT_TRUE(fraseFechamento(true).contains(QStringLiteral("irrevogável quitação")));
}

TEST(ReciboRegras, HistoryPhraseDescriptionsAndMemos)
{
    const QDate d(2026, 3, 7);
    // Equal dates give "total" for a count of 1 and "final" for a count of 3. A null or later
    // first date turns either one into "parcial", and a count of 0 gives an empty phrase.
    EXPECT_EQ(fraseHistorico(1, d, d), QStringLiteral("referente ao pagamento total do(s):"));
    EXPECT_EQ(fraseHistorico(1, QDate(), d), QStringLiteral("referente ao pagamento parcial do(s):"));
    EXPECT_EQ(fraseHistorico(3, d, d), QStringLiteral("referente ao pagamento final do(s):"));
    EXPECT_EQ(fraseHistorico(3, d.addDays(1), d), QStringLiteral("referente ao pagamento parcial do(s):"));
    EXPECT_EQ(fraseHistorico(0, d, d), QString());
    // This call prints the number 123 and leaves the amount 10 out. The next one, with another
    // code and the flag set, drops the number and ends with the amount, with no space after R$.
    EXPECT_EQ(descricaoHistorico("PAGAMENTO BANCÁRIO", "BCO", "123", "341", "ITAU", false, "R$", 10),
              QStringLiteral("PAGAMENTO BANCÁRIO Nº 123 do Banco 341 - ITAU"));
    EXPECT_EQ(descricaoHistorico("DÉBITO", "29", "123", "341", "ITAU", true, "R$", 1234.5),
              QStringLiteral("DÉBITO do Banco 341 - ITAU no valor de R$1.234,50"));

    // Six payments on the date, five with an observation, the first four of one title.
    std::vector<PagamentoHistorico> h;
    // Payment 2 has no observation and payments 5 and 6 belong to the second title, so the three
    // memo lists below cannot simply copy the first four payments.
    for (int i = 1; i <= 6; ++i) {
        PagamentoHistorico p;
        p.titulo = i <= 4 ? 1 : 2;
        p.numeroTitulo = QStringLiteral("Título No. T%1: ").arg(p.titulo.toInt());
        p.descricao = QStringLiteral("forma %1").arg(i);
        p.observacao = i == 2 ? QString() : QStringLiteral("obs %1").arg(i);
        h.push_back(p);
    }
    // Each memo holds at most four lines. The forms are payments 1 to 4, while the observations
    // skip the empty one and so reach payment 5; "obs 6" is cut. The title list runs parallel to
    // the observations, not to the forms: observations 1, 3 and 4 share title 1, which is named
    // once and then left blank, and observation 5 brings in title 2.
    const MemosHistorico m = memosLayoutC(h);
    EXPECT_EQ(m.formas, (QStringList{"forma 1", "forma 2", "forma 3", "forma 4"}));
    EXPECT_EQ(m.observacoes, (QStringList{"obs 1", "obs 3", "obs 4", "obs 5"}));
    EXPECT_EQ(m.titulos, (QStringList{"Título No. T1: ", "", "", "Título No. T2: "}));
    // The type and the document are padded with spaces to keep the labels after them in column, so
    // the spacing in the expected string matters.
    EXPECT_EQ(linhaFormaPagamento({1, "PAGAMENTO BANCÁRIO", "(TRF) 77", QDate(2026, 3, 7), 800}),
              QStringLiteral("Tipo: PAGAMENTO BANCÁRIO            Documento: (TRF) 77                           Data: 07/03/2026  Valor : 800,00"));
}

// Records what would be previewed.
class Gravador : public SaidaRecibo {
public:
    // One entry per call to mostra, so the size tells how many previews a test has caused.
    std::vector<report::Document> documentos;
    // Preparing the report here lays out its pages without opening a window, and the parent widget
    // is not needed.
    void mostra(report::Report& r, QWidget*) override { documentos.push_back(r.prepare()); }
};

// Swaps the receipt output for the recorder during each test, so code that would open a preview
// can run unattended and be checked by its pages.
class ReciboTest : public TituloTest {
public:
    Gravador gravador;
    // The output that was in place before the test, handed back by defineSaidaRecibo and needed
    // again in TearDown.
    SaidaRecibo* antes = nullptr;
    void SetUp() override
    {
        TituloTest::SetUp();
        // A null layout setting gives each test the same start, layout A; tests that go through
        // the configuration set their own layout afterwards.
        sql(QStringLiteral("UPDATE korvo.config_korvo SET imprime_recibo_pagar = NULL; SELECT pkg_korvo.set_empresa(1);"
                           "UPDATE korvo_rh.funcionario SET visualizar_titulo_pagar = 1 WHERE username = upper(current_user);"));
        antes = defineSaidaRecibo(&gravador);
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, so the earlier output must be
        // put back or the program would keep a dangling pointer.
        defineSaidaRecibo(antes);
        TituloTest::TearDown();
    }
    static QString pdf(report::Report& r, const QString& nome)
    {
        const QString f = QDir(test::artifactDir(QStringLiteral("reports"))).filePath(nome);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns a QString.
        EXPECT_TRUE(r.exportPdf(f));
        return reporttest::pdfText(f);
    }
};

TEST_F(ReciboTest, OneReceiptPerPartyAndSettledStateWithItsOwnPayments)
{
    // carregaRecibos gets no titles as arguments: it works on the list that listaRecibo left
    // behind, so this call must come first. Each new call replaces the list, as the layout A check
    // at the end shows with two receipts for two titles.
    listaRecibo({3001, 3003, 3004}, {}, {});
    const DadosRecibo d = carregaRecibos(LeiauteRecibo::B, false, std::nullopt, 1, 1);
    // An ASSERT, since the indexing below would run out of range with fewer receipts.
    ASSERT_EQ(d.recibos.size(), 3u);
    // Supplier 3001 (open, never paid), then 3002 settled (3004), then 3002 open (3003).
    EXPECT_EQ(d.recibos[0].titulos, QVariantList{3001});
    EXPECT_EQ(d.recibos[1].titulos, QVariantList{3004});
    EXPECT_EQ(d.recibos[2].titulos, QVariantList{3003});
    EXPECT_DOUBLE_EQ(d.recibos[0].valorPago, 0);
    EXPECT_DOUBLE_EQ(d.recibos[1].valorPago, 650);
    // Of the 950, 150 comes from the invoice row, which leaves 800 for the bank payment. Both rows
    // also appear as the two forms checked below.
    EXPECT_DOUBLE_EQ(d.recibos[2].valorPago, 950);   // the bank payment and the invoice row
    EXPECT_EQ(d.recibos[2].linha.value("NUMERO_TITULO").toString(), QStringLiteral("DUP-3003"));
    EXPECT_EQ(d.recibos[1].linha.value("BAIXA_LIQUIDADA").toInt(), 1);
    EXPECT_EQ(d.recibos[2].formas.size(), 2u);
    EXPECT_EQ(d.empresa.value("CGC_FORMATADO").toString(), QStringLiteral("04.552.513/0001-66"));
    // The check looks at every receipt before anything prints.
    EXPECT_EQ(faltaPagamento(d), QStringLiteral("Não existe pagamento para o título DUP-3001/1!"));
    listaRecibo({3003, 3004}, {}, {});
    EXPECT_FALSE(faltaPagamento(carregaRecibos(LeiauteRecibo::F, false, std::nullopt, 1, 1)));
    // Layout A: one receipt per title, paid or not.
    listaRecibo({3001, 3003}, {}, {});
    EXPECT_EQ(carregaRecibos(LeiauteRecibo::A, false, std::nullopt, 1, 1).recibos.size(), 2u);
}

TEST_F(ReciboTest, TaxNumbersNetPaidAndTitleTextsInTheDatabase)
{
    // Both sides are compared as text, so a database null is written "<null>" and a true condition
    // "t".
    struct Caso {
        const char* expressao;
        const char* esperado;
    };
    // The formatters leave alone what does not fit: text already formatted, too few digits,
    // "ISENTO", or a person of kind F. For kind J the state picks the mask: SP splits twelve
    // digits in threes, BA sets off the last two. In complemento_numerico a comma marks the
    // decimals and the dots are dropped, so 1.050,25 becomes 1050.25; without a comma the dot in
    // 10.50 stays, and text that is no number gives null.
    const Caso casos[] = {
        {"korvo.formata_cnpj('04552513000166')", "04.552.513/0001-66"},
        {"korvo.formata_cnpj('04.552.513/0001-66')", "04.552.513/0001-66"},
        {"korvo.formata_cnpj('123')", "123"},
        {"korvo.formata_cpf('12345678909')", "123.456.789-09"},
        {"korvo.formata_rg_inscricao('110042490114', 'J', 'SP')", "110.042.490.114"},
        {"korvo.formata_rg_inscricao('12345678', 'J', 'BA')", "123456-78"},
        {"korvo.formata_rg_inscricao('123456789', 'J', 'BA')", "1234567-89"},
        {"korvo.formata_rg_inscricao('ISENTO', 'J', 'SP')", "ISENTO"},
        {"korvo.formata_rg_inscricao('123456789', 'F', 'SP')", "123456789"},
        {"korvo.formata_rg_inscricao('123', 'J', 'SP')", "123"},
        {"korvo_fin.complemento_numerico('1.050,25')", "1050.25"},
        {"korvo_fin.complemento_numerico('10.50')", "10.50"},
        {"korvo_fin.complemento_numerico('dez')", "<null>"},
        // The settled title's net paid; an open one's value for today.
        {"korvo_fin.valor_liquido_pagar(3004)", "650.00"},
        {"korvo_fin.valor_liquido_pagar(3001) = pkg_titulo_pagar.valor_atualizado(3001, current_date)", "t"},
        {"(SELECT valor_liquido FROM korvo_fin.v_titulo_pagar WHERE sequencial_titulo_pagar = 3004)", "650.00"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(le(QStringLiteral("SELECT %1").arg(QLatin1String(c.expressao))), QString::fromUtf8(c.esperado)) << c.expressao;
    // A receipt's texts name its own titles: of one party and one settled state.
    listaRecibo({3003, 3004, 3011}, {}, {});
    // Titles 3003 and 3011 are open and share a receipt, with their numbers joined by a comma; the
    // settled 3004 gets its own, placed first.
    const DadosRecibo d = carregaRecibos(LeiauteRecibo::E, false, std::nullopt, 1, 1);
    ASSERT_EQ(d.recibos.size(), 2u);
    EXPECT_EQ(d.recibos[0].linha.value("NUMERO_TITULO").toString(), QStringLiteral("BOL-3004"));
    EXPECT_EQ(d.recibos[1].linha.value("NUMERO_TITULO").toString(), QStringLiteral("DUP-3003, BOL-3011"));
    // Two due dates with two slashes each make four, which checks that both are listed without
    // fixing the dates themselves.
    EXPECT_EQ(d.recibos[1].linha.value("VENCIMENTO").toString().count(QLatin1Char('/')), 4);
}

TEST_F(ReciboTest, ThePaymentsOfOneDateCountInvoiceRowsToo)
{
    // The optional is empty for a title never paid, as 3001 shows below, so it is asserted before
    // being dereferenced.
    const std::optional<QDate> ultimo = ultimoPagamento(3003);
    ASSERT_TRUE(ultimo);
    EXPECT_EQ(le("SELECT CAST(data AS date) FROM korvo_fin.pagamento_fatura WHERE sequencial_titulo_pagar = 3003"),
              ultimo->toString(Qt::ISODate));
    EXPECT_FALSE(ultimoPagamento(3001));
    listaRecibo({3001, 3003}, {}, {});
    // The date narrows the load to payments made on that day, which is why 3001 yields no receipt
    // here.
    const DadosRecibo d = carregaRecibos(LeiauteRecibo::C, false, ultimo, 1, 1);
    ASSERT_EQ(d.recibos.size(), 1u);   // the title paid on that date only
    const Recibo& r = d.recibos.front();
    ASSERT_EQ(r.historico.size(), 1u);
    EXPECT_TRUE(r.historico.front().fatura);
    // The count covers both payments of the title, though only one falls on this date;
    // valorHistorico takes just that day's 150, not the 950 paid in all.
    EXPECT_EQ(r.historico.front().qtdBaixas, 2);
    EXPECT_DOUBLE_EQ(r.valorHistorico, 150);
    EXPECT_EQ(r.frase, QStringLiteral("referente ao pagamento parcial do(s):"));
    EXPECT_TRUE(r.historico.front().descricao.endsWith(QStringLiteral(" no valor de R$150,00")))
        << r.historico.front().descricao.toStdString();
}

TEST_F(ReciboTest, EveryLayoutToPdf)
{
    // Texts in textos must appear in the PDF and those in ausentes must not, which tells apart
    // layouts that share most of their wording.
    struct Caso {
        LeiauteRecibo leiaute;
        const char* nome;
        QStringList textos;
        QStringList ausentes;
    };
    const Caso casos[] = {
        {LeiauteRecibo::A, "recibo_a.pdf", {"Recebemos de KORVO ALIMENTOS LTDA", "Referente a:", "BOL-3004", "650,00",
                                            "(seiscentos e cinquenta reais)"}, {}},
        {LeiauteRecibo::B, "recibo_b.pdf", {"1ª Via", "2ª Via", "DECLARO, para os devidos", "a importância líquida de R$",
                                            "Korvo Alimentos Ltda", "650,00", "(seiscentos e cinquenta reais)", "Emissão(ões):",
                                            "Assinatura"}, {"Vencimento(s):"}},
        {LeiauteRecibo::E, "recibo_e.pdf", {"Vencimento(s):", "BOL-3004"}, {}},
        {LeiauteRecibo::F, "recibo_f.pdf", {"ter recebido da empresa", "Através das formas de Pagamento:", "PAGAMENTO EM CHEQUE",
                                            "Inscrição Estadual", "dando ampla, geral e irrevogável quitação"}, {}},
    };
    // One list serves all four layouts, since loading the receipts does not use it up.
    listaRecibo({3004}, {}, {});
    for (const Caso& c : casos) {
        const DadosRecibo d = carregaRecibos(c.leiaute, false, std::nullopt, 1, 1);
        const std::unique_ptr<report::Report> r = relatorioRecibo(d);
        const QString t = pdf(*r, QString::fromLatin1(c.nome));
        for (const QString& x : c.textos)
            EXPECT_TRUE(t.contains(x)) << c.nome << ": " << x.toStdString() << "\n" << t.toStdString();
        // The heading may come out of the PDF with gaps between its letters, so the pattern allows
        // white space there. It is case-sensitive, so "recibo" inside a sentence does not count,
        // and the comparison also requires the other layouts to lack the heading.
        EXPECT_EQ(t.contains(QRegularExpression(QStringLiteral("R\\s*E\\s*C\\s*I\\s*B\\s*O"))), c.leiaute == LeiauteRecibo::A) << c.nome;
        for (const QString& x : c.ausentes)
            EXPECT_FALSE(t.contains(x)) << c.nome << ": " << x.toStdString();
    }
    // C and D: the date's history.
    listaRecibo({3003}, {}, {});
    // The last payment date of 3003 selects its invoice row alone, hence 150,00 in both layouts;
    // only C prints a second copy.
    for (const auto& [l, nome] : {std::pair{LeiauteRecibo::C, "recibo_c.pdf"}, std::pair{LeiauteRecibo::D, "recibo_d.pdf"}}) {
        const DadosRecibo d = carregaRecibos(l, false, ultimoPagamento(3003), 1, 1);
        const QString t = pdf(*relatorioRecibo(d), QString::fromLatin1(nome));
        for (const char* x : {"referente ao pagamento parcial do(s):", "Através das formas de pagamento:", "DEVOLUÇÃO DE MERCADORIAS",
                              "150,00", "(cento e cinquenta reais)"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << nome << ": " << x << "\n" << t.toStdString();
        EXPECT_EQ(t.contains(QStringLiteral("2ª Via")), l == LeiauteRecibo::C) << nome;
    }
}

TEST_F(ReciboTest, TheBrowsesRoad)
{
    // The configuration is written before the form is built, and the receipt button is then
    // expected to be showing.
    sql(QStringLiteral("UPDATE korvo.config_korvo SET imprime_recibo_pagar = 'LAYOUT_B', recibo_titulo_pagar = 1"));
    TF_Titulo_Pagar b;
    b.show();
    b.CheckBox1->setChecked(true);
    b.CheckBox2->setChecked(true);
    b.CheckBox3->setChecked(true);
    b.B_Pesquisa->click();
    ASSERT_FALSE(b.B_Recibo->isHidden());
    // With no row selected the button must only warn. Comparing the whole message list also proves
    // that nothing else was reported up to here.
    b.DBGrid1->clearSelection();
    b.B_Recibo->click();
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !")});
    // The rows of the keys selected, the last one current.
    auto seleciona = [&](std::initializer_list<int> chaves) {
        QList<int> linhas;
        for (int k : chaves) {
            // A failed ASSERT leaves only this lambda, not the test. Locate moves the current row,
            // so all rows are collected first and the selection is cleared and rebuilt after the
            // last move.
            ASSERT_TRUE(b.Q_Lista.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), k));
            linhas << b.Q_Lista.currentRow();
        }
        b.DBGrid1->clearSelection();
        for (int l : linhas)
            b.DBGrid1->selectionModel()->select(b.GridModel1->index(l, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    seleciona({3003, 3004});
    b.B_Recibo->click();
    ASSERT_EQ(gravador.documentos.size(), 1u);
    EXPECT_EQ(gravador.documentos.front().pages.size(), 2u);   // two receipts, a page each
    // A receipt without payment stops them all.
    seleciona({3001, 3004});
    b.B_Recibo->click();
    // Still the one document from before: 3004 is paid, but the unpaid 3001 keeps the whole batch
    // from being shown.
    EXPECT_EQ(gravador.documentos.size(), 1u);
    EXPECT_TRUE(mostrou(QStringLiteral("Não existe pagamento para o título DUP-3001/1!")));
    b.hide();
    // The warnings shown above do not land in this list, so it must be empty even after two
    // refused attempts.
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

TEST_F(ReciboTest, DateDialogAndThePaymentSidesEntry)
{
    TF_Titulo_Pagar_DataPagamento d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Informe a data"));
    EXPECT_EQ(d.v_lista_valor_liquidado, QStringLiteral("N"));
    bool visto = false;
    // The handler has to be registered before ShowModal, which blocks until the dialog closes. It
    // tries an empty date, then 1960, which is before the 1970 limit, and then today; the dialog
    // staying visible after OK means the date was refused.
    test::onModal<TF_Titulo_Pagar_DataPagamento>(
        [&](TF_Titulo_Pagar_DataPagamento& w) {
            w.data_pagamento->clear();
            w.B_OK->click();
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(mostrou(QStringLiteral("Informe uma data válida !")));
            w.setDataPagamento(QDate(1960, 1, 1));
            w.B_OK->click();
            EXPECT_TRUE(w.isVisible());
            w.setDataPagamento(QDate::currentDate());
            w.B_OK->click();
        },
        &visto);
    EXPECT_EQ(d.ShowModal(), mrOk);
    // Without this check the test could pass its dialog part with the handler never having run.
    EXPECT_TRUE(visto);

    // The payment side's entry: layout F receipts only the payment listed.
    sql(QStringLiteral("UPDATE korvo.config_korvo SET imprime_recibo_pagar = 'LAYOUT_F'"));
    PedidoRecibo p;
    p.empresa = 1;
    p.titulos = {3004};
    EXPECT_FALSE(imprimeRecibo(p));   // no transaction listed: nothing paid by "this payment"
    EXPECT_TRUE(mostrou(QStringLiteral("Não existe pagamento para o título BOL-3004!")));
    // With Tudo the request counts all payments of the title, so the same title that was refused a
    // moment ago now prints. The single recorded document shows that the refusal printed nothing.
    p.lista = PedidoRecibo::Lista::Tudo;
    EXPECT_TRUE(imprimeRecibo(p));
    EXPECT_EQ(gravador.documentos.size(), 1u);
    // The layout is read again on each request, so the change takes effect at once. Layout D goes
    // by date and refuses the never paid 3001 with its own message instead of naming the title.
    sql(QStringLiteral("UPDATE korvo.config_korvo SET imprime_recibo_pagar = 'LAYOUT_D'"));
    p.titulos = {3001};
    EXPECT_FALSE(imprimeRecibo(p));
    EXPECT_TRUE(mostrou(QStringLiteral("Não existe Pagamento nesta data!")));
}

} // namespace
} // namespace korvo::payables
