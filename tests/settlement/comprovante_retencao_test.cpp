// The receipts of a settlement on the real cluster: the IVA retention receipt of country 5860 (its
// panel and row, the number's mask, the total, its steps in the posting through the ledger's call
// log, its print and "&Cancela") and the payment receipt handed over after a posting.
#include "baixa_fixture.h"
#include "pagamento_falsos.h"
#include "report/support.h"

#include "payables/lista_titulos/recibo_titulo_pagar.h"
#include "settlement/dialogo_baixa/comprovante_retencao.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"
#include "settlement/recibos/recibo_liquidacao.h"
#include "settlement/servicos/servico.h"

#include <QTemporaryDir>

namespace korvo::test::pagamento {
namespace {

using settlement::CampoBaixa;
using settlement::ComprovanteRetencao;
using settlement::PagamentoTituloBaixa;
using settlement::ServicoInstalado;

// Company 1 retains 30 % of the IVA at 5 % and all of it at 10 %, from 1,000 paid; its receipts
// print on layout 1.
const char* kCadastrosRetencao = R"SQL(
INSERT INTO korvo_fis.layout_nota_fiscal (id_layout_nota_fiscal, descricao, layout) VALUES (1, 'Comprobante de retención', '');
INSERT INTO korvo_fis.parametro_retencao_iva (codigo_empresa, retencao_aliquota_5, retencao_aliquota_10, valor_piso,
   id_layout_comprovante_retencao) VALUES (1, 30, 100, 1000, 1);
)SQL";

// Turns the variant keys of a receipt request into integers, so that they compare directly with
// the keys the tests hold.
QList<qint64> chaves(const QVariantList& l)
{
    QList<qint64> out;
    for (const QVariant& x : l)
        out << x.toLongLong();
    return out;
}

// The receipt's hand-over as the settlement gives it, then, when asked, the real receipt.
struct ReciboGravado : settlement::ReciboPagamento {
    std::vector<payables::PedidoRecibo> pedidos;
    // False records the request and stops there; true also runs the real receipt, whose preview
    // then ends in the fixture's previa.
    bool imprime = false;
    void Impressao_Recibo(PagamentoTitulo& j) override
    {
        // The request is built from the window at the moment of the hand-over, before the real
        // receipt runs, so it shows the state the settlement left.
        pedidos.push_back(settlement::pedidoRecibo(j));
        if (imprime)
            settlement::ReciboLiquidacao().Impressao_Recibo(j);
    }
};

// Keeps the prepared document next to the job name, so a test can count pages without a printer.
struct SaidaGravada : settlement::SaidaComprovante {
    QStringList trabalhos;
    std::vector<report::Document> documentos;
    void imprime(report::Report& r, const QString& nome) override
    {
        trabalhos << nome;
        documentos.push_back(r.prepare());
    }
};

// Runs the settlement dialog's logic without its window: the dialog, line editor, receipt, advance
// notice and print output are all replaced by recording objects. A test ticks titles through
// baixa(), acts on the dialog's logic inside the script, and afterwards reads the package log and
// the receipt table.
class Comprovante : public Janela {
public:
    DialogoRoteiro dialogo;
    EditorFalso editor;
    ReciboGravado recibo;
    AvisoFalso aviso;
    SaidaGravada saida;
    PreviaGravada previa;
    // The installers follow the objects they point to, because members are destroyed in reverse
    // order and a service must not stay installed after its object is gone.
    ServicoInstalado<settlement::DialogoLiquidacao> d{&dialogo};
    ServicoInstalado<settlement::EditorLinhaPagamento> e{&editor};
    ServicoInstalado<settlement::ReciboPagamento> r{&recibo};
    ServicoInstalado<settlement::AvisoAdiantamento> a{&aviso};
    ServicoInstalado<settlement::SaidaComprovante> s{&saida};
    payables::SaidaRecibo* previaAnterior = nullptr;
    QList<CampoBaixa> focados;

