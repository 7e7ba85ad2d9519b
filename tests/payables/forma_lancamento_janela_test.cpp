// The forma-de-lançamento lists in the modality editor on copies of demo titles: the list shows the
// stored row's item, a choice writes the row and shows its messages, the show runs the Banco do
// Brasil writes.
#include "modalidade_fixture.h"

#include "payables/editor_modalidade/forma_lancamento.h"
#include "payables/editor_modalidade/forma_lancamento_janela.h"
#include "payables/cadastro_bancos/banco.h"
#include "payables/editor_modalidade/modalidade_consultas.h"
#include "payables/editor_modalidade/modalidade_consultas_janela.h"
#include "platform/db/errors.h"
#include "forms/detailgrid_exit.h"
#include "forms/pesquisa.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolButton>
#include "payables/editor_titulo/titulo_pagar_aba_modalidade.h"
#include "payables/editor_modalidade/titulo_pagar_detalhe_modalidade.h"
#include "platform/db/dbwidgets.h"

namespace korvo::payables {
namespace {

using test::Editor;
using test::ModalidadeTest;
using Janela = TF_Titulo_Pagar_Detalhe_Modalidade;

// Drives the modality window over rows stored in the database: a test usually copies a demo title,
// stores a modality row for it from a JSON text, opens the window through modifica and checks in
// the callback what the row, the widgets and the collected messages hold. Control passes from the
// title editor to its modality tab and on to the modal window, so the callback has to be
// registered before the button that opens the window runs. A list choice goes through escolhe,
// which plays the user's part. Two tests also change the stored layout of bank 237; they set it
// before opening the window and put it back after the window has closed.
class FormaLancamentoJanelaTest : public ModalidadeTest {
public:
    // "&Modifica" on the title's first modality row, fn running while the editor shows; nothing saved.
    void modifica(int titulo, const std::function<void(Janela&)>& fn)
    {
        Editor e;
        e.altera(titulo, [&](TF_Titulo_Pagar_Detalhe& d) {
            // The cast is to a reference, so a tab of another class throws std::bad_cast here and
            // no null pointer reaches the lines below.
            auto& aba = dynamic_cast<AbaModalidade&>(d.aba(Aba::Modalidade));
            ASSERT_FALSE(aba.Q_Titulo_Modalidade.IsEmpty());
            // Set by the modal hook and checked after the click. Without it, a window that did not
            // open would leave the expectations in fn unrun and the test would still pass.
            bool visto = false;
            test::onModal<Janela>(
                [&](Janela& m) {
                    // An ASSERT that fails inside fn returns from fn alone. The exit button below
                    // is therefore still pressed, the modal loop ends, and code that follows
                    // modifica in a test, such as putting a bank's layout back, is still reached.
                    fn(m);
                    m.B_Sair->click();
                },
                &visto);
            // Blocks until the modal window closes, which is why the hook is registered above and
            // visto can be tested on the very next line.
            aba.SpeedButton2Click();
            EXPECT_TRUE(visto);
            db::DataSet& t = d.Q_TituloPagar();
            // Cancel drops what the title's open record has not yet posted, and CancelUpdates then
            // drops the changes held back for the database. The order matters: a record still in
            // edit would carry its values past the second step.
            if (t.editing())
                t.Cancel();
            t.CancelUpdates();
            d.B_Sair->click();
        });
    }
    // Picks an item the way a user does. QComboBox emits activated for user actions only, so
    // setCurrentIndex alone would move the index without that signal; it is emitted by hand with
    // the same position. The index is set first so that a handler reading the combo finds the new
    // item.
    static void escolhe(db::DBComboBox* combo, int posicao)
    {
        combo->setCurrentIndex(posicao);
        emit combo->activated(posicao);
    }
};

// Each list stands at the top of its bank page: Tab on the page reaches it before the page's fields.
TEST_F(FormaLancamentoJanelaTest, ListaEOPrimeiroCampoDaPagina)
{
    modifica(3009, [&](Janela& m) {
        // The counter is cast to ListaForma, so the enumerators have to run from 0 to kListasForma
        // - 1 without gaps. The title here is a demo title used directly, as nothing is chosen or
        // written.
        for (int l = 0; l < kListasForma; ++l) {
            db::DBComboBox* combo = m.formasLancamento->combo(ListaForma(l));
            ASSERT_TRUE(combo) << l;
            QWidget* pagina = combo;
            // Climbs from the combo to the widget that PageControl1 knows as a page; indexOf gives
            // -1 for widgets that are not pages. If the combo sits outside the tabs the climb ends
            // at null and the ASSERT below reports it.
            while (pagina && m.PageControl1->indexOf(pagina) < 0)
                pagina = pagina->parentWidget();
            ASSERT_TRUE(pagina) << combo->objectName().toStdString();
            QWidget* primeiro = nullptr;
            // Qt's focus chain is a ring through the whole window, so the walk starts at the page
            // itself and stops at the first widget that is not its descendant. The chain follows
            // tab order and not position on screen.
            for (QWidget* w = pagina->nextInFocusChain(); pagina->isAncestorOf(w); w = w->nextInFocusChain())
                if (w->focusPolicy() & Qt::TabFocus) {
                    // The test above is on a bit, so StrongFocus, which contains TabFocus, counts,
                    // while ClickFocus does not. Labels and plain containers with no focus are
                    // passed over the same way.
                    primeiro = w;
                    break;
                }
            ASSERT_TRUE(primeiro) << combo->objectName().toStdString();
            EXPECT_EQ(primeiro, combo) << combo->objectName().toStdString() << " comes after "
                                       << primeiro->objectName().toStdString();
        }
    });
}

// The stored row pays a supplier at bank 237 with mode "03". Position 0 must turn it into a credit
// inside bank 33 and tell the user once; position 2 must then bring 237 back, although the row on
// screen already holds 33.
TEST_F(FormaLancamentoJanelaTest, SantanderContaCorrenteEmOutroBanco)
{
    // Copies demo title 3001 to 3951, so what the test stores hangs on the copy and the demo title
    // keeps its own rows.
    copia(3001, 3951);
    // The arguments are the row's key, its title and a number, then the extra columns as JSON. The
    // raw string needs the delimiter j because the description ends in a bracket followed by a
    // quote, which would close a plain raw string early.
    modalidade(3951, 3951, 10, QStringLiteral(R"j({"codigo_banco_modalidade": 33, "modalidade_pagamento": "03",
        "descricao_modalidade": "Transferências para outros bancos (DOC, TED CIP e TED STR)", "codigo_banco_fornecedor": 237,
        "codigo_agencia_fornecedor": 3381, "finalidade_doc": 20})j"));
    modifica(3951, [&](Janela& m) {
        db::DBComboBox* combo = m.formasLancamento->combo(ListaForma::Santander);
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->objectName(), QStringLiteral("dbFormaLancamentoSantander"));
        // Position 1 comes from the stored description, which has to equal the item's text
        // exactly. A change to the wording in the list would make this index -1.
        EXPECT_EQ(combo->currentIndex(), 1) << "the stored row's item";
        EXPECT_EQ(combo->count(), 18);
        escolhe(combo, 0);
        ModalidadeRow r = m.linha();
        EXPECT_EQ(r.texto("DESCRICAO_MODALIDADE"), QStringLiteral("Crédito em Conta Corrente"));
        EXPECT_EQ(r.texto("MODALIDADE_PAGAMENTO"), QStringLiteral("01"));
        EXPECT_EQ(r.texto("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("33"));
        // Just the bank is replaced: 237 becomes 33, while agency 3381 stays as stored. The
        // message counted below is what tells the user that the two may no longer belong together.
        EXPECT_EQ(r.texto("CODIGO_AGENCIA_FORNECEDOR"), QStringLiteral("3381")) << "the user was told";
        EXPECT_EQ(mensagens().count(QString::fromUtf8(kContaSantander)), 1);

        // Another item asks the payee bank again: the row's own stored one.
        escolhe(combo, 2);
        // The modal's changes have not been saved, so the look-up still finds 237 in the database
        // and writes it over the 33 left by the choice before. The bank's name is written along
        // with the code.
        EXPECT_EQ(m.linha().texto("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("237"));
        EXPECT_EQ(m.linha().texto("BANCO_CREDITO"), QStringLiteral("Banco Bradesco"));
        EXPECT_EQ(mensagens().count(QString::fromUtf8(kContaSantander)), 1);
    });
}

// No item is chosen here: showing the window is enough. The stored row has bank 341, a contributor
// type and a social-security parameter, and after the show it reads bank 1 with the other two
// empty, the same result as choosing position 0.
TEST_F(FormaLancamentoJanelaTest, MostraRodaOBancoDoBrasil)
{
    copia(3001, 3951);
    modalidade(3951, 3951, 10, QStringLiteral(R"({"codigo_banco_modalidade": 1, "modalidade_pagamento": "01",
        "descricao_modalidade": "Crédito em Conta Corrente", "codigo_banco_fornecedor": 341, "tipo_contribuinte": 2,
        "id_parametro_pagamento_inss": 5})"));
    modifica(3951, [&](Janela& m) {
        EXPECT_EQ(m.formasLancamento->combo(ListaForma::Brasil)->currentIndex(), 0);
        ModalidadeRow r = m.linha();
        EXPECT_EQ(r.texto("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("1"));
        EXPECT_TRUE(r.vazio("TIPO_CONTRIBUINTE"));
        EXPECT_TRUE(r.vazio("ID_PARAMETRO_PAGAMENTO_INSS"));
    });
}

// The Bradesco own-layout and HSBC lists arrange their tab through the configurator's one
// arrangement: the sub-page, the fields that may be typed in (read-only ones in the menu colour),
// the balance-time fields and the social-security fields.
TEST_F(FormaLancamentoJanelaTest, SubPaginasDoBradescoEDoHsbcPelaLista)
{
    // Two copies are needed because the rows belong to different modality banks, 237 and 399, and
    // each is opened in a window of its own.
    copia(3001, 3951);
    copia(3001, 3952);
    modalidade(3951, 3951, 10, QStringLiteral(R"({"codigo_banco_modalidade": 237, "modalidade_pagamento": "01"})"));
    modalidade(3952, 3952, 10, QStringLiteral(R"({"codigo_banco_modalidade": 399, "modalidade_pagamento": "01",
        "codigo_banco_fornecedor": 399, "finalidade_doc": 20})"));
    // Reads a null layout as an empty text so that it fits in a QString; the NULLIF at the end of
    // the test turns it back into null. The value has to be read before the UPDATE below replaces
    // it.
    const QString leiaute = le(QStringLiteral("SELECT coalesce(leiaute_pagfor, '') FROM korvo_fin.banco WHERE codigo_banco = 237"));
    sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = 'CNAB 500' WHERE codigo_banco = 237"));
    // Uses EXPECT because ASSERT returns without a value and cannot stand in a lambda that returns
    // one. A missing widget is recorded as a failure and null goes back to the caller, which
    // qobject_cast accepts.
    auto achado = [](Janela& m, const char* nome) {
        QWidget* w = m.findChild<QWidget*>(QString::fromLatin1(nome));
        EXPECT_TRUE(w) << nome;
        return w;
    };
    // False is also the answer for a widget that is missing or is not a QLineEdit; the missing one
    // has been reported by achado by then.
    auto somenteLeitura = [&](Janela& m, const char* nome) {
        auto* e = qobject_cast<QLineEdit*>(achado(m, nome));
        return e && e->isReadOnly();
    };
    auto ativa = [&](Janela& m, const char* pc) {
        auto* t = qobject_cast<QTabWidget*>(achado(m, pc));
        return t && t->currentWidget() ? t->currentWidget()->objectName() : QString();
    };
    modifica(3951, [&](Janela& m) {
        db::DBComboBox* combo = m.formasLancamento->combo(ListaForma::Bradesco);
        ASSERT_TRUE(combo);
        // Position 3 is the fourth item. The list's codes begin 01, 02, 03, 05, so the row must
        // receive "05" and not "04": positions and codes part ways here.
        escolhe(combo, 3);   // "Crédito Conta Corrente Real Time"
        EXPECT_EQ(m.linha().texto("MODALIDADE_PAGAMENTO"), QStringLiteral("05"));
        EXPECT_EQ(ativa(m, "PageControl2"), QStringLiteral("TabSheet_cc"));
        // isHidden looks at the widget's own hidden state. isVisible would also be false for a
        // field that is merely on a page not in front, so it could not tell the two cases apart.
        EXPECT_TRUE(achado(m, "rgTipoDocumentoBradesco")->isHidden());
        EXPECT_FALSE(achado(m, "edtHoraConsultaSaldoCC")->isHidden());
        escolhe(combo, 1);   // "Cheque OP - Ordem Pagamento"
        EXPECT_EQ(ativa(m, "PageControl2"), QStringLiteral("TabSheet_ChequeOp"));
        EXPECT_TRUE(somenteLeitura(m, "DBEdit1"));
        // The choices go locked, open, locked again for DBEdit1, and the time field goes hidden,
        // then shown. This order catches an arrangement that only ever locks or hides and does not
        // undo what the previous item left.
        escolhe(combo, 2);   // "DOC - Documento Ordem de Crédito"
        EXPECT_EQ(ativa(m, "PageControl2"), QStringLiteral("TabSheet_doc"));
        EXPECT_FALSE(somenteLeitura(m, "DBEdit1"));
        EXPECT_TRUE(achado(m, "edtHoraConsultaSaldoDoc")->isHidden());
        escolhe(combo, 4);   // "TED CIP"
        EXPECT_TRUE(somenteLeitura(m, "DBEdit1"));
        EXPECT_FALSE(achado(m, "edtHoraConsultaSaldoDoc")->isHidden());
        auto* pc = qobject_cast<QTabWidget*>(achado(m, "PageControl2"));
        EXPECT_EQ(pc->tabText(pc->currentIndex()), QStringLiteral("TED CIP"));
        int abas = 0;
        // Hidden tabs still count in count(), so the visible ones are added up one by one, each
        // true giving 1. A sum of 1 means the choices made before have left no tab of theirs open.
        for (int i = 0; i < pc->count(); ++i)
            abas += pc->isTabVisible(i);
        EXPECT_EQ(abas, 1);
    });
    modifica(3952, [&](Janela& m) {
        db::DBComboBox* combo = m.formasLancamento->combo(ListaForma::HSBC);
        ASSERT_TRUE(combo);
        escolhe(combo, 1);   // "Crédito Administrativo"
        EXPECT_EQ(m.linha().texto("MODALIDADE_PAGAMENTO"), QStringLiteral("02"));
        EXPECT_FALSE(somenteLeitura(m, "DBEdit7"));
        EXPECT_TRUE(somenteLeitura(m, "DBEdit8"));
        // Taken from the application's palette at run time, so the comparison holds under
        // whichever style the test runs. Editable fields are compared with plain white instead.
        const QColor menu = QApplication::palette().color(QPalette::Window);
        EXPECT_EQ(achado(m, "DBEdit8")->palette().color(QPalette::Base), menu);
        EXPECT_EQ(achado(m, "DBEdit7")->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_TRUE(achado(m, "DBEdit11")->isHidden());
        escolhe(combo, 5);   // "Arrecadação de Tributos Federais"
        // The row was stored with 20 and the tax item changes it to "95". The click on the first
        // service button further down must not move it, so this value is checked twice.
        EXPECT_EQ(m.linha().texto("FINALIDADE_DOC"), QStringLiteral("95"));
        for (const char* nome : {"DBEdit11", "SpeedButton9", "DBText4", "lblCodigoPagamentoINSS"})
            EXPECT_FALSE(achado(m, nome)->isHidden()) << nome;
        EXPECT_TRUE(somenteLeitura(m, "DBEdit7"));
        // The service type is read-only: a click keeps the tax service.
        auto* servico = qobject_cast<db::DBRadioGroup*>(achado(m, "rgTipoServicoHSBC"));
        ASSERT_TRUE(servico);
        servico->button(0)->click();
        EXPECT_EQ(m.linha().texto("FINALIDADE_DOC"), QStringLiteral("95"));
        // The header's description has taken the new text; its row lays out again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        test::screenshot(m, QStringLiteral("tf_titulo_pagar_detalhe_modalidade_hsbc_tributos.png"));
        escolhe(combo, 7);   // "Liquidação de Títulos em Carteira em outros Bancos"
        EXPECT_EQ(ativa(m, "PageControl3"), QStringLiteral("TabSheet2"));
        // The stored payee bank is 399, the modality bank itself. This item pays titles of other
        // banks, so 399 is emptied and the user has to name the bank.
        EXPECT_TRUE(m.linha().vazio("CODIGO_BANCO_FORNECEDOR"));
    });
    // Runs after both windows have closed, since they read the layout set above. Other tests work
    // on the same bank row, so leaving 'CNAB 500' behind would change what they see.
    sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = NULLIF('%1', '') WHERE codigo_banco = 237").arg(leiaute));
    // Only the closing question of the changed rows, no error.
    EXPECT_EQ(mensagens().filter(QStringLiteral("Deseja gravar")).size(), mensagens().size()) << mensagens().join(" | ").toStdString();
}

// Follows the modality bank through three outcomes: a cancelled search, a chosen bank, and a code
// with no match. Each is judged by the row and by the bank page then shown.
TEST_F(FormaLancamentoJanelaTest, BancoDaModalidadePesquisaESaida)
{
    copia(3001, 3951);
    modalidade(3951, 3951, 10, QStringLiteral(R"({"codigo_banco_modalidade": 1, "modalidade_pagamento": "03",
        "descricao_modalidade": "DOC/TED - Documento de Crédito", "codigo_banco_fornecedor": 237})"));
    modifica(3951, [&](Janela& m) {
        // The pointer is null when no bank page is shown, so it is asserted before its tab is
        // read; the last step of this test relies on that null.
        ASSERT_TRUE(m.paginaMostrada());
        EXPECT_EQ(m.paginaMostrada()->tab, TabBanco::Brasil);
        const QString antes = m.linha().texto("CODIGO_BANCO_MODALIDADE");

        // A cancelled search changes nothing and runs no exit.
        test::onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) { p.B_Cancela->click(); });
        m.SpeedButton6->click();
        EXPECT_EQ(m.linha().texto("CODIGO_BANCO_MODALIDADE"), antes);
        EXPECT_TRUE(mensagens().isEmpty());

        // The chosen bank written and its exit run: Itaú's tab.
        test::onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            // Finds the bank by the second column of the search list, asking the query for the
            // column's name. Moving that column in the query would break this line, while renaming
            // it would not.
            ASSERT_TRUE(p.Query.Locate(p.Query.FieldAt(1).FieldName(), 341));
            p.B_OK->click();
        });
        m.SpeedButton6->click();
        EXPECT_EQ(m.linha().texto("CODIGO_BANCO_MODALIDADE"), QStringLiteral("341"));
        ASSERT_TRUE(m.paginaMostrada());
        EXPECT_EQ(m.paginaMostrada()->tab, TabBanco::Itau);
        EXPECT_FALSE(m.linha().vazio("BANCO_MODALIDADE"));

        // A bank without a remittance setting: told, every bank tab hidden, the exit refused.
        m.linha().escreve("CODIGO_BANCO_MODALIDADE", 9999);
        // The code was written straight into the row, which leaves no field to trigger the exit,
        // so the handler is called by hand. The Abort it throws is what refuses the exit.
        EXPECT_THROW(m.consultas->DBEdit2Exit(m.DBEdit2), Abort);
        // value(0) gives an empty text when there is no message, so the comparison fails cleanly
        // without reading past the list. As the first entry is this message, the successful search
        // above has told the user nothing.
        EXPECT_EQ(mensagens().value(0), QString::fromUtf8(kBancoNaoLocalizado));
        EXPECT_EQ(m.paginaMostrada(), nullptr);
    });
}

TEST_F(FormaLancamentoJanelaTest, CadastrarBancosAbreOCadastro)
{
    copia(3001, 3951);
    modalidade(3951, 3951, 10, QStringLiteral(R"({"codigo_banco_modalidade": 1})"));
    modifica(3951, [&](Janela& m) {
        // The button is created for the test and parented to the page, which deletes it with its
        // other children. It shows that ligaCadastroBancos can wire a button it has not seen
        // before.
        auto* botao = new QToolButton(m.pagina(TabBanco::Brasil).TabSheet);
        m.consultas->ligaCadastroBancos(botao);
        EXPECT_EQ(botao->toolTip(), QStringLiteral("Cadastrar Bancos"));
        bool aberto = false;
        test::onModal<TF_Banco>([&](TF_Banco& b) {
            // True only if the register really opened with its query active and holding banks.
            // Since aberto starts false, a click that opens nothing fails too.
            aberto = b.Q_Banco.Active() && !b.Q_Banco.IsEmpty();
            b.close();
        });
        botao->click();
        EXPECT_TRUE(aberto);
    });
}

// The look-ups the pages have: every field's exit and every search button wired; a cancelled
// search changes nothing, a chosen one writes its column and runs (or not) the field's exit.
TEST_F(FormaLancamentoJanelaTest, ConsultasDasPaginasLigadas)
{
    copia(3001, 3951);
    // The company name and type "J" are stored for the last part of this test, where leaving a
    // payee name must keep the type.
    modalidade(3951, 3951, 10, QStringLiteral(R"({"codigo_banco_modalidade": 1, "razao_social_favorecido": "Korvo Ltda",
        "tipo_pessoa_favorecido": "J"})"));
    modifica(3951, [&](Janela& m) {
        struct Campo {
            TabBanco tab;
            const char* campo;
        };
        // Pairs of page and field name. The search below starts at the page and not at the window,
        // so a field that has moved to another bank's page is reported as missing.
        const Campo campos[] = {
            {TabBanco::Bradesco, "edBanco"},
            {TabBanco::HSBC, "DBEdit13"},
            {TabBanco::Brasil, "dbtCodBancoFornBB"},
            {TabBanco::Real, "dbtCodBancoFornReal"},
            {TabBanco::Unibanco, "dbtCodBancoFornUnb"},
            {TabBanco::Citibank, "dbtCodBancoFornCtb"},
            {TabBanco::Itau, "dbtCodBancoFornItau"},
            {TabBanco::Santander, "dbtCodBancoFornSantander"},
            {TabBanco::BradescoCNAB240, "dbtCodBancoFornBradesco"},
            {TabBanco::Sicoob, "DBEdtCodBancoFornSicoob"},
            {TabBanco::Banrisul, "edtBanrisulBancoFornecedorTT"},
            {TabBanco::Safra, "edtSafraBancoFornecedorTT"},
            {TabBanco::Sofisa, "edtSofisaBancoFornecedorTT"},
            {TabBanco::Bradesco, "DBEdit19"},
            {TabBanco::Bradesco, "DBEdit115"},
            {TabBanco::HSBC, "DBEdit6"},
            {TabBanco::Brasil, "dbeCodBancoForn"},
            {TabBanco::Real, "dbeCodBancoFornReal"},
            {TabBanco::Unibanco, "dbeCodBancoFornUnb"},
            {TabBanco::Citibank, "dbeCodBancoFornCtb"},
            {TabBanco::Itau, "dbeCodBancoFornItau"},
            {TabBanco::Santander, "dbeCodBancoFornSantander"},
            {TabBanco::BradescoCNAB240, "dbeCodBancoFornBradesco"},
            {TabBanco::Sicoob, "DBEdit156"},
            {TabBanco::Banrisul, "edtBanrisulBancoFornecedor"},
            {TabBanco::Safra, "edtSafraBancoFornecedor"},
            {TabBanco::Sofisa, "edtSofisaBancoFornecedor"},
            {TabBanco::HSBC, "DBEdit11"},
            {TabBanco::Itau, "dbtCodigoPagamentoItau"},
            {TabBanco::BradescoCNAB240, "dbtCodigoPagamentoBradesco"},
            {TabBanco::Banrisul, "edtBanrisulTributoCodPagamento"},
            {TabBanco::Sofisa, "edtSofisaTributoCodPagamento"},
            {TabBanco::Sicoob, "Edt_CodigoPagamentoSicoob"},
            {TabBanco::Citibank, "dbeFilialCitiBank"},
            {TabBanco::HSBC, "DBEdit4"},
            {TabBanco::HSBC, "DBEdit5"},
            {TabBanco::Bradesco, "edtHoraConsultaSaldoDoc"},
        };
        for (const Campo& c : campos) {
            auto* e = m.pagina(c.tab).TabSheet->findChild<QLineEdit*>(QString::fromLatin1(c.campo));
            ASSERT_TRUE(e) << c.campo;
            // onExit gives back the handler attached to the field; tested as a condition, it tells
            // whether one is attached at all, without running it.
            EXPECT_TRUE(onExit(e)) << c.campo;
        }
        // The DOC page's bank has no exit of its own.
        auto* doc = m.pagina(TabBanco::Bradesco).TabSheet->findChild<QLineEdit*>(QStringLiteral("DBEdit26"));
        ASSERT_TRUE(doc);
        EXPECT_FALSE(onExit(doc));
        // Counts the payee-name fields, which are found by the column they are bound to and not by
        // name. The lower bound after the loop keeps it from passing when the binding changes and
        // nothing matches.
        int nomes = 0;
        for (const DefinicaoTabBanco& d : tabsBanco())
            for (auto* e : m.pagina(d.tab).TabSheet->findChildren<db::DBEdit*>())
                if (e->link().binding().dataField() == QLatin1String("RAZAO_SOCIAL_FAVORECIDO")) {
                    ++nomes;
                    EXPECT_TRUE(onExit(e)) << qPrintable(e->objectName());
                }
        EXPECT_GE(nomes, 13);

        // A cancelled search, whichever button: nothing written, nothing told.
        struct Botao {
            TabBanco tab;
            const char* botao;
            const char* coluna;
        };
        const char* const banco = "CODIGO_BANCO_FORNECEDOR";
        // Each entry names the button, the page it is looked up in, and the column whose value
        // must survive a cancelled search. A new search button needs a line here to be covered.
        const Botao botoes[] = {
            {TabBanco::Bradesco, "B_Banco_Pagfor", banco},
            {TabBanco::HSBC, "SpeedButton10", banco},
            {TabBanco::Brasil, "psqBancoBB", banco},
            {TabBanco::Real, "psqBancoReal", banco},
            {TabBanco::Unibanco, "psqBancoUnb", banco},
            {TabBanco::Citibank, "psqBancoCtb", banco},
            {TabBanco::Itau, "psqBancoItau", banco},
            {TabBanco::Santander, "psqBancoSantander", banco},
            {TabBanco::BradescoCNAB240, "psqBancoBradesco1", banco},
            {TabBanco::Sicoob, "SpBBancoFornSicoob", banco},
            {TabBanco::Banrisul, "btnBanrisulBancoTT", banco},
            {TabBanco::Safra, "btnSafraBancoTT", banco},
            {TabBanco::Sofisa, "btnSofisaBancoTT", banco},
            {TabBanco::Bradesco, "SpeedButton2", banco},
            {TabBanco::Bradesco, "SpeedButton3", banco},
            {TabBanco::Bradesco, "SpeedButton4", banco},
            {TabBanco::HSBC, "SpeedButton8", banco},
            {TabBanco::BradescoCNAB240, "psqBancoBradesco", banco},
            {TabBanco::Sicoob, "SpeedButton29", banco},
            {TabBanco::Itau, "psqCodigoPagamentoItau", "CODIGO_PARAMETRO_PAG_INSS"},
            {TabBanco::BradescoCNAB240, "psqCodigoPagamentoBradesco", "CODIGO_PARAMETRO_PAG_INSS"},
            {TabBanco::HSBC, "SpeedButton9", "CODIGO_PARAMETRO_PAG_INSS"},
            {TabBanco::Banrisul, "btnBanrisulTributoCodPagamento", "CODIGO_PARAMETRO_PAG_INSS"},
            {TabBanco::Sofisa, "btnSofisaTributoCodPagamento", "CODIGO_PARAMETRO_PAG_INSS"},
            {TabBanco::Sicoob, "SpBCodigoPagamentoSicoob", "CODIGO_PARAMETRO_PAG_INSS"},
            {TabBanco::Unibanco, "psqCodPagGPSUnb", "CODIGO_RECEITA_TRIBUTO"},
            {TabBanco::Unibanco, "psqTipoDocUnb", "TIPO_DOCUMENTO"},
        };
        for (const Botao& b : botoes) {
            auto* botao = m.pagina(b.tab).TabSheet->findChild<QToolButton*>(QString::fromLatin1(b.botao));
            ASSERT_TRUE(botao) << b.botao;
            const QString antes = m.linha().texto(QString::fromLatin1(b.coluna));
            // Reset for each button. An unwired button also leaves the column unchanged, so the
            // comparison with antes proves something only together with aberto.
            bool aberto = false;
            test::onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
                aberto = true;
                p.B_Cancela->click();
            });
            // The signal is emitted directly because click() does nothing on a disabled button,
            // and some of these may be disabled for the row in use. The handler is what is under
            // test.
            emit botao->clicked(false);
            EXPECT_TRUE(aberto) << b.botao;
            EXPECT_EQ(m.linha().texto(QString::fromLatin1(b.coluna)), antes) << b.botao;
        }
        EXPECT_TRUE(mensagens().isEmpty());

        // HSBC's code chosen: written as a number, looked up by name.
        test::onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            ASSERT_TRUE(p.Query.Locate(p.Query.FieldAt(0).FieldName(), QStringLiteral("2100")));
            p.B_OK->click();
        });
        emit m.pagina(TabBanco::HSBC).TabSheet->findChild<QToolButton*>(QStringLiteral("SpeedButton9"))->clicked(false);
        // Choosing "2100" has to fill three columns: the code from the list, then the id 1 and the
        // description, which the look-up by code finds.
        EXPECT_EQ(m.linha().texto("CODIGO_PARAMETRO_PAG_INSS"), QStringLiteral("2100"));
        EXPECT_EQ(m.linha().texto("ID_PARAMETRO_PAGAMENTO_INSS"), QStringLiteral("1"));
        EXPECT_EQ(m.linha().texto("DESCRICAO_PARAMETRO_PAG_INSS"), QStringLiteral("Empresas em geral - CNPJ"));

        // The GPS code chosen: written as text, no exit.
        test::onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            p.Query.First();
            p.B_OK->click();
        });
        emit m.pagina(TabBanco::Unibanco).TabSheet->findChild<QToolButton*>(QStringLiteral("psqCodPagGPSUnb"))->clicked(false);
        // The first row of the list is taken whatever it is, so the check asks for a value and not
        // for a certain one.
        EXPECT_FALSE(m.linha().vazio("CODIGO_RECEITA_TRIBUTO"));
        // The document kind takes the list's third column.
        QString tipoEscolhido;
        test::onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            p.Query.First();
            // Read before OK is pressed, because the query belongs to the search window and is not
            // to be used after it closes. The check that it is not empty keeps a blank from
            // matching a blank.
            tipoEscolhido = p.Query.FieldAt(2).AsString();
            p.B_OK->click();
        });
        emit m.pagina(TabBanco::Unibanco).TabSheet->findChild<QToolButton*>(QStringLiteral("psqTipoDocUnb"))->clicked(false);
        EXPECT_FALSE(tipoEscolhido.isEmpty());
        EXPECT_EQ(m.linha().texto("TIPO_DOCUMENTO"), tipoEscolhido);

        // The Citibank branch chosen: written as text, its name shown.
        QWidget* citibank = m.pagina(TabBanco::Citibank).TabSheet;
        test::onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            ASSERT_TRUE(p.Query.Locate(p.Query.FieldAt(0).FieldName(), QStringLiteral("003")));
            p.B_OK->click();
        });
        emit citibank->findChild<QToolButton*>(QStringLiteral("psqFilialCitiBank"))->clicked(false);
        // The zeros in front must survive: handled as a number, the branch "003" would come back
        // as "3".
        EXPECT_EQ(m.linha().texto("CODIGO_FILIAL"), QStringLiteral("003"));
        auto* lblFilial = citibank->findChild<QLabel*>(QStringLiteral("lblFilialCitiBank"));
        EXPECT_EQ(lblFilial->text(), QStringLiteral("RIO DE JANEIRO"));
        m.linha().escreve("CODIGO_FILIAL", QStringLiteral("999"));
        auto* filial = citibank->findChild<QLineEdit*>(QStringLiteral("dbeFilialCitiBank"));
        // The first call fetches the field's handler and the second runs it with the field as its
        // argument. Branch "999" has no name to show, so the label must be emptied and not keep
        // the name of "003".
        onExit(filial)(filial);
        EXPECT_TRUE(lblFilial->text().isEmpty());

        // A boleto bank's exit names the bank on its page's label.
        QWidget* banrisul = m.pagina(TabBanco::Banrisul).TabSheet;
        // Writing 237 to the row and then running the exit must give the bank's name on this
        // page's own label and leave the code in NovoCodBanco.
        m.linha().escreve("CODIGO_BANCO_FORNECEDOR", 237);
        auto* boleto = banrisul->findChild<QLineEdit*>(QStringLiteral("edtBanrisulBancoFornecedorTT"));
        onExit(boleto)(boleto);
        EXPECT_EQ(banrisul->findChild<QLabel*>(QStringLiteral("LblBancoFornBanrisul"))->text(), QStringLiteral("Banco Bradesco"));
        EXPECT_EQ(m.NovoCodBanco, 237);

        // A payee name's exit keeps a company a company.
        auto* nome = m.pagina(TabBanco::Safra).TabSheet->findChildren<db::DBEdit*>().value(0);
        // Looks for the payee-name field by its column and keeps the last match; the value set
        // above is just a starting point.
        for (auto* e : m.pagina(TabBanco::Safra).TabSheet->findChildren<db::DBEdit*>())
            if (e->link().binding().dataField() == QLatin1String("RAZAO_SOCIAL_FAVORECIDO"))
                nome = e;
        onExit(nome)(nome);
        EXPECT_EQ(m.linha().texto("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("J"));
        // With "J" stored the exit changes nothing. Once the type is cleared the same exit writes
        // "F", so it fills an empty type and does not overwrite one.
        m.linha().limpa("TIPO_PESSOA_FAVORECIDO");
        onExit(nome)(nome);
        EXPECT_EQ(m.linha().texto("TIPO_PESSOA_FAVORECIDO"), QStringLiteral("F"));
        EXPECT_TRUE(mensagens().isEmpty());
    });
}

