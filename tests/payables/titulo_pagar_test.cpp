// The payable-title browse on the demo titles: its search, the editor it opens, the save rules it
// holds for the editor, the one-title view of the payment side and its listing.
#include "distribuicao_fixture.h"

#include "host/dbroutines.h"
#include "payables/lista_titulos/abre_titulo.h"
#include "payables/lista_titulos/titulo_pagar.h"
#include "payables/editor_titulo/titulo_pagar_distribuicao.h"
#include "platform/db/gridmodel.h"
#include "platform/db/transaction.h"
#include "report/support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

#include <QTest>

namespace korvo::payables {
namespace {

using test::TituloTest;
using Detalhe = TF_Titulo_Pagar_Detalhe;

// Fixture of the browse tests. The demo titles have keys 3001 to 3999; the tests' own copies take
// 3900 to 3999, and their invoices and sales orders 39000 to 39999, the ranges SetUp clears. Most
// checks compare two lists of keys: the one the form shows, through chaves and demo, and the one
// esperadas reads from the database with a condition of its own.
class BrowseTest : public TituloTest {
public:
    void SetUp() override
    {
        // What the tests hung on their own titles goes before the titles do.
        test::bindSharedDatabase(test::titulosDemo());
        // These three tables point to titles by key. The database is bound before this because the
        // statements need it, ahead of the base SetUp.
        sql(QStringLiteral("DELETE FROM korvo_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar BETWEEN 3900 AND 3999;"
                           "DELETE FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_titulo_pagar BETWEEN 3900 AND 3999;"
                           "DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_titulo_pagar BETWEEN 3900 AND 3999;"));
        TituloTest::SetUp();
        // Links go before what they link: nota_entrada_invoice names an entry invoice and an
        // invoice, and invoice names a sales order. Copied titles may carry one of these entry
        // invoices, so this waits until the base SetUp has run.
        sql(QStringLiteral("DELETE FROM korvo_mat.nota_entrada_invoice WHERE sequencial_nota_entrada BETWEEN 39000 AND 39999;"
                           "DELETE FROM korvo_ven.invoice WHERE id_invoice BETWEEN 39000 AND 39999;"
                           "DELETE FROM korvo_ven.ordem_venda WHERE id_ordem_venda BETWEEN 39000 AND 39999;"
                           "DELETE FROM korvo_mat.nota_entrada WHERE sequencial_nota_entrada BETWEEN 39000 AND 39999;"));
        // Puts back the settings that tests here change, such as the viewing right set to 0 and
        // the issue-date parameter inserted with 5, and makes company 1 the current one.
        sql(QStringLiteral("UPDATE korvo_rh.funcionario SET visualizar_titulo_pagar = 1 WHERE username = upper(current_user);"
                           "DELETE FROM korvo_fis.parametro_contabil WHERE nome = 'p$dias_emissao_titulo_avulso';"
                           "UPDATE korvo.config_korvo SET utiliza_replicacao_dados = 0;"
                           "SELECT pkg_korvo.set_empresa(1);"));
    }