    static void SetUpTestSuite()
    {
        bindSharedDatabase(bancoJanela());
        // The layout and parameter rows have fixed keys and outlive the suite, so the flag
        // prevents a second insertion when the suite is set up again in one process, as with a
        // repeated run.
        static bool carregado = false;
        if (!carregado)
            db::Database::dataBase().execRaw(QString::fromUtf8(kCadastrosRetencao));
        carregado = true;
    }
    void SetUp() override
    {
        Janela::SetUp();
        previaAnterior = payables::defineSaidaRecibo(&previa);
        // CASCADE also empties the tables whose foreign keys point to the receipts. Tests compare
        // the whole table, so a leftover row would break them.
        superuser(QStringLiteral("TRUNCATE korvo_fis.comprovante_retencao_iva CASCADE"));
        // SET lasts for the session, so logging stays on until TearDown. The log is emptied last,
        // which keeps the calls of earlier tests out of chamadas().
        sql(QStringLiteral("UPDATE korvo.config_korvo SET codigo_pais_empresa = 5860;"
                           "SET korvo.log_chamadas = on; DELETE FROM korvo_fin.log_chamada_pacote"));
    }
    void TearDown() override
    {
        // Restored while previa still exists, so the global output never points to a destroyed
        // member.
        payables::defineSaidaRecibo(previaAnterior);
        // The tests share one database, so the country, print flag, layout, cheque setting and
        // number mask changed here would otherwise reach the next test.
        sql(QStringLiteral("SET korvo.log_chamadas = off;"
                           "UPDATE korvo.config_korvo SET codigo_pais_empresa = NULL, imprime_recibo_liq_pagar = NULL;"
                           "UPDATE korvo_fis.parametro_retencao_iva SET id_layout_comprovante_retencao = 1;"
                           "UPDATE korvo_fin.parametros SET liquida_varios_cheques = NULL;"
                           "DELETE FROM korvo_mat.nota_entrada_parametros"));
        Janela::TearDown();
    }

