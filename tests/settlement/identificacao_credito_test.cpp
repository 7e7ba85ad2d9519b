// Identifying a supplier credit against its titles on the real cluster: the look-up refusals write
// nothing, the new row's amounts from the company's switches (the Monday rule on a fixed day, a
// discount on its last day), the row and its link in one transaction, the refusal above the
// credit, the insert ban, "Exclui", the stamp to the cent and the closing check; the row editor's
// accounts (defaults, descriptions, the last-level check) and a change that writes only them.
#include "pagamento_fixture.h"

#include "settlement/adiantamentos_creditos/identificacao_credito.h"

namespace korvo::test::pagamento {
namespace {

using settlement::IdentificacaoCredito;
using settlement::TituloCredito;

// Drives the credit identification form against a real database, with credit 88 of 150 for
// supplier 1 rebuilt before each test. A typical test creates titles, opens the credit with a
// fixed clock, types a search text and presses the form's button, then checks the messages shown
// and what reached the tables. The helpers report that state as short texts: the counts of
// payments and links, and the credit's stamp. Two tests skip the form and call the amount and
// editor rules directly with hand-made parameters. An open credit is opened again after SQL
// changes its value, so that it works with the new one.
class CreditoTeste : public Janela {
public:
    void SetUp() override
    {
        Janela::SetUp();
        // Links go before the payments and the credit they join, and the return note before its
        // outgoing note. The credit's company and currency are given here only through outgoing
        // note 880, which is why a test can move the credit to another company by updating that
        // note. Clearing usuario_restricao keeps one test's insert ban from reaching the next.
        sql(QStringLiteral(
            "DELETE FROM korvo_fin.credito_pagar_identificado; DELETE FROM korvo_fin.pagamento_fatura;"
            "DELETE FROM korvo_fin.credito_pagar; DELETE FROM korvo_mat.nota_devolucao WHERE sequencial_nota_devolucao = 880;"
            "DELETE FROM korvo_mat.nota_saida WHERE sequencial_nota_saida = 880; DELETE FROM korvo.usuario_restricao;"
            "INSERT INTO korvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, codigo_indice) VALUES (880, 1, 8800, 1);"
            "INSERT INTO korvo_mat.nota_devolucao (sequencial_nota_devolucao, codigo_empresa, codigo_fornecedor, numero_nota_saida,"
            "  sequencial_nota_saida) VALUES (880, 1, 1, 8800, 880);"
            "INSERT INTO korvo_fin.credito_pagar (id_credito_pagar, data, codigo_fornecedor, codigo_tipo_baixa, valor, id_nota_devolucao)"
            "  VALUES (88, TIMESTAMP '2026-12-15 00:00', 1, 'DEV', 150, 880);"));
    }
    // The credit opened with the server's clock at that moment.
    std::unique_ptr<IdentificacaoCredito> credito(const QDateTime& agora = QDateTime(kBase, QTime(10, 0)))
    {
        // The clock is replaced before abre, so the opening already runs on it. The lambda holds
        // its own copy of the time, because it outlives this function's parameter.
        auto c = std::make_unique<IdentificacaoCredito>(88);
        c->relogio = [agora] { return agora; };
        c->abre();
        return c;
    }
    // Returns false when the form stops with Abort, its way of refusing after a message. Other
    // exceptions pass through, which the failed-link test depends on. The tests use criterion 0
    // for the title's sequence number, 1 for its document number and 2 for the bank's number.
    static bool identifica(IdentificacaoCredito& c, const QString& texto, int criterio = 0)
    {
        c.criterio = criterio;
        c.edPesquisa = texto;
        try {
            c.b_baixarClick();
            return true;
        } catch (const Abort&) {
            return false;
        }
    }
    // Payments first, links second: "1/1" is one identified title, and "1/0" would be a payment
    // left without its link. SetUp empties both tables, so the counts are absolute.
    static QString escrito()
    {
        return v(QStringLiteral("SELECT (SELECT count(*) FROM korvo_fin.pagamento_fatura) || '/' ||"
                                " (SELECT count(*) FROM korvo_fin.credito_pagar_identificado)"));
    }
    // Joining with a null gives null, so "-" appears when the day or the user is missing, not just
    // when both are.
    static QString carimbo()
    {
        return v(QStringLiteral("SELECT COALESCE(to_char(data_identificacao, 'YYYY-MM-DD') || ' ' || usuario_identificacao, '-')"
                                " FROM korvo_fin.credito_pagar WHERE id_credito_pagar = 88"));
    }
};

TEST_F(CreditoTeste, LookUpRefusalsWriteNothing)
{
    // The first three titles each break one condition: supplier, currency or company. All are
    // worth 50, well under the credit's 150, so the amount check cannot be what refuses them.
    const qint64 outroFornecedor = titulo({.valor = 50, .fornecedor = 2});
    const qint64 dolar = titulo({.valor = 50, .indice = 2});
    const qint64 outraEmpresa = titulo({.valor = 50, .empresa = 2, .local = 2});
    const qint64 bom = titulo({.valor = 50, .numero = QStringLiteral("DUP-77"), .extra = QStringLiteral("numero_titulo_banco = '990077'")});
    auto c = credito();
    const struct {
        QString texto;
        int criterio;
        const char* mensagem;
    } casos[] = {
        {QStringLiteral("abc"), 0, "'abc' não é um valor inteiro válido"},
        {QString::number(outraEmpresa), 0, "Título pagar inexistente nesta empresa!"},
        {QString::number(dolar), 0, "Título pagar de moeda diferente do crédito !"},
        {QString::number(outroFornecedor), 0, "Este título não pertence ao fornecedor do crédito !"},
        {QStringLiteral("DUP-78"), 1, "Título pagar inexistente nesta empresa!"},
    };
    for (const auto& k : casos) {
        // Messages pile up in the dialog stub, so it is emptied for each case; the comparison then
        // also proves that exactly one message was shown.
        dlg.shown.clear();
        EXPECT_FALSE(identifica(*c, k.texto, k.criterio)) << k.texto.toStdString();
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(k.mensagem)}) << k.texto.toStdString();
        EXPECT_TRUE(c->edPesquisa.isEmpty());
        EXPECT_EQ(escrito(), QStringLiteral("0/0"));
    }
    // A credit of a company without payment parameters.
    sql(QStringLiteral("INSERT INTO korvo_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Sem parâmetros') ON CONFLICT DO NOTHING;"
                       "UPDATE korvo_mat.nota_saida SET codigo_empresa = 3 WHERE sequencial_nota_saida = 880"));
    const qint64 semParametros = titulo({.valor = 50, .local = 3});
    // A second credit is opened while the note points to company 3. Its title sits at local 3, so
    // the look-up finds it and the missing parameters are what stops the identification.
    auto sem = credito();
    dlg.shown.clear();
    EXPECT_FALSE(identifica(*sem, QString::number(semParametros)));
    // The note goes back to company 1 before the last part, which continues with the credit opened
    // at the start.
    sql(QStringLiteral("UPDATE korvo_mat.nota_saida SET codigo_empresa = 1 WHERE sequencial_nota_saida = 880"));
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Parâmetros Financeiros inexistente nesta empresa!")});
    EXPECT_EQ(escrito(), QStringLiteral("0/0"));
    // By the bank's number the title is found and identified, its row and link together.
    EXPECT_TRUE(identifica(*c, QStringLiteral("990077"), 2));
    EXPECT_EQ(escrito(), QStringLiteral("1/1"));
    // The row takes DEV, the credit's own settlement type, and the title's full 50 as its net
    // amount.
    EXPECT_EQ(linhas(QStringLiteral("SELECT sequencial_titulo_pagar, codigo_tipo_baixa, to_char(data, 'YYYY-MM-DD'), valor_liquido::text"
                                    " FROM korvo_fin.pagamento_fatura")),
              QStringList{QStringLiteral("%1|DEV|2026-12-15|50.00").arg(bom)});
}