    // The keys of the browse's list, in its order, or of its record.
    static QList<int> chaves(TF_Titulo_Pagar& b) { return chaves(b.Q_Lista); }
    // Reads by row number instead of walking with First and Next, so a test can take the keys and
    // go on working with the current row.
    static QList<int> chaves(db::DataSet& q)
    {
        QList<int> r;
        const int col = q.FieldIndex(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
        for (int i = 0; i < q.RecordCount(); ++i)
            r << q.valueAt(i, col).toInt();
        return r;
    }
    // The keys of a condition on the demo titles the user may see, as the database lists them.
    QList<int> esperadas(const QString& condicao) const
    {
        // The brackets round %1 matter: a condition such as "a OR b" would otherwise escape the
        // key range and the species grant. The order, due date and then key, matters as well,
        // because the lists are compared element by element.
        const QString t = le(QStringLiteral(
            "SELECT string_agg(CAST(sequencial_titulo_pagar AS varchar), ',' ORDER BY data_vencimento, sequencial_titulo_pagar)"
            "  FROM korvo_fin.titulo_pagar t WHERE sequencial_titulo_pagar BETWEEN 3001 AND 3999 AND (%1)"
            "   AND EXISTS (SELECT 1 FROM korvo_fin.especie_titulo_usuario u"
            "                WHERE u.id_especie_titulo = t.sequencial_especie_titulo AND u.usuario = upper(current_user))")
                                .arg(condicao));
        // string_agg over no rows gives null, which arrives here as the text <null>. Skipping it
        // turns "no title matches" into an empty list.
        QList<int> r;
        for (const QString& k : t.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (k != QLatin1String("<null>"))
                r << k.toInt();
        return r;
    }
    // Every situation listed.
    static void todos(TF_Titulo_Pagar& b)
    {
        // The boxes are set whatever their state was, and the list is read again by the search
        // button.
        b.CheckBox1->setChecked(true);
        b.CheckBox2->setChecked(true);
        b.CheckBox3->setChecked(true);
        b.B_Pesquisa->click();
    }
    // Keeps the order and drops keys outside the range esperadas asks for, so titles beyond the
    // demo ones cannot upset a comparison.
    static QList<int> demo(const QList<int>& l)
    {
        QList<int> r;
        for (int k : l)
            if (k >= 3001 && k <= 3999)
                r << k;
        return r;
    }
};

// Drives the search panel step by step on one form, so each step starts from the state the last
// one left: boxes, field, operator, text and company stay set until changed.
TEST_F(BrowseTest, SearchesBySituationFieldAndCompany)
{
    TF_Titulo_Pagar b;
    b.show();
    ASSERT_TRUE(b.Q_Lista.Active());
    EXPECT_EQ(b.Combo_Empresa->currentText(), QStringLiteral("<Todas>"));
    // The browse starts with open titles only. A title due today still counts as open; it is
    // overdue from the day after.
    EXPECT_EQ(demo(chaves(b)), esperadas("data_baixa IS NULL AND data_vencimento >= current_date"));

    // The flags a, l and v go to CheckBox1, CheckBox2 and CheckBox3: open, settled, overdue. The
    // condition states in SQL what those ticks should list. A settled title counts as settled
    // whatever its due date, which is why the first case needs no test of data_baixa beside the
    // date, and three ticks together leave no condition at all.
    struct Caso {
        bool a, l, v;
        const char* condicao;
    };
    for (const Caso& c : {Caso{true, true, false, "data_vencimento >= current_date OR data_baixa IS NOT NULL"},
                          Caso{false, true, false, "data_baixa IS NOT NULL"},
                          Caso{false, false, true, "data_baixa IS NULL AND data_vencimento < current_date"},
                          Caso{true, true, true, "true"}}) {
        b.CheckBox1->setChecked(c.a);
        b.CheckBox2->setChecked(c.l);
        b.CheckBox3->setChecked(c.v);
        b.B_Pesquisa->click();
        EXPECT_EQ(demo(chaves(b)), esperadas(QString::fromLatin1(c.condicao))) << c.condicao;
    }

    // "Valor" ">=" with the workstation's amount; then "<" searches from the base text again.
    b.ComboBox1->setCurrentIndex(9);
    // The change handler is called by hand after the index is set. For an amount it must leave six
    // operators to choose from.
    b.ComboBox1Change();
    EXPECT_EQ(b.ComboBox2->count(), 6);
    b.ComboBox2->setCurrentText(QStringLiteral(">="));
    // Typed in the Brazilian form, with a dot for thousands and a comma for decimals, so the
    // search must read it as 1500.
    b.Word_Search->setText(QStringLiteral("1.500,00"));
    b.B_Pesquisa->click();
    EXPECT_EQ(demo(chaves(b)), esperadas("valor >= 1500"));
    // Had the earlier condition stayed in the query, valor >= 1500 together with valor < 1500
    // would list nothing.
    b.ComboBox2->setCurrentText(QStringLiteral("<"));
    b.B_Pesquisa->click();
    EXPECT_EQ(demo(chaves(b)), esperadas("valor < 1500"));

    // The company close-up keeps the typed search and reads the company.
    b.Combo_Empresa->setCurrentIndex(b.Combo_Empresa->findData(2));
    // No search button is pressed here: closing the company list must read the titles again by
    // itself.
    b.Combo_EmpresaCloseUp();
    EXPECT_EQ(demo(chaves(b)), esperadas("valor < 1500 AND codigo_empresa = 2"));

    // "Contendo" under "Minúsculas" on the title number, a case-sensitive column.
    b.Combo_Empresa->setCurrentIndex(b.Combo_Empresa->findData(0));
    // Company 0 is the "<Todas>" entry, so the limit to company 2 is gone before this search. No
    // operator is chosen either; the expected LIKE with % on both sides shows which one the field
    // change leaves.
    b.ComboBox1->setCurrentIndex(0);
    b.ComboBox1Change();
    b.RadioIdentico->setChecked(true);
    b.Word_Search->setText(QStringLiteral("NF-3000"));
    b.B_Pesquisa->click();
    EXPECT_EQ(demo(chaves(b)), esperadas("numero_titulo LIKE '%NF-3000%'"));

    // PagFor ticks open and overdue and clears settled; a settled tick clears PagFor.
    b.CheckBox4->click();
    // The last case of the loop left all three boxes ticked, so the real change to see here is
    // CheckBox2 being cleared. click() is used since it acts as the user's click does, while
    // setChecked does not emit clicked.
    EXPECT_TRUE(b.CheckBox1->isChecked());
    EXPECT_TRUE(b.CheckBox3->isChecked());
    EXPECT_FALSE(b.CheckBox2->isChecked());
    b.CheckBox2->click();
    EXPECT_FALSE(b.CheckBox4->isChecked());

    // An unreadable amount reaches the error window and leaves the query closed.
    b.ComboBox1->setCurrentIndex(9);
    b.ComboBox1Change();
    b.Word_Search->setText(QStringLiteral("doze"));
    b.B_Pesquisa->click();
    EXPECT_FALSE(b.Q_Lista.Active());
    // Exactly one message, so none of the searches before this one reported an error.
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages.front().contains(QStringLiteral("doze")));
    // A null override cursor means the failed search also took back any wait cursor it had set.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // "&Altera" and "&Exclui" with nothing listed do nothing.
    b.B_Altera->click();
    b.B_Exclui->click();
    // Not even the question before a deletion may appear, as there is no current title to ask
    // about.
    EXPECT_TRUE(dlg.shown.empty());
    b.hide();
}

// "&Campo" names each field as the clerk reads it: a field the grid shows by the title of its column.
TEST_F(BrowseTest, TheFieldListNamesTheGridsColumns)
{
    TF_Titulo_Pagar b;
    // Gives an empty caption when the grid has no such column, so a column that was removed or
    // renamed makes the comparison fail.
    const auto titulo = [&](const char* campo) {
        for (const db::GridColumn& c : b.GridModel1->columns())
            if (c.fieldName == QLatin1String(campo))
                return c.title;
        return QString();
    };
    // Pairs the position of an item in ComboBox1 with a grid field. Items 5 and 6 are compared
    // with fixed captions below; 10, 12 and 13 are held only to the rule on underscores. The
    // positions matter to the other tests too, which choose 0, 9 and 11 by number.
    const std::pair<int, const char*> colunas[] = {{0, "NUMERO_TITULO"},   {1, "SEQUENCIAL_TITULO_PAGAR"}, {2, "CODIGO_ESPECIE"},
                                                   {3, "NUMERO_TITULO_BANCO"}, {4, "RAZAO_SOCIAL_FORNECEDOR"}, {7, "DATA_VENCIMENTO"},
                                                   {8, "DATA_BAIXA"},      {9, "VALOR"},                   {11, "NUMERO_ORDEM_VENDA"}};
    // Stops here if an item was added or removed, since the positions above would then name other
    // fields.
    ASSERT_EQ(b.ComboBox1->count(), 14);
    for (const auto& [item, campo] : colunas)
        EXPECT_EQ(b.ComboBox1->itemText(item), titulo(campo)) << campo;
    EXPECT_EQ(b.ComboBox1->itemText(5), QStringLiteral("Nome Fantasia"));
    EXPECT_EQ(b.ComboBox1->itemText(6), QStringLiteral("Emissão"));
    // An underscore in a caption would mean that a raw column name reached the clerk.
    for (int i = 0; i < b.ComboBox1->count(); ++i)
        EXPECT_FALSE(b.ComboBox1->itemText(i).contains(QLatin1Char('_'))) << b.ComboBox1->itemText(i).toStdString();
}

TEST_F(BrowseTest, AKeyListsItsTitleStillWithinTheUsersLimits)
{
    TF_Titulo_Pagar b;   // never shown: the payment side's use
    EXPECT_EQ(b.v_origem, QStringLiteral("O"));
    b.abreChave(3004, 1);   // settled
    // The browse starts on open titles only, so finding a settled and then an overdue title shows
    // that abreChave pays no heed to the situation boxes. Its second argument is the company.
    EXPECT_EQ(chaves(b.Q_Titulo), QList<int>{3004});
    b.abreChave(3002, 1);   // overdue
    EXPECT_EQ(chaves(b.Q_Titulo), QList<int>{3002});
    b.abreChave(3023, 1);   // of company 2
    // With company 1 the title is out of reach; with 0, as in the next call, no company limit
    // applies and the same key is found.
    EXPECT_TRUE(chaves(b.Q_Titulo).isEmpty());
    b.abreChave(3023, 0);
    EXPECT_EQ(chaves(b.Q_Titulo), QList<int>{3023});
    // A species not granted to the user.
    sql(QStringLiteral("DELETE FROM korvo_fin.especie_titulo_usuario WHERE usuario = upper(current_user)"
                       " AND id_especie_titulo = (SELECT sequencial_especie_titulo FROM korvo_fin.titulo_pagar"
                       "                          WHERE sequencial_titulo_pagar = 3004)"));
    b.abreChave(3004, 1);
    // The same call found 3004 at the start of the test, so the missing grant alone makes the
    // difference.
    EXPECT_TRUE(chaves(b.Q_Titulo).isEmpty());
    // A user without VISUALIZAR_TITULO_PAGAR sees only the titles created under his name.
    sql(QStringLiteral("UPDATE korvo_rh.funcionario SET visualizar_titulo_pagar = 0 WHERE username = upper(current_user)"));
    b.abreChave(3001, 1);
    EXPECT_TRUE(chaves(b.Q_Titulo).isEmpty());
    // The third argument of copia is JSON with the columns that differ from the source title. This
    // copy bears the session user's name in capitals, and that makes it visible where 3001 is not.
    copia(3001, 3901, QStringLiteral(R"({"usuario_criacao": "%1"})").arg(le(QStringLiteral("SELECT upper(current_user)"))));
    b.abreChave(3901, 1);
    EXPECT_EQ(chaves(b.Q_Titulo), QList<int>{3901});
    // Puts back the grant deleted above for later tests. The checks before it are EXPECTs, so a
    // failed one still gets here. The viewing right needs no such step, as SetUp sets it to 1 each
    // time.
    sql(QStringLiteral("INSERT INTO korvo_fin.especie_titulo_usuario (usuario, id_especie_titulo)"
                       " SELECT upper(current_user), sequencial_especie_titulo FROM korvo_fin.titulo_pagar"
                       "  WHERE sequencial_titulo_pagar = 3004 ON CONFLICT DO NOTHING"));
}

// The title gets two exchange contracts, two payment methods and one electronic payment item.
// Joined plainly they would give 2 x 2 x 1 = 4 rows, so the columns must be condensed to keep one
// row per title.
TEST_F(BrowseTest, ComputedColumnsOneRowPerTitle)
{
    copia(3020, 3902);   // a contract title in dollars
    sql(QStringLiteral(
        "UPDATE korvo_fin.titulo_pagar SET codigo_indice = 2 WHERE sequencial_titulo_pagar = 3902;"
        "INSERT INTO korvo_fin.contrato_cambio (sequencial_titulo_pagar, numero_contrato, data, valor_cambio) VALUES"
        " (3902, 'C-1', now() - interval '2 days', 5.1), (3902, 'C-2', now() - interval '1 day', 5.3);"
        "INSERT INTO korvo_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, valor, modalidade_pagamento, descricao_modalidade)"
        " VALUES (3902, 1000, '01', 'CREDITO EM CONTA'), (3902, 2000, '31', 'BOLETO');"
        "INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_titulo_pagar) VALUES (3902);"));
    TF_Titulo_Pagar b;
    b.abreChave(3902, 1);
    ASSERT_EQ(chaves(b.Q_Titulo), QList<int>{3902});
    db::DataSet& q = b.Q_Titulo;
    // Reads the current record at the moment of the call, so the same helper serves again after
    // abreChave has read the title anew.
    auto campo = [&q](const char* c) { return q.FieldByName(QString::fromLatin1(c)).Value(); };
    // The number of contracts, not one of their keys.
    EXPECT_EQ(campo("CONTRATO_CAMBIO").toInt(), 2);
    EXPECT_DOUBLE_EQ(campo("VALOR_CAMBIO").toDouble(), 5.3);   // the latest contract
    // The title's 3000 dollars at the rate of C-2, dated yesterday: 3000 x 5.3 = 15900. C-1 is a
    // day older, and its 5.1 is passed over.
    EXPECT_DOUBLE_EQ(campo("VALOR_TITULO").toDouble(), 3000 * 5.3);
    // Two different methods cannot both be shown in one cell, so a common word stands in their
    // place.
    EXPECT_EQ(campo("DESCRICAO_MODALIDADE_PAGAMENTO").toString(), QStringLiteral("DIVERSAS"));
    EXPECT_EQ(campo("RETORNO").toInt(), 1);
    EXPECT_EQ(campo("SITUACAO").toString(), QStringLiteral("Pendente"));
    // Only the date and the dash are compared; the text after them is left open.
    EXPECT_TRUE(campo("COTACAO_DIA").toString().startsWith(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + " - "));
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR")).DisplayFormat, QStringLiteral(",0.00"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_CAMBIO")).DisplayFormat, QStringLiteral(",0.0000"));
    // The title's own contract wins over the latest.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET id_contrato_cambio = (SELECT id_contrato_cambio FROM korvo_fin.contrato_cambio"
                       " WHERE sequencial_titulo_pagar = 3902 AND numero_contrato = 'C-1') WHERE sequencial_titulo_pagar = 3902"));
    // The record still holds the earlier reading, so the title must be read again before the new
    // contract can show.
    b.abreChave(3902, 1);
    ASSERT_EQ(chaves(b.Q_Titulo), QList<int>{3902});
    EXPECT_DOUBLE_EQ(campo("VALOR_CAMBIO").toDouble(), 5.1);
    // Listed once among all titles too, with what the grid shows of it; the record's own columns
    // stay out of the list.
    b.parametros = {};
    // The filter is filled in directly instead of through the boxes. Assigning {} first clears
    // whatever it held, and then all three situations are asked for.
    b.parametros.aberto = b.parametros.liquidado = b.parametros.vencido = true;
    b.Q_Lista.Open();
    EXPECT_EQ(chaves(b).count(3902), 1);
    // Locate makes the title current, and the FieldByName calls that follow read that row.
    ASSERT_TRUE(b.Q_Lista.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 3902));
    EXPECT_EQ(b.Q_Lista.FieldByName(QStringLiteral("DESCRICAO_MODALIDADE_PAGAMENTO")).AsString(), QStringLiteral("DIVERSAS"));
    EXPECT_EQ(b.Q_Lista.FieldByName(QStringLiteral("RETORNO")).AsInteger(), 1);
    // The updated value is worked out for the list and for the record alike; the two must agree or
    // the clerk would see one amount in the grid and another in the editor.
    EXPECT_EQ(b.Q_Lista.FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsFloat(),
              b.Q_Titulo.FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsFloat());
    // FindField is used because a missing field is the expected result here. Code that needs one
    // of these columns has to take it from Q_Titulo, read by key.
    for (const char* c : {"VALOR_CAMBIO", "OBSERVACAO", "EXISTE_APROVACAO", "CGC_FAVORECIDO"})
        EXPECT_EQ(b.Q_Lista.FindField(QString::fromLatin1(c)), nullptr) << c;
}

