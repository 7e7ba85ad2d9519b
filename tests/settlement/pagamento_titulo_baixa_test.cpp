// The settlement dialog on the real cluster: the opening, the account exit and its refusals, the
// history, species and document, the checks of "&OK" (none reaches the ledger), the standard road
// through the ledger's packages and their call log, "&Cancela", a ledger failure rolled back, the
// own cheques printed only once the settlement is committed.
#include "baixa_fixture.h"
#include "pagamento_falsos.h"

#include "settlement/servicos/impressao_cheque_liquidacao.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"
#include "settlement/servicos/servico.h"

namespace korvo::test::pagamento {
namespace {

using settlement::CampoBaixa;
using settlement::PagamentoTituloBaixa;
using settlement::ServicoInstalado;

// What the dialog's tests add: an inactive account, one in dollars, a history of an undefined
// credit, a species asking for a due date.
const char* kCadastrosBaixa = R"SQL(
INSERT INTO korvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, codigo_banco, numero_conta, codigo_indice,
   sequencial_agencia, nome, ativa) VALUES
  (4, 1, 1, '4444', 1, 1, 'Conta encerrada', 'N'), (5, 1, 1, '5555', 2, 1, 'Conta em dólares', 'S');
INSERT INTO korvo_fin.especie_movimento (codigo_especie_movimento, descricao, tipo, solicita_vencimento) VALUES
  ('PRE', 'Cheque pré-datado', 'D', 1);
INSERT INTO korvo_fin.historico_bancario (codigo_historico_bancario, descricao, codigo_especie_movimento, gera_credito_indefinido,
   permite_alterar_especie) VALUES
  (5, 'Crédito indefinido', 'DEB', 1, 1), (6, 'Cheque pré-datado', 'PRE', 0, 0);
)SQL";

// Records each cheque printed and whether, seen from a second connection, its movement was
// committed by then.
struct ImpressoraGravadora : settlement::ImpressaoCheque {
    // Filled in step with gravados: position n in both lists belongs to the same print call.
    QList<qint64> impressos;
    QList<bool> gravados;
    bool falha = false;
    void Impressao_Cheque(PagamentoTitulo&, qint64 mov) override
    {
        // The check needs a connection of its own. The session that posts the settlement sees its
        // own uncommitted rows, so asking there would report the movement as present even before
        // the commit.
        PGconn* c = connect(bancoJanela());
        const QByteArray sql = QByteArray("SELECT 1 FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = ")
                               + QByteArray::number(mov);
        PGresult* r = PQexec(c, sql.constData());
        // One row means the movement is visible to another session, hence committed; no row
        // records false. A query that fails also has no tuples and so counts as not committed.
        gravados << (PQntuples(r) == 1);
        PQclear(r);
        PQfinish(c);
        // Recorded before the simulated failure is thrown, so a test can still count the cheque
        // whose printing failed.
        impressos << mov;
        if (falha)
            throw Error(QStringLiteral("Impressora sem papel"));
    }
};

class DialogoBaixaTeste : public Janela {
public:
    // The fakes are declared before the ServicoInstalado members that take their addresses.
    // Members are destroyed in reverse order, so each fake outlives the object pointing to it;
    // keep this order when adding a service.
    DialogoRoteiro dialogo;
    EditorFalso editor;
    ReciboFalso recibo;
    AvisoFalso aviso;
    ImpressoraGravadora impressora;
    ServicoInstalado<settlement::DialogoLiquidacao> d{&dialogo};
    ServicoInstalado<settlement::EditorLinhaPagamento> e{&editor};
    ServicoInstalado<settlement::ReciboPagamento> r{&recibo};
    ServicoInstalado<settlement::AvisoAdiantamento> a{&aviso};
    ServicoInstalado<settlement::ImpressaoCheque> i{&impressora};
    // Fields the dialog asked to focus, in order. The list grows through the whole script, so a
    // test clears it before the action whose focus it wants to compare exactly.
    QList<CampoBaixa> focados;

    static void SetUpTestSuite()
    {
        bindSharedDatabase(bancoJanela());
        // The rows have fixed keys and stay in the shared database, so inserting them again in the
        // same process would collide. The flag is set after the insert, which leaves it false if
        // execRaw throws.
        static bool carregado = false;
        if (!carregado)
            db::Database::dataBase().execRaw(QString::fromUtf8(kCadastrosBaixa));
        carregado = true;
    }
    void SetUp() override
    {
        Janela::SetUp();
        // Logging is switched on and the log emptied after the base set-up, so chamadas() starts
        // from nothing and reports what the test itself caused.
        sql(QStringLiteral("SET korvo.log_chamadas = on; DELETE FROM korvo_fin.log_chamada_pacote"));
    }
    void TearDown() override
    {
        // The failure test drops this trigger itself, but a failed ASSERT can leave that test
        // early. Dropping it here again keeps the trigger from breaking the postings of later
        // tests; IF EXISTS covers the tests that never create it.
        superuser(QStringLiteral("DROP TRIGGER IF EXISTS falha_linha ON korvo_fin.movimento_bancario"));
        // Settings live in the shared database and outlast the test, so both parameters go back to
        // NULL and logging goes off before the base class cleans up.
        sql(QStringLiteral("SET korvo.log_chamadas = off;"
                           "UPDATE korvo.config_korvo SET permite_alterar_data_baixa = NULL;"
                           "UPDATE korvo_fin.parametros SET liquida_varios_cheques = NULL"));
        Janela::TearDown();
    }