    // A title of supplier 1 whose value includes IVA at 10 %.
    static qint64 tituloIva(double valor, double iva10)
    {
        // Fixed notation with two decimals gives SQL a plain literal with a point whatever the
        // locale: 100 becomes 100.00.
        return titulo({.valor = valor, .extra = QStringLiteral("valor_iva10 = %1").arg(iva10, 0, 'f', 2)});
    }
    // Titles ticked, type "BCO", "&Baixar"; the dialog runs the script.
    void baixa(const QList<qint64>& marcados, std::function<void(PagamentoTituloBaixa&)> roteiro)
    {
        // Reset here because some tests settle several times in a loop with the same script
        // object.
        dialogo.chamadas = 0;
        baixaComFoco(*this, dialogo, focados, marcados, std::move(roteiro));
    }
    static void numero(PagamentoTituloBaixa& b, const QString& n)
    {
        // Writes to the pending row directly, past the input mask of the panel. That is why short
        // numbers such as 7 or 8 work in the tests below.
        b.comprovante.Q_ComprovanteRetencao.FieldByName(QStringLiteral("NUMERO_COMPROVANTE_RETENCAO")).setAsString(n);
    }
    static QStringList chamadas()
    {
        // The pattern is anchored at the start but open at the end, so LIQUIDACAO matches both
        // LIQUIDACAO_TITULOS and LIQUIDACAO_TITULOS_CHEQUES. Other logged calls are left out, and
        // the order by id is the order of the calls.
        return linhas(QStringLiteral("SELECT rotina || '(' || argumentos || ')' FROM korvo_fin.log_chamada_pacote"
                                     " WHERE rotina ~ '^PKG_(TRANSACAO_PAGAMENTO[.](LIQUIDACAO|CANCELA)|COMPROVANTE)' ORDER BY id"));
    }
    static std::string comprovantes()
    {
        // Gives the whole table as one string, with columns split by a bar and rows by a
        // semicolon, such as 7|12|G|100|100|False. An empty table gives an empty string. Rows
        // follow their key, so a receipt inserted earlier from the sequence comes first.
        return linhas(QStringLiteral("SELECT numero_comprovante_retencao, id_transacao_pagamento, situacao, valor_transacao,"
                                     " valor_total_retencao, data_impresso IS NOT NULL"
                                     " FROM korvo_fis.comprovante_retencao_iva ORDER BY id_relacionamento_retencao_iva"))
            .join(QLatin1Char(';'))
            .toStdString();
    }
};

TEST_F(Comprovante, PanelAndRowOnlyInCountry5860WithARetention)
{
    const struct {
        const char* pais;
        double iva10;
        bool painel;
        // The retention arrives on the line as a discount: 100 % of the 100 of IVA at 10 % gives
        // 100.
        double descontos;
    } casos[] = {
        {"5860", 100, true, 100},
        {"NULL", 100, false, 0},   // another country: the line's own discounts
        {"5860", 0, false, 0},     // no retention on any line
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.pais) + " " + std::to_string(c.iva10));
        sql(QStringLiteral("UPDATE korvo.config_korvo SET codigo_pais_empresa = %1").arg(QLatin1String(c.pais)));
        // 1,100 lies above the floor of 1,000 in every case, so the country and the IVA alone
        // decide whether the panel appears.
        const qint64 t = tituloIva(1100, c.iva10);
        baixa({t}, [&](PagamentoTituloBaixa& b) {
            EXPECT_DOUBLE_EQ(b.janela().Q_Pagamento_Titulo.FieldByName(QStringLiteral("DESCONTOS")).AsFloat(), c.descontos);
            EXPECT_EQ(b.tela.paineis.pnlComprovanteRetencao, c.painel);
            EXPECT_EQ(b.existe_retencao, c.painel ? 1 : 0);
            EXPECT_EQ(b.comprovante.aberto(), c.painel);
            if (c.painel) {
                db::DataSet& cr = b.comprovante.Q_ComprovanteRetencao;
                EXPECT_GT(cr.FieldByName(QStringLiteral("ID_RELACIONAMENTO_RETENCAO_IVA")).AsFloat(), 0);
                EXPECT_EQ(cr.FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("D"));
                EXPECT_EQ(cr.FieldByName(QStringLiteral("ID_TRANSACAO_PAGAMENTO")).AsInteger(), b.janela().estado.seqTransacaoPag);
                EXPECT_EQ(b.comprovante.lblTotalRetencao, QStringLiteral("100,00"));
                EXPECT_EQ(b.comprovante.lblSigla, QStringLiteral("R$")) << "the lines' currency sign";
            }
            b.B_CancelaClick();
        });
        // The row seen inside the script was pending in the data set alone, so leaving with
        // "&Cancela" must leave the table empty.
        EXPECT_EQ(comprovantes(), "") << "nothing written";
        superuser(QString::fromUtf8(kLimpeza));
        novaJanela();
    }
}

TEST_F(Comprovante, StoredMasksThroughTheTranslator)
{
    // A stored mask has three parts split by semicolons: the pattern, whether the literals are
    // saved, and the blank character. The digit codes swap meaning on the way: a stored 0 is a
    // required digit, which Qt writes as 9, and a stored 9 is an optional one, which Qt writes as
    // 0. So 999/00000;0;* becomes 000/99999;* with the literals not saved.
    const struct {
        const char* gravada;   // null: no parameters row
        const char* qt;
        bool gravaLiterais;
    } casos[] = {
        {nullptr, "", true},
        {"", "", true},
        {"000-000-0000000;1;_", "999-999-9999999;_", true},
        {"999/00000;0;*", "000/99999;*", false},
        {"---;1;_", "", true},   // no typed position: the field stays free
    };
    for (const auto& c : casos) {
        // Deleted first in every round, so that the case without a row really has none and the
        // others have exactly one.
        sql(QStringLiteral("DELETE FROM korvo_mat.nota_entrada_parametros"));
        // A null pointer and an empty text are different cases: the first leaves the table empty,
        // the second stores a row with an empty mask.
        if (c.gravada) {
            db::Query q;
            q.setSQL(QStringLiteral("INSERT INTO korvo_mat.nota_entrada_parametros (codigo_empresa, mascara_numero_documento)"
                                    " VALUES (1, :m)"));
            // Bound as a parameter, so the mask's own characters need no quoting in the SQL.
            q.ParamByName(QStringLiteral("m")).setAsString(QString::fromLatin1(c.gravada));
            q.ExecSQL();
        }
        // Built directly on the window, since the mask can be tested without running a settlement
        // dialog.
        ComprovanteRetencao cr(*p);
        cr.abre();
        EXPECT_EQ(cr.mascara.inputMask, QString::fromLatin1(c.qt)) << (c.gravada ? c.gravada : "<none>");
        EXPECT_EQ(cr.mascara.gravaLiterais, c.gravaLiterais) << (c.gravada ? c.gravada : "<none>");
        // The stored mask is dropped as well when the translation yields nothing: ---;1;_ has text
        // but no position to type in, so both end up empty.
        EXPECT_EQ(cr.mascaraGravada.isEmpty(), QString::fromLatin1(c.qt).isEmpty());
        // Discards the pending row that abre() created, so no round leaves a receipt behind.
        cr.cancela();
    }
}