TEST_F(CreditoTeste, NewRowAmountsFromTheSwitchesWithTheMondayRule)
{
    // Company 1 puts fine, interest and expenses on surcharge 1, every discount on discount 1, with
    // default accounts 101 and 102. A title due on Saturday 12 December with fine 2 and 0.50 a day.
    TituloCredito t;
    t.valores.VALOR_ABERTO = 100;
    t.valores.MULTA = 2;
    t.valores.DATA_VENCIMENTO_ORIGINAL = QDate(2026, 12, 12);
    settlement::ParametrosCredito p;
    // A switch holds the number of the column that receives the amount, so 1 everywhere sends
    // additions to surcharge 1 and reductions to discount 1.
    p.chaves.multa1 = p.chaves.mora1 = p.chaves.outros1 = 1;
    p.chaves.desconto_ate1 = p.chaves.abatimento1 = p.chaves.desconto_diario1 = 1;
    // Accounts run in the order surcharge 1, surcharge 2, discount 1, discount 2; the row's contas
    // below use the same positions.
    p.contas = {4101, QVariant(), 4102, QVariant()};
    // On a Monday two days come off the count: the 14th gives 2 - 2 = 0 and the 21st gives 9 - 2 =
    // 7. On other days the full count stands, so Tuesday the 15th already owes 3.
    const struct {
        QDate hoje;
        int dias;
    } atraso[] = {{QDate(2026, 12, 14), 0}, {QDate(2026, 12, 15), 3}, {QDate(2026, 12, 13), 1}, {QDate(2026, 12, 21), 7}};
    for (const auto& a : atraso)
        EXPECT_EQ(settlement::diasAtrasoCredito(a.hoje, t.valores.DATA_VENCIMENTO_ORIGINAL), a.dias) << a.hoje.toString().toStdString();
    // One day less two would be negative; the result stops at 0.
    EXPECT_EQ(settlement::diasAtrasoCredito(QDate(2026, 12, 14), QDate(2026, 12, 13)), 0) << "Sunday, seen on Monday";
    // A title without a due date is never late.
    EXPECT_EQ(settlement::diasAtrasoCredito(QDate(2026, 12, 14), QDate()), 0);

    // The fine of 2 and interest of 1.5 make 3.5, hence 103.5. In the abatement case, 3 plus 10
    // percent of 100 gives 13 and a net of 87; the percentage is taken on the full open amount,
    // since on 97 it would be 9.7.
    const struct {
        const char* caso;
        double despesas, juros, mora, abatimento, desconto;
        QString tipoDesconto;
        QDate dataDesconto;
        int dias;
        double acrescimo1, desconto1, liquido;
        bool contaAcrescimo, contaDesconto;
    } casos[] = {
        {"nothing to add", 0, 0, 0, 0, 0, {}, {}, 0, 0, 0, 100, false, false},
        {"late: fine and interest", 0, 0, 1.5, 0, 0, {}, {}, 3, 3.5, 0, 103.5, true, false},
        {"expenses and stored interest", 4, 1, 0, 0, 0, {}, {}, 0, 5, 0, 105, true, false},
        {"abatement and a percent discount on its last day", 0, 0, 0, 3, 10, QStringLiteral("P"), QDate(2026, 12, 15), 0, 0, 13, 87,
         false, true},
        {"a discount past its day", 0, 0, 0, 0, 10, QStringLiteral("V"), QDate(2026, 12, 14), 0, 0, 0, 100, false, false},
    };
    for (const auto& c : casos) {
        TituloCredito x = t;
        x.valores.DESPESAS = c.despesas;
        x.valores.VALOR_JUROS = c.juros;
        x.valores.VALOR_MORA = c.mora;
        x.valores.DIAS_ATRASO = c.dias;
        // The fine is put on the title only in the late case, so the other rows show their own
        // amounts alone.
        x.valores.MULTA = c.dias > 0 ? 2 : 0;
        x.valores.ABATIMENTO = c.abatimento;
        x.valores.DESCONTO = c.desconto;
        x.valores.TIPO_DESCONTO = c.tipoDesconto;
        x.valores.DATA_DESCONTO = c.dataDesconto;
        // At 16:30 on the discount's last day the discount still applies, so the limit is compared
        // by day and not by time.
        const auto l = settlement::linhaCredito(x, p, QDateTime(QDate(2026, 12, 15), QTime(16, 30)));
        EXPECT_DOUBLE_EQ(l.valores.ACRESCIMO1, c.acrescimo1) << c.caso;
        EXPECT_DOUBLE_EQ(l.valores.DESCONTO1, c.desconto1) << c.caso;
        EXPECT_DOUBLE_EQ(l.valores.VALOR_LIQUIDO, c.liquido) << c.caso;
        EXPECT_EQ(l.contas[0].isNull(), !c.contaAcrescimo) << c.caso << ": an account only where its amount is not 0";
        EXPECT_EQ(l.contas[2].isNull(), !c.contaDesconto) << c.caso;
        // No switch points to column 2, so its two accounts stay empty.
        EXPECT_TRUE(l.contas[1].isNull() && l.contas[3].isNull());
    }
}