    // Titles ticked in the list, type "BCO", "&Baixar"; the dialog runs the script.
    void baixa(const QList<qint64>& marcados, std::function<void(PagamentoTituloBaixa&)> roteiro)
    {
        baixaComFoco(*this, dialogo, focados, marcados, std::move(roteiro));
    }
    static QStringList chamadas()
    {
        // Keeps the routines whose name starts with LIQUIDACAO or CANCELA inside this package and
        // ignores other logged calls. The result is sorted by name, not by time: it proves which
        // routines ran and how often, not their sequence.
        return linhas(QStringLiteral("SELECT rotina FROM korvo_fin.log_chamada_pacote"
                                     " WHERE rotina ~ '^PKG_TRANSACAO_PAGAMENTO[.](LIQUIDACAO|CANCELA)' ORDER BY 1"));
    }
};

TEST_F(DialogoBaixaTeste, OpensOnTheTypesDefaultAccountWithItsHistory)
{
    const qint64 t = titulo({.valor = 100});
    baixa({t}, [&](PagamentoTituloBaixa& b) {
        EXPECT_EQ(cab(b, "DOCUMENTO"), QStringLiteral("-")) << "a blank document becomes \"-\"";
        EXPECT_EQ(cab(b, "DESCRICAO_HISTORICO"), QStringLiteral("Pagamento de títulos"));
        EXPECT_EQ(cab(b, "CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("DEB")) << "the history's species";
        // The captions are compared in the order bank code, agency code, bank name, agency name,
        // which does not follow the numbers of the labels.
        EXPECT_EQ((QStringList{b.tela.Label16, b.tela.Label17, b.tela.Label22, b.tela.Label11}),
                  (QStringList{QStringLiteral("1"), QStringLiteral("1584"), QStringLiteral("Banco do Brasil"), QStringLiteral("Centro")}))
            << "the default account's bank and agency, shown from the start";
        EXPECT_DOUBLE_EQ(b.totais.total, 100);
        EXPECT_FALSE(b.tela.taxaVisivel) << "a national account needs no rate";
        EXPECT_FALSE(b.tela.paineis.dataBaixaHabilitada);
        EXPECT_FALSE(b.tela.gbLiqChequeFracionada || b.tela.paineis.pnlQtdeValorCheque || b.tela.paineis.gbAdiantamentos);
        EXPECT_TRUE(b.tela.paineis.b_conta && b.tela.paineis.b_historico);
        EXPECT_TRUE(b.janela().Q_TransacaoPag.editing());
        // The script has to close the dialog itself. Cancelling also undoes the prepared
        // transaction, so nothing of this test is posted.
        b.B_CancelaClick();
    });
}

TEST_F(DialogoBaixaTeste, AccountExitRefusalsAndTheHeaderOfAnAcceptedAccount)
{
    const qint64 t = titulo({.valor = 100});
    baixa({t}, [&](PagamentoTituloBaixa& b) {
        // Three different refusals with one common outcome: the exit returns false, one message is
        // shown, the focus goes back to the account and "&OK" is disabled.
        const struct {
            const char* conta;
            bool doUsuario;
            const char* mensagem;
        } casos[] = {
            {"0000", true, "Número de Conta Corrente Inválido !"},
            {"4444", true, "Esta conta não está ativa !"},
            {"9090", true, "A moeda cadastrada nesta conta não pode ser utilizada para pagamento !"},
        };
        for (const auto& c : casos) {
            dlg.shown.clear();
            focados.clear();
            // Set to true before each case. Otherwise the false left by the previous refusal would
            // satisfy the check below even if this exit never touched the flag.
            b.tela.okHabilitado = true;
            poe(b, "NUMERO_CONTA", QString::fromLatin1(c.conta));
            EXPECT_FALSE(roda([&] { b.dbNumeroContaExit(c.doUsuario); })) << c.conta;
            EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(c.mensagem)}) << c.conta;
            EXPECT_EQ(focados, QList<CampoBaixa>{CampoBaixa::Conta});
            EXPECT_FALSE(b.tela.okHabilitado);
        }
        EXPECT_EQ(cab(b, "SEQUENCIAL_CONTA_CORRENTE"), QString()) << "an account not found empties the key";

        // From the reader, an unknown number says nothing and puts back the account to be debited.
        poe(b, "SEQUENCIAL_CONTA_CORRENTE", 2);
        poe(b, "NUMERO_CONTA", QStringLiteral("0000"));
        dlg.shown.clear();
        EXPECT_TRUE(roda([&] { b.dbNumeroContaExit(false); }));
        EXPECT_EQ(mensagens(), QStringList());
        EXPECT_EQ(cab(b, "NUMERO_CONTA"), QStringLiteral("5678"));

        // An empty number clears the name and the captions, silently.
        b.tela.Label16 = QStringLiteral("x");
        poe(b, "NUMERO_CONTA", QVariant());
        EXPECT_TRUE(roda([&] { b.dbNumeroContaExit(true); }));
        EXPECT_EQ(cab(b, "NOME_CONTA_CORRENTE"), QString());
        EXPECT_EQ(b.tela.Label16, QString());

        // Accepted: key, name, bank and agency.
        poe(b, "NUMERO_CONTA", QStringLiteral("1234"));
        // Key 2 belongs to account 5678 and is planted as if picked earlier, while the number
        // typed is 1234. If the exit kept the picked key, the wrong account would be debited; the
        // checks expect key 1 and v_sequencialConta null.
        b.v_sequencialConta = 2;
        b.new_value = QStringLiteral("outra");
        EXPECT_TRUE(roda([&] { b.dbNumeroContaExit(true); }));
        EXPECT_TRUE(b.v_sequencialConta.isNull()) << "a typed number drops the picker's key";
        EXPECT_EQ(cab(b, "SEQUENCIAL_CONTA_CORRENTE"), QStringLiteral("1"));
        EXPECT_EQ(cab(b, "NOME_CONTA_CORRENTE"), QStringLiteral("Movimento"));
        EXPECT_EQ((QStringList{b.tela.Label16, b.tela.Label17, b.tela.Label22, b.tela.Label11}),
                  (QStringList{QStringLiteral("1"), QStringLiteral("1584"), QStringLiteral("Banco do Brasil"), QStringLiteral("Centro")}));
        EXPECT_TRUE(b.tela.okHabilitado);
        EXPECT_EQ(b.new_value, QStringLiteral("1234"));
        b.B_CancelaClick();
    });
}

