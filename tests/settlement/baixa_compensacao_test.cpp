// Advances and receivable offsets of a settlement on the real cluster, with the ledger's packages
// and their call log and scripted pickers: the totals, the advance lines and their posting, the
// offer of a supplier's receivables, the offset picker and the two roads that post an offset.
#include "baixa_fixture.h"
#include "pagamento_falsos.h"

#include "settlement/adiantamentos_creditos/baixa_seletores.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"
#include "settlement/servicos/servico.h"

namespace korvo::test::pagamento {
namespace {

using settlement::ListaAdiantamentos;
using settlement::ListaCreditos;
using settlement::PagamentoTituloBaixa;
using settlement::SeletorCompensacao;
using settlement::ServicoInstalado;

// Supplier 1 belongs to entity 501, as does customer 7; customer 1 carries the supplier's code but
// another entity. A commitment for the receivable titles.
const char* kCadastrosCompensacao = R"SQL(
INSERT INTO korvo_ven.entidade (id_entidade, nome) VALUES (501, 'Entidade do fornecedor'), (502, 'Outra entidade');
UPDATE korvo_mat.fornecedor SET id_entidade = 501 WHERE codigo_fornecedor = 1;
UPDATE korvo_fin.cliente SET id_entidade = 502 WHERE codigo_cliente = 1;
INSERT INTO korvo_fin.cliente (codigo_cliente, razao_social, id_entidade) VALUES (7, 'Cliente da entidade', 501);
INSERT INTO korvo_ger.empenho (codigo_empenho, descricao) VALUES (900, 'Vendas');
UPDATE korvo_fin.parametros SET utiliza_compensacao_financeira = 1;
)SQL";

// The pickers, each run by its script (none: closed without a choice).
struct SeletoresRoteiro : settlement::SeletoresBaixa {
    // Runs after `FormShow` on the advances list. Its return value is handed back as the picker's
    // result, so a script has to leave the cursor on its choice before it returns `mrOk`.
    std::function<int(ListaAdiantamentos&)> adiantamentos;
    std::function<int(SeletorCompensacao&)> compensacao;
    // Counts the openings of the advances list and of the offset picker; the credits list is not
    // counted. Tests with two stages set it back to 0 in between, so that an earlier opening does
    // not spoil a later "was not opened" check.
    int mostrados = 0;
    // `FormShow` runs before the script, so the script finds the list and its screen flags as the
    // form's own show handler leaves them.
    int mostra(ListaAdiantamentos& l, QWidget*) override
    {
        ++mostrados;
        l.FormShow();
        return adiantamentos ? adiantamentos(l) : mrCancel;
    }
    // Cancels without counting or running a script, so a settlement that opened this list would go
    // on as if nothing had been chosen.
    int mostra(ListaCreditos&, QWidget*) override { return mrCancel; }
    int mostra(SeletorCompensacao& s, QWidget*) override
    {
        ++mostrados;
        if (!compensacao) {
            // With no script the picker still leaves through its own cancel handler, so whatever
            // that handler does to the picker's state happens here too.
            s.B_SairClick();
            return mrCancel;
        }
        return compensacao(s);
    }
    void mostra(settlement::IdentificacaoCredito&, QWidget*) override {}
};

// Fixture that puts scripted or fake services in place of the settlement's dialogs, editor,
// receipt, notices and title opening. A test first sets the pickers' scripts, then calls `baixa`,
// whose script runs while the dialog is open; the checks on the database follow once it has
// closed.
class CompensacaoTeste : public Janela {
public:
    // The fakes are declared before the `ServicoInstalado` members that take their addresses.
    // Members are destroyed in reverse order, so each installation ends while its fake still
    // exists; swapping the two groups would leave installed pointers to destroyed objects.
    DialogoRoteiro dialogo;
    SeletoresRoteiro seletores;
    EditorFalso editor;
    ReciboFalso recibo;
    AvisoFalso aviso;
    AberturaFalsa abertura;
    ServicoInstalado<settlement::DialogoLiquidacao> d{&dialogo};
    ServicoInstalado<settlement::SeletoresBaixa> s{&seletores};
    ServicoInstalado<settlement::EditorLinhaPagamento> e{&editor};
    ServicoInstalado<settlement::ReciboPagamento> r{&recibo};
    ServicoInstalado<settlement::AvisoAdiantamento> a{&aviso};
    ServicoInstalado<settlement::AberturaTitulo> t{&abertura};

    CompensacaoTeste() { dialogo.retemAbort = true; }