TEST_F(CreditoTeste, StampToTheCentAndNothingAboveTheCredit)
{
    const qint64 a = titulo({.valor = 100});
    const qint64 b = titulo({.valor = 49.99});
    const qint64 grande = titulo({.valor = 60});
    auto c = credito();
    ASSERT_TRUE(identifica(*c, QString::number(a)));
    EXPECT_EQ(carimbo(), QStringLiteral("-"));
    // 150 - 100 leaves 50, which the next title of 60 exceeds.
    EXPECT_DOUBLE_EQ(c->VALOR_PENDENTE(), 50);
    // 100 + 60 would pass the credit of 150: refused before anything is written.
    dlg.shown.clear();
    EXPECT_FALSE(identifica(*c, QString::number(grande)));
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("ATENÇÃO: O Total líquido dos títulos, ultrapassa o valor do crédito !")});
    EXPECT_EQ(escrito(), QStringLiteral("1/1"));
    ASSERT_TRUE(identifica(*c, QString::number(b)));
    EXPECT_EQ(carimbo(), QStringLiteral("-")) << "149.99 is not 150.00";
    // The credit is lowered to 149.99 so that a total of 100 + 49.99 can match it exactly.
    sql(QStringLiteral("UPDATE korvo_fin.credito_pagar SET valor = 149.99 WHERE id_credito_pagar = 88"));
    c = credito();
    // "Exclui" stays usable: the row and its link go, the stamp follows.
    ASSERT_TRUE(c->Q_Titulo.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(b)));
    // The exclusion acts on the row where Q_Titulo stands, so Locate has to come first.
    c->b_excluiClick();
    EXPECT_EQ(escrito(), QStringLiteral("1/1"));
    const qint64 exato = titulo({.valor = 49.99});
    ASSERT_TRUE(identifica(*c, QString::number(exato)));
    // The stamp's day comes from the database, not from the fixed clock given to the form.
    EXPECT_EQ(carimbo(), v(QStringLiteral("SELECT to_char(current_date, 'YYYY-MM-DD') || ' ' || upper(current_user)")))
        << "equal to the cent: the server's day and the database user";
    EXPECT_TRUE(c->podeFechar());
    // A total above the credit (the credit lowered elsewhere) keeps the detail open until a row goes.
    sql(QStringLiteral("UPDATE korvo_fin.credito_pagar SET valor = 120 WHERE id_credito_pagar = 88"));
    c = credito();
    dlg.shown.clear();
    // The rows still add up to 149.99 against a credit of 120, so closing is refused with the same
    // message as an identification that is too large.
    EXPECT_FALSE(c->podeFechar());
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("ATENÇÃO: O Total líquido dos títulos, ultrapassa o valor do crédito !")});
    ASSERT_TRUE(c->Q_Titulo.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(exato)));
    c->b_excluiClick();
    // With 100 left against 120 the detail may close, but the two are no longer equal, so the
    // stamp is taken off.
    EXPECT_TRUE(c->podeFechar());
    EXPECT_EQ(carimbo(), QStringLiteral("-"));
}