TEST_F(Comprovante, TotalFollowsTheLinesAndAnEmptyNumberIsRefused)
{
    // The IVA of 100 and 200 is retained in full, which gives the first total of 300. Removing b
    // leaves 100.
    const qint64 a = tituloIva(1100, 100), b = tituloIva(2200, 200);
    baixa({a, b}, [&](PagamentoTituloBaixa& d) {
        EXPECT_EQ(d.comprovante.lblTotalRetencao, QStringLiteral("300,00"));
        // The line of b removed: the floor is still reached by a's 1,100.
        db::DataSet& w = d.janela().Q_Pagamento_Titulo;
        // The removal acts on the current line, so the cursor has to stand on b. The assertion
        // stops the script before the wrong line could go.
        ASSERT_TRUE(w.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(b)));
        d.b_excluiClick();
        EXPECT_EQ(editor.exclusoes, 1);
        EXPECT_EQ(d.comprovante.lblTotalRetencao, QStringLiteral("100,00"));

        // "&OK" twice without a number: refused each time before anything else.
        for (int vez = 0; vez < 2; ++vez) {
            // Messages and focus are cleared in each round, so the second refusal is proved by
            // itself and not by what the first one left.
            dlg.shown.clear();
            focados.clear();
            EXPECT_FALSE(roda([&] { d.B_OKClick(); }));
            EXPECT_EQ(mensagens(), QStringList{QStringLiteral("ATENÇÃO! Este título possui retenção e o valor atingiu o piso estipulado, "
                                                              "portanto é obrigatório informar o comprovante de retenção!")});
            // The refusal also moves the focus to the number field, where the user has to
            // continue.
            EXPECT_EQ(focados, QList<CampoBaixa>{CampoBaixa::ComprovanteRetencao});
        }
        EXPECT_EQ(dialogo.resultado, -1) << "the dialog stays open";
        d.B_CancelaClick();
    });
    // The cancel call is the sole entry in the log, which proves that neither refused "&OK" got as
    // far as a posting call.
    EXPECT_EQ(chamadas(), QStringList{QStringLiteral("PKG_TRANSACAO_PAGAMENTO.CANCELA_TRANSACAO_PAGAMENTO(%1)")
                                          .arg(p->estado.seqTransacaoPag)});
}