    static void SetUpTestSuite()
    {
        // Done at every entry to the suite, outside the guard below, so a repeated run binds the
        // database again even though the records are already there.
        bindSharedDatabase(bancoJanela());
        // The records have fixed keys (entities 501 and 502, customer 7, commitment 900), so a
        // second load in the same process, as under a repeated test run, would insert the same
        // keys again. The flag allows one load per process.
        static bool carregado = false;
        if (!carregado)
            db::Database::dataBase().execRaw(QString::fromUtf8(kCadastrosCompensacao));
        carregado = true;
    }
    void SetUp() override
    {
        Janela::SetUp();
        // `CASCADE` also empties the tables that refer to these two by foreign key, so rows posted
        // by one test do not count in the totals of the next.
        superuser(QStringLiteral("TRUNCATE korvo_fin.transacao_liquidacao, korvo_fin.recebimento_fatura CASCADE"));
        // `receber` hands out keys above 70000, so this bound removes the receivables it made and
        // leaves lower keys alone. The call log is switched on for the session and then emptied,
        // which makes the lists from `chamadas` start at the test's own calls.
        sql(QStringLiteral("DELETE FROM korvo_fin.titulo_receber WHERE sequencial_titulo_receber >= 70000;"
                           "DELETE FROM korvo_fin.temp_pag_adiantamentos;"
                           "SET korvo.log_chamadas = on; DELETE FROM korvo_fin.log_chamada_pacote"));
    }
    void TearDown() override
    {
        // `SET` lasts as long as the session and not just the test, so logging would stay on for
        // whatever uses the connection next. It is switched off before the base class tears down.
        sql(QStringLiteral("SET korvo.log_chamadas = off"));
        Janela::TearDown();
    }

    // An open receivable title of the customer, returning its key.
    static qint64 receber(double valor, int cliente = 7, const QString& empenho = QStringLiteral("900"), int empresa = 1, int indice = 1)
    {
        // Static, so keys keep rising through the whole process and are not reused from one test
        // to the next. The first one is 70001, inside the range that `SetUp` deletes.
        static qint64 proximo = 70000;
        const qint64 id = ++proximo;
        // The commitment goes into the SQL as bare text, which is why the caller can pass the word
        // NULL and get a real null. The company fills both company columns, and the key also forms
        // the number: the first call with 30 gives key 70001, number 'R-70001' and value 30.00.
        sql(QStringLiteral("INSERT INTO korvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente,"
                           " numero_titulo, data_emissao, data_vencimento, valor, codigo_empenho, sequencial_especie_titulo,"
                           " codigo_indice, codigo_empresa_local)"
                           " VALUES (%1, %2, %3, 'R-%1', DATE '2026-12-01', DATE '2026-12-20', %4, %5, 1, %6, %2)")
                .arg(id)
                .arg(empresa)
                .arg(cliente)
                .arg(valor, 0, 'f', 2)
                .arg(empenho)
                .arg(indice));
        return id;
    }
    // An advance title of the supplier with its whole value open.
    static qint64 adiantamento(double valor, int fornecedor = 1, int empresa = 1)
    {
        // Origin "A" is what sets an advance apart from the ordinary titles made by `titulo`. The
        // company is given twice, as company and as local company, so that an advance of company 2
        // belongs to it in both columns.
        return titulo({.valor = valor, .empresa = empresa, .local = empresa, .fornecedor = fornecedor, .origem = QStringLiteral("A")});
    }

