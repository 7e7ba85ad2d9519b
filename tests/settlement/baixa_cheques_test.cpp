// The settlement's own cheques: the split, its numbering and checks as tables; then on the real
// cluster the value exit writing the session's cheques, the grid's posts, the due-date exits, the
// posting's check, a split posted as one CHE movement per cheque printed after the commit in
// number order; and the payment window's cheque print read from a movement and dispatched by make.
#include "baixa_fixture.h"
#include "ledger_fixture.h"
#include "peripherals/chequeprinter_falsos.h"
#include "peripherals/pty.h"

#include "host/dbroutines.h"
#include "platform/text/cp1252.h"
#include "settlement/dialogo_baixa/baixa_cheques.h"
#include "settlement/servicos/dialogo_liquidacao.h"
#include "settlement/cheques/impressao_cheque_estacao.h"
#include "settlement/dialogo_baixa/pagamento_titulo_baixa.h"
#include "settlement/servicos/servico.h"

namespace korvo::test::pagamento {
namespace {

using settlement::CampoBaixa;
using settlement::ChequeProprio;
using settlement::Distribuicao;
using settlement::PagamentoTitulo;
using settlement::PagamentoTituloBaixa;
using settlement::ServicoInstalado;

// ------------------------------------------------------------------ rules

TEST(ChequesProprios, TheSplitInCents)
{
    // Amounts are in cents, with the digit separator where the decimal comma would be. The first
    // cheque takes the remainder: 1000,00 by 300,00 gives 100,00 and three of 300,00. With 333,33
    // three cheques make 999,99, so a fourth of one cent is needed.
    const struct {
        qint64 valor, total;
        std::vector<qint64> cheques;   // by ID, 1 first
    } casos[] = {
        {300'00, 1000'00, {100'00, 300'00, 300'00, 300'00}},
        {300'00, 900'00, {300'00, 300'00, 300'00}},
        {1000'00, 1000'00, {1000'00}},
        {333'33, 1000'00, {1, 333'33, 333'33, 333'33}},
        {2, 3, {1, 2}},
    };
    for (const auto& c : casos) {
        const settlement::RateioCheques r = settlement::q_rateio(c.valor, c.total);
        std::vector<qint64> valores;
        qint64 soma = 0;
        for (const ChequeProprio& ch : settlement::chequesDoRateio(r, QStringLiteral("-"), QString(), QDate())) {
            // IDs must run from 1 without gaps, because the lists of expected values go by that
            // order.
            EXPECT_EQ(ch.ID_TEMP_PAG_CHEQUES, int(valores.size()) + 1);
            valores.push_back(ch.VALOR);
            soma += ch.VALOR;
        }
        EXPECT_EQ(r.QTDE, int(c.cheques.size())) << c.valor << " of " << c.total;
        EXPECT_EQ(valores, c.cheques) << c.valor << " of " << c.total;
        EXPECT_EQ(soma, c.total) << "no cent lost or invented";
    }
}

// Numbers run against the IDs: the last ID keeps the document's own number and each earlier one is
// one higher, so the remainder cheque, ID 1, has the highest. Only a plain positive number that
// fits is counted up, and " 0099 " comes out as 99 to 102. Any other text is repeated on each
// cheque.
TEST(ChequesProprios, NumberingFromTheDocument)
{
    const settlement::RateioCheques quatro = settlement::q_rateio(300'00, 1000'00);
    const struct {
        const char* documento;
        std::vector<const char*> numeros;   // by ID, 1 first
    } casos[] = {
        {"1000", {"1003", "1002", "1001", "1000"}},
        {" 0099 ", {"102", "101", "100", "99"}},
        {"CH-7", {"CH-7", "CH-7", "CH-7", "CH-7"}},
        {"-", {"-", "-", "-", "-"}},
        {"0", {"0", "0", "0", "0"}},
        {"+12", {"+12", "+12", "+12", "+12"}},
        {"123456789012345678901234567890", {"123456789012345678901234567890", "123456789012345678901234567890",
                                            "123456789012345678901234567890", "123456789012345678901234567890"}},
    };
    const QDate venc(2027, 1, 20);
    for (const auto& c : casos) {
        QStringList obtidos, esperados;
        for (const ChequeProprio& ch : settlement::chequesDoRateio(quatro, QString::fromLatin1(c.documento), QStringLiteral("FORNECEDOR UM"), venc)) {
            obtidos << ch.DOCUMENTO;
            EXPECT_EQ(ch.NOMINAL, QStringLiteral("FORNECEDOR UM"));
            EXPECT_EQ(ch.DATA_VENCIMENTO, venc);
        }
        for (const char* n : c.numeros)
            esperados << QString::fromLatin1(n);
        EXPECT_EQ(obtidos, esperados) << c.documento;
    }
}

TEST(ChequesProprios, TheValueAgainstTheTotalAndTheTextsRead)
{
    const QDate venc(2027, 1, 20);
    // Total comes before value. The limit is 999 cheques: 999,00 by 1,00 just fits, while 999,01
    // needs one more for the odd cent. A post-dated payment without its date is reported although
    // the value would divide.
    const struct {
        bool preDatado;
        QDate vencimento;
        qint64 total, valor;
        Distribuicao esperada;
    } casos[] = {
        {false, {}, 1000'00, 300'00, Distribuicao::Divide},
        {false, {}, 1000'00, 1000'01, Distribuicao::MaiorQueTotal},
        {false, {}, 999'00, 1'00, Distribuicao::Divide},
        {false, {}, 999'01, 1'00, Distribuicao::MuitosCheques},
        {false, {}, 1000'00, 1000'00, Distribuicao::UmCheque},
        {true, {}, 1000'00, 300'00, Distribuicao::FaltaVencimento},
        {true, venc, 1000'00, 300'00, Distribuicao::Divide},
    };
    for (const auto& c : casos)
        EXPECT_EQ(settlement::distribuicao(c.preDatado, c.vencimento, c.total, c.valor), c.esperada) << c.valor;

    // The dot groups thousands and the comma starts the cents. Half a cent rounds up, so "0,005"
    // is 1. A negative value is read as such and left for the caller to refuse, while text that is
    // no number, or is too large for one, gives no value at all.
    const struct {
        const char* texto;
        std::optional<qint64> centavos;
    } textos[] = {
        {"1.000,00", 1000'00}, {"300", 300'00}, {" 12,5 ", 12'50}, {"0,005", 1}, {"-5", -5'00},
        {"0", 0},              {"abc", {}},     {"", {}},          {"1,2,3", {}}, {"1e400", {}},
    };
    for (const auto& t : textos)
        EXPECT_EQ(settlement::centavosDoTexto(QString::fromLatin1(t.texto)), t.centavos) << t.texto;
}

TEST(ChequesProprios, TheCheckBeforeBookingComparesCents)
{
    // The cheques' sum and the total go in as cents; the text is the total as the message quotes
    // it.
    const auto r = settlement::verificaCheques(950'00, 1000'00, QStringLiteral("1.000,00"), false, false);
    // Stops here when there is no result, as reading an empty optional below would be undefined.
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->erro);
    EXPECT_EQ(r->mensagem,
              QStringLiteral("A somatória dos Cheques 950,00 deve ser igual ao valor total do Pagamento 1.000,00 . Por Favor verifique!"));
    // With the sums equal the second finding is about dates, and it is not marked as an error. It
    // comes only with both flags set; the two calls below show that either one alone gives no
    // finding.
    const auto semData = settlement::verificaCheques(1000'00, 1000'00, QStringLiteral("1.000,00"), true, true);
    ASSERT_TRUE(semData);
    EXPECT_FALSE(semData->erro);
    EXPECT_EQ(semData->mensagem, settlement::kVencimentoPreNaoInformado);
    EXPECT_FALSE(settlement::verificaCheques(1000'00, 1000'00, QStringLiteral("1.000,00"), false, true));
    EXPECT_FALSE(settlement::verificaCheques(1000'00, 1000'00, QStringLiteral("1.000,00"), true, false));
}

// ------------------------------------------------------------------ the dialog on the cluster

// The settlement dialog as "&Baixar" reaches it, running the test's script.
struct DialogoConfirmado : settlement::DialogoLiquidacao {
    // Must be set before the dialog is called, since calling an empty std::function throws.
    std::function<void(PagamentoTituloBaixa&)> roteiro;
    int chamadas = 0;
    int liquida(PagamentoTitulo& j, double total, const QString& operacao) override
    {
        ++chamadas;
        // The dialog lives only while the script runs, so a script must finish its checks inside
        // and keep no reference to it. The answer is mrOk even after a script that cancelled;
        // b.baixou tells whether anything was posted.
        PagamentoTituloBaixa b(j);
        b.operacao = operacao;
        b.FormShow(total);
        roteiro(b);
        return mrOk;
    }
};

// The workstation's print with fake vendor libraries, noting for each cheque whether its movements
// were already committed, as a second connection sees them.
struct ImpressoraFalsa : settlement::ImpressaoCheque {
    chequeprinter::FakeBibliotecas libs;
    // Takes the address of libs, so libs has to stay declared before it.
    settlement::ImpressaoChequeEstacao real{&libs};
    QList<qint64> movimentos;
    QList<int> gravados;
    void Impressao_Cheque(PagamentoTitulo& j, qint64 mov) override
    {
        // A second session sees only committed rows. Were the print to run inside the settlement's
        // transaction, the count taken here would lack the new cheques.
        PGconn* c = connect(bancoJanela());
        PGresult* r = PQexec(c, "SELECT count(*) FROM korvo_fin.movimento_bancario WHERE codigo_especie_movimento = 'CHE'");
        gravados << QByteArray(PQgetvalue(r, 0, 0)).toInt();
        PQclear(r);
        PQfinish(c);
        // Noted before the real print runs, so a cheque whose print throws is still on the list as
        // tried.
        movimentos << mov;
        real.Impressao_Cheque(j, mov);
    }
};

class ChequesBaixaTeste : public Janela {
public:
    DialogoConfirmado dialogo;
    ImpressoraFalsa impressora;
    // The two services point at the members above. Declared after them, they are destroyed first,
    // so no installed service outlives its object.
    ServicoInstalado<settlement::DialogoLiquidacao> d{&dialogo};
    ServicoInstalado<settlement::ImpressaoCheque> i{&impressora};
    QList<CampoBaixa> focados;

    void SetUp() override
    {
        Janela::SetUp();
        // Logging is a setting of the database session, switched on here and off in TearDown. The
        // log is emptied so that it shows this test's calls alone, and the parameter lets company
        // 1 settle with several cheques.
        sql(QStringLiteral("DELETE FROM korvo_fin.temp_pag_cheques; SET korvo.log_chamadas = on; DELETE FROM korvo_fin.log_chamada_pacote;"
                           "UPDATE korvo_fin.parametros SET liquida_varios_cheques = 1 WHERE codigo_empresa = 1"));
    }
    void TearDown() override
    {
        // Undoes the settings of the company, the parameters and the bank that SetUp or a test
        // changed, while the window's fixture is still up.
        sql(QStringLiteral("SET korvo.log_chamadas = off; UPDATE korvo_fin.parametros SET liquida_varios_cheques = NULL;"
                           "UPDATE korvo_fis.empresa SET cidade = NULL; UPDATE korvo_fin.banco SET digito_impressora_cheque = NULL"));
        Janela::TearDown();
    }

    // The titles ticked, type "BCO", "&Baixar"; the dialog runs the script.
    void baixa(const QList<qint64>& titulos, std::function<void(PagamentoTituloBaixa&)> roteiro)
    {
        baixaComFoco(*this, dialogo, focados, titulos, std::move(roteiro));
    }
    // Paid by cheque on the account "1234": the history of cheques, its species "CHE", the document and payee.
    static void emCheque(PagamentoTituloBaixa& b, const QString& documento)
    {
        // Each value is set and then its exit handler is run, as when a user leaves the field. The
        // account goes before the history, and the history's exit is what brings up the panel with
        // the number and value of cheques.
        poe(b, "NUMERO_CONTA", QStringLiteral("1234"));
        // A failed ASSERT leaves only this helper and not the test that called it, so the checks
        // after the call still run.
        ASSERT_TRUE(roda([&] { b.dbNumeroContaExit(true); }));
        poe(b, "CODIGO_HISTORICO_BANCARIO", 3);
        ASSERT_TRUE(roda([&] { b.dbHistBancExit(true); }));
        ASSERT_TRUE(b.tela.paineis.pnlQtdeValorCheque);
        // Document and payee are set after the exits and before the value, because the split
        // copies both into each cheque.
        poe(b, "DOCUMENTO", documento);
        poe(b, "NOMINAL", QStringLiteral("FORNECEDOR UM"));
    }
    // Types a value and leaves the field. The result is false when the exit refused the value; a
    // due date not yet given shows a message but still returns true, so tests of that case check
    // the message too.
    static bool valorCheque(PagamentoTituloBaixa& b, const QString& texto)
    {
        b.tela.EdtValor = texto;
        return roda([&] { b.chequesProprios.EdtValorExit(); });
    }
    // Rows come by ID, so place 0 is the remainder cheque. Amounts are the database's text with a
    // dot, and a null date shows as "-".
    static QStringList cheques()
    {
        return linhas(QStringLiteral("SELECT id_temp_pag_cheques, valor::text, documento, nominal, COALESCE(to_char(data_vencimento, 'YYYY-MM-DD'), '-')"
                                     "  FROM korvo_fin.temp_pag_cheques ORDER BY 1"));
    }
    // The log keeps other calls too; the pattern lets through only settling and cancelling, in the
    // order they were made.
    static QStringList chamadasLedger()
    {
        return linhas(QStringLiteral("SELECT rotina FROM korvo_fin.log_chamada_pacote"
                                     " WHERE rotina ~ '^PKG_TRANSACAO_PAGAMENTO[.](LIQUIDACAO|CANCELA)' ORDER BY id"));
    }
};

TEST_F(ChequesBaixaTeste, TheValueExitSplitsIntoTheSessionsChequesAndRefusesWhatCannotSplit)
{
    const qint64 t = titulo({.valor = 1000});
    baixa({t}, [&](PagamentoTituloBaixa& b) {
        emCheque(b, QStringLiteral("1000"));
        EXPECT_EQ(b.tela.EdtValor, QStringLiteral("1.000,00")) << "one cheque of the whole total is proposed";

        ASSERT_TRUE(valorCheque(b, QStringLiteral("300")));
        EXPECT_EQ(b.tela.EdtValor, QStringLiteral("300,00"));
        EXPECT_EQ(b.tela.lblQtdCheques, QStringLiteral("4"));
        EXPECT_TRUE(b.tela.grpCheques);
        EXPECT_FALSE(b.chequesProprios.colunaVencimento);
        // 1000,00 by 300,00 leaves 100,00 for ID 1. The document 1000 goes to ID 4, and the
        // numbers rise backwards to 1003.
        EXPECT_EQ(cheques(), (QStringList{QStringLiteral("1|100.00|1003|FORNECEDOR UM|-"), QStringLiteral("2|300.00|1002|FORNECEDOR UM|-"),
                                          QStringLiteral("3|300.00|1001|FORNECEDOR UM|-"), QStringLiteral("4|300.00|1000|FORNECEDOR UM|-")}));
        ASSERT_TRUE(b.chequesProprios.Q_Cheques.Active());
        // The grid lists them by number, the remainder last.
        QStringList grade;
        db::DataSet& g = b.chequesProprios.Q_Cheques;
        for (g.First(); !g.Eof(); g.Next())
            grade << g.FieldByName(QStringLiteral("DOCUMENTO")).AsString() + QLatin1Char('|')
                         + g.FieldByName(QStringLiteral("VALOR")).DisplayText();
        EXPECT_EQ(grade, (QStringList{"1000|300,00", "1001|300,00", "1002|300,00", "1003|100,00"}));

        // Refused: nothing is split again, the value field takes the focus.
        const struct {
            // "0,001" is above zero as typed but rounds to no cents, so it gets the same message
            // as zero. "1.000,01" is one cent over the total, and "0,01" would cut 1000,00 into
            // 100000 cheques.
            const char* texto;
            const char* mensagem;
        } recusas[] = {
            {"0", "Atenção! O valor do cheque deve ser maior que zero!"},
            {"-300", "Atenção! O valor do cheque deve ser maior que zero!"},
            {"0,001", "Atenção! O valor do cheque deve ser maior que zero!"},
            {"trezentos", "Atenção! Informe o valor do cheque!"},
            {"", "Atenção! Informe o valor do cheque!"},
            {"1.000,01", "O valor do(s) cheque(s) é maior que o total do(s) título(s), favor verificar!"},
            {"0,01", "Atenção! Este valor divide o total em 100000 cheques; informe um valor que dê no máximo 999 cheques!"},
        };
        for (const auto& r : recusas) {
            // Messages and focus are cleared for each case, so that exactly one of each is proved
            // per refusal.
            dlg.shown.clear();
            focados.clear();
            valorCheque(b, QString::fromUtf8(r.texto));
            EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(r.mensagem)}) << r.texto;
            EXPECT_EQ(focados, QList<CampoBaixa>{CampoBaixa::ValorCheque}) << r.texto;
            EXPECT_EQ(cheques().size(), 4) << r.texto;
            EXPECT_EQ(b.tela.lblQtdCheques, QStringLiteral("4")) << r.texto;
            EXPECT_EQ(b.tela.EdtValor, QStringLiteral("300,00")) << r.texto << ": the field shows the value of the split in force";
        }

        // A value dividing the total on a document that is no number: equal cheques, the old ones gone.
        poe(b, "DOCUMENTO", QStringLiteral("CH-1"));
        // 1000,00 divides evenly by 250,00, so there is no smaller first cheque. The new split
        // replaces the rows of the old one instead of adding to them.
        ASSERT_TRUE(valorCheque(b, QStringLiteral("250")));
        EXPECT_EQ(cheques(), (QStringList{QStringLiteral("1|250.00|CH-1|FORNECEDOR UM|-"), QStringLiteral("2|250.00|CH-1|FORNECEDOR UM|-"),
                                          QStringLiteral("3|250.00|CH-1|FORNECEDOR UM|-"), QStringLiteral("4|250.00|CH-1|FORNECEDOR UM|-")}));

        // The whole total: one cheque, the grid hidden.
        dlg.shown.clear();
        // The dot is a thousands separator here: "1.000" is the whole total and not one real, so
        // there is nothing to split.
        ASSERT_TRUE(valorCheque(b, QStringLiteral("1.000")));
        EXPECT_TRUE(mensagens().isEmpty());
        EXPECT_FALSE(b.tela.grpCheques);
        EXPECT_EQ(b.tela.lblQtdCheques, QStringLiteral("1"));
        EXPECT_EQ(b.tela.EdtValor, QStringLiteral("1.000,00"));
        b.B_CancelaClick();
    });
}

TEST_F(ChequesBaixaTeste, PostDatedChequesNeedTheirDateAndFollowItsChanges)
{
    const qint64 t = titulo({.valor = 900});
    baixa({t}, [&](PagamentoTituloBaixa& b) {
        emCheque(b, QStringLiteral("77"));
        // Makes the payment post-dated with the date still empty, the state in which the split has
        // to wait.
        b.CbDtVencimentoClick(true);
        dlg.shown.clear();
        EXPECT_TRUE(valorCheque(b, QStringLiteral("300")));
        EXPECT_EQ(mensagens(), QStringList{settlement::kInformeVencimentoPre});
        EXPECT_TRUE(cheques().isEmpty());
        EXPECT_FALSE(b.tela.grpCheques);

        poe(b, "DATA_VENCIMENTO", QDateTime(QDate(2027, 1, 20), QTime()));
        ASSERT_TRUE(valorCheque(b, QStringLiteral("300")));
        EXPECT_TRUE(b.chequesProprios.colunaVencimento);
        EXPECT_EQ(cheques(), (QStringList{QStringLiteral("1|300.00|79|FORNECEDOR UM|2027-01-20"),
                                          QStringLiteral("2|300.00|78|FORNECEDOR UM|2027-01-20"),
                                          QStringLiteral("3|300.00|77|FORNECEDOR UM|2027-01-20")}));

        // A grid edit reaches the table at once; the same date left again keeps it. The grid's first
        // row is the lowest number.
        db::DataSet& q = b.chequesProprios.Q_Cheques;
        // The lowest number, 77, belongs to ID 3, which is why the checks look at place 2 of the
        // list by ID.
        q.First();
        q.Edit();
        q.FieldByName(QStringLiteral("NOMINAL")).setAsString(QStringLiteral("OUTRO FAVORECIDO"));
        q.Post();
        // Post writes straight to the table, and no pending change is kept in the data set for a
        // later save.
        EXPECT_FALSE(q.UpdatesPending());
        EXPECT_EQ(cheques().at(2), QStringLiteral("3|300.00|77|OUTRO FAVORECIDO|2027-01-20"));
        // With the date unchanged no new split is made; one would have put the payee back to
        // FORNECEDOR UM and lost the edit.
        b.chequesProprios.dbdVencimentoChange();
        EXPECT_EQ(cheques().at(2), QStringLiteral("3|300.00|77|OUTRO FAVORECIDO|2027-01-20"));

        // A new due date splits again: every cheque takes it.
        poe(b, "DATA_VENCIMENTO", QDateTime(QDate(2027, 2, 5), QTime()));
        // A changed date does make a new split, so edits in the grid are lost: the payee of cheque
        // 77 is again the header's.
        b.chequesProprios.dbdVencimentoChange();
        EXPECT_EQ(cheques(), (QStringList{QStringLiteral("1|300.00|79|FORNECEDOR UM|2027-02-05"),
                                          QStringLiteral("2|300.00|78|FORNECEDOR UM|2027-02-05"),
                                          QStringLiteral("3|300.00|77|FORNECEDOR UM|2027-02-05")}));

        // A row without its date, or without a value, is not saved while the box is ticked.
        const struct {
            const char* campo;
            const char* mensagem;
        } vazios[] = {{"DATA_VENCIMENTO", "Atenção! Data de vencimento do Cheque Pré não informada!"},
                      {"VALOR", "Atenção! Informe o valor do cheque!"}};
        for (const auto& v : vazios) {
            dlg.shown.clear();
            q.First();
            q.Edit();
            q.FieldByName(QLatin1String(v.campo)).Clear();
            EXPECT_FALSE(roda([&] { q.Post(); })) << v.campo;
            // The refused row stays in edit with the user's changes. The Cancel below is needed
            // before the next case can start from the saved values.
            EXPECT_TRUE(q.editing());
            EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(v.mensagem)});
            q.Cancel();
        }
        // A value below zero is told as such.
        dlg.shown.clear();
        q.First();
        q.Edit();
        q.FieldByName(QStringLiteral("VALOR")).setAsFloat(-50);
        EXPECT_FALSE(roda([&] { q.Post(); }));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Atenção! O valor do cheque deve ser maior que zero!")});
        q.Cancel();
        EXPECT_EQ(cheques().at(2), QStringLiteral("3|300.00|77|FORNECEDOR UM|2027-02-05"));

        // Unticking the box on its exit empties the header's date.
        b.tela.CbDtVencimento = false;
        // The tick is set by hand above, so it is this exit handler, and not the click handler,
        // that must empty the header's date.
        b.chequesProprios.CbDtVencimentoExit();
        EXPECT_TRUE(b.janela().Q_TransacaoPag.FieldByName(QStringLiteral("DATA_VENCIMENTO")).IsNull());
        b.B_CancelaClick();
    });
    EXPECT_TRUE(cheques().isEmpty()) << "cancelling a settlement by own cheques drops them";
}

// A value refused leaves the one in force on screen, and "&OK" posts just that: a value typed and
// not left yet is taken or refused first, with one message.
TEST_F(ChequesBaixaTeste, ARefusedValueGivesWayToTheValueInForceAndOkPostsWhatTheFieldShows)
{
    const qint64 t = titulo({.valor = 250});
    baixa({t}, [&](PagamentoTituloBaixa& b) {
        emCheque(b, QStringLiteral("4402"));
        const std::pair<const char*, QString> recusas[] = {{"abc", settlement::kInformeValorCheque},
                                                           {"-100,00", settlement::kValorChequeNaoPositivo},
                                                           {"0", settlement::kValorChequeNaoPositivo}};
        // No split was made yet, so the value in force is the whole total of 250,00, and each
        // refusal brings that back.
        for (const auto& [texto, mensagem] : recusas) {
            dlg.shown.clear();
            EXPECT_FALSE(valorCheque(b, QString::fromLatin1(texto))) << texto;
            EXPECT_EQ(mensagens(), QStringList{mensagem}) << texto;
            EXPECT_EQ(b.tela.EdtValor, QStringLiteral("250,00")) << texto << ": back to the total, one cheque";
            EXPECT_FALSE(b.tela.grpCheques);
        }
        // Typed and not left: "&OK" refuses it once, posts nothing, and the field shows the total again.
        const struct {
            const char* texto;
            QString mensagem;
        } pendentes[] = {{"-100,00", settlement::kValorChequeNaoPositivo}, {"300,00", settlement::kChequeMaiorQueTotal}};
        for (const auto& c : pendentes) {
            // Sets the text without running the exit handler, as when the user goes from typing
            // straight to the button.
            b.tela.EdtValor = QString::fromLatin1(c.texto);
            dlg.shown.clear();
            EXPECT_FALSE(roda([&] { b.B_OKClick(); })) << c.texto;
            EXPECT_EQ(mensagens(), QStringList{c.mensagem}) << c.texto;
            EXPECT_EQ(b.tela.EdtValor, QStringLiteral("250,00")) << c.texto;
            // An empty log shows that the refusal comes before any settling call, so there is
            // nothing to roll back.
            EXPECT_TRUE(chamadasLedger().isEmpty()) << c.texto;
        }
        // A split in force survives a value refused after it.
        ASSERT_TRUE(valorCheque(b, QStringLiteral("100")));
        // 250,00 by 100,00 is three cheques. After the refusal the field goes back to 100,00 and
        // not to the total, since the split is now what is in force.
        ASSERT_FALSE(valorCheque(b, QStringLiteral("abc")));
        EXPECT_EQ(b.tela.EdtValor, QStringLiteral("100,00"));
        EXPECT_EQ(b.tela.lblQtdCheques, QStringLiteral("3"));
        // The whole total typed and not left: one cheque, as the field shows.
        b.tela.EdtValor = QStringLiteral("250");
        dlg.shown.clear();
        ASSERT_TRUE(roda([&] { b.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(b.tela.EdtValor, QStringLiteral("250,00"));
        EXPECT_TRUE(b.baixou);
    });
    // A single movement with the document's own number: the numbers of the dropped split were not
    // used.
    EXPECT_EQ(linhas(QStringLiteral("SELECT m.documento || '|' || m.valor::text FROM korvo_fin.movimento_bancario m ORDER BY 1")),
              QStringList{QStringLiteral("4402|250.00")});
}

TEST_F(ChequesBaixaTeste, OkBooksNothingWhileTheChequesDoNotAddUpOrLackTheirDate)
{
    const qint64 t = titulo({.valor = 1000});
    baixa({t}, [&](PagamentoTituloBaixa& b) {
        emCheque(b, QStringLiteral("500"));
        ASSERT_TRUE(valorCheque(b, QStringLiteral("300")));
        db::DataSet& q = b.chequesProprios.Q_Cheques;
        // ID 2 of the split is number 502 with 300,00. Lowering it to 250,00 takes the sum to
        // 950,00.
        ASSERT_TRUE(q.Locate(QStringLiteral("ID_TEMP_PAG_CHEQUES"), 2));
        q.Edit();
        q.FieldByName(QStringLiteral("VALOR")).setAsString(QStringLiteral("250,00"));
        // Left in edit: "&OK" posts it first, then sums the table.
        dlg.shown.clear();
        EXPECT_FALSE(roda([&] { b.B_OKClick(); }));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral(
                                   "A somatória dos Cheques 950,00 deve ser igual ao valor total do Pagamento 1.000,00 . Por Favor verifique!")});
        // The edit was saved before the sum was taken, and it stays saved although the settlement
        // was refused.
        EXPECT_EQ(cheques().at(1), QStringLiteral("2|250.00|502|FORNECEDOR UM|-"));

        // A post-dated split with a cheque that lost its date.
        q.Edit();
        // Puts the sum back to 1000,00, so that the next refusal can only be about the date.
        q.FieldByName(QStringLiteral("VALOR")).setAsString(QStringLiteral("300,00"));
        q.Post();
        b.tela.CbDtVencimento = true;
        poe(b, "DATA_VENCIMENTO", QDateTime(QDate(2027, 1, 20), QTime()));
        // Written directly to the table, past the checks of the grid, which would not save a row
        // without its date. Only ID 3 is left without one.
        sql(QStringLiteral("UPDATE korvo_fin.temp_pag_cheques SET data_vencimento = DATE '2027-01-20' WHERE id_temp_pag_cheques <> 3"));
        dlg.shown.clear();
        EXPECT_FALSE(roda([&] { b.B_OKClick(); }));
        EXPECT_EQ(mensagens(), QStringList{settlement::kVencimentoPreNaoInformado});

        // The sum is compared in cents, not as the binary total's text.
        sql(QStringLiteral("DELETE FROM korvo_fin.temp_pag_cheques;"
                           "INSERT INTO korvo_fin.temp_pag_cheques (id_temp_pag_cheques, valor) VALUES (1, 0.10), (2, 0.20)"));
        b.tela.CbDtVencimento = false;
        // Kept so that the real total can be put back before the dialog is cancelled.
        const double total = b.totais.total;
        // In binary this is slightly more than 0,30. Compared as floating-point numbers it would
        // differ from the cheques' 0,10 + 0,20; rounded to cents both are 30.
        b.totais.total = 0.1 + 0.2;
        dlg.shown.clear();
        EXPECT_TRUE(b.chequesProprios.ValidaCheques()) << mensagens().join(QLatin1Char('|')).toStdString();
        b.totais.total = total;
        EXPECT_TRUE(chamadasLedger().isEmpty()) << "no refused press reached the ledger";
        b.B_CancelaClick();
    });
}

TEST_F(ChequesBaixaTeste, NumbersCountedFromTheDocumentThatTheAccountHasIssuedAreRefused)
{
    const qint64 t0 = titulo({.valor = 80});
    const qint64 t1 = titulo({.valor = 150});
    const qint64 t2 = titulo({.valor = 100});
    // One cheque 501 of the account for the first title.
    ledger::Livro l(db::Database::dataBase().handle());
    const qint64 tr = l.transacao(QStringLiteral("BCO"), 1, 3, QStringLiteral("CHE"), QStringLiteral("501"));
    ledger::Livro::Linha linha;
    linha.bruto = 80;
    l.linha(tr, t0, linha);
    // The settling call is what creates the bank movement; its number is read below because the
    // message quotes it.
    l.exec(QStringLiteral("SELECT pkg_transacao_pagamento.liquidacao_titulos(%1)").arg(tr));
    const QString emitido = v(QStringLiteral("SELECT sequencial_movimento_bancario FROM korvo_fin.movimento_bancario WHERE documento = '501'"));
    // Three cheques counted up from "500" would take 501 again; a cheque edited to a number of the
    // split twice neither posts. Both go back to "Documento".
    baixa({t1, t2}, [&](PagamentoTituloBaixa& b) {
        emCheque(b, QStringLiteral("500"));
        // 250,00 by 100,00 makes three cheques, 500 to 502, so the one in the middle meets the
        // number already used even though the document itself is free.
        ASSERT_TRUE(valorCheque(b, QStringLiteral("100")));
        focados.clear();
        dlg.shown.clear();
        EXPECT_FALSE(roda([&] { b.B_OKClick(); }));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Atenção! O cheque nº 501 já foi emitido nesta conta, no movimento %1. Verifique!")
                                               .arg(emitido)});
        EXPECT_EQ(focados, QList<CampoBaixa>{CampoBaixa::Documento});
        // "0600" and "600" differ as text but are the same cheque number: the message names 0600,
        // so leading zeros don't make a number new.
        sql(QStringLiteral("UPDATE korvo_fin.temp_pag_cheques SET documento = CASE id_temp_pag_cheques WHEN 2 THEN '0600' ELSE '600' END"));
        focados.clear();
        dlg.shown.clear();
        EXPECT_FALSE(roda([&] { b.B_OKClick(); }));
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Atenção! O cheque nº 0600 aparece mais de uma vez neste pagamento. Verifique!")});
        EXPECT_EQ(focados, QList<CampoBaixa>{CampoBaixa::Documento});
        b.B_CancelaClick();
    });
    // Still only the movement of cheque 501: neither refused press posted anything.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario")), QStringLiteral("1"));
}

TEST_F(ChequesBaixaTeste, ThreeSplitChequesPostAsThreeMovementsPrintedAfterTheCommitInNumberOrder)
{
    sql(QStringLiteral("UPDATE korvo_fis.empresa SET cidade = 'CURITIBA' WHERE codigo_empresa = 1"));
    // The city was changed behind the window's back; the query is opened again so that the window
    // reads it.
    p->Q_Local.Close();
    p->Q_Local.Open();
    const qint64 t1 = titulo({.valor = 150});
    const qint64 t2 = titulo({.valor = 100});
    baixa({t1, t2}, [&](PagamentoTituloBaixa& b) {
        b.janela().estado.imprime_cheque_avulso = 1;
        b.janela().estado.vParametrizacaoImpressoraCheque = {QStringLiteral("BEMATECH"), QStringLiteral("COM1")};
        emCheque(b, QStringLiteral("500"));
        // 250,00 by 100,00 gives 500 and 501 with 100,00 and 502 with the remainder of 50,00. One
        // title is of 150,00, more than a cheque, so it must be shared between cheques.
        ASSERT_TRUE(valorCheque(b, QStringLiteral("100")));
        EXPECT_EQ(b.tela.lblQtdCheques, QStringLiteral("3"));
        dlg.shown.clear();
        ASSERT_TRUE(roda([&] { b.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(b.baixou);
    });
    // The only settling call is the one for several cheques; the pattern would also let the plain
    // LIQUIDACAO_TITULOS through, had it been made.
    EXPECT_EQ(chamadasLedger(), (QStringList{QStringLiteral("PKG_TRANSACAO_PAGAMENTO.LIQUIDACAO_TITULOS_CHEQUES"),
                                             QStringLiteral("PKG_TRANSACAO_PAGAMENTO.CANCELA_TRANSACAO_PAGAMENTO")}));
    // One movement per cheque, each the sum of the lines it paid.
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT m.documento, m.codigo_especie_movimento, m.valor::text, m.nominal,"
                  "       (SELECT round(sum(l.valor_liquido), 2)::text FROM korvo_fin.transacao_pagar_efetuada e"
                  "          JOIN korvo_fin.transacao_titulo_pagar l ON l.id_transacao_titulo_pagar = e.id_transacao_titulo_pagar"
                  "         WHERE e.sequencial_movimento_bancario = m.sequencial_movimento_bancario)"
                  "  FROM korvo_fin.movimento_bancario m ORDER BY m.documento")),
              (QStringList{QStringLiteral("500|CHE|100.00|FORNECEDOR UM|100.00"), QStringLiteral("501|CHE|100.00|FORNECEDOR UM|100.00"),
                           QStringLiteral("502|CHE|50.00|FORNECEDOR UM|50.00")}));
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.titulo_pagar WHERE data_baixa IS NULL")), QStringLiteral("0"));
    EXPECT_TRUE(cheques().isEmpty());

    // Printed once committed, by number, asking between cheques.
    EXPECT_EQ(impressora.gravados, (QList<int>{3, 3, 3}));
    QStringList documentos;
    for (qint64 m : impressora.movimentos)
        documentos << v(QStringLiteral("SELECT documento FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = %1").arg(m));
    EXPECT_EQ(documentos, (QStringList{QStringLiteral("500"), QStringLiteral("501"), QStringLiteral("502")}));
    // Place 0 of each recorded call is the function's name and place 2 the amount, so this keeps
    // the printed amounts in the order of printing.
    QList<QByteArray> valores;
    for (const QList<QByteArray>& c : impressora.libs.bema.chamadas)
        if (c.at(0) == "ImprimeCheque")
            valores << c.at(2);
    EXPECT_EQ(valores, (QList<QByteArray>{"100,00", "100,00", "50,00"}));
    // Three cheques give two messages, one between each pair; nothing follows the last. The text
    // is cut at the first exclamation mark, leaving the cheque's number.
    QStringList entre;
    for (const QString& m : mensagens())
        if (m.contains(QStringLiteral(" impresso!")))
            entre << m.section(QLatin1Char('!'), 0, 0);
    EXPECT_EQ(entre, (QStringList{QStringLiteral("Cheque n°500 impresso"), QStringLiteral("Cheque n°501 impresso")}));
}

// The demo's workstation names no cheque printer: the clerk hears that the first cheque was not
// printed, the run stops, and no cheque is reported as printed.
TEST_F(ChequesBaixaTeste, WithoutAChequePrinterTheClerkHearsTheChequeWasNotPrinted)
{
    const qint64 t1 = titulo({.valor = 150});
    const qint64 t2 = titulo({.valor = 100});
    baixa({t1, t2}, [&](PagamentoTituloBaixa& b) {
        b.janela().estado.imprime_cheque_avulso = 1;
        // An empty setting has neither make nor port, so the print fails at the first cheque.
        b.janela().estado.vParametrizacaoImpressoraCheque = {};
        emCheque(b, QStringLiteral("900001"));
        ASSERT_TRUE(valorCheque(b, QStringLiteral("100")));
        dlg.shown.clear();
        ASSERT_TRUE(roda([&] { b.B_OKClick(); })) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(b.baixou);
    });
    // The list holds what was tried. One entry means that the run stopped after the first failure
    // instead of repeating it for the other two.
    EXPECT_EQ(impressora.movimentos.size(), 1);
    const QStringList m = mensagens();
    EXPECT_TRUE(m.contains(settlement::SemImpressoraCheque(NomeEstacaoTrabalho(), QString()))) << m.join(QLatin1Char('|')).toStdString();
    for (const QString& t : m)
        EXPECT_FALSE(t.contains(QStringLiteral(" impresso!"))) << t.toStdString();
    // Printing comes after the commit, so its failure takes nothing back: 250,00 by 100,00 still
    // leaves three movements.
    EXPECT_EQ(v(QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario WHERE codigo_especie_movimento = 'CHE'")),
              QStringLiteral("3"))
        << "the settlement stands";
}

TEST_F(ChequesBaixaTeste, TheChequePrintReadsTheMovementAndDispatchesOnTheExactMake)
{
    // The two companies get different cities, so that the output tells which one was used.
    // Movement 7001 has a due date and 7002 has none; otherwise they differ only in the document
    // number.
    sql(QStringLiteral("UPDATE korvo_fis.empresa SET cidade = CASE codigo_empresa WHEN 1 THEN 'SÃO JOSÉ DOS PINHAIS DO SUL' ELSE 'LONDRINA' END;"
                       "UPDATE korvo_fin.banco SET digito_impressora_cheque = '01' WHERE codigo_banco = 1;"
                       "INSERT INTO korvo_fin.movimento_bancario (sequencial_movimento_bancario, sequencial_conta_corrente, data,"
                       "   codigo_especie_movimento, nominal, valor, documento, data_vencimento) VALUES"
                       "  (7001, 1, DATE '2026-03-05', 'CHE', 'JOSÉ DA CONCEIÇÃO', 1234.50, '900', DATE '2026-04-10'),"
                       "  (7002, 1, DATE '2026-03-05', 'CHE', 'JOSÉ DA CONCEIÇÃO', 1234.50, '901', NULL)"));
    // A new window, because the data above was changed after the fixture had opened its own.
    novaJanela();
    ASSERT_TRUE(p->escolheLocal(1));

    // The printers get one byte per letter in code page 1252, so the accented texts must be
    // compared in that form and not in UTF-8.
    const QByteArray cidadeLocal = toCp1252(QStringLiteral("SÃO JOSÉ DOS PINHAIS DO SUL"));
    const QByteArray nominal = toCp1252(QStringLiteral("JOSÉ DA CONCEIÇÃO"));
    {
        chequeprinter::FakeBibliotecas libs;
        settlement::ImpressaoChequeEstacao impressao(&libs);
        p->estado.vParametrizacaoImpressoraCheque = {QStringLiteral("BEMATECH"), QStringLiteral("COM3")};
        impressao.Impressao_Cheque(*p, 7001);
        // This make gets the movement's own date, 05/03/26, although the cheque has a due date,
        // and the amount as formatted text. The city goes whole.
        EXPECT_EQ(libs.bema.chamadas, (QList<QList<QByteArray>>{{"IniciaPorta", "COM3"},
                                                                 {"ImprimeCheque", "001", "1.234,50", nominal, cidadeLocal, "050326", ""}}));
        // SCHALTER: the due date, else the movement's; the city cut at 20; cents in 14 digits.
        p->estado.vParametrizacaoImpressoraCheque = {QStringLiteral("SCHALTER"), QStringLiteral("COM2")};
        impressao.Impressao_Cheque(*p, 7001);
        impressao.Impressao_Cheque(*p, 7002);
        // COM2 becomes "1", so the port counts from zero. Movement 7001 prints its due date,
        // 10/04/26, and 7002 falls back to 05/03/26. The cut at 20 bytes is also 20 letters,
        // because each letter is a single byte. 1234,50 goes as 123450 filled with zeros.
        EXPECT_EQ(libs.schalter_.chamadas,
                  (QList<QList<QByteArray>>{{"NSCheq_ChangePort", "1"}, {"cmdsSendBank", "001"}, {"cmdsSendCity", cidadeLocal.left(20)},
                                            {"cmdsSendDate", "0", "10", "04", "26"}, {"cmdsSendName", nominal}, {"cmdsSendValor", "00000000123450"},
                                            {"NSCheq_ChangePort", "1"}, {"cmdsSendBank", "001"}, {"cmdsSendCity", cidadeLocal.left(20)},
                                            {"cmdsSendDate", "0", "05", "03", "26"}, {"cmdsSendName", nominal}, {"cmdsSendValor", "00000000123450"}}));
        // Another case of the make prints nowhere and says so; an unknown movement is nothing at all.
        libs.bema.chamadas.clear();
        // The make is compared letter by letter, so this spelling matches none. The error carries
        // the name as configured, which lets the clerk see the difference.
        p->estado.vParametrizacaoImpressoraCheque = {QStringLiteral("Bematech"), QStringLiteral("COM3")};
        try {
            impressao.Impressao_Cheque(*p, 7001);
            ADD_FAILURE() << "a make the module does not drive printed";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), settlement::SemImpressoraCheque(NomeEstacaoTrabalho(), QStringLiteral("Bematech")));
        }
        p->estado.vParametrizacaoImpressoraCheque = {QStringLiteral("BEMATECH"), QStringLiteral("COM3")};
        // No movement has this number. The call must return quietly: no driver call, no message
        // and no exception.
        impressao.Impressao_Cheque(*p, 9999);
        EXPECT_TRUE(libs.bema.chamadas.isEmpty());
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        // A driver's message is a cheque that did not go out: the caller hears it stopped.
        libs.bema.imprime = 0;
        // The message has already been shown when Abort is thrown, so a caller must stop its run
        // without showing a second one.
        EXPECT_THROW(impressao.Impressao_Cheque(*p, 7001), Abort);
        EXPECT_EQ(mensagens(), QStringList{chequeprinter::kErroComunicacao});
    }

