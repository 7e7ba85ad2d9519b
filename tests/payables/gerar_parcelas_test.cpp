// "G&erar Parcelas" of the title editor on the demo database: the installments created one by
// one with their numbers, due dates, values and distribution copies; the stops that keep what was
// created; the editor on the last installment afterwards.
#include "distribuicao_fixture.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace korvo::payables {
namespace {

using test::descarta;
using test::distribuicao;
using test::DistribuicaoTest;
using test::Editor;
using test::onModal;

using Detalhe = TF_Titulo_Pagar_Detalhe;
using Parcelas = TF_GerarParcelasContasPagar;

// Drives the title editor and its installment window through their widgets, then compares the rows
// left in the database with one-line summaries. The state shared by the helpers is inicio_, the
// sequence position read in SetUp: rows with a higher key, outside the fixed 3900 to 3999 used for
// source titles, count as installments of the running test. A test puts a source title in place,
// opens it through an Editor, fills the window and presses its buttons, and afterwards reads the
// result with parcelas().
class ParcelasTest : public DistribuicaoTest {
public:
    void SetUp() override
    {
        DistribuicaoTest::SetUp();
        // On the first call inicio_ is still empty, so just note 3903 and its titles go. When a
        // test calls SetUp again, the former mark is still held and the installments of the round
        // before go too, which is why this precedes the new reading.
        limpa();
        inicio_ = le(QStringLiteral("SELECT last_value FROM korvo_fin.sq_titulo_pagar"));
        // The total of 1000.00 is what the last installment of a title tied to this note is
        // measured against.
        sql(QStringLiteral("INSERT INTO korvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, nota_entrada,"
                           " especie, serie, codigo_categoria, data_emissao, data_entrada, valor_total, origem)"
                           " VALUES (3903, 1, 3001, 30903, 'NFE', '1', 3001, current_date - 3, current_date - 2, 1000.00, 'M')"));
    }
    void TearDown() override
    {
        // Cleans up while the base fixture is still standing, in the reverse order of SetUp.
        limpa();
        DistribuicaoTest::TearDown();
    }
    // The installments the test created: the keys drawn since it began.
    void limpa()
    {
        // Without a mark there is no lower bound to delete from, so the step is skipped. The range
        // 3900 to 3999 is left out because those keys are chosen by the tests, not drawn from the
        // sequence, and may lie above the mark.
        if (!inicio_.isEmpty())
            sql(QStringLiteral("DELETE FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar > %1"
                               " AND sequencial_titulo_pagar NOT BETWEEN 3900 AND 3999")
                    .arg(inicio_));
        // Titles pointing to the note are removed before the note, so none is left naming a note
        // that is gone.
        sql(QStringLiteral("DELETE FROM korvo_fin.titulo_pagar WHERE sequencial_nota_entrada = 3903;"
                           "DELETE FROM korvo_mat.nota_entrada WHERE sequencial_nota_entrada = 3903;"));
    }
    // Last key of the title sequence before the test acts, kept as text because it is only pasted
    // into SQL.
    QString inicio_;

    // The installments whose number begins with the prefix, as "number due value origin
    // [distribution]", by key.
    QString parcelas(const QString& prefixo) const
    {
        // Both arguments go in with one arg call, so %1 is the prefix and %2 the mark whatever
        // their order in the text; '%1%' becomes '500-%' for the prefix "500-". The inner
        // string_agg lists the distribution values in key order, and the outer coalesce turns "no
        // installments" into an empty string, which the tests of refused runs compare with
        // QString().
        return le(QStringLiteral(
                      "SELECT coalesce(string_agg(t.numero_titulo || ' ' || to_char(t.data_vencimento, 'DD/MM/YYYY') || ' ' || t.valor"
                      " || ' ' || t.origem || ' [' || coalesce((SELECT string_agg(c.valor::text, ',' ORDER BY c.id_custo_titulo_pagar)"
                      " FROM korvo_fin.custo_titulo_pagar c WHERE c.sequencial_titulo_pagar = t.sequencial_titulo_pagar), '') || ']',"
                      " ' | ' ORDER BY t.sequencial_titulo_pagar), '')"
                      " FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar > %2"
                      " AND t.sequencial_titulo_pagar NOT BETWEEN 3900 AND 3999 AND t.numero_titulo LIKE '%1%'")
                      .arg(prefixo, inicio_));
    }
    QString ultimaParcela() const
    {
        return le(QStringLiteral("SELECT max(sequencial_titulo_pagar) FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar > %1"
                                 " AND sequencial_titulo_pagar NOT BETWEEN 3900 AND 3999")
                      .arg(inicio_));
    }