TEST_F(Comprovante, PostingWithoutOwnChequesLinksGeneratesAndPrintsThisTransactionsReceipt)
{
    // An older receipt with the same number, of another payment.
    sql(QStringLiteral("INSERT INTO korvo_fis.comprovante_retencao_iva (id_relacionamento_retencao_iva, numero_comprovante_retencao,"
                       " id_transacao_pagamento, situacao, valor_total_retencao) VALUES (nextval('korvo_fis.sq_comp_retencao_iva'),"
                       " '001-001-0000001', -7, 'I', 55)"));
    // Taken before the settlement and used as the expected start of the table afterwards. The two
    // receipts share their number, so code that looked one up by number instead of by key could
    // print or change the wrong one.
    const std::string velho = comprovantes();
    const qint64 a = tituloIva(1100, 100), b = tituloIva(2200, 200);
    qint64 chave = 0;
    baixa({a, b}, [&](PagamentoTituloBaixa& d) {
        numero(d, QStringLiteral("001-001-0000001"));
        // Read inside the script, while the pending row is open, because the checks after the
        // dialog need the key.
        chave = d.comprovante.chave().toLongLong();
        ASSERT_TRUE(roda([&] { d.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(d.baixou);
    });
    const qint64 tr = p->estado.seqTransacaoPag;
    // The posting must have ended its transaction before the dialog's work is over, printing
    // included.
    EXPECT_FALSE(db::Database::dataBase().InTransaction());
    // The order matters: the titles are posted first, and then the receipt is generated for the
    // same transaction, company, date and key. This posting call carries no receipt key, unlike
    // the one for own cheques.
    EXPECT_EQ(chamadas(), (QStringList{QStringLiteral("PKG_TRANSACAO_PAGAMENTO.LIQUIDACAO_TITULOS(%1)").arg(tr),
                                       QStringLiteral("PKG_COMPROVANTE_RETENCAO_IVA.GERAR_COMPROVANTE_RETENCAO_IVA(%1, 1, 2026-12-15, %2)")
                                           .arg(tr)
                                           .arg(chave)}));
    // As the posting call was not given the receipt's key, the link between receipt and
    // transaction has to come from a separate step.
    EXPECT_EQ(linhas(QStringLiteral("SELECT id_comprovante_retencao, id_transacao_pagamento FROM korvo_fis.relacionamento_comprovante")),
              QStringList{QStringLiteral("%1|%2").arg(chave).arg(tr)});
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Confirma baixa do título!")}
                               << QStringLiteral("Deseja Imprimir o Comprovante de Retenção?"))
        << "no payment receipt without IMPRIME_RECIBO_LIQ_PAGAR = 1";
    EXPECT_EQ(saida.trabalhos, QStringList{QStringLiteral("Comprobante de retención")});
    EXPECT_EQ(comprovantes(), velho + QStringLiteral(";001-001-0000001|%1|I|300|300|True").arg(tr).toStdString())
        << "the older receipt untouched, this one generated and printed";
    // Asserted before front() is used, which is undefined on an empty vector.
    ASSERT_EQ(saida.documentos.size(), 1u);
    EXPECT_EQ(saida.documentos.front().pages.size(), 1u);
}

TEST_F(Comprovante, OwnChequesPostWithTheReceiptAndAMissingLayoutLeavesTheSettlementPosted)
{
    // Two conditions are set up together: no layout for the receipt, so its printing must fail,
    // and permission to settle with several cheques, which opens the own-cheque path.
    sql(QStringLiteral("UPDATE korvo_fis.parametro_retencao_iva SET id_layout_comprovante_retencao = NULL;"
                       "UPDATE korvo_fin.parametros SET liquida_varios_cheques = 1"));
    const qint64 t = tituloIva(1100, 100);
    qint64 chave = 0;
    baixa({t}, [&](PagamentoTituloBaixa& d) {
        // Two own cheques on the account "1234" by the cheque history: 600 and the remaining 500.
        poe(d, "NUMERO_CONTA", QStringLiteral("1234"));
        // There are no widgets to leave in this test, so the exit handlers are called by hand in
        // the order a user would pass the fields: account, history, then value.
        ASSERT_TRUE(roda([&] { d.dbNumeroContaExit(true); }));
        poe(d, "CODIGO_HISTORICO_BANCARIO", 3);
        ASSERT_TRUE(roda([&] { d.dbHistBancExit(true); }));
        poe(d, "DOCUMENTO", QStringLiteral("500"));
        d.tela.EdtValor = QStringLiteral("600");
        // Leaving the value field splits the payment: 600 typed out of 1,100 leaves 500 for the
        // second cheque.
        ASSERT_TRUE(roda([&] { d.chequesProprios.EdtValorExit(); }));
        // Guards the rest of the test: without the cheque group the settlement would take the
        // ordinary path and prove nothing about cheques.
        ASSERT_TRUE(d.tela.grpCheques);
        numero(d, QStringLiteral("7"));
        chave = d.comprovante.chave().toLongLong();
        ASSERT_TRUE(roda([&] { d.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
    });
    const qint64 tr = p->estado.seqTransacaoPag;
    // Here the posting call itself takes the receipt's key and links it. The cancel call at the
    // end follows the failed print, and the checks below show that the posted settlement survives
    // it.
    EXPECT_EQ(chamadas(), (QStringList{QStringLiteral("PKG_TRANSACAO_PAGAMENTO.LIQUIDACAO_TITULOS_CHEQUES(%1, %2, 1)").arg(tr).arg(chave),
                                       QStringLiteral("PKG_COMPROVANTE_RETENCAO_IVA.GERAR_COMPROVANTE_RETENCAO_IVA(%1, 1, 2026-12-15, %2)")
                                           .arg(tr)
                                           .arg(chave),
                                       QStringLiteral("PKG_TRANSACAO_PAGAMENTO.CANCELA_TRANSACAO_PAGAMENTO(%1)").arg(tr)}));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fis.relacionamento_comprovante")), QStringLiteral("1")) << "the package's link";
    EXPECT_EQ(linhas(QStringLiteral("SELECT valor FROM korvo_fin.movimento_bancario ORDER BY documento")),
              (QStringList{QStringLiteral("600"), QStringLiteral("500")}));
    // The confirmation question comes earlier in the list, so the last message is the one that
    // reports the missing layout.
    EXPECT_EQ(mensagens().constLast(),
              QStringLiteral("Layout não informado no cadastro de parametros de retenção IVA! Por favor, verifique!"));
    EXPECT_TRUE(saida.trabalhos.isEmpty());
    // The receipt got as far as G, generated, but has no print date: a failed print doesn't undo
    // its generation.
    EXPECT_EQ(comprovantes(), QStringLiteral("7|%1|G|100|100|False").arg(tr).toStdString());
    // The write-off date on the title is the proof that the settlement stayed posted after the
    // layout error.
    EXPECT_EQ(v(QStringLiteral("SELECT to_char(data_baixa, 'YYYY-MM-DD') FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1")
                    .arg(t)),
              QStringLiteral("2026-12-15"));
}

TEST_F(Comprovante, NoAndCancelaLeaveNoReceiptOfThisTransaction)
{
    // A receipt of another transaction, which has to survive both ways of leaving the dialog.
    sql(QStringLiteral("INSERT INTO korvo_fis.comprovante_retencao_iva (id_relacionamento_retencao_iva, numero_comprovante_retencao,"
                       " id_transacao_pagamento, situacao) VALUES (nextval('korvo_fis.sq_comp_retencao_iva'), 'OUTRO', -9, 'G')"));
    const std::string outro = comprovantes();
    for (const bool cancela : {false, true}) {
        SCOPED_TRACE(cancela ? "&Cancela" : "No");
        const qint64 t = tituloIva(1100, 100);
        // Answers the confirmation that "&OK" asks for. The queue is emptied at the end of the
        // round, so an answer nobody used can't reach the next one.
        dlg.buttonAnswers = {mrNo};
        baixa({t}, [&](PagamentoTituloBaixa& d) {
            numero(d, QStringLiteral("8"));
            // A receipt of this transaction already written (an earlier attempt of another workstation).
            sql(QStringLiteral("INSERT INTO korvo_fis.comprovante_retencao_iva (id_relacionamento_retencao_iva,"
                               " numero_comprovante_retencao, id_transacao_pagamento, situacao)"
                               " VALUES (nextval('korvo_fis.sq_comp_retencao_iva'), '8', %1, 'D')")
                    .arg(d.janela().estado.seqTransacaoPag));
            if (cancela)
                d.B_CancelaClick();
            else
                ASSERT_TRUE(roda([&] { d.B_OKClick(); }));
            EXPECT_FALSE(d.comprovante.aberto()) << "the pending row dropped";
        });
        // After No, the row inserted in the script is still there as written, with null amounts
        // and situation D. After "&Cancela" the table is back to the foreign receipt alone.
        EXPECT_EQ(comprovantes(),
                  cancela ? outro : outro + QStringLiteral(";8|%1|D|<null>|<null>|False").arg(p->estado.seqTransacaoPag).toStdString())
            << "\"&Cancela\" deletes this transaction's receipts only; No writes nothing";
        EXPECT_FALSE(mensagens().contains(QStringLiteral("Deseja Imprimir o Comprovante de Retenção?")));
        dlg.buttonAnswers.clear();
        dlg.shown.clear();
        // The No round leaves its row 8 in the table. It must go, or the "&Cancela" round would
        // find it next to the foreign receipt and fail its comparison.
        sql(QStringLiteral("DELETE FROM korvo_fis.comprovante_retencao_iva WHERE numero_comprovante_retencao = '8'"));
        superuser(QString::fromUtf8(kLimpeza));
        novaJanela();
    }
}

// Posts a real settlement, then builds the report from the production query and looks for its
// texts in the exported file.
TEST_F(Comprovante, ReceiptToPdf)
{
    sql(QStringLiteral("UPDATE korvo_mat.fornecedor SET razao_social = 'Fornecedor Um' WHERE codigo_fornecedor = 1"));
    const qint64 a = tituloIva(1100, 100), b = tituloIva(2200, 200);
    qint64 chave = 0;
    baixa({a, b}, [&](PagamentoTituloBaixa& d) {
        numero(d, QStringLiteral("001-002-0000345"));
        chave = d.comprovante.chave().toLongLong();
        // Yes confirms the settlement and No declines the printing, so the receipt is generated
        // but the report is built below by the test itself.
        dlg.buttonAnswers = {mrYes, mrNo};
        ASSERT_TRUE(roda([&] { d.B_OKClick(); }));
    });
    db::Query q;
    q.setSQL(settlement::sqlImprimeComprovanteRetencao());
    q.ParamByName(QStringLiteral("id")).setAsFloat(double(chave));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    settlement::RelatorioComprovanteRetencao r(q);
    EXPECT_EQ(r.paperMm, QSizeF(180, 180));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("comprovante.pdf"));
    ASSERT_TRUE(r.exportPdf(pdf));
    // Runs of blanks and line breaks become single spaces, so a phrase is found even where the
    // page layout breaks it.
    const QString texto = reporttest::pdfText(pdf).simplified();
    // The amounts follow from the two titles: 1,100 and 2,200 make the 3.300,00 paid, and all of
    // the 100 and 200 of IVA makes the 300,00 retained, which is also spelled out in words.
    for (const QString& esperado :
         {QStringLiteral("COMPROBANTE DE RETENCIÓN DEL IVA"), QStringLiteral("Nº 001-002-0000345"), QStringLiteral("Fornecedor Um"),
          QStringLiteral("11.111.111/0001-11"), QStringLiteral("NF-%1, NF-%2").arg(a).arg(b), QStringLiteral("R$ 3.300,00"),
          QStringLiteral("Retención IVA 10% (100 %) R$ 300,00"), QStringLiteral("Total retenido R$ 300,00"),
          QStringLiteral("Son: trescientos reales"), QStringLiteral("15/12/2026")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

TEST_F(Comprovante, PaymentReceiptHandOverAfterABankSettlement)
{
    // Without the country there is no retention panel, so the payment receipt is tested alone.
    sql(QStringLiteral("UPDATE korvo.config_korvo SET codigo_pais_empresa = NULL"));
    // The round with 0 has to stay last, because its continue skips the clean-up and the new
    // window at the end of the loop.
    for (const int imprime : {1, 0}) {
        SCOPED_TRACE(imprime);
        sql(QStringLiteral("UPDATE korvo.config_korvo SET imprime_recibo_liq_pagar = %1").arg(imprime));
        recibo.pedidos.clear();
        recibo.imprime = true;
        dlg.shown.clear();
        const qint64 a = titulo({.valor = 100}), b = titulo({.valor = 80, .empresa = 1});
        QList<qint64> linhasTrabalho;
        baixa({a, b}, [&](PagamentoTituloBaixa& d) {
            db::DataSet& w = d.janela().Q_Pagamento_Titulo;
            // The keys are collected while the dialog is open and in the order of the data set.
            // The request is later compared in that same order.
            for (w.First(); !w.Eof(); w.Next())
                linhasTrabalho << w.FieldByName(QStringLiteral("ID_TRANSACAO_TITULO_PAGAR")).AsInteger();
            ASSERT_TRUE(roda([&] { d.B_OKClick(); }));
        });
        // With the flag off, the settlement must neither ask about the receipt nor hand it over.
        if (imprime == 0) {
            EXPECT_TRUE(recibo.pedidos.empty());
            EXPECT_FALSE(mensagens().contains(QStringLiteral("Deseja Imprimir recibo?")));
            continue;
        }
        EXPECT_TRUE(mensagens().contains(QStringLiteral("Deseja Imprimir recibo?")));
        ASSERT_EQ(recibo.pedidos.size(), 1u);
        const payables::PedidoRecibo& pd = recibo.pedidos.front();
        QList<qint64> titulos = chaves(pd.titulos);
        // Sorted because the order of the titles in the request is not part of what is tested,
        // while that of the working lines is.
        std::sort(titulos.begin(), titulos.end());
        EXPECT_EQ(titulos, (QList<qint64>{a, b}));
        EXPECT_EQ(chaves(pd.linhasTrabalho), linhasTrabalho);
        EXPECT_EQ(chaves(pd.transacoes), QList<qint64>{p->estado.seqTransacaoPag});
        EXPECT_EQ(pd.empresa.toInt(), 1);
        EXPECT_EQ(pd.lista, payables::PedidoRecibo::Lista::PorLeiaute);
        EXPECT_EQ(previa.previas, 1) << "the layout-A receipt previewed";
        EXPECT_EQ(linhas(QStringLiteral("SELECT chave, count(*) FROM korvo.clausula_in WHERE chave IN (0, 12, 99) GROUP BY chave ORDER BY chave")),
                  (QStringList{QStringLiteral("0|2"), QStringLiteral("12|1"), QStringLiteral("99|2")}));
        // The preview counter adds up over the life of the fixture, so it goes back to zero for
        // the next round.
        previa.previas = 0;
        superuser(QString::fromUtf8(kLimpeza));
        novaJanela();
    }
}

// This write-off is posted from the window's own button on the listed title, without baixa() and
// its script, yet it must hand over the same kind of request.
TEST_F(Comprovante, PaymentReceiptHandOverAfterADirectWriteOff)
{
    sql(QStringLiteral("UPDATE korvo.config_korvo SET codigo_pais_empresa = NULL, imprime_recibo_liq_pagar = 1"));
    recibo.imprime = true;
    const qint64 t = titulo({.valor = 80});
    listaPeriodo();
    ASSERT_TRUE(p->Q_Titulo_Aberto.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(t)));
    p->tela.tipoBaixa = QStringLiteral("DES");
    p->SpeedButton3Click();
    // One request exactly, checked before front() reads it.
    ASSERT_EQ(recibo.pedidos.size(), 1u);
    const payables::PedidoRecibo& pd = recibo.pedidos.front();
    EXPECT_EQ(chaves(pd.titulos), QList<qint64>{t});
    EXPECT_EQ(chaves(pd.transacoes), QList<qint64>{p->estado.seqTransacaoPag});
    // The key handed over must belong to a line already stored. With an empty list value(0) gives
    // an invalid variant, which converts to 0, so the count would be 0 and the test would fail
    // instead of crashing.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_titulo_pagar WHERE id_transacao_titulo_pagar = %1")
                    .arg(pd.linhasTrabalho.value(0).toLongLong())),
              QStringLiteral("1"))
        << "the posted line's key";
    EXPECT_EQ(previa.previas, 1);
}

} // namespace
} // namespace korvo::test::pagamento