// Checks the columns that gather many rows into one text, and which source wins when a title has
// two. Invoice 39005 belongs to both entry invoices: 39001 has it among its thirty, 39002 has it
// alone.
TEST_F(BrowseTest, SalesOrdersPartiesAndPaymentSummaries)
{
    // A title of an entry invoice with thirty sales orders; another through the invoice's due-date rows.
    sql(QStringLiteral(
        "INSERT INTO korvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, nota_entrada)"
        "  VALUES (39001, 1, 3001, 1), (39002, 1, 3001, 2);"
        "INSERT INTO korvo_ven.ordem_venda (id_ordem_venda, numero_referencia_frigorifico, numero_referencia_cliente)"
        "  SELECT 39000 + g, 'FRIG-' || (39000 + g), 'CLI-' || g FROM generate_series(1, 30) g;"
        "INSERT INTO korvo_ven.invoice (id_invoice, id_ordem_venda) SELECT 39000 + g, 39000 + g FROM generate_series(1, 30) g;"
        "INSERT INTO korvo_mat.nota_entrada_invoice (sequencial_nota_entrada, id_invoice)"
        "  SELECT 39001, 39000 + g FROM generate_series(1, 30) g UNION ALL SELECT 39002, 39005;"));
    copia(3001, 3906, QStringLiteral(R"({"sequencial_nota_entrada": 39001})"));
    copia(3001, 3907, QStringLiteral(R"({"sequencial_nota_entrada": 39001})"));
    // Title 3907 keeps 39001 in its own column, while this row ties it to 39002. The due-date row
    // must win, so the title shows the single order 39005 and not the thirty.
    sql(QStringLiteral("INSERT INTO korvo_mat.vencimentos_nota (id_vencimentos_nota, sequencial_nota_entrada, sequencial_titulo_pagar)"
                       " VALUES (39001, 39002, 3907)"));
    // A client's title, and a settled one paid from two movements.
    copia(3001, 3908, QStringLiteral(R"({"codigo_cliente": 2502})"));
    copia(3004, 3909);
    // Copies the payment of 3004 by way of JSON, replacing three columns, once for each movement
    // m. The new key is the highest one plus m: if that were 5000, the rows would get 8001 and
    // 8002, so they cannot collide.
    sql(QStringLiteral("INSERT INTO korvo_fin.pagamento_titulo SELECT (jsonb_populate_record(NULL::korvo_fin.pagamento_titulo,"
                       " to_jsonb(p) || jsonb_build_object('sequencial_titulo_pagar', 3909, 'sequencial_movimento_bancario', m,"
                       "   'id_pagamento_titulo', (SELECT max(id_pagamento_titulo) FROM korvo_fin.pagamento_titulo) + m))).*"
                       " FROM korvo_fin.pagamento_titulo p CROSS JOIN (VALUES (3001), (3002)) v(m)"
                       " WHERE p.sequencial_titulo_pagar = 3004"));
    TF_Titulo_Pagar b;
    auto campo = [&b](const char* c) { return b.Q_Titulo.FieldByName(QString::fromLatin1(c)).AsString(); };
    b.abreChave(3906, 1);
    ASSERT_EQ(chaves(b.Q_Titulo), QList<int>{3906});
    QStringList ordens;
    for (int g = 1; g <= 30; ++g)
        ordens << QString::number(39000 + g);
    // Thirty numbers of five digits with 29 separators make 150 + 58 = 208 characters, cut at 100.
    // Fourteen numbers with their separators fill 98, so the text ends in the first two digits of
    // the fifteenth.
    EXPECT_EQ(campo("NUMERO_ORDEM_VENDA"), ordens.join(QStringLiteral(", ")).left(100));
    // Thirty references of ten characters also pass the limit, so the text is exactly 100 long.
    EXPECT_EQ(campo("NUMERO_REFERENCIA_FRIGORIFICO").size(), 100);
    // The references are sorted as text, so CLI-10 follows CLI-1 and CLI-2 comes only after
    // CLI-19.
    EXPECT_TRUE(campo("NUMERO_REFERENCIA_CLIENTE").startsWith(QStringLiteral("CLI-1, CLI-10, CLI-11")));
    b.abreChave(3907, 1);   // its due-date rows name the other invoice
    EXPECT_EQ(campo("NUMERO_ORDEM_VENDA"), QStringLiteral("39005"));
    EXPECT_EQ(campo("NUMERO_REFERENCIA_CLIENTE"), QStringLiteral("CLI-5"));
    b.abreChave(3908, 1);
    // With a client on the title, the party's name and code are the client's, while FAVORECIDO
    // still gives the name of supplier 3001.
    EXPECT_EQ(campo("RAZAO_SOCIAL_FORNECEDOR"), QStringLiteral("José Antônio Pereira"));
    EXPECT_EQ(campo("CODIGO_CLIENTE_FORNECEDOR"), QStringLiteral("2502"));
    EXPECT_EQ(campo("FAVORECIDO"), le("SELECT razao_social FROM korvo_mat.fornecedor WHERE codigo_fornecedor = 3001"));
    b.abreChave(3909, 1);
    ASSERT_EQ(chaves(b.Q_Titulo), QList<int>{3909});
    // Two payments from different bank movements have no single document to show.
    EXPECT_EQ(campo("DOCUMENTO_PAGAMENTO"), QStringLiteral("DIVERSOS"));
    // Searched by sales order, as the list shows it.
    b.ComboBox1->setCurrentIndex(11);
    b.ComboBox1Change();
    b.Word_Search->setText(QStringLiteral("39005"));
    b.parametros = {};
    // The search field and text set above still apply when the list is opened this way, without
    // the search button.
    b.parametros.aberto = b.parametros.liquidado = b.parametros.vencido = true;
    b.Q_Lista.Open();
    // 3906 has 39005 as the fifth of its orders, 3907 as its only one.
    EXPECT_EQ(demo(chaves(b)), QList<int>({3906, 3907}));
}