    // "G&erar Parcelas" on the title, fn filling the window and pressing "&OK"; the window is left
    // with "&Sair".
    void gera(Editor& e, int chave, const std::function<void(Parcelas&)>& fn)
    {
        // The handler for the installment window is registered before the click on b_parcela,
        // since the window is modal and the click does not return until it closes. The window
        // stays open after "&OK", so it is left here explicitly, and only then is the editor
        // itself discarded.
        e.altera(chave, [&](Detalhe& d) {
            onModal<Parcelas>([&](Parcelas& p) {
                fn(p);
                p.B_Sair->click();
            });
            d.b_parcela->click();
            descarta(d);
        });
    }

    // Day counted from today, negative for the past, in the same form as to_char(...,
    // 'DD/MM/YYYY') so that both sides compare as text. The SQL uses current_date, so client and
    // server must agree on the day.
    static QString data(int dias) { return QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy")); }
};

TEST_F(ParcelasTest, UmaParcelaEmProjecaoDeDias)
{
    copia(3001, 3921, QStringLiteral("{\"numero_titulo\": \"500-1\"}"));
    // Ten days ahead, plus the 30 days the window proposes in Edit2, gives the data(40) expected
    // below.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET data_vencimento_original = current_date + 10 WHERE sequencial_titulo_pagar = 3921"));
    Editor e;
    bool visto = false;
    e.altera(3921, [&](Detalhe& d) {
        onModal<Parcelas>(
            [&](Parcelas& p) {
                EXPECT_EQ(p.windowTitle(), QStringLiteral("Gerar Parcelas Contas Pagar"));
                EXPECT_EQ(p.Edit1->text(), QStringLiteral("1"));
                EXPECT_EQ(p.Label7->text(), QStringLiteral("1.500,00"));
                EXPECT_EQ(p.modoPrazo(), ModoPrazo::ProjecaoDias);
                EXPECT_EQ(p.Edit2->text(), QStringLiteral("30"));
                EXPECT_FALSE(p.Edit2->isHidden());
                EXPECT_TRUE(p.cxDateEdit1->isHidden());
                EXPECT_TRUE(p.Panel2->isHidden());
                EXPECT_FALSE(p.previsao());
                EXPECT_EQ(p.v_new_sequencial, 0);
                p.B_OK->click();
                // Only the last two messages are compared, so anything shown earlier while the
                // editor was opening or saving does not matter.
                EXPECT_EQ(mensagens().mid(mensagens().size() - 2),
                          (QStringList{QStringLiteral("Confirma a criação das parcelas?"), QStringLiteral("Parcelas geradas com sucesso !")}));
                EXPECT_TRUE(p.isVisible()) << "the window stays until \"&Sair\"";
                p.B_Sair->click();
            },
            &visto);
        d.b_parcela->click();
        EXPECT_EQ(d.gerou_parcela, 1);
        // gerou_parcela and the reopened key are read after the click returns, when the window has
        // closed and the editor has already moved from 3921 to the new title.
        EXPECT_EQ(e.browse.reaberto.toString(), ultimaParcela()) << "the editor moves to the installment";
        EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet_Documento);
        EXPECT_EQ(distribuicao(d).Q_Custo_Titulo_Pagar.RecordCount(), 2);
        db::DataSet& t = d.Q_TituloPagar();
        // An edit still open is cancelled first, so that leaving with B_Sair has no pending change
        // to deal with.
        if (t.editing())
            t.Cancel();
        d.B_Sair->click();
    });
    // The expectations inside the window run only if it opened; without this flag a window that
    // did not appear would pass unnoticed.
    EXPECT_TRUE(visto);
    EXPECT_EQ(parcelas(QStringLiteral("500-")), QStringLiteral("500-2 %1 1500.00 D [900.00,600.00]").arg(data(40)));
    const QString n = ultimaParcela();
    // concat_ws skips nulls, so a field left empty in the installment shortens the text and fails
    // the comparison. The two final "t" are the booleans: created by the current user, and not yet
    // settled.
    EXPECT_EQ(le(QStringLiteral("SELECT concat_ws(' ', codigo_fornecedor, sequencial_especie_titulo, codigo_empresa, codigo_empresa_local,"
                                " to_char(data_emissao, 'DD/MM/YYYY'), to_char(data_vencimento_original, 'DD/MM/YYYY'), observacao,"
                                " usuario_criacao = upper(current_user), data_baixa IS NULL)"
                                " FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1")
                     .arg(n)),
              QStringLiteral("3001 3001 1 1 %1 %2 Compra de embalagens t t").arg(data(-5), data(40)));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('|').toStdString();
}

TEST_F(ParcelasTest, VencimentosPorModo)
{
    struct Caso {
        const char* nome;
        ModoPrazo modo;
        const char* base;   // the title's initial due date
        int quantas;
        const char* esperado;
    };
    // With a fixed day, the end of a month stays the end of a month: 31/01 gives 28/02 and then
    // 31/03, not 28/03, and a start on 28/02/2027, itself a last day, gives 31/03. With a fixed
    // date the installments share the title's own date and differ only in number.
    const Caso casos[] = {
        {"dia fixo de 31/01", ModoPrazo::DiaFixo, "2027-01-31", 2,
         "600-2 28/02/2027 1500.00 D [900.00,600.00] | 600-3 31/03/2027 1500.00 D [900.00,600.00]"},
        {"dia fixo de 28/02", ModoPrazo::DiaFixo, "2027-02-28", 1, "600-2 31/03/2027 1500.00 D [900.00,600.00]"},
        {"data fixa", ModoPrazo::DataFixa, "2027-05-10", 3,
         "600-2 10/05/2027 1500.00 D [900.00,600.00] | 600-3 10/05/2027 1500.00 D [900.00,600.00] | "
         "600-4 10/05/2027 1500.00 D [900.00,600.00]"},
    };
    for (const Caso& c : casos) {
        // The cases reuse key 3922 and the prefix "600-", so each one gets its own SetUp and
        // TearDown besides those of the framework. The mark is read anew, which keeps the
        // installments of one case out of the next comparison.
        SetUp();
        copia(3001, 3922, QStringLiteral("{\"numero_titulo\": \"600-1\", \"data_vencimento_original\": \"%1\", \"data_vencimento\": \"%1\"}")
                              .arg(QString::fromLatin1(c.base)));
        Editor e;
        gera(e, 3922, [&](Parcelas& p) {
            p.setModoPrazo(c.modo);
            p.Edit1->setText(QString::number(c.quantas));
            p.B_OK->click();
        });
        EXPECT_EQ(parcelas(QStringLiteral("600-")), QString::fromUtf8(c.esperado)) << c.nome;
        TearDown();
    }
}

TEST_F(ParcelasTest, UltimaParcelaDaNotaLevaORestoMenosNaPrevisao)
{
    tituloComLinhas(3001, 3923, {{3101, 3010, 333.33}},
                    QStringLiteral("{\"numero_titulo\": \"NE-1\", \"valor\": 333.33, \"sequencial_nota_entrada\": 3903}"));
    Editor e;
    gera(e, 3923, [&](Parcelas& p) {
        p.Edit1->setText(QStringLiteral("2"));
        p.B_OK->click();
        // The note is worth 1000.00 and the source title holds 333.33. The first installment takes
        // 333.33 as well, and the last takes 1000.00 - 666.66 = 333.34, which the window then
        // shows.
        EXPECT_EQ(p.Label7->text(), QStringLiteral("333,34"));
    });
    // The distribution follows the corrected value, 333.34 instead of 333.33. Due dates advance 30
    // days at a time from day 10: 40, then 70.
    EXPECT_EQ(parcelas(QStringLiteral("NE-")), QStringLiteral("NE-2 %1 333.33 D [333.33] | NE-3 %2 333.34 D [333.34]")
                                                   .arg(data(40), data(70)));

    // Starts over with the same title and key, this time as a forecast. The rest is not applied
    // there: both installments keep 333.33, the sum stays at 999.99, and the origin is P instead
    // of D.
    SetUp();
    tituloComLinhas(3001, 3923, {{3101, 3010, 333.33}},
                    QStringLiteral("{\"numero_titulo\": \"NE-1\", \"valor\": 333.33, \"sequencial_nota_entrada\": 3903}"));
    Editor previsao;
    gera(previsao, 3923, [&](Parcelas& p) {
        p.Edit1->setText(QStringLiteral("2"));
        p.setPrevisao(true);
        EXPECT_FALSE(p.Panel2->isHidden());
        EXPECT_EQ(p.EditEmpresaLocal->text(), QStringLiteral("1"));
        EXPECT_EQ(p.cxDateEdit2->text(), data(-5));
        p.EditEmpresaLocal->setText(QStringLiteral("2"));
        // Setting the text from code does not leave the field, so the exit handler is called by
        // hand; it fills Label10 for the company typed.
        p.EditEmpresaLocalExit();
        EXPECT_FALSE(p.Label10->text().isEmpty());
        p.cxDateEdit2->setText(data(1));
        p.B_OK->click();
    });
    EXPECT_EQ(parcelas(QStringLiteral("NE-")), QStringLiteral("NE-2 %1 333.33 P [333.33] | NE-3 %2 333.33 P [333.33]")
                                                   .arg(data(40), data(70)));
    // In LIKE, the underscore stands for exactly one character, so NE-2 and NE-3 match. No order
    // is given to string_agg because the two entries are expected to be equal. Local company and
    // issue date come from the forecast panel, not from the source title.
    EXPECT_EQ(le(QStringLiteral("SELECT string_agg(codigo_empresa_local || ' ' || to_char(data_emissao, 'DD/MM/YYYY'), ' | ')"
                                " FROM korvo_fin.titulo_pagar WHERE numero_titulo LIKE 'NE-_' AND sequencial_titulo_pagar > %1").arg(inicio_)),
              QStringLiteral("2 %1 | 2 %1").arg(data(1)));
}

TEST_F(ParcelasTest, PrevisaoExigeLocalEEmissao)
{
    copia(3001, 3924, QStringLiteral("{\"numero_titulo\": \"PV-1\"}"));
    Editor e;
    gera(e, 3924, [&](Parcelas& p) {
        p.setPrevisao(true);
        p.EditEmpresaLocal->clear();
        p.B_OK->click();
        // The local company is checked before the issue date, so each "&OK" meets one stop. The
        // window stays open after a refusal, which lets the second attempt follow in the same
        // visit.
        EXPECT_EQ(mensagens().last(), QStringLiteral("É necessário informar a Empresa Local!  "));
        p.EditEmpresaLocal->setText(QStringLiteral("1"));
        p.cxDateEdit2->clear();
        p.B_OK->click();
        EXPECT_EQ(mensagens().last(), QStringLiteral("É necessário informar data de Emissão!  "));
    });
    EXPECT_EQ(parcelas(QStringLiteral("PV-")), QString());
}

TEST_F(ParcelasTest, NumeroRepetidoParaMantendoAsAnteriores)
{
    copia(3001, 3925, QStringLiteral("{\"numero_titulo\": \"700-1\"}"));
    // Occupies the second number that the run will reach. Its key lies in the 3900 range, so
    // parcelas() does not list it.
    copia(3001, 3926, QStringLiteral("{\"numero_titulo\": \"700-3\"}"));
    Editor e;
    gera(e, 3925, [&](Parcelas& p) {
        p.Edit1->setText(QStringLiteral("3"));
        p.B_OK->click();
        EXPECT_EQ(mensagens().last(), QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo número, "
                                                     "fornecedor, espécie e empresa!"));
        // 700-2 is already stored when 700-3 is refused, and 700-4 is not created. The new key is
        // nevertheless back at 0, and the editor stays on 3925 instead of moving to 700-2.
        EXPECT_EQ(p.v_new_sequencial, 0);
    });
    EXPECT_EQ(parcelas(QStringLiteral("700-")), QStringLiteral("700-2 %1 1500.00 D [900.00,600.00]").arg(data(40)));
    EXPECT_EQ(e.browse.reaberto, QVariant(3925)) << "the editor stays on the source";
}