TEST_F(CreditoTeste, InsertBanAndAFailedLinkLeaveNothing)
{
    const qint64 t = titulo({.valor = 40});
    sql(QStringLiteral("INSERT INTO korvo.usuario_restricao (usuario, no_insert) VALUES (current_user, 1)"));
    auto c = credito();
    EXPECT_FALSE(identifica(*c, QString::number(t)));
    EXPECT_EQ(escrito(), QStringLiteral("0/0"));
    // The same open credit goes on without the ban, so the next failure can come only from the
    // trigger; the ban is thus looked up at the click and not kept from the opening.
    sql(QStringLiteral("DELETE FROM korvo.usuario_restricao"));
    // The link fails: its payment row goes with it.
    superuser(QStringLiteral("CREATE OR REPLACE FUNCTION pg_temp.falha() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'ligação recusada'; END $$;"
                       "CREATE TRIGGER falha_ligacao BEFORE INSERT ON korvo_fin.credito_pagar_identificado"
                       " FOR EACH ROW EXECUTE FUNCTION pg_temp.falha()"));
    // The trigger's error is not an Abort, so identifica lets it through instead of returning
    // false.
    EXPECT_THROW(identifica(*c, QString::number(t)), std::exception);
    // The trigger sits on a table other tests also write to. EXPECT_THROW does not end the test
    // when it fails, so the removal still runs.
    superuser(QStringLiteral("DROP TRIGGER falha_ligacao ON korvo_fin.credito_pagar_identificado"));
    EXPECT_EQ(escrito(), QStringLiteral("0/0"));
}