    // The titles ticked, the type typed, "&Baixar"; the dialog runs the script.
    void baixa(const QList<qint64>& marcados, const QString& tipo, std::function<void(PagamentoTituloBaixa&)> roteiro)
    {
        // Stored before the button is pressed, because the dialog runs the script during
        // `marcaEBaixa`. That is also why scripts may capture the test's locals by reference: they
        // are still alive while the script runs.
        dialogo.roteiro = std::move(roteiro);
        marcaEBaixa(*this, marcados, tipo);
    }
    // The picker's script: tick the titles of these keys, then "&OK".
    void marca(const QList<qint64>& chaves)
    {
        // The keys are captured by value because the script runs long after `marca` has returned.
        // It replaces any earlier script, and it stays in force for later openings until another
        // one is set.
        seletores.compensacao = [chaves](SeletorCompensacao& s) {
            db::DataSet& q = s.Q_Titulo_Compensacao;
            for (q.First(); !q.Eof(); q.Next())
                if (chaves.contains(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsInteger())) {
                    q.Edit();
                    q.FieldByName(QStringLiteral("SELECIONADO")).setAsInteger(1);
                    q.Post();
                }
            // `btnAdicionaClick` answers false when nothing is ticked. If none of the wanted keys
            // is on offer, the script therefore ends as a cancel, and the test fails on its
            // totals.
            return s.btnAdicionaClick() ? mrOk : mrCancel;
        };
    }
    static QStringList chamadas()
    {
        // Only routines whose names contain one of these three words are returned, in the order
        // they were called. An exact match against this list thus proves that no other settlement,
        // cancellation or offset was called, but says nothing about other package routines.
        return linhas(QStringLiteral("SELECT rotina FROM korvo_fin.log_chamada_pacote"
                                     " WHERE rotina ~ '(LIQUIDACAO|CANCELA|ENCONTROCONTAS)' ORDER BY id"));
    }
    static QStringList chave(int k)
    {
        // Reads one of the numbered key lists kept in the database. Key 7 holds the receivables
        // chosen for the offset, and key 10 holds the payable titles once an offset has been
        // posted.
        return linhas(QStringLiteral("SELECT numero FROM korvo.clausula_in WHERE chave = %1 ORDER BY numero").arg(k));
    }
    // A fresh script of answers; unscripted confirmations are answered Yes.
    void respostas(std::vector<int> r)
    {
        // Replacing the whole object also drops the messages shown so far, so `mensagens`
        // afterwards reports only what comes after this call.
        dlg = ScriptedDialogs();
        dlg.buttonAnswers = std::move(r);
    }
};

// ------------------------------------------------------------------ totals and the "CD" panel

TEST_F(CompensacaoTeste, AmountToOffsetAndTheNetFollowEveryAddAndRemove)
{
    const qint64 t = titulo({.valor = 100});
    const qint64 r30 = receber(30), r90 = receber(90), semEmpenho = receber(50, 7, QStringLiteral("NULL"));
    baixa({t}, QStringLiteral("CMP"), [&](PagamentoTituloBaixa& b) {
        EXPECT_TRUE(b.tela.paineis.Pn_CompensacaoFinanceira && b.compensacao.larguraTotal);
        EXPECT_DOUBLE_EQ(b.TotalCompensar(), 0) << "no receivable chosen";
        EXPECT_DOUBLE_EQ(b.totais.liquido(), 100);
        EXPECT_FALSE(b.tela.okHabilitado);
        // The cases build on each other, because each pick adds to the receivables already chosen.
        // The first leaves 100 - 30 = 70 to pay. The second brings the sum to 30 + 90 = 120, which
        // is capped at the title's 100 and leaves a net of 0; only then is OK enabled.
        const struct {
            QList<qint64> marca;
            double compensar, liquido;
            bool ok;
        } casos[] = {
            {{r30}, 30, 70, false},           // below the total
            {{r90}, 100, 0, true},            // above it: at most the total
        };
        for (const auto& c : casos) {
            marca(c.marca);
            b.compensacao.btn_AdicionaCompensacaoClick();
            EXPECT_DOUBLE_EQ(b.totais.compensar, c.compensar);
            EXPECT_DOUBLE_EQ(b.totais.liquido(), c.liquido);
            EXPECT_EQ(b.tela.okHabilitado, c.ok);
        }
        // Removing the larger one: back to 30; a No removes nothing.
        db::DataSet& q = b.compensacao.Q_Titulo_Compensacao;
        // The remove button works on the current row, so the cursor must stand on the 90 before
        // either press. With the 90 gone, the 30 alone counts again and the net returns to 70.
        ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), double(r90)));
        respostas({mrNo});
        b.compensacao.btn_ExcluiCompensacaoClick();
        EXPECT_EQ(q.RecordCount(), 2);
        respostas({mrYes});
        b.compensacao.btn_ExcluiCompensacaoClick();
        EXPECT_EQ(chave(7), QStringList{QString::number(r30)});
        EXPECT_DOUBLE_EQ(b.totais.liquido(), 70);
        EXPECT_FALSE(b.tela.okHabilitado);
        // A receivable without a commitment is listed but never offset.
        sql(QStringLiteral("INSERT INTO korvo.clausula_in (chave, numero) VALUES (7, %1)").arg(semEmpenho));
        // The key was written straight into the list, past the picker. `TotalCompensar` still
        // gives 30 and not 30 + 50 = 80, so the commitment is checked when the total is computed
        // and not only when a title is picked.
        EXPECT_DOUBLE_EQ(b.TotalCompensar(), 30);
        b.B_CancelaClick();
    });
}

// ------------------------------------------------------------------ the receivable picker

TEST_F(CompensacaoTeste, PickerOffersTheEntitysOpenTitlesAndTicksInMemory)
{
    const qint64 r1 = receber(10), r2 = receber(20), outraMoeda = receber(30, 7, QStringLiteral("900"), 1, 2);
    receber(40, 1);                   // the customer that only shares the supplier's code
    const qint64 escolhido = receber(50);
    // Puts the 50 among the chosen receivables without opening a picker, so that the list can be
    // seen to leave it out.
    sql(QStringLiteral("INSERT INTO korvo.clausula_in (chave, numero) VALUES (7, %1)").arg(escolhido));
    SeletorCompensacao s;
    // Supplier 1, then the company and currency filters, both 1. Of the five receivables this
    // leaves the 10 and the 20.
    s.abre(1, 1, 1);
    QList<qint64> listados;
    for (s.Q_Titulo_Compensacao.First(); !s.Q_Titulo_Compensacao.Eof(); s.Q_Titulo_Compensacao.Next())
        listados << s.Q_Titulo_Compensacao.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsInteger();
    EXPECT_EQ(listados, (QList<qint64>{r1, r2})) << "not another currency, not the code's customer, not one already chosen";
    s.abre(1, 0, 0);
    // The three are the 10, the 20 and the one in currency 2. Lifting the filters does not bring
    // back the title already chosen, nor the one of the customer from the other entity.
    EXPECT_EQ(s.Q_Titulo_Compensacao.RecordCount(), 3) << "0 is any company and any currency";
    (void)outraMoeda;

    s.abre(1, 1, 1);
    EXPECT_FALSE(s.btnAdicionaClick()) << "OK without a tick keeps the picker open";
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Não há Títulos selecionados!")});
    s.b_MarcarTodosClick();
    s.b_InverterSelecaoClick();
    EXPECT_FALSE(s.btnAdicionaClick()) << "all, then invert, leaves none";
    // From none ticked, inverting ticks both rows and the next call clears them, so the OK that
    // follows is refused for a list that had been full a moment before.
    s.b_InverterSelecaoClick();
    s.b_DesmarcarTodosClick();
    EXPECT_FALSE(s.btnAdicionaClick());
    // Inverting again ticks both rows. Cancel leaves those ticks in memory but writes nothing, so
    // the later OK on the same picker adds these two to the one already chosen: 1 + 2 = 3 keys.
    s.b_InverterSelecaoClick();
    s.B_SairClick();
    EXPECT_FALSE(s.InseriuCompensacao);
    EXPECT_EQ(chave(7), QStringList{QString::number(escolhido)}) << "Cancel adds nothing";
    EXPECT_TRUE(s.btnAdicionaClick());
    EXPECT_TRUE(s.InseriuCompensacao);
    EXPECT_EQ(chave(7).size(), 3);
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.titulo_receber WHERE sequencial_titulo_receber >= 70000"
                               " AND data_baixa IS NOT NULL")),
              QStringLiteral("0"))
        << "ticks never reach the table";
}