// The bank register's fourteen buttons; the small exits of the HSBC CPF/CNPJ, the Bradesco DOC
// page's balance time and bank search, and the Sicoob barcode grid's value.
TEST_F(FormaLancamentoJanelaTest, CadastroDeBancosEAjudasDosCampos)
{
    copia(3001, 3951);
    copia(3001, 3952);
    modalidade(3951, 3951, 10, QStringLiteral(R"({"codigo_banco_modalidade": 237, "modalidade_pagamento": "08",
        "campo_livre": "X"})"));
    modalidade(3952, 3952, 10, QStringLiteral(R"({"codigo_banco_modalidade": 756, "modalidade_pagamento": "30",
        "codigo_banco_fornecedor": 1, "id_tipo_codbar": 3104, "nosso_numero": "12345678901234567", "carteira": "17"})"));
    const QString leiaute = le(QStringLiteral("SELECT coalesce(leiaute_pagfor, '') FROM korvo_fin.banco WHERE codigo_banco = 237"));
    sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = 'CNAB 500' WHERE codigo_banco = 237"));
    modifica(3951, [&](Janela& m) {
        // These names are searched in the whole window, and exactly one button must answer to
        // each: a second with the same name would make findChild pick between them. The tooltip
        // shows that ligaCadastroBancos has been run on it; the click that follows tries one of
        // them.
        const char* const cadastros[] = {"SpeedButton5",  "SpeedButton7",  "SpeedButton31", "SpeedButton35", "SpeedButton36",
                                         "btnCadastraBancoSafra", "SpeedButton11", "cadBanco", "SpeedButton14", "SpeedButton15",
                                         "SpeedButton17", "SpeedButton19", "SpeedButton21", "SpeedButton25"};
        for (const char* nome : cadastros) {
            const QList<QToolButton*> achados = m.findChildren<QToolButton*>(QString::fromLatin1(nome));
            ASSERT_EQ(achados.size(), 1) << nome;
            EXPECT_EQ(achados[0]->toolTip(), QStringLiteral("Cadastrar Bancos")) << nome;
        }
        bool aberto = false;
        test::onModal<TF_Banco>([&](TF_Banco& b) {
            aberto = b.Q_Banco.Active();
            b.close();
        });
        m.findChild<QToolButton*>(QStringLiteral("SpeedButton11"))->click();
        EXPECT_TRUE(aberto);

        // The HSBC CPF/CNPJ: a payment of no purpose pays a supplier; a purpose chosen stays.
        auto* cnpj = m.findChild<QLineEdit*>(QStringLiteral("DBEdit5"));
        ModalidadeRow r = m.linha();
        // The purpose starts empty and the exit writes 20; with 30 written first, the second exit
        // leaves it alone.
        onExit(cnpj)(cnpj);
        EXPECT_EQ(r.texto("FINALIDADE_DOC"), QStringLiteral("20"));
        r.escreve("FINALIDADE_DOC", 30);
        onExit(cnpj)(cnpj);
        EXPECT_EQ(r.texto("FINALIDADE_DOC"), QStringLiteral("30"));

        // The balance time: a free field of no DOC/TED kind becomes "C", then the kind takes the focus.
        auto* hora = m.findChild<QLineEdit*>(QStringLiteral("edtHoraConsultaSaldoDoc"));
        ASSERT_FALSE(hora->isHidden());
        // Focus is put on the time field first, so that finding it afterwards in the radio group
        // shows that the exit moved it. The stored "X" is neither of the accepted kinds and
        // becomes "C", while "D" further down stays.
        hora->setFocus();
        onExit(hora)(hora);
        EXPECT_EQ(r.texto("CAMPO_LIVRE"), QStringLiteral("C"));
        auto* tipo = m.findChild<db::DBRadioGroup*>(QStringLiteral("rgTipoDocTedBradesco"));
        // The focus lands on a button within the group, so the group is tested as its ancestor and
        // not for equality.
        EXPECT_TRUE(tipo->isAncestorOf(m.focusWidget()));
        r.escreve("CAMPO_LIVRE", QStringLiteral("D"));
        onExit(hora)(hora);
        EXPECT_EQ(r.texto("CAMPO_LIVRE"), QStringLiteral("D"));

        // The DOC page's bank search: cancelled, nothing; chosen, the credit page's bank names it.
        auto* pesquisaDoc = m.findChild<QToolButton*>(QStringLiteral("SpeedButton3"));
        const QString antes = r.texto("CODIGO_BANCO_FORNECEDOR");
        // Guards the later check: had the row held 341 already, choosing 341 would prove nothing.
        ASSERT_NE(antes, QStringLiteral("341"));
        test::onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) { p.B_Cancela->click(); });
        emit pesquisaDoc->clicked(false);
        EXPECT_EQ(r.texto("CODIGO_BANCO_FORNECEDOR"), antes);
        test::onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            ASSERT_TRUE(p.Query.Locate(p.Query.FieldAt(1).FieldName(), 341));
            p.B_OK->click();
        });
        emit pesquisaDoc->clicked(false);
        EXPECT_EQ(r.texto("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("341"));
        // The expected name is read from the bank table and not typed in, so the test holds if the
        // demo data changes the wording.
        EXPECT_EQ(r.texto("BANCO_CREDITO"), le(QStringLiteral("SELECT nome FROM korvo_fin.banco WHERE codigo_banco = 341")));
    });
    sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = NULLIF('%1', '') WHERE codigo_banco = 237").arg(leiaute));

    // The Sicoob grid's value goes back into the row's column on leaving it.
    modifica(3952, [&](Janela& m) {
        // Fills the grid for the row's barcode type 3104 and payee bank 1, which gives two fields.
        // The second is bound to CARTEIRA, so selecting row 1 must bring "17" into the edit.
        m.rotinas.MontaGridCamposBoleto();
        auto* grid = m.findChild<QTableWidget*>(QStringLiteral("DBCtrlGrid8"));
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->rowCount(), 2) << m.linha().texto("ID_TIPO_CODBAR").toStdString() << " " << m.linha().texto("CODIGO_BANCO_FORNECEDOR").toStdString();
        grid->setCurrentCell(1, 1);
        auto* valor = m.findChild<QLineEdit*>(QStringLiteral("DBEdit184"));
        ASSERT_TRUE(valor);
        EXPECT_EQ(valor->text(), QStringLiteral("17"));
        valor->setText(QStringLiteral("18"));
        // setText does not emit textEdited, which QLineEdit keeps for typing. Both signals are
        // sent by hand, first the edit and then the leaving, as it is the leaving that writes "18"
        // to the row.
        emit valor->textEdited(valor->text());
        emit valor->editingFinished();
        EXPECT_EQ(m.linha().texto("CARTEIRA"), QStringLiteral("18"));
    });
    EXPECT_EQ(mensagens().filter(QStringLiteral("Deseja gravar")).size(), mensagens().size()) << mensagens().join(" | ").toStdString();
}

} // namespace
} // namespace korvo::payables