// The edit button opens the same form in both cases; the rule decides whether the title's record
// goes into edit or is only shown.
TEST_F(BrowseTest, EditOrViewByTheApprovalRule)
{
    TF_Titulo_Pagar b;
    b.show();
    todos(b);
    struct Caso {
        int chave;
        bool edita;
    };
    // 3008 approved in company 1 (ALTERA_TITULO_PAGAR 0), 3024 approved in company 2 (1), 3001 pending.
    for (const Caso& c : {Caso{3001, true}, Caso{3008, false}, Caso{3024, true}, Caso{3007, false}}) {
        // The button works on the current row, so each title is made current first.
        ASSERT_TRUE(b.Q_Lista.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), c.chave)) << c.chave;
        bool visto = false;
        // The callback is set before the click, because the click does not return until the modal
        // editor has closed. The flag records that the callback ran; without it, an editor that
        // never opened would pass unnoticed.
        test::onModal<Detalhe>(
            [&](Detalhe& d) {
                EXPECT_EQ(d.AtivaOuDesativa, c.edita) << c.chave;
                // The form's own flag and the state of the record must agree, or the fields would
                // look editable on a record that is not.
                EXPECT_EQ(b.Q_Titulo.editing(), c.edita) << c.chave;
                // Only a title open for change has an edit to drop before leaving.
                if (b.Q_Titulo.editing())
                    b.Q_Titulo.Cancel();
                d.B_Sair->click();
            },
            &visto);
        b.B_Altera->click();
        EXPECT_TRUE(visto) << c.chave;
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
    b.hide();
}