TEST_F(ParcelasTest, NumerosSemSeparadorNaoColidem)
{
    copia(3001, 3927, QStringLiteral("{\"numero_titulo\": \"ABC\"}"));
    copia(3001, 3928, QStringLiteral("{\"numero_titulo\": \"XYZ\"}"));
    // A number without a hyphen is kept whole and receives "-2". If the base were lost, both
    // titles would produce the same number and the second run would stop as a duplicate, hence two
    // sources in a row.
    for (int chave : {3927, 3928}) {
        Editor e;
        gera(e, chave, [&](Parcelas& p) { p.B_OK->click(); });
    }
    EXPECT_EQ(parcelas(QStringLiteral("ABC")), QStringLiteral("ABC-2 %1 1500.00 D [900.00,600.00]").arg(data(40)));
    EXPECT_EQ(parcelas(QStringLiteral("XYZ")), QStringLiteral("XYZ-2 %1 1500.00 D [900.00,600.00]").arg(data(40)));
    EXPECT_FALSE(mensagens().join('|').contains(QStringLiteral("Já existe"))) << mensagens().join('|').toStdString();
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('|').toStdString();
}

TEST_F(ParcelasTest, QuantidadeZeroOuInvalida)
{
    copia(3001, 3929, QStringLiteral("{\"numero_titulo\": \"800-1\"}"));
    Editor e;
    gera(e, 3929, [&](Parcelas& p) {
        // Zero is a valid count: the run creates nothing and still ends with the success message.
        p.Edit1->setText(QStringLiteral("0"));
        p.B_OK->click();
        EXPECT_EQ(mensagens().last(), QStringLiteral("Parcelas geradas com sucesso !"));
        // Not a whole number: refused before the question, the last valid count back in the field.
        dlg.shown.clear();
        p.Edit1->setText(QStringLiteral("2,5"));
        p.B_OK->click();
        EXPECT_EQ(p.Edit1->text(), QStringLiteral("0"));
        // Makes 3 the last valid count, so that the refusal of "abc" further down can be told from
        // the earlier one, which restored 0.
        p.Edit1->setText(QStringLiteral("3"));
        p.runHandler([&] { p.Edit1Exit(); });
        p.Edit1->setText(QStringLiteral("abc"));
        p.runHandler([&] { p.Edit1Exit(); });
        EXPECT_EQ(p.Edit1->text(), QStringLiteral("abc")) << "leaving the field checks only that it is filled";
        p.B_OK->click();
        EXPECT_EQ(p.Edit1->text(), QStringLiteral("3"));
        p.Edit1->setText(QStringLiteral("2"));
        p.Edit2->setText(QStringLiteral("trinta"));
        p.B_OK->click();
        // Still empty since the clear above: "2,5", "abc" and "trinta" were all stopped before the
        // confirmation question.
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
        p.Edit1->clear();
        p.runHandler([&] { p.Edit1Exit(); });
    });
    // One error each for "2,5", "abc" and "trinta". The empty field is not among them; it is
    // reported as an ordinary message, and comes first in the list because that was cleared and
    // stayed empty until then.
    EXPECT_EQ(errors.messages.size(), 3) << errors.messages.join('|').toStdString();
    EXPECT_TRUE(errors.messages.join('|').contains(QStringLiteral("'abc'"))) << errors.messages.join('|').toStdString();
    EXPECT_EQ(mensagens().value(0), QStringLiteral("Digite a quantidade de parcelas !"));
    EXPECT_EQ(parcelas(QStringLiteral("800-")), QString());
    EXPECT_EQ(e.browse.reaberto, QVariant(3929));
}