TEST_F(CreditoTeste, TheEditorsRulesFollowTheSwitchesAndTheTag)
{
    settlement::ParametrosCredito p;
    // The two sets differ in the first two positions, so mixing up account and amount permissions
    // would show.
    p.permiteConta = {true, false, true, false};
    p.permiteValor = {false, true, true, false};
    const auto novo = settlement::telaEditorCredito(p, 0);
    EXPECT_TRUE(novo.bruto);
    EXPECT_EQ(novo.conta, p.permiteConta);
    EXPECT_EQ(novo.valor, p.permiteValor);
    // Tag 1 means changing an existing row, Tag 0 a new one.
    const auto alteracao = settlement::telaEditorCredito(p, 1);
    EXPECT_FALSE(alteracao.bruto) << "a row whose amounts stand";
    EXPECT_EQ(alteracao.conta, p.permiteConta) << "its accounts still change where the parameters allow";
    // Default parameters allow no account at all.
    EXPECT_EQ(settlement::telaEditorCredito({}, 0).conta, (std::array<bool, 4>{}));
}

TEST_F(CreditoTeste, EditorAccountsTheirChecksAndAChangeOfAccountsOnly)
{
    const qint64 t = titulo({.valor = 100});
    auto c = credito();
    c->criterio = 0;
    c->edPesquisa = QString::number(t);
    // Tag is set before novaLinha, which builds the row from the search text; editorFormShow then
    // loads the default accounts checked below.
    c->Tag = 0;
    c->novaLinha();
    c->editorFormShow();
    db::DataSet& w = c->Q_Titulo;
    const auto campo = [&](const char* n) -> db::DataField& { return w.FieldByName(QLatin1String(n)); };
    EXPECT_EQ(c->v_conta[0].toInt(), 4101);
    EXPECT_EQ(c->v_conta[2].toInt(), 4102);
    EXPECT_TRUE(c->v_conta[1].isNull());
    EXPECT_DOUBLE_EQ(campo("VALOR_ABERTO").AsFloat(), 100);
    EXPECT_EQ(campo("DATA_BASE").AsDateTime().date(), QDate(2026, 12, 15)) << "valued at the credit's date";

    // A surcharge typed takes the default account and its description; back to 0 it loses both.
    campo("ACRESCIMO1").setAsFloat(5);
    // Setting a field alone does not move the totals in these steps: Atualiza_Valor follows each
    // typed amount and settles the net, here 100 + 5, together with the account.
    c->Atualiza_Valor();
    EXPECT_EQ(campo("CONTA_CA1").AsInteger(), 4101);
    EXPECT_EQ(campo("DESCRICAO_CONTA_CA1").AsString(), QStringLiteral("Juros pagos"));
    EXPECT_DOUBLE_EQ(campo("VALOR_LIQUIDO").AsFloat(), 105);
    campo("ACRESCIMO1").setAsFloat(0);
    c->Atualiza_Valor();
    EXPECT_TRUE(campo("CONTA_CA1").IsNull());
    EXPECT_TRUE(campo("DESCRICAO_CONTA_CA1").IsNull());
    // Choosing an account by hand fills its description even before discount 2 has an amount.
    c->contaEscolhida(settlement::LadoCredito::Desconto2, 4102);
    EXPECT_EQ(campo("DESCRICAO_CONTA_CD2").AsString(), QStringLiteral("Descontos obtidos"));

    // Every account is checked before anything is written.
    const struct {
        const char* conta;
        double numero;
        const char* mensagem;
    } recusas[] = {
        {"CONTA_CA1", 4, "A conta acréscimo 1 não é do último nível !"},
        {"CONTA_CD2", 4, "A conta desconto 2 não é do último nível !"},
        {"CONTA_CA2", 9999, "Conta inexistente para esta empresa !"},
    };
    for (const auto& r : recusas) {
        // The previous account is put back after each refusal; otherwise the first bad account
        // would still be there and hide the message of the next case.
        const QVariant antes = campo(r.conta).Value();
        campo(r.conta).setAsFloat(r.numero);
        dlg.shown.clear();
        EXPECT_THROW(c->grava(), Abort) << r.mensagem;
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(r.mensagem)});
        EXPECT_EQ(escrito(), QStringLiteral("0/0"));
        EXPECT_EQ(w.State(), db::DataSetState::Insert) << "the row stays for the user to fix";
        campo(r.conta).setValue(antes);
    }
    campo("DESCONTO2").setAsFloat(2);
    c->Atualiza_Valor();
    c->grava();
    EXPECT_EQ(escrito(), QStringLiteral("1/1"));
    const QString gravado = QStringLiteral("SELECT valor_bruto::text, acrescimo1::text, desconto2::text, valor_liquido::text,"
                                           " COALESCE(conta_acrescimo1::text, '-'), COALESCE(conta_desconto2::text, '-')"
                                           " FROM korvo_fin.pagamento_fatura");
    // The net is 100 - 2 = 98. The editor's account number 4102 is stored in the payment as 102,
    // and turned back into 4102 when the row is read again.
    EXPECT_EQ(linhas(gravado), QStringList{QStringLiteral("100.00|0.00|2.00|98.00|-|102")});
    ASSERT_EQ(w.RecordCount(), 1);
    EXPECT_EQ(w.FieldByName(QStringLiteral("CONTA_CD2")).AsInteger(), 4102) << "read again with its account number";

    // A change writes the accounts alone, whatever else the row holds in memory.
    c->Tag = 1;
    // After the save the dataset has been read again, so it must enter edit mode before its fields
    // are set.
    w.Edit();
    campo("ACRESCIMO1").setAsFloat(7);
    campo("CONTA_CA1").setAsFloat(4101);
    campo("CONTA_CD2").Clear();
    c->grava();
    // The 7 typed in memory is not stored: surcharge 0.00 and net 98.00 stand, while the accounts
    // become 101 and null.
    EXPECT_EQ(linhas(gravado), QStringList{QStringLiteral("100.00|0.00|2.00|98.00|101|-")});
    // Still one payment and one link, so the change updated the row instead of adding a second.
    EXPECT_EQ(escrito(), QStringLiteral("1/1"));
}

} // namespace
} // namespace korvo::test::pagamento