// The editor works on the title's whole record, read by key; the list takes back what was saved or
// deleted, keeps its other rows, and opens nothing for a title deleted under it.
TEST_F(BrowseTest, TheListTakesBackWhatTheEditorSaved)
{
    copia(3001, 3910);
    copia(3001, 3911);
    // Answers yes to the question asked before a deletion; the key is part of its text.
    dlg.respostas[QStringLiteral("Deseja excluir")] = mrYes;
    TF_Titulo_Pagar b;
    b.show();
    todos(b);
    // Kept to show that a save leaves the number of rows as it was and a deletion takes away
    // exactly one.
    const int listados = b.Q_Lista.RecordCount();
    ASSERT_TRUE(b.Q_Lista.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 3910));
    bool visto = false;
    test::onModal<Detalhe>(
        [&](Detalhe& d) {
            // Editor and browse share one dataset object, so what is typed in the editor lands in
            // the browse's Q_Titulo.
            EXPECT_EQ(&d.Q_TituloPagar(), &b.Q_Titulo);
            EXPECT_EQ(chaves(b.Q_Titulo), QList<int>{3910});
            d.Q_TituloPagar().FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).setValue(QStringLiteral("NB-3910"));
            // No B_Sair follows: a save that succeeds closes the editor.
            d.B_Grava->click();
        },
        &visto);
    b.B_Altera->click();
    ASSERT_TRUE(visto);
    EXPECT_EQ(le("SELECT numero_titulo_banco FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3910"),
              QStringLiteral("NB-3910"));
    // The list was not searched again, yet the saved title is still current and already shows its
    // new bank number.
    EXPECT_EQ(b.Q_Lista.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), 3910);
    EXPECT_EQ(b.Q_Lista.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).AsString(), QStringLiteral("NB-3910"));
    EXPECT_EQ(b.Q_Lista.RecordCount(), listados);

    b.B_Exclui->click();
    EXPECT_EQ(le("SELECT count(*) FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3910"), QStringLiteral("0"));
    EXPECT_FALSE(chaves(b).contains(3910));
    EXPECT_EQ(b.Q_Lista.RecordCount(), listados - 1);

    // Another session deleted it: no editor, and it leaves the list.
    ASSERT_TRUE(b.Q_Lista.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 3911));
    // The cost lines refer to the title, so they are deleted first. The browse is not told, and
    // its list still shows the title.
    sql(QStringLiteral("DELETE FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 3911;"
                       "DELETE FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3911"));
    // Empties the record of dialogs, so the exact comparison below sees only what this click
    // brings up.
    dlg.shown.clear();
    b.B_Altera->click();
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Título não encontrado.")});
    EXPECT_FALSE(chaves(b).contains(3911));

    // A title the list lacks comes in where a new reading lists it, not beside the current row; the
    // current row stays current.
    copia(3001, 3912, QStringLiteral(R"({"data_vencimento": "2099-12-31"})"));
    // The list runs by due date, so the year 2000 belongs at the very top and 2099 at the very
    // bottom.
    copia(3001, 3913, QStringLiteral(R"({"data_vencimento": "2000-01-01"})"));
    // The second row becomes current, so that 3913 coming in above it moves its position. A browse
    // that kept the row number instead of the title would be found out.
    b.Q_Lista.First();
    b.Q_Lista.Next();
    const int atual = b.Q_Lista.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
    b.releLista({3912, 3913});
    EXPECT_EQ(b.Q_Lista.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), atual);
    const QList<int> relida = chaves(b);
    EXPECT_EQ(relida.constFirst(), 3913);
    EXPECT_EQ(relida.constLast(), 3912);
    // A fresh search gives the order to match, and the whole list is compared, not just its two
    // ends.
    b.B_Pesquisa->click();
    EXPECT_EQ(relida, chaves(b));
    // Sorted by a column's title (twice: descending), a title that comes in takes its place in that order.
    const db::GridColumn valor = [&] {
        for (const db::GridColumn& c : b.GridModel1->columns())
            if (c.fieldName == QLatin1String("VALOR"))
                return c;
        return db::GridColumn{};
    }();
    b.GridModel1->onTitleClick(valor);
    b.GridModel1->onTitleClick(valor);
    // One cent is meant to be the lowest amount listed, so in descending order the title must come
    // last, although its due date would place it elsewhere.
    copia(3001, 3914, QStringLiteral(R"({"valor": 0.01})"));
    b.Q_Lista.First();
    b.releLista({3914});
    EXPECT_EQ(chaves(b).constLast(), 3914);
    QList<double> valores;
    for (int i = 0; i < b.Q_Lista.RecordCount(); ++i)
        valores << b.Q_Lista.valueAt(i, b.Q_Lista.FieldIndex(QStringLiteral("VALOR"))).toDouble();
    // Reading backwards must never go down, which is the same as descending order read forwards.
    // Equal amounts next to each other are allowed.
    EXPECT_TRUE(std::is_sorted(valores.rbegin(), valores.rend()));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
    b.hide();
}