TEST_F(DialogoBaixaTeste, DollarAccountPricesEveryLineFromItsOwnTitleKeepingTheBoletoFee)
{
    // At 5.20 reais a dollar this title becomes 520 / 5.20 = 100 gross, its fee 5.20 / 5.20 = 1,
    // and its net 101.
    const qint64 t1 = titulo({.valor = 520, .extra = QStringLiteral("taxa_boleto = 5.20")});
    // At the same rate this one becomes 104 / 5.20 = 20 gross with a discount of 10.4 / 5.20 = 2,
    // so 18 net. The discount date, 18 December, is later than the payment date of 15 December, so
    // the discount still applies.
    const qint64 t2 = titulo({.valor = 104, .vencimento = QDate(2026, 12, 20),
                              .extra = QStringLiteral("desconto = 10.4, tipo_desconto = 'V', data_desconto = DATE '2026-12-18'")});
    baixa({t1, t2}, [&](PagamentoTituloBaixa& b) {
        db::DataSet& w = b.janela().Q_Pagamento_Titulo;
        poe(b, "NUMERO_CONTA", QStringLiteral("5555"));
        ASSERT_TRUE(roda([&] { b.dbNumeroContaExit(true); })) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(b.janela().estado.indice_conta_default, 2);
        EXPECT_EQ(b.v_codigo_indice, 2);
        // 5.20 reais a dollar on the latest quotation before the base date.
        ASSERT_TRUE(w.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(t1)));
        EXPECT_NEAR(w.FieldByName(QStringLiteral("VALOR_BRUTO")).AsFloat(), 100, 1e-9);
        EXPECT_NEAR(w.FieldByName(QStringLiteral("ACRESCIMO1")).AsFloat(), 1, 1e-9) << "the boleto fee converted, kept";
        EXPECT_NEAR(w.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat(), 101, 1e-9);
        EXPECT_EQ(w.FieldByName(QStringLiteral("MOEDA_PAGAMENTO")).AsInteger(), 2);
        ASSERT_TRUE(w.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(t2)));
        EXPECT_NEAR(w.FieldByName(QStringLiteral("VALOR_BRUTO")).AsFloat(), 20, 1e-9) << "its own title, not the list's current row";
        EXPECT_NEAR(w.FieldByName(QStringLiteral("DESCONTO1")).AsFloat(), 2, 1e-9) << "the ledger's rule converts a fixed discount";
        EXPECT_NEAR(b.totais.total, 101 + 18, 1e-9);
        EXPECT_EQ(v(QStringLiteral("SELECT string_agg(moeda::text, ',' ORDER BY chave) FROM korvo_fin.temp_moeda_liquidacao")),
                  QStringLiteral("1,1")) << "each title's own currency recorded";
        EXPECT_TRUE(b.tela.taxaVisivel);
        EXPECT_EQ(b.tela.Label18, QStringLiteral("Valor Câmbio(15/12/2026)"));

        // A rate no amount can be multiplied by is refused on the exit, the lines as they were.
        const double liquido = b.TotalLiquidoTitulos();
        poe(b, "TC_VALOR", -5.2);
        dlg.shown.clear();
        EXPECT_FALSE(roda([&] { b.dbTcValorExit(); }));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Valor Câmbio da baixa: o valor não pode ser negativo (-5,20000000)!")});
        EXPECT_NEAR(b.TotalLiquidoTitulos(), liquido, 1e-9);

        // A rate typed by hand: the lines in reais are priced at it, the total covers every line.
        poe(b, "TC_VALOR", 0.2);
        ASSERT_TRUE(roda([&] { b.dbTcValorExit(); }));
        // Compares the stored total with a fresh sum over the lines instead of a fixed figure:
        // what matters is that the total was recomputed after the repricing.
        EXPECT_NEAR(b.totais.total, b.TotalLiquidoTitulos(), 1e-9);
        b.B_CancelaClick();
    });
}

