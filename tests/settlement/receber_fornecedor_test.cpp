// Whose receivables and advances a supplier's settlement may use: the customer of the supplier's
// entity, never the customer that merely has the supplier's code; the suppliers of one head office.
#include "pagamento_fixture.h"

#include "settlement/comum/receber_fornecedor.h"

namespace korvo::test::pagamento {
namespace {

// Runs the SQL conditions built by the settlement helpers against a small set of suppliers,
// customers and entities, and compares the codes that come back. SetUp rebuilds those rows before
// each test. The static helpers then wrap one condition each in a SELECT limited to the fixture's
// codes, so other rows in the tables cannot change a result, and sort it so that lists can be
// compared directly. The listed-numbers condition has no helper and is queried within its test.
class ReceberFornecedorTeste : public Janela {
public:
    void SetUp() override
    {
        Janela::SetUp();
        // Customers and suppliers are deleted before the entities they point to, and inserted
        // after them. Deleting first lets the fixed codes be inserted again whatever an earlier
        // run left behind.
        sql(QStringLiteral(
            "DELETE FROM korvo_fin.cliente WHERE codigo_cliente IN (41, 42, 43);"
            "DELETE FROM korvo_mat.fornecedor WHERE codigo_fornecedor IN (41, 42, 43, 44);"
            "DELETE FROM korvo_ven.entidade WHERE id_entidade IN (4100, 4200);"
            "INSERT INTO korvo_ven.entidade (id_entidade, nome) VALUES (4100, 'Entidade A'), (4200, 'Entidade B');"
            "INSERT INTO korvo_mat.fornecedor (codigo_fornecedor, razao_social, cgc, cgc_matriz, id_entidade) VALUES"
            "  (41, 'Matriz', '41.000.000/0001-00', NULL, 4100), (42, 'Filial', '41.000.000/0002-00', '41.000.000/0001-00', NULL),"
            "  (43, 'Outra filial', '41.000.000/0003-00', '41.000.000/0001-00', 4200), (44, 'Alheio', '44.000.000/0001-00', NULL, NULL);"
            // Customer 41 carries the supplier's code but another entity; 42 shares supplier 41's.
            "INSERT INTO korvo_fin.cliente (codigo_cliente, razao_social, id_entidade) VALUES"
            "  (41, 'Cliente homônimo', 4200), (42, 'Cliente da entidade', 4100), (43, 'Cliente sem entidade', NULL);"));
    }
    // The parameter's name is given to the condition without a colon and must match the name bound
    // below. An empty list means that no customer qualifies.
    static QStringList clientes(qint64 fornecedor)
    {
        db::Query q;
        q.setSQL(QStringLiteral("SELECT c.codigo_cliente FROM korvo_fin.cliente c WHERE c.codigo_cliente IN (41, 42, 43) AND ")
                 + settlement::clienteDoFornecedor(QStringLiteral("c"), QStringLiteral("CODIGO_FORNECEDOR"))
                 + QStringLiteral(" ORDER BY 1"));
        q.ParamByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(double(fornecedor));
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldAt(0).AsString();
        return out;
    }
    static QStringList grupo(const QString& cgc)
    {
        db::Query q;
        q.setSQL(QStringLiteral("SELECT f.codigo_fornecedor FROM korvo_mat.fornecedor f WHERE f.codigo_fornecedor BETWEEN 41 AND 44 AND ")
                 + settlement::fornecedorDoGrupo(QStringLiteral("f"), QStringLiteral("CGC_FORNECEDOR")) + QStringLiteral(" ORDER BY 1"));
        q.ParamByName(QStringLiteral("CGC_FORNECEDOR")).setAsString(cgc);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldAt(0).AsString();
        return out;
    }
};

TEST_F(ReceberFornecedorTeste, ASuppliersCustomerIsTheOneOfItsEntity)
{
    // Supplier 43 has entity 4200, which customer 41 holds, so 41 is expected. Supplier 42 and
    // customer 43 both lack an entity, and two nulls must not match; nor does 42 take entity 4100
    // from its head office.
    const struct {
        qint64 fornecedor;
        QStringList esperados;
    } casos[] = {
        {41, {QStringLiteral("42")}},   // not customer 41, which only shares the code
        {43, {QStringLiteral("41")}},
        {42, {}},                       // a supplier without an entity has no customer
        {99, {}},                       // nor an unknown one
    };
    for (const auto& c : casos)
        EXPECT_EQ(clientes(c.fornecedor), c.esperados) << c.fornecedor;
}

TEST_F(ReceberFornecedorTeste, AHeadOfficeGroupsItsBranches)
{
    const QStringList todos{QStringLiteral("41"), QStringLiteral("42"), QStringLiteral("43")};
    EXPECT_EQ(grupo(QStringLiteral("41.000.000/0001-00")), todos) << "the head office's number";
    EXPECT_EQ(grupo(QStringLiteral("41.000.000/0002-00")), todos) << "a branch's number reaches its head office and siblings";
    // Suppliers 41 and 44 both have a null cgc_matriz, which must not put them in one group.
    EXPECT_EQ(grupo(QStringLiteral("44.000.000/0001-00")), QStringList{QStringLiteral("44")});
    // This condition takes only the table alias and no bound number, so the row must exist before
    // the query opens.
    sql(QStringLiteral("INSERT INTO korvo.clausula_in (chave, caracter) VALUES (9, '41.000.000/0001-00')"));
    db::Query q;
    q.setSQL(QStringLiteral("SELECT f.codigo_fornecedor FROM korvo_mat.fornecedor f WHERE f.codigo_fornecedor BETWEEN 41 AND 44 AND ")
             + settlement::fornecedorDosCgcListados(QStringLiteral("f")) + QStringLiteral(" ORDER BY 1"));
    q.Open();
    QStringList listados;
    for (q.First(); !q.Eof(); q.Next())
        listados << q.FieldAt(0).AsString();
    // Only 41's own number is listed; 42 and 43 can come in only through their cgc_matriz.
    EXPECT_EQ(listados, todos) << "a listed head office brings its branches";
}

} // namespace
} // namespace korvo::test::pagamento