TEST_F(ParcelasTest, RateioDivergenteParaAntesDaPrimeira)
{
    // The distribution adds up to 1.000,00, which differs from the value of the title.
    tituloComLinhas(3001, 3930, {{3101, 3010, 1000.00}}, QStringLiteral("{\"numero_titulo\": \"900-1\"}"));
    Editor e;
    e.altera(3930, [&](Detalhe& d) {
        // The save of "G&erar Parcelas" refuses the title already.
        d.b_parcela->click();
        EXPECT_TRUE(mensagens().join('|').contains(QStringLiteral("O total do rateio custo ( 1.000,00 )")));
        // No handler for the installment window is registered in this test, because the refused
        // save must keep it from opening; the flag stays at 0.
        EXPECT_EQ(d.gerou_parcela, 0);
        db::DataSet& t = d.Q_TituloPagar();
        if (t.editing())
            t.Cancel();
        // Cancel ends the open edit, and CancelUpdates then drops changes still held in the data
        // set. The answer to the distribution warning is prepared before B_Sair is pressed, in
        // case leaving raises it again.
        t.CancelUpdates();
        dlg.respostas[QStringLiteral("O total do rateio")] = mrOk;
        d.B_Sair->click();
    });
    EXPECT_EQ(parcelas(QStringLiteral("900-")), QString());
}

} // namespace
} // namespace korvo::payables
