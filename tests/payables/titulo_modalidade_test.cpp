// A title's payment modalities on the database: the editing row with its derived columns, the
// statements that write it, the totals and a new row's proposal.
#include "modalidade_fixture.h"

#include "payables/editor_modalidade/modalidade_listas.h"
#include "payables/editor_modalidade/modalidade_regras.h"

#include <QRegularExpression>

namespace korvo::payables {
namespace {

using test::ModalidadeTest;

// Opens a title's modality rows through the production setup. q and u sit together because
// configuraTituloModalidade receives both by reference, and the digit-block link is made on the
// dataset after Open.
struct Modalidades {
    db::DataSet q;
    db::UpdateSQL u;
    explicit Modalidades(int titulo)
    {
        configuraTituloModalidade(q, u);
        q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(titulo);
        q.Open();
        ligaBlocosLinhaDigitavel(q);
    }
    QString texto(const char* c) { return q.FieldByName(QString::fromLatin1(c)).AsString(); }
    // Sends the cached changes in one transaction. CommitUpdates comes after the database commit,
    // so an exception in ApplyUpdates or Commit skips it and the changes are not marked as saved.
    void grava()
    {
        auto& db = db::Database::dataBase();
        db.StartTransaction();
        q.ApplyUpdates();
        db.Commit();
        q.CommitUpdates();
    }
};

// The payee account has three sources in order of preference: the modality row, the supplier
// register, then the entity's accounts. Each source gets a row of its own here, and the last row
// also shows that a derived account becomes a stored one on saving.
TEST_F(ModalidadeTest, ContaDoFavorecidoDaLinhaDoFornecedorOuDaEntidade)
{
    // 3001 is a supplier with an account; 3004's supplier has none, its entity two active ones and
    // an older inactive one.
    copia(3001, 3951);
    copia(3004, 3952, QStringLiteral(R"({"codigo_fornecedor": 3004})"));
    // The keys are inserted out of order: 39001 is the lowest but inactive, and 39003 goes in
    // before 39002. Picking by insertion order gives bank 341, ignoring the active flag gives bank
    // 1, and the right rule gives bank 237.
    sql(QStringLiteral("INSERT INTO korvo_fin.conta_corrente_entidade (id_conta_corrente_entidade, id_entidade, codigo_banco, agencia,"
                       " digito_agencia, conta, digito_conta, ativa) VALUES"
                       " (39001, 3004, 1, '1111', '1', '391111', '1', 0), (39003, 3004, 341, '3333', '3', '393333', '3', 1),"
                       " (39002, 3004, 237, '2222', '2', '392222', '2', 1)"));
    // Every value differs from the supplier's, down to person type F against J, so a column taken
    // from the wrong source shows in the comparison.
    modalidade(3951, 3951, 100, QStringLiteral(R"({"codigo_banco_fornecedor": 341, "codigo_agencia_fornecedor": 445,
        "digito_agencia_fornecedor": "X", "conta_corrente_fornecedor": 77123, "digito_conta_fornecedor": "9",
        "tipo_pessoa_favorecido": "F", "tipo_chave": "02", "chave_pix": "A@B.COM"})"));
    modalidade(3952, 3951, 200);
    modalidade(3953, 3952, 300);

    Modalidades m(3951);
    ASSERT_EQ(m.q.RecordCount(), 2);
    // Reads whatever row m.q stands on at the time of the call, so the same lambda serves both
    // rows once Next has moved the dataset.
    auto conta = [&] {
        return m.texto("CODIGO_BANCO_FORNECEDOR") + QLatin1Char('/') + m.texto("CODIGO_AGENCIA_FORNECEDOR") + QLatin1Char('-')
               + m.texto("DIGITO_AGENCIA_FORNECEDOR") + QLatin1Char('/') + m.texto("CONTA_CORRENTE_FORNECEDOR") + QLatin1Char('-')
               + m.texto("DIGITO_CONTA_FORNECEDOR") + QLatin1Char('/') + m.texto("TIPO_PESSOA_FAVORECIDO") + QLatin1Char('/')
               + m.texto("TIPO_CHAVE") + QLatin1Char(' ') + m.texto("CHAVE_PIX") + QLatin1Char('/') + m.texto("BANCO_CREDITO");
    };
    EXPECT_EQ(conta(), QStringLiteral("341/445-X/77123-9/F/02 A@B.COM/Banco Itaú")) << "the row's own";
    m.q.Next();
    // The two check digits come from the register, with coalesce turning a null into the empty
    // text that the field is compared as. The other parts are the demo supplier's fixed values.
    const QString doFornecedor = QStringLiteral("237/3381-%1/300100-%2/J/03 30010001000188/Banco Bradesco")
                                     .arg(le(QStringLiteral("SELECT coalesce(digito_agencia, '') FROM korvo_mat.fornecedor WHERE codigo_fornecedor = 3001")),
                                          le(QStringLiteral("SELECT coalesce(digito_conta_corrente, '') FROM korvo_mat.fornecedor WHERE codigo_fornecedor = 3001")));
    EXPECT_EQ(conta(), doFornecedor) << "the supplier's";
    EXPECT_EQ(m.texto("BANCO_MODALIDADE"), QString());

    Modalidades e(3952);
    ASSERT_EQ(e.q.RecordCount(), 1);
    EXPECT_EQ(e.texto("CODIGO_BANCO_FORNECEDOR") + QLatin1Char('/') + e.texto("CONTA_CORRENTE_FORNECEDOR"),
              QStringLiteral("237/392222"))
        << "the entity's first active account, lowest key first";

    // Saving writes the shown values into the row.
    e.q.Edit();
    e.q.FieldByName(QStringLiteral("VALOR")).setValue(301.0);
    e.q.Post();
    e.grava();
    // concat_ws leaves out nulls together with their separator, so a derived column that was not
    // written would shorten the text and fail the comparison.
    EXPECT_EQ(le(QStringLiteral("SELECT concat_ws('/', codigo_banco_fornecedor, codigo_agencia_fornecedor, digito_agencia_fornecedor,"
                                " conta_corrente_fornecedor, digito_conta_fornecedor, valor) FROM korvo_fin.titulo_pagar_modalidade"
                                " WHERE id_titulo_pagar_modalidade = 3953")),
              QStringLiteral("237/2222/2/392222/2/301.00"));
}

// The rows hold 100, 200, 300 and 400, so each total names the rows it took in. Rows 3961 and 3962
// have two items each: a plain join to the items would count them twice and give 1300 instead of
// 1000.
TEST_F(ModalidadeTest, TotaisContamCadaLinhaUmaVez)
{
    copia(3001, 3953, QStringLiteral(R"({"valor_atualizado": 1500})"));
    modalidade(3961, 3953, 100);   // confirmed by two items
    item(3961, 3953, "O");
    item(3961, 3953, "O");
    modalidade(3962, 3953, 200);   // rejected, sent again and rejected
    item(3962, 3953, "R");
    item(3962, 3953, "R");
    modalidade(3963, 3953, 300);   // settled
    baixa(3953, 300, QStringLiteral("T39-5"), QStringLiteral("3963"));
    modalidade(3964, 3953, 400);   // not sent yet

    // The derived columns go by the items: VALOR_TOTAL_LIQUIDADO is the 100 of the row with "O"
    // items, not the 300 settled through baixa, and VALOR_TOTAL_REJEITADO is the 200 with "R"
    // items.
    Modalidades m(3953);
    EXPECT_EQ(m.q.FieldByName(QStringLiteral("VALOR_TOTAL_LANCADO")).AsFloat(), 1000);
    EXPECT_EQ(m.q.FieldByName(QStringLiteral("VALOR_TOTAL_LIQUIDADO")).AsFloat(), 100);
    EXPECT_EQ(m.q.FieldByName(QStringLiteral("VALOR_TOTAL_REJEITADO")).AsFloat(), 200);

    db::Query total;
    // These totals follow another rule than the columns above: VALOR_TOTAL drops the rejected row,
    // 100 + 300 + 400 = 800, and the settled 300 is still in it but also reported apart.
    const TotaisModalidade t = leTotaisModalidade(total, 3953);
    EXPECT_EQ(t.VALOR_TOTAL, 800);
    EXPECT_EQ(t.VALOR_MODALIDADE_BAIXADA, 300);
    EXPECT_TRUE(modalidadeViva(3964));
    EXPECT_FALSE(modalidadeViva(3962)) << "rejected";
    EXPECT_FALSE(modalidadeViva(3963)) << "settled";

    // A new row proposes what the live, unsettled rows leave: the rejected and the settled value
    // are free again.
    m.q.Append();
    // The row object writes into the dataset's current record, so Append has to come first.
    ModalidadeRow row(m.q);
    DadosNovaModalidade d;
    d.id = 3965;
    d.chaveTitulo = 3953;
    d.valorAtualizadoTitulo = 1500;
    d.totais = t;
    preencheNovaModalidade(row, d);
    // Live and unsettled is 800 - 300 = 500, which leaves 1500 - 500 = 1000 to propose.
    EXPECT_EQ(row.numeroOu(QStringLiteral("VALOR")), 1500 - 500);
    // Drops the unposted row, so the proposal never reaches the database.
    m.q.Cancel();

    // A null title, as a new unsaved one has, totals zero. The same query object serves one title
    // after another.
    EXPECT_EQ(leTotaisModalidade(total, QVariant()).VALOR_TOTAL, 0);
    EXPECT_EQ(leTotaisModalidade(total, 3001).coberto(), 1000);
}

// The 47 digits split into blocks of 12, 12, 12 and 11. The blocks and the whole line are linked
// both ways: writing one side must refresh the other.
TEST_F(ModalidadeTest, LinhaDigitavelEmQuatroBlocos)
{
    copia(3001, 3954);
    const QString linha47 = QStringLiteral("23790123456789012345678901234567890123456789012");
    modalidade(3970, 3954, 10, QStringLiteral(R"({"linha_digitavel_boleto": "%1"})").arg(linha47));
    Modalidades m(3954);
    EXPECT_EQ(m.texto("LINHA_DIGITAVEL_BLOCO1"), linha47.mid(0, 12));
    EXPECT_EQ(m.texto("LINHA_DIGITAVEL_BLOCO3"), linha47.mid(24, 12));
    EXPECT_EQ(m.texto("LINHA_DIGITAVEL_BLOCO4").size(), 11);

    m.q.Edit();
    // Block 2 stands for positions 12 to 23 of the line, so the digits before and after it have to
    // stay as they were.
    m.q.FieldByName(QStringLiteral("LINHA_DIGITAVEL_BLOCO2")).setAsString(QStringLiteral("999999999999"));
    const QString nova = linha47.left(12) + QStringLiteral("999999999999") + linha47.mid(24);
    EXPECT_EQ(m.texto("LINHA_DIGITAVEL_BOLETO"), nova);
    // A line shorter than one block leaves the other blocks empty instead of keeping their old
    // digits.
    m.q.FieldByName(QStringLiteral("LINHA_DIGITAVEL_BOLETO")).setAsString(QStringLiteral("8"));
    EXPECT_EQ(m.texto("LINHA_DIGITAVEL_BLOCO1"), QStringLiteral("8"));
    EXPECT_EQ(m.texto("LINHA_DIGITAVEL_BLOCO2"), QString());
    // Puts the full line back before Post, since the short one was there just to test the split.
    m.q.FieldByName(QStringLiteral("LINHA_DIGITAVEL_BOLETO")).setAsString(nova);
    m.q.Post();
    m.grava();
    EXPECT_EQ(le(QStringLiteral("SELECT linha_digitavel_boleto FROM korvo_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = 3970")),
              nova);
}

// Checks the generated statements as text first, then runs them against the table. The column list
// drives both parts, so a new stored column means changing the counts here too.
TEST_F(ModalidadeTest, GravacaoEscreveAsSetentaETresColunas)
{
    db::UpdateSQL u;
    gravacaoTituloModalidade(u);
    const QString insere = u.InsertSQL.join(QLatin1Char(' '));
    const QString modifica = u.ModifySQL.join(QLatin1Char(' '));
    EXPECT_EQ(colunasGravadas().size(), 73);
    // One colon stands for one parameter, so this count holds as long as the insert has no "::"
    // cast or other colon.
    EXPECT_EQ(insere.count(QLatin1Char(':')), 73);
    EXPECT_EQ(modifica.count(QStringLiteral(" = :")), 73) << "72 columns and the old key";
    EXPECT_TRUE(modifica.endsWith(QStringLiteral("WHERE id_titulo_pagar_modalidade = :OLD_ID_TITULO_PAGAR_MODALIDADE")));
    // Derived columns must stay out of both statements. The word boundary treats the underscore as
    // part of a name, so VALOR_TOTAL would not match inside VALOR_TOTAL_LANCADO.
    for (const ColunaModalidade& c : colunasModalidade())
        if (!c.gravada) {
            const QRegularExpression nome(QStringLiteral("\\b%1\\b").arg(QString::fromLatin1(c.nome)),
                                          QRegularExpression::CaseInsensitiveOption);
            EXPECT_FALSE(insere.contains(nome)) << c.nome;
            EXPECT_FALSE(modifica.contains(nome)) << c.nome;
        }

    // Every column of a row through insert, modify and delete.
    copia(3001, 3955);
    Modalidades m(3955);
    m.q.Append();
    int n = 0;
    for (const ColunaModalidade& c : colunasModalidade()) {
        // The digitable-line fields rewrite one another, so the loop leaves them alone and the
        // whole line is set once below.
        if (!c.gravada || QLatin1String(c.nome).startsWith(QLatin1String("LINHA_DIGITAVEL")))
            continue;
        db::DataField& f = m.q.FieldByName(QString::fromLatin1(c.nome));
        ++n;
        // Dates move on one day per column. Texts and numbers take the last digit of the column's
        // position, a single character that also fits the narrowest text column.
        if (c.tipo == db::FieldType::DateTime)
            f.setValue(QDateTime(QDate(2026, 1, 1).addDays(n), QTime(0, 0)));
        else if (c.tipo == db::FieldType::String)
            f.setAsString(QString::number(n % 10));
        else
            f.setValue(double(n % 10));
    }
    // The loop has put single digits into the key and the title too, so the real ones must be
    // written after it.
    m.q.FieldByName(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE")).setValue(3980.0);
    m.q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(3955.0);
    m.q.FieldByName(QStringLiteral("LINHA_DIGITAVEL_BOLETO")).setAsString(QStringLiteral("1234"));
    m.q.Post();
    m.grava();
    // Turning the whole record into JSON covers the table's columns without naming them. A column
    // missing from the insert appears as null, and no digit or date written above can contain that
    // word.
    const QString semChave = QStringLiteral(
        "SELECT (to_jsonb(m) - 'id_titulo_pagar_modalidade')::text FROM korvo_fin.titulo_pagar_modalidade m WHERE id_titulo_pagar_modalidade = %1");
    const QString gravada = le(semChave.arg(3980));
    EXPECT_FALSE(gravada.contains(QStringLiteral("null"))) << gravada.toStdString();

    // Modify by the old key.
    m.q.Edit();
    m.q.FieldByName(QStringLiteral("PIX_QRCODE")).setAsString(QStringLiteral("QR"));
    m.q.FieldByName(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")).setAsString(QStringLiteral("4455"));
    m.q.Post();
    m.grava();
    // In SQL, || with a null gives null, so both columns must have been written for the text to
    // match.
    EXPECT_EQ(le(QStringLiteral("SELECT pix_qrcode || codigo_agencia_fornecedor FROM korvo_fin.titulo_pagar_modalidade"
                                " WHERE id_titulo_pagar_modalidade = 3980")),
              QStringLiteral("QR4455"));

    m.q.Delete();
    m.grava();
    EXPECT_EQ(le(QStringLiteral("SELECT count(*) FROM korvo_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 3955")),
              QStringLiteral("0"));
}

} // namespace
} // namespace korvo::payables

namespace korvo::payables {
namespace {

// The expected sizes per type add up to the total: 4 + 3 + 2 + 13 + 30 + 12 + 12 = 76, so no code
// can sit under an unexpected type.
TEST_F(ModalidadeTest, ListasFixasDoEditor)
{
    db::Query gps;
    gps.setSQL(sqlTipoDocUnb());
    gps.Open();
    QStringList codigos;
    std::map<QString, QStringList> porTipo;
    for (gps.First(); !gps.Eof(); gps.Next()) {
        codigos << gps.FieldAt(0).AsString();
        porTipo[gps.FieldByName(QStringLiteral("Tipo documento")).AsString()] << gps.FieldAt(0).AsString();
        EXPECT_FALSE(gps.FieldByName(QStringLiteral("Descrição")).AsString().isEmpty());
    }
    EXPECT_EQ(codigos.size(), 76);
    // Compares with a sorted copy, which proves the list's own order without spelling out all the
    // codes.
    QStringList ordenados = codigos;
    ordenados.sort();
    EXPECT_EQ(codigos, ordenados);
    EXPECT_EQ(porTipo["1"], (QStringList{"1201", "3204", "4006", "6440"}));
    EXPECT_EQ(porTipo["8"], (QStringList{"6459", "9008", "9016"}));
    EXPECT_EQ(porTipo["9"], (QStringList{"4200", "4308"}));
    EXPECT_EQ(porTipo["2"].size(), 13);
    EXPECT_EQ(porTipo["3"].size(), 30);
    EXPECT_EQ(porTipo["6"].size(), 12);
    EXPECT_EQ(porTipo["7"].size(), 12);

    db::Query filiais;
    filiais.setSQL(sqlFilialCitiBank());
    filiais.Open();
    EXPECT_EQ(filiais.RecordCount(), 11);
    EXPECT_EQ(filiais.FieldByName(QStringLiteral("Filial")).AsString(), QStringLiteral("SÃO PAULO"));
    // The marker is an SQL comment, so losing it would cause no syntax error; hence the check on
    // the statement's text.
    EXPECT_TRUE(sqlBoletoCampos().contains(QStringLiteral("/*VALOR_CAMPO*/")));
}

} // namespace
} // namespace korvo::payables