// ------------------------------------------------------------------ the offer

TEST_F(CompensacaoTeste, OfferOfTheSuppliersReceivables)
{
    const qint64 t1 = titulo({.valor = 100});
    const qint64 rec = receber(40);
    // Yes: the picker adds the title, the panel shows beside the lines.
    marca({rec});
    // The offer is made while the dialog opens, before this script runs, so the picker's script
    // had to be set beforehand. The unscripted question is answered Yes, the 40 is picked, and the
    // script already finds 100 - 40 = 60 to pay.
    baixa({t1}, QStringLiteral("BCO"), [&](PagamentoTituloBaixa& b) {
        EXPECT_TRUE(b.tela.paineis.Pn_CompensacaoFinanceira);
        EXPECT_FALSE(b.compensacao.larguraTotal);
        EXPECT_DOUBLE_EQ(b.totais.compensar, 40);
        EXPECT_DOUBLE_EQ(b.totais.liquido(), 60);
        b.B_CancelaClick();
    });
    // Stops the test here if no message was shown, since `front()` on an empty list is undefined
    // behaviour.
    ASSERT_FALSE(dlg.shown.empty());
    EXPECT_EQ(dlg.shown.front().text,
              QStringLiteral("Identificamos que o Fornecedor 1 - Fornecedor Um possui Títulos a Receber abertos. Deseja compensá-los?"));

    // No: nothing chosen, the panel hidden.
    respostas({mrNo});
    // The first half opened the picker once. Its settlement was cancelled, so the receivable is
    // still open and the second window makes the offer again, this time to be answered No.
    seletores.mostrados = 0;
    novaJanela();
    const qint64 t2 = titulo({.valor = 80});
    baixa({t2}, QStringLiteral("BCO"), [&](PagamentoTituloBaixa& b) {
        EXPECT_FALSE(b.tela.paineis.Pn_CompensacaoFinanceira);
        EXPECT_DOUBLE_EQ(b.totais.liquido(), 80);
        b.B_CancelaClick();
    });
    EXPECT_EQ(seletores.mostrados, 0);
}

// One supplier has an open receivable, but the titles ticked belong to two. The warning takes the
// place of the picker, and both lines stay with their full total of 100 + 50 = 150.
TEST_F(CompensacaoTeste, OfferWarningsLeaveTheSettlementUntouched)
{
    receber(40);
    const qint64 t1 = titulo({.valor = 100});
    const qint64 t2 = titulo({.valor = 50, .fornecedor = 2});
    baixa({t1, t2}, QStringLiteral("BCO"), [&](PagamentoTituloBaixa& b) {
        EXPECT_TRUE(mensagens().contains(QStringLiteral("Operação não permitida! Os Títulos selecionados não são do mesmo Fornecedor!")));
        EXPECT_FALSE(b.tela.paineis.Pn_CompensacaoFinanceira);
        EXPECT_DOUBLE_EQ(b.totais.liquido(), 150);
        EXPECT_EQ(b.janela().Q_Pagamento_Titulo.RecordCount(), 2);
        b.B_CancelaClick();
    });
    EXPECT_EQ(seletores.mostrados, 0);
}

// Customer 1 has the same code as supplier 1 but belongs to entity 502, while the supplier belongs
// to 501. A match by code instead of by entity would bring up the offer here, so the test expects
// no message at all.
TEST_F(CompensacaoTeste, NoOfferForTheCustomerThatOnlySharesTheCode)
{
    receber(40, 1);
    const qint64 t = titulo({.valor = 100});
    baixa({t}, QStringLiteral("BCO"), [&](PagamentoTituloBaixa& b) {
        EXPECT_FALSE(b.tela.paineis.Pn_CompensacaoFinanceira);
        b.B_CancelaClick();
    });
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
}

// ------------------------------------------------------------------ posting an offset