// The browse lists without building its title editor: the first title created or opened builds it,
// and every later opening shows that same editor. A title saved from "&Novo" takes its place in the
// list.
TEST_F(BrowseTest, BuildsItsEditorAtTheFirstTitleOpened)
{
    dlg.respostas[QStringLiteral("Deseja excluir")] = mrYes;
    TF_Titulo_Pagar b;
    b.show();
    todos(b);
    EXPECT_EQ(b.F_Titulo_Pagar_Detalhe, nullptr);
    // Looks among the children as well, in case an editor was built without being stored in the
    // member.
    EXPECT_EQ(b.findChild<Detalhe*>(), nullptr);

    // Kept outside the callbacks, so the address of the first editor can be compared with that of
    // the next.
    Detalhe* editor = nullptr;
    int nova = 0;
    bool visto = false;
    test::onModal<Detalhe>(
        [&](Detalhe& d) {
            editor = &d;
            // As a child of the browse, the editor is destroyed together with it.
            EXPECT_EQ(d.parent(), &b);
            db::DataSet& q = d.Q_TituloPagar();
            ASSERT_EQ(q.State(), db::DataSetState::Insert);
            nova = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger();
            q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).setAsString(QStringLiteral("BOL"));   // no distribution required
            // The values go straight into the record and not through the edits, so the exit
            // handlers that would follow typing are called by hand, each after the field it
            // concerns.
            d.DBEdit15Exit();
            q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setValue(3002);
            d.DBEdit2Exit();
            q.FieldByName(QStringLiteral("NUMERO_TITULO")).setAsString(QStringLiteral("NOVO-71"));
            q.FieldByName(QStringLiteral("CODIGO_INDICE")).setValue(1);   // the list shows its currency
            d.DBEdit4Exit();
            q.FieldByName(QStringLiteral("VALOR")).setValue(71.5);
            for (const char* c : {"DATA_VENCIMENTO", "DATA_VENCIMENTO_ORIGINAL"})
                q.FieldByName(QString::fromLatin1(c)).setValue(QDate::currentDate().addDays(40));
            d.B_Grava->click();
            // Still visible means the save was refused. The editor is then dismissed so that the
            // test can go on and fail with its messages instead of waiting on the modal form.
            if (d.isVisible())
                test::descarta(d);
        },
        &visto);
    b.B_Novo->click();
    ASSERT_TRUE(visto);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(b.F_Titulo_Pagar_Detalhe, editor);
    // On a failure the dialogs and errors are printed, since they tell why the save was refused.
    // The rest of the test needs the title, hence the ASSERT.
    ASSERT_EQ(le(QStringLiteral("SELECT numero_titulo FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(nova)),
              QStringLiteral("NOVO-71"))
        << mensagens().join(QStringLiteral(" | ")).toStdString() << errors.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(b.Q_Lista.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), nova);
    // Taken before a new search, to be compared with the list after one: the saved title must
    // already stand in its final place.
    const QList<int> lista = chaves(b);
    EXPECT_EQ(lista.count(nova), 1);

    visto = false;
    test::onModal<Detalhe>(
        [&](Detalhe& d) {
            EXPECT_EQ(&d, editor);
            EXPECT_EQ(chaves(b.Q_Titulo), QList<int>{nova});
            test::descarta(d);
        },
        &visto);
    b.B_Altera->click();
    EXPECT_TRUE(visto);
    b.B_Pesquisa->click();
    EXPECT_EQ(chaves(b), lista) << "where a new reading lists it";

    ASSERT_TRUE(b.Q_Lista.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), nova));
    b.B_Exclui->click();
    // Creating, opening and deleting have all gone by, and there is still one editor.
    EXPECT_EQ(b.findChildren<Detalhe*>().size(), 1);
    EXPECT_FALSE(chaves(b).contains(nova));
    // Clears up should the deletion through the browse have failed; otherwise it finds nothing.
    // The key was given by the editor and not chosen by the test, so the ranges in SetUp cannot be
    // counted on to cover it. arg fills in both places marked %1.
    sql(QStringLiteral("DELETE FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = %1;"
                       "DELETE FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1").arg(nova));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
    b.hide();
}

// Uses abreTitulo alone, with no browse built by the test: the function has to make one, show the
// title for viewing and clear both away when the editor closes.
TEST_F(BrowseTest, PaymentSideViewOfOneTitle)
{
    bool visto = false;
    test::onModal<Detalhe>(
        [&](Detalhe& d) {
            EXPECT_TRUE(d.somenteVisualizacao());
            EXPECT_EQ(d.Q_TituloPagar().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), 3004);
            // Title and mode are checked separately: a form set for viewing must not hold a record
            // in edit.
            EXPECT_FALSE(d.Q_TituloPagar().editing());
            d.B_Sair->click();
        },
        &visto);
    abreTitulo(3004, 1);
    EXPECT_TRUE(visto);
    // The browse went with its editor.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TF_Titulo_Pagar*>(w) || qobject_cast<Detalhe*>(w)) << w->objectName().toStdString();
    // Title 3023 is of company 2, so asking for it under company 1 ends in a message. No modal
    // callback is set for this call, as no editor should open.
    abreTitulo(3023, 1);
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Título não encontrado.")});
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

// Works on the dataset without the editor, so the rules seen here belong to the browse's own
// saving and hold for whoever changes the record.
TEST_F(BrowseTest, WritesTheTitleBackAndKeepsTheFixedColumns)
{
    copia(3001, 3903, QStringLiteral(R"({"sequencial_nota_entrada": null, "codigo_usuario": 77, "numero_titulo_banco": "NB-1"})"));
    // The whole row before the change, to show further down that the save did write something.
    const QString antes = linha(3903);
    TF_Titulo_Pagar b;
    b.abreChave(3903, 1);
    ASSERT_EQ(chaves(b.Q_Titulo), QList<int>{3903});
    db::DataSet& q = b.Q_Titulo;
    q.Edit();
    q.FieldByName(QStringLiteral("VALOR")).setValue(1750.25);
    q.FieldByName(QStringLiteral("CODIGO_USUARIO")).setValue(99);   // never written by a change
    q.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).Clear();
    q.FieldByName(QStringLiteral("MULTA")).Clear();
    // The half past three is there to be dropped: a due date is stored at midnight.
    q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).setValue(QDateTime(QDate::currentDate().addDays(40), QTime(15, 30)));
    // Sends the changed record to the database. The checks that follow read the table and not the
    // dataset, so they see what was really stored.
    db::saveCachedUpdates(q);
    EXPECT_EQ(le("SELECT valor FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3903"), QStringLiteral("1750.25"));
    // The 99 set above is ignored and the row keeps its 77.
    EXPECT_EQ(le("SELECT codigo_usuario FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3903"), QStringLiteral("77"));
    // A bank number cleared, or left blank, is stored as none.
    EXPECT_EQ(le("SELECT coalesce(numero_titulo_banco, '<nulo>') FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3903"),
              QStringLiteral("<nulo>"));
    // A cleared amount is stored as zero, unlike the bank number, which becomes null.
    EXPECT_EQ(le("SELECT multa FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3903"), QStringLiteral("0.00"));
    EXPECT_EQ(le("SELECT CAST(data_vencimento AS time) FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3903"),
              QStringLiteral("00:00:00"));
    // Nothing else changed.
    EXPECT_EQ(le("SELECT count(*) FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3903"
                 " AND ROW(codigo_empresa, codigo_fornecedor, numero_titulo, sequencial_especie_titulo, origem)"
                 " = (SELECT codigo_empresa, codigo_fornecedor, numero_titulo, sequencial_especie_titulo, origem"
                 "      FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3001)"),
              QStringLiteral("1"));
    EXPECT_NE(linha(3903), antes);
    q.Edit();
    // Three blanks must end as null too, not as text that merely looks empty.
    q.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).setValue(QStringLiteral("   "));
    db::saveCachedUpdates(q);
    EXPECT_EQ(le("SELECT coalesce(numero_titulo_banco, '<nulo>') FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3903"),
              QStringLiteral("<nulo>"));

    // A refused check leaves the record in edit with what was typed, and tells why.
    q.Edit();
    q.FieldByName(QStringLiteral("DESCONTO")).setValue(5);
    q.FieldByName(QStringLiteral("DATA_DESCONTO")).Clear();
    // The post checks that a discount comes with its limit date. With 5 and no date it shows the
    // message and throws Abort.
    EXPECT_THROW(q.Post(), Abort);
    EXPECT_TRUE(q.editing());
    EXPECT_TRUE(mostrou(QStringLiteral("Foi informado Desconto para este Título mas não foi informado a Data Limite do Desconto. "
                                       "Por favor, verifique!")));
    // Ends the edit that the refused post left open.
    q.Cancel();
}