// A line the dialog took in after "&Baixar" (as its "Adiciona" does) is priced again from its own
// title's row, read by key then, when the account changes currency.
TEST_F(DialogoBaixaTeste, ALineAddedInTheDialogIsPricedFromItsOwnTitle)
{
    const qint64 preparado = titulo({.valor = 520});
    const qint64 acrescentado = titulo({.valor = 104});
    baixa({preparado}, [&](PagamentoTituloBaixa& b) {
        PagamentoTitulo& j = b.janela();
        // The line is written straight into the working table under the current transaction, so it
        // is absent from the titles prepared by "&Baixar". Repricing therefore cannot rely on that
        // list to find its title.
        sql(QStringLiteral("INSERT INTO korvo_fin.temp_transacao_titulo_pagar (id_transacao_titulo_pagar, id_transacao_pagamento,"
                           " sequencial_titulo_pagar, codigo_tipo_baixa, valor_bruto, valor_liquido, valor_aberto, data)"
                           " VALUES (nextval('korvo_fin.sq_transacao_titulo_pagar'), %1, %2, 'BCO', 104, 104, 104, DATE '2026-12-15')")
                .arg(j.estado.seqTransacaoPag)
                .arg(acrescentado));
        db::DataSet& w = j.Q_Pagamento_Titulo;
        // The filter must name both titles before the data set is opened, or the inserted line
        // would not be among the rows repriced; the count of 2 below confirms it.
        j.filtraLinhas({preparado, acrescentado});
        w.Open();
        ASSERT_EQ(w.RecordCount(), 2);
        poe(b, "NUMERO_CONTA", QStringLiteral("5555"));
        ASSERT_TRUE(roda([&] { b.dbNumeroContaExit(true); })) << mensagens().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(w.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(acrescentado)));
        EXPECT_NEAR(w.FieldByName(QStringLiteral("VALOR_BRUTO")).AsFloat(), 20, 1e-9);
        EXPECT_EQ(w.FieldByName(QStringLiteral("MOEDA_PAGAMENTO")).AsInteger(), 2);
        // Both lines are converted at 5.20: 520 gives 100 and 104 gives 20, for a total of 120.
        EXPECT_NEAR(b.totais.total, 100 + 20, 1e-9);
        // Fetching the added title's row must not move the prepared list, whose current row other
        // code may still rely on.
        EXPECT_EQ(j.Q_Titulos_Preparados.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), preparado)
            << "the title prepared last is still the current one";
        b.B_CancelaClick();
    });
}