    // TSP on a serial line: the filter company's city, the local one's on all companies.
    const struct {
        // With company 2 as filter the cheque carries that company's city. With 0, all companies,
        // there is no single one to take, so the city of the chosen location is used.
        qint64 filtro;
        const char* cidade;
    } tsp[] = {{2, "LONDRINA"}, {0, "SÃO JOSÉ DOS PINHAIS DO SUL"}};
    for (const auto& c : tsp) {
        ASSERT_TRUE(p->escolheEmpresa(c.filtro));
        // A pseudo-terminal stands for the serial port, so the bytes really sent can be read from
        // the other end. It is new for each round and starts empty.
        ParPty pty;
        p->estado.vParametrizacaoImpressoraCheque = {QStringLiteral("TSP"), pty.dispositivo()};
        // Built without the fake libraries: this make is driven by writing to the device itself.
        settlement::ImpressaoChequeEstacao().Impressao_Cheque(*p, 7001);
        // The literal is broken after \x1b where B, C or D follows, since these are hex digits and
        // would be taken into the escape. The bank is sent as the printer digit 01 set above, the
        // date is the movement's, and the amount goes in cents without filling, 123450.
        EXPECT_EQ(pty.recebido(), QByteArray("\x1b@\x1bmREAL$REAIS$\x1b" "B01\x1bN") + nominal + "$\x1b" "C"
                                      + toCp1252(QString::fromUtf8(c.cidade)) + "$\x1b" "D050326\x1bv123450$")
            << c.cidade;
    }
}

} // namespace
} // namespace korvo::test::pagamento