// The distribution of an invoice's title is regenerated after the title's post, inside its save:
// a save that then fails leaves neither the title's new value nor a new distribution.
TEST_F(BrowseTest, AFailedSaveOfAnInvoicesTitleWritesNeitherTheTitleNorItsDistribution)
{
    copia(3013, 3904);
    sql(QStringLiteral("UPDATE korvo.config_korvo SET data_sistema_custo_ne = current_date - 365"));
    // Puts the cost lines into one text in a fixed order, so that before and after can be compared
    // as strings.
    const auto distribuicao = [this] {
        return le("SELECT string_agg(codigo_empenho || '/' || valor, ' ' ORDER BY codigo_empenho, valor)"
                  "  FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 3904");
    };
    // Value and distribution are noted before the change; both must read the same after the failed
    // save.
    const QString valor = le("SELECT valor FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3904");
    const QString linhas = distribuicao();
    TF_Titulo_Pagar b;
    b.abreChave(3904, 1);
    ASSERT_EQ(chaves(b.Q_Titulo), QList<int>{3904});
    db::DataSet& q = b.Q_Titulo;
    q.Edit();
    q.FieldByName(QStringLiteral("VALOR")).setValue(900.0);
    // The function handed to the save throws on purpose, which makes it fail late, after the title
    // has been posted. The error must also reach the caller and not be swallowed.
    EXPECT_THROW(db::saveCachedUpdates(q, [] { throw Error(QStringLiteral("recusada")); }), Error);
    EXPECT_TRUE(q.editing()) << "back in edit with what was typed";
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 900.0);
    EXPECT_EQ(le("SELECT valor FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3904"), valor);
    EXPECT_EQ(distribuicao(), linhas);
    q.Cancel();
    // Cancel ends the edit and CancelUpdates drops the changes still held for saving, so nothing
    // of the 900 is left behind.
    q.CancelUpdates();
    // SetUp does not touch this setting, so the test puts it back itself.
    sql(QStringLiteral("UPDATE korvo.config_korvo SET data_sistema_custo_ne = NULL"));
}

// The editor's "&Grava" failing after the post: its distribution tab shows the lines the database
// holds, not those the rolled-back regeneration had written.
TEST_F(BrowseTest, AFailedSaveInTheEditorShowsTheDistributionTheDatabaseHolds)
{
    copia(3013, 3905);
    sql(QStringLiteral("UPDATE korvo.config_korvo SET data_sistema_custo_ne = current_date - 365"));
    // Here the failure comes from the database and not from a callback. The condition limits the
    // trigger to title 3905 with the value 900, so it lets other updates through.
    superuser(QStringLiteral("CREATE OR REPLACE FUNCTION korvo_fin.falha_titulo_teste() RETURNS trigger LANGUAGE plpgsql AS $$"
                       " BEGIN RAISE EXCEPTION 'Título bloqueado'; END $$;"
                       "CREATE TRIGGER falha_titulo BEFORE UPDATE ON korvo_fin.titulo_pagar FOR EACH ROW"
                       " WHEN (NEW.sequencial_titulo_pagar = 3905 AND NEW.valor = 900) EXECUTE FUNCTION korvo_fin.falha_titulo_teste()"));
    // Keys are compared and not amounts: regenerated lines could have the same amounts, but they
    // would be new rows with new keys.
    const QString gravadas = le("SELECT string_agg(id_custo_titulo_pagar::text, ' ' ORDER BY id_custo_titulo_pagar)"
                                "  FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 3905");
    TF_Titulo_Pagar b;
    b.show();
    todos(b);
    ASSERT_TRUE(b.Q_Lista.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 3905));
    bool visto = false;
    test::onModal<Detalhe>(
        [&](Detalhe& d) {
            AbaDistribuicao& a = *d.Aba_Distribuicao();
            // The tab is brought to the front before its lines are checked, and the dataset must
            // be active by then.
            d.PageControl1->setCurrentWidget(a.TabSheet);
            ASSERT_TRUE(a.Q_Custo_Titulo_Pagar.Active());
            d.Q_TituloPagar().FieldByName(QStringLiteral("VALOR")).setValue(900.0);
            d.B_Grava->click();
            // The refused save leaves the editor open with the record in edit, so the callback can
            // go on to read the tab.
            EXPECT_TRUE(d.Q_TituloPagar().editing());
            QStringList mostradas;
            db::DataSet& c = a.Q_Custo_Titulo_Pagar;
            // Walks the tab's dataset in its own order, which has to be that of the keys for the
            // texts to match.
            for (c.First(); !c.Eof(); c.Next())
                mostradas << c.FieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR")).AsString();
            EXPECT_EQ(mostradas.join(QLatin1Char(' ')), gravadas);
            // The typed value must be dropped before leaving, first from the edit and then from
            // the changes held for saving.
            d.Q_TituloPagar().Cancel();
            d.Q_TituloPagar().CancelUpdates();
            d.B_Sair->click();
        },
        &visto);
    b.B_Altera->click();
    EXPECT_TRUE(visto);
    // front() must not be called on an empty list, hence the ASSERT.
    ASSERT_FALSE(errors.messages.isEmpty());
    EXPECT_TRUE(errors.messages.front().contains(QStringLiteral("Título bloqueado"))) << errors.messages.join(", ").toStdString();
    b.hide();
    // The trigger sits in the database and would outlive the test, so it is dropped here.
    superuser(QStringLiteral("DROP TRIGGER falha_titulo ON korvo_fin.titulo_pagar"));
    sql(QStringLiteral("UPDATE korvo.config_korvo SET data_sistema_custo_ne = NULL"));
}