TEST_F(DialogoBaixaTeste, HistorySpeciesAndDocument)
{
    const qint64 t = titulo({.valor = 100});
    baixa({t}, [&](PagamentoTituloBaixa& b) {
        // The same empty code appears twice: left by the user it is refused, otherwise it passes
        // silently. The accepted code 3 must stay last, because the checks after the loop read the
        // species and description it leaves behind.
        const struct {
            QVariant historico;
            bool doUsuario;
            const char* mensagem;   // null: accepted
        } casos[] = {
            {QVariant(), true, "Histórico Inexistente !"},
            {2, true, "ATENÇÃO: Apenas é permitido informar histórico bancário que possua espécie de tipo 'Débito' ou \"Demonstrativo\". Por favor verifique!"},
            {99, true, "Histórico 99 não cadastrado !"},
            {5, true, "ATENÇÃO: Não é permitido informar histórico bancário que gera crédito indefinido. Por favor verifique!"},
            {QVariant(), false, nullptr},
            {3, true, nullptr},
        };
        for (const auto& c : casos) {
            dlg.shown.clear();
            poe(b, "CODIGO_HISTORICO_BANCARIO", c.historico);
            // The return value is not looked at, because the table mixes refusals and acceptances;
            // the messages tell them apart, an accepted code showing none.
            roda([&] { b.dbHistBancExit(c.doUsuario); });
            EXPECT_EQ(mensagens(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList()) << c.historico.toString().toStdString();
        }
        EXPECT_EQ(cab(b, "CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("CHE"));
        ASSERT_EQ(cab(b, "DESCRICAO_HISTORICO").isEmpty(), false);

        // A code nobody registered: said so once, the label of the history before emptied, and
        // "&OK" stops at its own refusal of it.
        poe(b, "CODIGO_HISTORICO_BANCARIO", 9999);
        dlg.shown.clear();
        focados.clear();
        EXPECT_FALSE(roda([&] { b.dbHistBancExit(true); }));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Histórico 9999 não cadastrado !")});
        EXPECT_EQ(cab(b, "DESCRICAO_HISTORICO"), QString());
        EXPECT_EQ(focados, QList<CampoBaixa>{CampoBaixa::Historico});
        dlg.shown.clear();
        // "&OK" repeats the refusal by itself even though the exit already reported it, and stops
        // there: a single message shows that no later check or confirmation was reached.
        EXPECT_FALSE(roda([&] { b.B_OKClick(); }));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Histórico 9999 não cadastrado !")});
        poe(b, "CODIGO_HISTORICO_BANCARIO", 3);
        ASSERT_TRUE(roda([&] { b.dbHistBancExit(true); }));
        EXPECT_FALSE(cab(b, "DESCRICAO_HISTORICO").isEmpty());

        dlg.shown.clear();
        // Text that is no number is refused before it reaches the header, unlike the unknown code
        // 9999 above, which stays in the field while its label is emptied.
        EXPECT_FALSE(roda([&] { b.defineHistorico(QStringLiteral("abc")); }));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Histórico Inexistente !")});
        EXPECT_EQ(cab(b, "CODIGO_HISTORICO_BANCARIO"), QStringLiteral("3")) << "the field keeps its code";

        // A history that locks its species, whose species asks for a due date.
        poe(b, "DATA_VENCIMENTO", QDateTime(QDate(2027, 1, 10), QTime()));
        // History 6 has permite_alterar_especie = 0, which locks the species, and its species PRE
        // has solicita_vencimento = 1, which opens the due date panel. Going back to history 1
        // must undo both effects.
        poe(b, "CODIGO_HISTORICO_BANCARIO", 6);
        ASSERT_TRUE(roda([&] { b.dbHistBancExit(true); }));
        EXPECT_FALSE(b.tela.especieEditavel || b.tela.paineis.b_especie);
        EXPECT_TRUE(b.tela.PanelChequePre);
        poe(b, "CODIGO_HISTORICO_BANCARIO", 1);
        b.tela.CbDtVencimento = true;
        ASSERT_TRUE(roda([&] { b.dbHistBancExit(true); }));
        EXPECT_TRUE(b.tela.especieEditavel && b.tela.paineis.b_especie);
        EXPECT_FALSE(b.tela.PanelChequePre || b.tela.CbDtVencimento);
        EXPECT_EQ(cab(b, "DATA_VENCIMENTO"), QString());

        // Species: only debits on a bank settlement.
        for (const char* especie : {"DEM", "EST", "XYZ"}) {
            dlg.shown.clear();
            poe(b, "CODIGO_ESPECIE_MOVIMENTO", QString::fromLatin1(especie));
            EXPECT_FALSE(roda([&] { b.dbEspMovExit(true); })) << especie;
            EXPECT_EQ(mensagens(), QStringList{QStringLiteral("ATENÇÃO: Apenas é permitido informar Espécie de tipo 'Débito'. Por favor verifique!")});
        }
        // "CHE" with several cheques allowed proposes one cheque of the whole total.
        sql(QStringLiteral("UPDATE korvo_fin.parametros SET liquida_varios_cheques = 1"));
        // The dialog is already open, so its own copy of the setting is changed along with the
        // table. TearDown puts the table back to NULL.
        b.liquida_varios_cheques = 1;
        poe(b, "CODIGO_ESPECIE_MOVIMENTO", QStringLiteral("CHE"));
        ASSERT_TRUE(roda([&] { b.dbEspMovExit(true); }));
        EXPECT_TRUE(b.tela.paineis.pnlQtdeValorCheque);
        // The proposal is a value per cheque equal to the total of 100, which makes exactly one
        // cheque; the clerk lowers the value to split it.
        EXPECT_EQ(b.tela.EdtValor, QStringLiteral("100,00"));
        EXPECT_EQ(b.tela.lblQtdCheques, QStringLiteral("1"));

        // An empty document.
        dlg.shown.clear();
        focados.clear();
        // A single space counts as blank: it is refused and the field returns to "-", the same
        // placeholder the dialog opens with.
        poe(b, "DOCUMENTO", QStringLiteral(" "));
        EXPECT_FALSE(roda([&] { b.dbDocumentoExit(); }));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Documento não pode ficar em branco!")});
        EXPECT_EQ(cab(b, "DOCUMENTO"), QStringLiteral("-"));
        EXPECT_EQ(focados, QList<CampoBaixa>{CampoBaixa::Documento});
        b.B_CancelaClick();
    });
}

TEST_F(DialogoBaixaTeste, FailingChecksOfOkPostNothing)
{
    const qint64 t1 = titulo({.valor = 100});
    // Due on 10 December and paid on the 15th, this title is late, so its fine of 2 enters the
    // line as an increase that needs an account. The last case removes that account.
    const qint64 t2 = titulo({.valor = 50, .vencimento = QDate(2026, 12, 10), .extra = QStringLiteral("multa = 2")});
    baixa({t1, t2}, [&](PagamentoTituloBaixa& b) {
        db::DataSet& w = b.janela().Q_Pagamento_Titulo;
        poe(b, "NUMERO_CONTA", QStringLiteral("1234"));
        ASSERT_TRUE(roda([&] { b.dbNumeroContaExit(true); }));
        // The ASSERT leaves only this lambda, not the test. If the title were not found, the edit
        // would be skipped and the missing message would fail the case that asked for it.
        const auto linha = [&](qint64 t, const char* campo, const QVariant& valor) {
            ASSERT_TRUE(w.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(t)));
            w.Edit();
            w.FieldByName(QLatin1String(campo)).setValue(valor);
            w.Post();
        };
        // Each case spoils one thing and then restores it, so "&OK" stops at exactly one known
        // message. A new case needs a complete desfaz, or its fault would mask the cases after it;
        // the last has none because only the cancelling follows.
        const struct {
            std::function<void()> prepara, desfaz;
            QString mensagem;
        } casos[] = {
            {[&] { poe(b, "CODIGO_HISTORICO_BANCARIO", 5); }, [&] { poe(b, "CODIGO_HISTORICO_BANCARIO", 1); },
             QStringLiteral("ATENÇÃO: Não é permitido informar histórico bancário que gera crédito indefinido. Por favor verifique!")},
            {[&] { linha(t1, "VALOR_BRUTO", 100.01); }, [&] { linha(t1, "VALOR_BRUTO", 100); },
             QStringLiteral("O Valor da Baixa do Título NF-%1 ultrapassa o Valor Aberto! O Saldo disponível é R$ 100,00").arg(t1)},
            {[&] { poe(b, "DOCUMENTO", QStringLiteral(" ")); }, [&] { poe(b, "DOCUMENTO", QStringLiteral("-")); },
             QStringLiteral("É necessário informar o Documento !")},
            {[&] { b.tela.CheckNumRecibo = true; }, [&] { b.tela.CheckNumRecibo = false; },
             QStringLiteral("É necessário informar o número do recibo !")},
            {[&] { poe(b, "CODIGO_ESPECIE_MOVIMENTO", QVariant()); }, [&] { poe(b, "CODIGO_ESPECIE_MOVIMENTO", QStringLiteral("DEB")); },
             QStringLiteral("Verifique se foram informados os dados da conta, do histórico, da espécie ou da data !")},
            // Amounts the ledger cannot hold, with its own text.
            {[&] { linha(t1, "ACRESCIMO1", -5); }, [&] { linha(t1, "ACRESCIMO1", 0); },
             QStringLiteral("Acréscimo 1 do título NF-%1: o valor não pode ser negativo (R$ -5,00)!").arg(t1)},
            {[&] { linha(t1, "DESCONTO2", 1e14); }, [&] { linha(t1, "DESCONTO2", 0); },
             QStringLiteral("Desconto 2 do título NF-%1: o valor passa do maior aceito (R$ 9.999.999.999.999,99)!").arg(t1)},
            // The fine of the second line, which is not the last one, has no account.
            {[&] { linha(t2, "CONTA_CA1", QVariant()); }, [] {},
             QStringLiteral("Falta digitar Conta Acréscimo 1 !\rVerifique os Parâmetros Financeiro da Empresa (1), na aba "
                            "\"Liquidação Título\", ou clique em Modifica e informe a Conta.")},
        };
        // Moves to the last line to prove that it is not the fined title. A check that looked only
        // at the last or the current row would then miss the absent account.
        w.Last();
        ASSERT_EQ(w.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), t1) << "the fined title is not the last line";
        for (const auto& c : casos) {
            c.prepara();
            dlg.shown.clear();
            EXPECT_FALSE(roda([&] { b.B_OKClick(); }));
            EXPECT_EQ(mensagens(), QStringList{c.mensagem});
            c.desfaz();
        }
        // The result still holds -1, neither mrOk nor mrCancel, so no refusal closed the dialog.
        EXPECT_EQ(dialogo.resultado, -1) << "the dialog stays open";
        EXPECT_EQ(chamadas(), QStringList()) << "no package call";
        EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_titulo_pagar")), QStringLiteral("0"));
        b.B_CancelaClick();
    });
}

TEST_F(DialogoBaixaTeste, ModifyAndDeleteGoThroughTheLineEditorThenTheTotals)
{
    const qint64 t1 = titulo({.valor = 100});
    const qint64 t2 = titulo({.valor = 80});
    baixa({t1, t2}, [&](PagamentoTituloBaixa& b) {
        db::DataSet& w = b.janela().Q_Pagamento_Titulo;
        // The second line edited: its own old net comes back, not the first line's.
        ASSERT_TRUE(w.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(t2)));
        // Stands in for the clerk's typing in the line editor: the fake changes the line passed to
        // it, so the total must fall from 180 to 100 + 50 = 150.
        editor.altera_ = [](db::DataSet& l) {
            l.FieldByName(QStringLiteral("VALOR_BRUTO")).setAsFloat(50);
            l.FieldByName(QStringLiteral("VALOR_LIQUIDO")).setAsFloat(50);
        };
        ASSERT_TRUE(roda([&] { b.b_modificaClick(); }));
        EXPECT_EQ(editor.chamadas, 1);
        EXPECT_DOUBLE_EQ(b.totais.total, 150);
        ASSERT_TRUE(w.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(t2)));
        EXPECT_DOUBLE_EQ(w.FieldByName(QStringLiteral("VALOR_LIQUIDO_OLD")).AsFloat(), 80);
        ASSERT_TRUE(w.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(t1)));
        EXPECT_DOUBLE_EQ(w.FieldByName(QStringLiteral("VALOR_LIQUIDO_OLD")).AsFloat(), 100);

        // The current row is still the first title, located just above, so its 100 goes and the
        // edited 50 remains.
        ASSERT_TRUE(roda([&] { b.b_excluiClick(); }));
        EXPECT_EQ(editor.exclusoes, 1);
        EXPECT_DOUBLE_EQ(b.totais.total, 50);
        ASSERT_TRUE(w.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(t2)));
        ASSERT_TRUE(roda([&] { b.b_excluiClick(); }));
        EXPECT_DOUBLE_EQ(b.totais.total, 0) << "the last line deleted leaves 0,00";
        // With no line left the total must be a real zero that can be formatted, not an empty
        // value.
        EXPECT_EQ(settlement::formataTotal(b.totais.total), QStringLiteral("0,00"));
        b.B_CancelaClick();
    });
}