TEST_F(CompensacaoTeste, OffsetRoadPostsOnlyTheOffset)
{
    const qint64 t = titulo({.valor = 100});
    const qint64 rec = receber(100);
    baixa({t}, QStringLiteral("CMP"), [&](PagamentoTituloBaixa& b) {
        // On this road the picker is opened by the panel's button, so its script can be set inside
        // the dialog's script. The receivable equals the title, 100 against 100, which brings the
        // net to 0 and enables OK.
        marca({rec});
        b.compensacao.btn_AdicionaCompensacaoClick();
        ASSERT_TRUE(b.tela.okHabilitado);
        EXPECT_TRUE(roda([&] { b.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(b.baixou);
        EXPECT_EQ(dialogo.resultado, mrOk);
    });
    EXPECT_EQ(chamadas(), QStringList{QStringLiteral("PKG_TITULO_PAGAR.TITULOPAGARENCONTROCONTAS")}) << "one call, no liquidation";
    EXPECT_EQ(chave(10), QStringList{QString::number(t)});
    EXPECT_EQ(chave(7), QStringList{QString::number(rec)});
    EXPECT_EQ(v(QStringLiteral("SELECT (data_baixa IS NOT NULL)::text FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(t)),
              QStringLiteral("true"));
    EXPECT_EQ(v(QStringLiteral("SELECT (data_baixa IS NOT NULL)::text FROM korvo_fin.titulo_receber WHERE sequencial_titulo_receber = %1").arg(rec)),
              QStringLiteral("true"));
}

TEST_F(CompensacaoTeste, AnAcceptedOfferIsPostedInsideTheBankSettlement)
{
    const qint64 t = titulo({.valor = 100});
    const qint64 rec = receber(30);
    marca({rec});
    baixa({t}, QStringLiteral("BCO"), [&](PagamentoTituloBaixa& b) {
        ASSERT_DOUBLE_EQ(b.totais.liquido(), 70);
        EXPECT_TRUE(roda([&] { b.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(b.baixou);
    });
    // The order matters as well as the names: the offset is posted first, and the bank settlement
    // then pays what it leaves open.
    EXPECT_EQ(chamadas(), (QStringList{QStringLiteral("PKG_TITULO_PAGAR.TITULOPAGARENCONTROCONTAS"),
                                       QStringLiteral("PKG_TRANSACAO_PAGAMENTO.LIQUIDACAO_TITULOS")}));
    // 30 offset, the remaining 70 from the bank account at the title's open value.
    EXPECT_EQ(linhas(QStringLiteral("SELECT round(valor_liquido, 2)::text FROM korvo_fin.transacao_titulo_pagar WHERE sequencial_titulo_pagar = %1"
                                    " ORDER BY valor_liquido").arg(t)),
              (QStringList{QStringLiteral("30.00"), QStringLiteral("70.00")}));
    EXPECT_EQ(v(QStringLiteral("SELECT (data_baixa IS NOT NULL)::text FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(t)),
              QStringLiteral("true"));
    // One movement for two postings: the 30 offset passes through no bank account, and only the 70
    // does.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario")), QStringLiteral("1"));
}

// The offset takes the wholly offset line out of the work rows inside the posting; when the bank
// part then fails, the lines shown are the ones the rollback put back, and the retry posts as a
// first press would.
TEST_F(CompensacaoTeste, AFailedBankPartLeavesTheLinesAsTheyWereForTheRetry)
{
    // The trigger fails the insert of the bank movement, which comes after the offset has been
    // posted. The press therefore fails halfway through its work, and both parts have to be undone
    // together. Creating a trigger needs the superuser connection.
    superuser(QStringLiteral("CREATE OR REPLACE FUNCTION korvo_fin.falha_movimento_teste() RETURNS trigger LANGUAGE plpgsql AS $$"
                       " BEGIN RAISE EXCEPTION 'Conta bloqueada para lançamentos'; END $$;"
                       "CREATE TRIGGER falha_movimento AFTER INSERT ON korvo_fin.movimento_bancario"
                       " FOR EACH ROW EXECUTE FUNCTION korvo_fin.falha_movimento_teste()"));
    const qint64 t1 = titulo({.valor = 100});
    const qint64 t2 = titulo({.valor = 50});
    const qint64 rec = receber(100);
    marca({rec});
    baixa({t1, t2}, QStringLiteral("BCO"), [&](PagamentoTituloBaixa& b) {
        db::DataSet& w = b.janela().Q_Pagamento_Titulo;
        ASSERT_EQ(w.RecordCount(), 2);
        // The receivable of 100 covers the whole first title and leaves the 50 of the second for
        // the bank, so the offset alone would take one of the two lines out of the work rows.
        ASSERT_DOUBLE_EQ(b.totais.liquido(), 50);
        EXPECT_FALSE(roda([&] { b.B_OKClick(); }));
        EXPECT_FALSE(b.baixou);
        // A count of 1 here would mean that the window still showed the state inside the failed
        // posting, and a retry would then leave out the first title.
        EXPECT_EQ(w.RecordCount(), 2) << "both lines, as the database holds them again";

        superuser(QStringLiteral("DROP TRIGGER falha_movimento ON korvo_fin.movimento_bancario"));
        EXPECT_TRUE(roda([&] { b.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(b.baixou);
    });
    // A failed `ASSERT` inside the script returns from the lambda only, so the test goes on and
    // reaches this line. The trigger is dropped even if the script ended before its own drop;
    // otherwise later tests could not post to the bank.
    superuser(QStringLiteral("DROP TRIGGER IF EXISTS falha_movimento ON korvo_fin.movimento_bancario"));
    EXPECT_EQ(baixado(t1), QStringLiteral("2026-12-15"));
    EXPECT_EQ(baixado(t2), QStringLiteral("2026-12-15"));
    // A single row of 50.00, which is 150 less the 100 offset: the failed press left no movement
    // behind, and the retry did not pay the offset part again.
    EXPECT_EQ(linhas(QStringLiteral("SELECT round(valor, 2)::text FROM korvo_fin.movimento_bancario")), QStringList{QStringLiteral("50.00")});
    EXPECT_EQ(v(QStringLiteral("SELECT (data_baixa IS NOT NULL)::text FROM korvo_fin.titulo_receber WHERE sequencial_titulo_receber = %1").arg(rec)),
              QStringLiteral("true"))
        << "the whole receivable offset";
}

// The same on the offset road, the failure coming at the commit.
TEST_F(CompensacaoTeste, AnOffsetRefusedAtTheCommitLeavesTheLinesAsTheyWere)
{
    // A constraint trigger that is initially deferred fires at the commit and not at the insert.
    // Every statement of the posting has succeeded by then, so this covers a failure that a check
    // after each statement would miss.
    superuser(QStringLiteral("CREATE OR REPLACE FUNCTION korvo_fin.falha_liquidacao_teste() RETURNS trigger LANGUAGE plpgsql AS $$"
                       " BEGIN RAISE EXCEPTION 'Período contábil fechado'; END $$;"
                       "CREATE CONSTRAINT TRIGGER falha_liquidacao AFTER INSERT ON korvo_fin.transacao_liquidacao"
                       " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION korvo_fin.falha_liquidacao_teste()"));
    const qint64 t1 = titulo({.valor = 100});
    const qint64 t2 = titulo({.valor = 50});
    const qint64 rec = receber(100);
    baixa({t1, t2}, QStringLiteral("CMP"), [&](PagamentoTituloBaixa& b) {
        marca({rec});
        b.compensacao.btn_AdicionaCompensacaoClick();
        db::DataSet& w = b.janela().Q_Pagamento_Titulo;
        ASSERT_EQ(w.RecordCount(), 2);
        // Here 100 is offset against a total of 150. The handler is called directly, so the state
        // of the OK button plays no part.
        EXPECT_FALSE(roda([&] { b.B_OKClick(); }));
        EXPECT_FALSE(b.baixou);
        EXPECT_EQ(w.RecordCount(), 2) << "both lines, as the database holds them again";

        superuser(QStringLiteral("DROP TRIGGER falha_liquidacao ON korvo_fin.transacao_liquidacao"));
        EXPECT_TRUE(roda([&] { b.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(b.baixou);
    });
    superuser(QStringLiteral("DROP TRIGGER IF EXISTS falha_liquidacao ON korvo_fin.transacao_liquidacao"));
    // Both titles are in the list after the retry, so the first one, wholly covered by the offset,
    // was not lost from the second attempt.
    EXPECT_EQ(chave(10), (QStringList{QString::number(t1), QString::number(t2)}));
    EXPECT_EQ(v(QStringLiteral("SELECT (data_baixa IS NOT NULL)::text FROM korvo_fin.titulo_receber WHERE sequencial_titulo_receber = %1").arg(rec)),
              QStringLiteral("true"))
        << "the whole receivable offset";
}

// ------------------------------------------------------------------ advances

TEST_F(CompensacaoTeste, AdvanceLinesTakeWhatRemainsAndNoMore)
{
    const qint64 t = titulo({.valor = 100});
    const qint64 a60 = adiantamento(60), a80 = adiantamento(80);
    // Sets the script for the next opening of the advances list. `Locate` both checks that the
    // advance is on offer and leaves the cursor on it as the choice; a missing advance ends as a
    // cancel. The flags checked are those of the choosing mode, which shows a different grid from
    // the warning list.
    const auto escolhe = [this](qint64 adto) {
        seletores.adiantamentos = [adto](ListaAdiantamentos& l) {
            EXPECT_TRUE(l.tela.grdAdiantamentos && !l.tela.DBGrid1);
            return l.Q_TitulosAdiantamento.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(adto)) ? mrOk : mrCancel;
        };
    };
    baixa({t}, QStringLiteral("ADT"), [&](PagamentoTituloBaixa& b) {
        ASSERT_TRUE(b.tela.paineis.gbAdiantamentos);
        EXPECT_FALSE(b.adiantamentos.camposPagamento);
        db::DataSet& a = b.adiantamentos.Q_Adiantamentos;
        // Cleared so that the exact comparison below sees only the message of the next press.
        dlg.shown.clear();
        b.adiantamentos.b_exclui_receberClick();
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("ATENÇÃO! Não existem adiantamentos lançados!")});
        escolhe(a60);
        b.adiantamentos.b_add_receberClick();
        escolhe(a80);
        b.adiantamentos.b_add_receberClick();
        // The 60 goes in whole and leaves 100 - 60 = 40, so the second line takes 40 although its
        // advance has 80 open. Each row keeps the advance's open value beside the amount used, and
        // later edits are measured against it.
        EXPECT_EQ(linhas(QStringLiteral("SELECT id_temp_pag_adiantamentos, valor::text, sequencial_titulo_adiantamento, valor_aberto_adiantamento::text,"
                                        " sequencial_titulo_pagar FROM korvo_fin.temp_pag_adiantamentos ORDER BY 1")),
                  (QStringList{QStringLiteral("1|60.00|%1|60.00|%2").arg(a60).arg(t), QStringLiteral("2|40.00|%1|80.00|%2").arg(a80).arg(t)}))
            << "the second takes only what remains";
        EXPECT_DOUBLE_EQ(b.adiantamentos.TOTAL_ADIANTAMENTO(), 100);
        // Covered: nothing more, not even a row of 0.
        dlg.shown.clear();
        seletores.mostrados = 0;
        b.adiantamentos.b_add_receberClick();
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("ATENÇÃO! Os adiantamentos já cobrem o valor total dos títulos.")});
        EXPECT_EQ(seletores.mostrados, 0);
        EXPECT_EQ(a.RecordCount(), 2);

        // The value edited above the open value goes back; at it (to the half cent, half to even) it stays.
        // A negative one goes back too, with the ledger's text.
        const QString negativo = QStringLiteral("Valor do adiantamento %1: o valor não pode ser negativo (R$ -5,00)!")
                                     .arg(v(QStringLiteral("SELECT numero_titulo FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(a80)));
        // All the cases edit the second line, whose advance has 80 open. 80.004 rounds to 80.00
        // and is accepted, while 80.01 is a full cent above and is refused with a message. Where a
        // value is refused, `fica` is not read: the check uses the value found before the edit.
        const struct {
            double digitado, fica;
            bool aviso;
            QString texto;
        } casos[] = {{80.004, 80.004, false, {}}, {80.01, 40, true, {}}, {30, 30, false, {}}, {80.005, 80.005, false, {}},
                     {-5, 40, true, negativo}};
        for (const auto& c : casos) {
            dlg.shown.clear();
            ASSERT_TRUE(a.Locate(QStringLiteral("ID_TEMP_PAG_ADIANTAMENTOS"), 2.0));
            const double antes = a.FieldByName(QStringLiteral("VALOR")).AsFloat();
            a.Edit();
            a.FieldByName(QStringLiteral("VALOR")).setAsFloat(c.digitado);
            a.Post();
            const QString gravado = v(QStringLiteral("SELECT valor::text FROM korvo_fin.temp_pag_adiantamentos WHERE id_temp_pag_adiantamentos = 2"));
            EXPECT_EQ(mensagens().size(), c.aviso ? 1 : 0) << c.digitado;
            if (!c.texto.isEmpty())
                EXPECT_EQ(mensagens().value(0).toStdString(), c.texto.toStdString());
            // Compares what the database holds, not what the grid shows. A refused value must
            // equal the one from before the edit, which is 40; an accepted one is compared in
            // whole cents, so 80.004 is expected as 80.00.
            EXPECT_DOUBLE_EQ(gravado.toDouble(), c.aviso ? antes : std::round(c.fica * 100) / 100) << c.digitado;
            // Back to 40 for the next case.
            a.Edit();
            a.FieldByName(QStringLiteral("VALOR")).setAsFloat(40);
            a.Post();
        }
        b.adiantamentos.b_exclui_receberClick();
        EXPECT_EQ(a.RecordCount(), 1);
        b.B_CancelaClick();
    });
    // Cancelling with advance lines entered calls the ledger's cancel routine once, and the exact
    // match also shows that no settlement was posted.
    EXPECT_EQ(chamadas(), QStringList{QStringLiteral("PKG_TRANSACAO_PAGAMENTO.CANCELA_TRANSACAO_PAGTO_ADTO")});
}

TEST_F(CompensacaoTeste, AdvanceSettlementChecksItsTotalThenPosts)
{
    const qint64 t = titulo({.valor = 100});
    const qint64 adto = adiantamento(150);
    seletores.adiantamentos = [adto](ListaAdiantamentos& l) {
        return l.Q_TitulosAdiantamento.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(adto)) ? mrOk : mrCancel;
    };
    baixa({t}, QStringLiteral("ADT"), [&](PagamentoTituloBaixa& b) {
        b.adiantamentos.b_add_receberClick();
        db::DataSet& a = b.adiantamentos.Q_Adiantamentos;
        a.Edit();
        // Left in edit mode without a `Post`, so OK has to save it before adding up. The line
        // started at 100, the smaller of the title's 100 and the advance's 150, and one cent less
        // is enough to be refused.
        a.FieldByName(QStringLiteral("VALOR")).setAsFloat(99.99);
        dlg.shown.clear();
        EXPECT_FALSE(roda([&] { b.B_OKClick(); }));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral(
                                   "ATENÇÃO! O Valor Total dos Adiantamentos é diferente do Valor Total dos Títulos. Por favor verifique.")});
        EXPECT_EQ(v(QStringLiteral("SELECT valor::text FROM korvo_fin.temp_pag_adiantamentos")), QStringLiteral("99.99"))
            << "the pending edit was saved first";
        // The totals are compared before any posting, so a refusal leaves nothing in the ledger to
        // undo.
        EXPECT_TRUE(chamadas().isEmpty());
        a.Edit();
        a.FieldByName(QStringLiteral("VALOR")).setAsFloat(100);
        a.Post();
        poe(b, "CODIGO_HISTORICO_BANCARIO", 4);
        b.dbHistBancExit(true);
        poe(b, "NUMERO_CONTA", QStringLiteral("1234"));
        b.dbNumeroContaExit(true);
        // Drops the earlier warning, so that the failure texts below show only the messages of the
        // second press.
        respostas({});
        EXPECT_TRUE(roda([&] { b.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(b.baixou) << mensagens().join(QLatin1Char('|')).toStdString();
    });
    EXPECT_EQ(chamadas(), QStringList{QStringLiteral("PKG_TRANSACAO_PAGAMENTO.LIQUIDACAO_TITULO_ADIANTAMENTO")})
        << mensagens().join(QLatin1Char('|')).toStdString();
    // Only 100.00 of the advance's 150 is used: what is consumed is the value of the line, not the
    // whole advance.
    EXPECT_EQ(v(QStringLiteral("SELECT sum(valor_pago)::text FROM korvo_fin.pagamento_tit_com_adiantamento WHERE sequencial_titulo_adiantamento = %1")
                    .arg(adto)),
              QStringLiteral("100.00"));
    EXPECT_EQ(v(QStringLiteral("SELECT (data_baixa IS NOT NULL)::text FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(t)),
              QStringLiteral("true"));
}

TEST_F(CompensacaoTeste, AdvanceChoiceFilters)
{
    sql(QStringLiteral("UPDATE korvo_mat.fornecedor SET cgc_matriz = '11.111.111/0001-11' WHERE codigo_fornecedor = 2"));
    const qint64 proprio = adiantamento(50);
    const qint64 filial = adiantamento(60, 1, 2);          // a branch company of company 1
    const qint64 doGrupo = adiantamento(70, 2);            // a supplier of the same head office
    const qint64 escolhido = adiantamento(80);
    const qint64 consumido = adiantamento(90);
    // The advance is entered as paid by itself for its full 90, which leaves nothing open and so
    // keeps it out of the choice.
    sql(QStringLiteral("INSERT INTO korvo_fin.pagamento_tit_com_adiantamento (sequencial_titulo_pagar, sequencial_titulo_adiantamento,"
                       " valor_pago) VALUES (%1, %1, 90)").arg(consumido));
    // Only 10 of the 80 is taken, yet the advance is left out altogether: one line per advance,
    // whatever remains open on it.
    sql(QStringLiteral("INSERT INTO korvo_fin.temp_pag_adiantamentos (id_temp_pag_adiantamentos, valor, sequencial_titulo_adiantamento)"
                       " VALUES (1, 10, %1)").arg(escolhido));
    ListaAdiantamentos l;
    l.abreEscolha(1, QStringLiteral("11.111.111/0001-11"));
    QList<qint64> listados;
    for (l.Q_TitulosAdiantamento.First(); !l.Q_TitulosAdiantamento.Eof(); l.Q_TitulosAdiantamento.Next())
        listados << l.Q_TitulosAdiantamento.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
    // Sorted so that the comparison is about which advances are listed and not about the order the
    // list shows them in.
    std::sort(listados.begin(), listados.end());
    EXPECT_EQ(listados, (QList<qint64>{proprio, filial, doGrupo})) << "not one already chosen, not one used up";
    // Cleared again because the supplier record outlives this test, and with the head office still
    // set, supplier 2's advances could turn up in later choices.
    sql(QStringLiteral("UPDATE korvo_mat.fornecedor SET cgc_matriz = NULL WHERE codigo_fornecedor = 2"));

    // The warning list shows a settled advance, and "&Detalhes" opens it read-only.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET data_baixa = DATE '2026-12-02' WHERE sequencial_titulo_pagar = %1").arg(proprio));
    const qint64 t = titulo({.valor = 10});
    // The warning panel depends on this flag of the settlement type. It is switched on for this
    // dialog only and off again afterwards, since other tests settle with the same type.
    sql(QStringLiteral("UPDATE korvo_fin.tipo_baixa SET exibir_alerta_adiantamento = 1 WHERE codigo_tipo_baixa = 'BCO'"));
    baixa({t}, QStringLiteral("BCO"), [&](PagamentoTituloBaixa& b) {
        EXPECT_TRUE(b.tela.paineis.PanelAdiantamento);
        // Set only now, once the dialog is open, for the list that the warning label opens. That
        // list is the reverse of the choosing mode: `DBGrid1` and the details button are shown,
        // and the add button is not.
        seletores.adiantamentos = [](ListaAdiantamentos& l) {
            EXPECT_TRUE(l.tela.DBGrid1 && l.tela.b_detalhes && !l.tela.btnAdicionar);
            l.b_detalhesClick(nullptr);
            return mrCancel;
        };
        b.adiantamentos.lbExistemAdiantamentoClick();
        b.B_CancelaClick();
    });
    sql(QStringLiteral("UPDATE korvo_fin.tipo_baixa SET exibir_alerta_adiantamento = 0 WHERE codigo_tipo_baixa = 'BCO'"));
    EXPECT_EQ(abertura.abertos, (QList<std::pair<qint64, qint64>>{{proprio, 1}}));
}

} // namespace
} // namespace korvo::test::pagamento