// A new title takes its defaults from several places: the company from the browse's combo, the
// local company from the session, the user and the date from the moment of creation.
TEST_F(BrowseTest, NewTitleDefaultsAndIssueDateRule)
{
    sql(QStringLiteral("INSERT INTO korvo_fis.parametro_contabil (nome, valor_n) VALUES ('p$dias_emissao_titulo_avulso', 5)"));
    TF_Titulo_Pagar b;
    b.show();
    // Company 2 is chosen here while SetUp made 1 the current one, so the two company columns can
    // be told apart below.
    b.Combo_Empresa->setCurrentIndex(b.Combo_Empresa->findData(2));
    bool visto = false;
    test::onModal<Detalhe>(
        [&](Detalhe& d) {
            db::DataSet& q = d.Q_TituloPagar();
            auto v = [&q](const char* c) { return q.FieldByName(QString::fromLatin1(c)).Value(); };
            EXPECT_EQ(q.State(), db::DataSetState::Insert);
            EXPECT_EQ(v("CODIGO_EMPRESA").toInt(), 2);
            EXPECT_EQ(v("CODIGO_EMPRESA_LOCAL").toInt(), 1);   // the current company's parameter
            EXPECT_EQ(v("ORIGEM").toString(), QStringLiteral("D"));
            EXPECT_EQ(v("CODIGO_ESPECIE").toString(), QStringLiteral("DUP"));
            EXPECT_EQ(v("USUARIO_CRIACAO").toString(), UsuarioAtual().toUpper());
            EXPECT_EQ(v("DATA_EMISSAO").toDate(), QDate::currentDate());
            // The issue date is open to change with the parameter inserted above; SetUp removes
            // that parameter before each test.
            EXPECT_TRUE(b.habilitarDataEmissao(q));
            EXPECT_TRUE(d.b_parcela->isEnabled());
            q.Cancel();
            d.B_Sair->click();
        },
        &visto);
    b.B_NovoClick();
    EXPECT_TRUE(visto);
    b.hide();
}

// Alt and an underlined letter press the browse's button, though the search panel underlines the same
// N in "Co&nteúdo" and "Mi&núsculas".
TEST_F(BrowseTest, AltNPressionaNovo)
{
    TF_Titulo_Pagar b;
    // Qt handles keyboard shortcuts for the active window, so showing the form would not be
    // enough.
    test::activate(b);
    bool visto = false;
    test::onModal<Detalhe>(
        [&](Detalhe& d) {
            d.Q_TituloPagar().Cancel();
            d.B_Sair->click();
        },
        &visto);
    // The key goes to the search text, where the clerk would be typing. Qt only moves the focus
    // between widgets that share an underlined letter, so the button must take precedence over the
    // two captions for the editor to open.
    QTest::keyClick(b.Word_Search, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(visto) << "the editor of a new title opened";
    b.hide();
}

// Two refusals that come by different ways: the browse turns down the first title with a message
// before deleting, while the second ends as an error in the error window. Both titles must still
// be in the table.
TEST_F(BrowseTest, DeleteRules)
{
    copia(3012, 3904);   // an entry-invoice title
    copia(3004, 3905);   // a settled one, with a payment row of its own
    // Copies one payment row of 3004 under the next free key and ties it to 3905, so that title
    // has something that depends on it.
    sql(QStringLiteral("INSERT INTO korvo_fin.pagamento_titulo SELECT (jsonb_populate_record(NULL::korvo_fin.pagamento_titulo,"
                       " to_jsonb(p) || jsonb_build_object('sequencial_titulo_pagar', 3905,"
                       "   'id_pagamento_titulo', (SELECT max(id_pagamento_titulo) + 1 FROM korvo_fin.pagamento_titulo)))).*"
                       " FROM korvo_fin.pagamento_titulo p WHERE p.sequencial_titulo_pagar = 3004 LIMIT 1"));
    dlg.respostas[QStringLiteral("Deseja excluir")] = mrYes;
    TF_Titulo_Pagar b;
    b.show();
    todos(b);
    ASSERT_TRUE(b.Q_Lista.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 3904));
    b.B_Exclui->click();
    EXPECT_TRUE(mostrou(QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, "
                                       "Adiantamentos e Conversão por suas respectivas Telas!")));
    EXPECT_EQ(le("SELECT count(*) FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3904"), QStringLiteral("1"));
    // The payment rows keep their title.
    ASSERT_TRUE(b.Q_Lista.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 3905));
    // The question is answered with yes, so what keeps the title is the failure of the deletion
    // itself.
    b.B_Exclui->click();
    EXPECT_EQ(le("SELECT count(*) FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3905"), QStringLiteral("1"));
    // One error in all: the refusal of 3904 went through a dialog and left nothing in the error
    // window.
    EXPECT_EQ(errors.messages.size(), 1) << errors.messages.join(", ").toStdString();
    b.hide();
}

// Prints what the browse lists on opening, with no search made first, and reads the text back from
// the PDF.
TEST_F(BrowseTest, ListingOfTheTitlesShown)
{
    TF_Titulo_Pagar b;
    b.show();
    std::unique_ptr<report::Report> r = b.relatorioTitulos();
    const std::unique_ptr<report::RowSource> linhas = linhasDoDataSet(b.Q_Lista);
    // The report gets a plain pointer, so the row source has to stay alive until the export is
    // done.
    r->setDataSource(linhas.get());
    const QString pdf = QDir(test::artifactDir(QStringLiteral("reports"))).filePath(QStringLiteral("titulos_pagar.pdf"));
    // The text can only be read from a file that was written, so a failed export stops the test.
    ASSERT_TRUE(r->exportPdf(pdf));
    const QString texto = reporttest::pdfText(pdf);
    // Headings, filter line, column titles, the total and one known title number must all appear.
    // fromUtf8 is needed for the accented letters.
    for (const char* t : {"Listagem de Títulos a Pagar", "Abertos", "Liquidados", "Vencidos", "PagFor", "Empresa: <Todas>", "Vr. Original",
                          "Vr. Atualizado", "Vr.Pago", "Total", "DUP-3001/1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    // Amounts are printed in the Brazilian form, as they are typed in the search.
    EXPECT_TRUE(texto.contains(QStringLiteral("1.500,00")));
    b.hide();
}

} // namespace
} // namespace korvo::payables