TEST_F(DialogoBaixaTeste, YesPostsInOneTransactionOnlyLinesWithSomethingToPay)
{
    const qint64 t1 = titulo({.valor = 100});
    const qint64 t2 = titulo({.valor = 80});
    const qint64 zero = titulo({.valor = 60});
    baixa({t1, t2, zero}, [&](PagamentoTituloBaixa& b) {
        db::DataSet& w = b.janela().Q_Pagamento_Titulo;
        poe(b, "NUMERO_CONTA", QStringLiteral("1234"));
        ASSERT_TRUE(roda([&] { b.dbNumeroContaExit(true); }));
        ASSERT_TRUE(w.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(zero)));
        w.Edit();
        // Gross and net are both set to 0 while the line stays in the working table. It is the
        // posting that has to skip it, which the list of posted titles below confirms.
        w.FieldByName(QStringLiteral("VALOR_BRUTO")).setValue(0);
        w.FieldByName(QStringLiteral("VALOR_LIQUIDO")).setValue(0);
        w.Post();
        poe(b, "DOCUMENTO", QStringLiteral("777"));
        ASSERT_TRUE(roda([&] { b.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dialogo.resultado, mrOk);
        EXPECT_TRUE(b.baixou);
    });
    // No transaction may remain open once the dialog has closed; the queries below then read
    // settled data.
    EXPECT_FALSE(db::Database::dataBase().InTransaction());
    // One package call covers the two payable lines together, which is why there is a single bank
    // movement of 100 + 80 = 180 rather than one per title.
    EXPECT_EQ(chamadas(), QStringList{QStringLiteral("PKG_TRANSACAO_PAGAMENTO.LIQUIDACAO_TITULOS")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT sequencial_titulo_pagar FROM korvo_fin.transacao_titulo_pagar ORDER BY 1")),
              (QStringList{QString::number(t1), QString::number(t2)}));
    EXPECT_EQ(baixado(t1), QStringLiteral("2026-12-15"));
    EXPECT_EQ(v(QStringLiteral("SELECT documento || '|' || valor FROM korvo_fin.movimento_bancario")), QStringLiteral("777|180.00"));
    EXPECT_EQ(v(QStringLiteral("SELECT sequencial_conta_corrente FROM korvo_fin.transacao_pagamento")), QStringLiteral("1"));
}

TEST_F(DialogoBaixaTeste, NoAndCancelaUndoThePreparedTransaction)
{
    for (const bool cancela : {false, true}) {
        SCOPED_TRACE(cancela ? "&Cancela" : "No");
        // SetUp emptied the log only before the first round, so it is emptied here again;
        // otherwise the second round would count the first round's call too.
        sql(QStringLiteral("DELETE FROM korvo_fin.log_chamada_pacote"));
        dialogo.chamadas = 0;
        const qint64 t = titulo({.valor = 100});
        // Answers the confirmation in the "No" round. In the "&Cancela" round it is never needed,
        // so the answers are cleared at the end of each round.
        dlg.buttonAnswers = {mrNo};
        baixa({t}, [&](PagamentoTituloBaixa& b) {
            if (cancela)
                b.B_CancelaClick();
            else
                ASSERT_TRUE(roda([&] { b.B_OKClick(); }));
        });
        EXPECT_EQ(dialogo.resultado, cancela ? mrCancel : mrOk);
        EXPECT_EQ(chamadas(), QStringList{QStringLiteral("PKG_TRANSACAO_PAGAMENTO.CANCELA_TRANSACAO_PAGAMENTO")});
        EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_pagamento")), QStringLiteral("0"));
        EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.temp_transacao_titulo_pagar")), QStringLiteral("0"));
        EXPECT_EQ(baixado(t), QStringLiteral("-"));
        dlg.buttonAnswers.clear();
        // The second round starts from cleaned tables and a new window, because the first has
        // already used up its title and its prepared transaction.
        superuser(QString::fromUtf8(kLimpeza));
        novaJanela();
    }
}

// A payment dated before the issue of a title it pays is asked about first; a date the ledger cannot
// take is refused before anything reaches it.
TEST_F(DialogoBaixaTeste, ADateBeforeTheIssueAsksFirstAndADateTheLedgerCannotTakeIsRefused)
{
    const qint64 t1 = titulo({.valor = 100});
    const qint64 t2 = titulo({.valor = 50, .extra = QStringLiteral("data_emissao = DATE '2026-12-09'")});
    baixa({t1, t2}, [&](PagamentoTituloBaixa& b) {
        poe(b, "NUMERO_CONTA", QStringLiteral("1234"));
        ASSERT_TRUE(roda([&] { b.dbNumeroContaExit(true); }));
        // One date on either side of the accepted range of 1900 to 2099. Both must be refused with
        // the focus on the date, and without the question about the issue date.
        for (const QDate& d : {QDate(1, 1, 1), QDate(9999, 12, 31)}) {
            poe(b, "DATA_BAIXA", QDateTime(d, QTime(0, 0)));
            dlg.shown.clear();
            focados.clear();
            EXPECT_FALSE(roda([&] { b.B_OKClick(); })) << d.year();
            EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Data da baixa inválida: informe uma data entre 01/01/1900 e 31/12/2099!")});
            EXPECT_EQ(focados, QList<CampoBaixa>{CampoBaixa::DataBaixa});
        }
        poe(b, "DATA_BAIXA", QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        const QString pergunta =
            QStringLiteral("A data da baixa 01/01/2020 é anterior à emissão do título NF-%1 em 09/12/2026.\rConfirma a baixa nesta data?").arg(t2);
        // The answers are consumed in order across two presses: "No" to the date question on the
        // first, then "Yes" to the same question and "Yes" to the posting confirmation on the
        // second.
        dlg.buttonAnswers = {mrNo, mrYes, mrYes};
        dlg.shown.clear();
        focados.clear();
        EXPECT_FALSE(roda([&] { b.B_OKClick(); }));
        // Two titles are being paid, but a single question is asked, and it names the second title
        // with its issue date.
        EXPECT_EQ(mensagens(), QStringList{pergunta});
        EXPECT_EQ(focados, QList<CampoBaixa>{CampoBaixa::DataBaixa});
        EXPECT_TRUE(chamadas().isEmpty());
        // Confirmed, the payment is posted on the date the user gave.
        dlg.shown.clear();
        ASSERT_TRUE(roda([&] { b.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
        // Only the first two messages are compared, since their order is the rule here: the date
        // question comes before the posting confirmation. Whatever is shown after them does not
        // matter to this test.
        EXPECT_EQ(mensagens().mid(0, 2), (QStringList{pergunta, QStringLiteral("Confirma baixa do título!")}));
        EXPECT_TRUE(b.baixou);
    });
    EXPECT_EQ(baixado(t1), QStringLiteral("2020-01-01"));
    EXPECT_EQ(baixado(t2), QStringLiteral("2020-01-01"));
}

TEST_F(DialogoBaixaTeste, ALedgerFailureRollsEverythingBackAndKeepsTheDialogOpen)
{
    // The ledger raises while it posts the line.
    superuser(QStringLiteral("CREATE OR REPLACE FUNCTION korvo_fin.falha_linha_teste() RETURNS trigger LANGUAGE plpgsql AS $$"
                       " BEGIN RAISE EXCEPTION 'Conta bloqueada para lançamentos'; END $$;"
                       "CREATE TRIGGER falha_linha AFTER INSERT ON korvo_fin.movimento_bancario"
                       " FOR EACH ROW EXECUTE FUNCTION korvo_fin.falha_linha_teste()"));
    // The trigger above fires after the insert of the bank movement, so the failure arrives when
    // part of the posting has already been written and there is something to roll back.
    const qint64 t = titulo({.valor = 100});
    baixa({t}, [&](PagamentoTituloBaixa& b) {
        poe(b, "NUMERO_CONTA", QStringLiteral("1234"));
        ASSERT_TRUE(roda([&] { b.dbNumeroContaExit(true); }));
        poe(b, "DOCUMENTO", QStringLiteral("55"));
        dlg.shown.clear();
        EXPECT_FALSE(roda([&] { b.B_OKClick(); }));
        // Must hold before back() is called, which is undefined on an empty list.
        ASSERT_FALSE(dlg.shown.empty());
        EXPECT_EQ(dlg.shown.back().caption, QStringLiteral(".:: Advertência ::."));
        EXPECT_TRUE(dlg.shown.back().text.contains(QStringLiteral("Conta bloqueada para lançamentos")));
        EXPECT_EQ(dialogo.resultado, -1);
        EXPECT_FALSE(b.baixou);
        EXPECT_TRUE(b.janela().Q_TransacaoPag.editing()) << "the header back in edit";
        // COALESCE makes a NULL document readable as '<null>' and tells it apart from an empty
        // text. Had the header's save survived the failure, the value would be 55.
        EXPECT_EQ(v(QStringLiteral("SELECT COALESCE(documento, '<null>') FROM korvo_fin.transacao_pagamento")), QStringLiteral("<null>"))
            << "the header's save rolled back with the rest";
        EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.transacao_titulo_pagar")), QStringLiteral("0"));

        // Once the fault is gone the same press posts.
        superuser(QStringLiteral("DROP TRIGGER falha_linha ON korvo_fin.movimento_bancario"));
        // Pressing again without retyping anything works only if the failed attempt left the
        // header and the lines as the user had them.
        EXPECT_TRUE(roda([&] { b.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(b.baixou);
    });
    EXPECT_EQ(baixado(t), QStringLiteral("2026-12-15"));
}

TEST_F(DialogoBaixaTeste, ChequesPrintAfterTheCommitAndAPrinterFailureLeavesTheSettlementPosted)
{
    const qint64 t = titulo({.valor = 100});
    // The printer throws on its first cheque, after recording it, so one run checks both the
    // commit order and what happens when printing fails.
    impressora.falha = true;
    baixa({t}, [&](PagamentoTituloBaixa& b) {
        b.janela().estado.imprime_cheque_avulso = 1;
        poe(b, "NUMERO_CONTA", QStringLiteral("1234"));
        ASSERT_TRUE(roda([&] { b.dbNumeroContaExit(true); }));
        // History 3 brings in the species "CHE", which together with imprime_cheque_avulso makes
        // this a payment with a cheque to print.
        poe(b, "CODIGO_HISTORICO_BANCARIO", 3);
        ASSERT_TRUE(roda([&] { b.dbHistBancExit(true); }));
        poe(b, "DOCUMENTO", QStringLiteral("000123"));
        dlg.shown.clear();
        // The press must succeed although the printer fails: by then the settlement is committed,
        // so the error can only be reported as a message and must not keep the dialog open for a
        // second posting.
        ASSERT_TRUE(roda([&] { b.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
    });
    ASSERT_EQ(impressora.impressos.size(), 1);
    EXPECT_EQ(impressora.gravados, QList<bool>{true}) << "the movement was committed before its cheque printed";
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Deseja imprimir o Cheque?")));
    EXPECT_TRUE(mensagens().contains(QStringLiteral("Impressora sem papel")));
    // The title remains paid on the base date, which shows that the printing error undid nothing.
    EXPECT_EQ(baixado(t), QStringLiteral("2026-12-15"));
}

} // namespace
} // namespace korvo::test::pagamento
