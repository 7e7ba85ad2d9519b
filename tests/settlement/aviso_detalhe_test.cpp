// The advance warning and the offset-liquidation detail on the real cluster: the suppliers a
// listed tax number reaches through its head office, each under its own line; an advance already
// chosen for the settlement gives no dialog; the fixed-width lines; "&Prosseguir" and "&Sair"; the
// two lists of a payment by financial offset with their totals and the payee by the entity rule.
#include "forms/support.h"
#include "pagamento_fixture.h"

#include "host/dbroutines.h"
#include "settlement/adiantamentos_creditos/aviso_adiantamento_janela.h"
#include "settlement/janela_pagamento/detalhe_liquidacao_janela.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace korvo::test::pagamento {
namespace {

// Alignment by counting characters: each line has the same length and its amount ends in the same
// column, however long the name is.
TEST(AvisoAdiantamentoLinhas, BalancesLineUpWhateverTheNameAndAmount)
{
    // The expected balances are 12 wide and right-aligned. The last one, 1.234.567,89, fills that
    // width exactly.
    const struct {
        const char* nome;
        double valor;
        const char* saldo;
    } casos[] = {
        {"Fornecedor Um", 1234.5, "    1.234,50"},
        {"  Nome com brancos  ", 0.5, "        0,50"},
        {"Uma razão social bem mais comprida do que quarenta letras", 1234567.89, "1.234.567,89"},
    };
    for (const auto& c : casos) {
        const QString linha = settlement::linhaAdiantamento(QString::fromUtf8(c.nome), c.valor);
        // Two blanks, a name column of 40, the 10 characters of "Saldo: R$ " and 12 for the
        // amount: 64 in all. The size counts characters and not UTF-8 bytes, so accents don't
        // shift it.
        EXPECT_EQ(linha.size(), 2 + 40 + 10 + 12) << c.nome;
        // The name loses its outer blanks first and is then cut at 38, which leaves at least two
        // blanks of the 40 before the balance.
        EXPECT_TRUE(linha.startsWith(QStringLiteral("  ") + QString::fromUtf8(c.nome).trimmed().left(38))) << c.nome;
        EXPECT_EQ(linha.mid(42), QStringLiteral("Saldo: R$ ") + QLatin1String(c.saldo)) << c.nome;
    }
}

// Answers the next modal window with the given button and says whether one was shown.
class RespondeModal {
public:
    // A modal dialog blocks the test inside its own event loop, so the answer has to come from a
    // timer firing in that loop. Create this object before the call that may open the dialog.
    explicit RespondeModal(std::function<void(QWidget&)> resposta)
    {
        QObject::connect(&t_, &QTimer::timeout, [this, resposta] {
            if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible() && !mostrou) {
                // Set before the answer runs, because the answer may process events, and a timer
                // tick in there would otherwise answer the same dialog a second time.
                mostrou = true;
                resposta(*w);
            }
        });
        t_.start(5);
    }
    bool mostrou = false;

private:
    QTimer t_;
};

class Aviso : public Janela {
public:
    // Five suppliers: 11 is listed; 12 shares its head office, 13 is that head office, 14 has it as
    // its head office; 15 has nothing to do with it.
    void SetUp() override
    {
        Janela::SetUp();
        // The suppliers may remain from an earlier test, hence the ON CONFLICT. The table of
        // chosen advances is emptied, since a row in it would take an advance out of the balances.
        sql(QStringLiteral(
            "DELETE FROM korvo_fin.temp_pag_adiantamentos;"
            "INSERT INTO korvo_mat.fornecedor (codigo_fornecedor, razao_social, cgc, cgc_matriz) VALUES"
            "  (11, 'Listado', '11.000.000/0001-11', '11.000.000/0001-00'),"
            "  (12, 'Filial da mesma matriz', '11.000.000/0002-11', '11.000.000/0001-00'),"
            "  (13, 'A matriz', '11.000.000/0001-00', NULL),"
            "  (14, 'Filial do listado', '14.000.000/0001-14', '11.000.000/0001-11'),"
            "  (15, 'Outro grupo', '15.000.000/0001-15', '15.000.000/0001-00')"
            " ON CONFLICT (codigo_fornecedor) DO NOTHING"));
        // List 9 is cleared first so that it holds only the tax number of supplier 11; the others
        // must be reached through the head office and not by being listed.
        ExcluiClausulaIn(9);
        InsereClausulaIn(9, QStringLiteral("11.000.000/0001-11"));
    }
    // Origin "A" is what makes the title an advance. A title created without it is a plain one and
    // must not count.
    qint64 adiantamento(int fornecedor, double valor) { return titulo({.valor = valor, .fornecedor = fornecedor, .origem = QStringLiteral("A")}); }
    // Opens the query the warning is built from and returns it as "supplier|open balance" in the
    // query's own order, so the tests check the sorting too.
    static QStringList saldos()
    {
        db::DataSet q;
        settlement::abreSaldoFornecedorAdiantamento(q);
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsString() + QLatin1Char('|')
                       + q.FieldByName(QStringLiteral("VALOR_ABERTO")).AsString();
        return out;
    }
};

TEST_F(Aviso, EachSupplierOfTheHeadOfficeGroupUnderItsOwnLine)
{
    adiantamento(11, 100);
    adiantamento(11, 50);
    adiantamento(12, 20);
    adiantamento(13, 30);
    adiantamento(14, 40);
    adiantamento(15, 99);
    titulo({.valor = 500, .fornecedor = 11});   // not an advance
    // Paid in full by the rows below, so supplier 14 shows only the 40 of its other advance and
    // not 100.
    const qint64 pago = adiantamento(14, 60);
    // The invoice goes in before its due row, which refers to it by number.
    sql(QStringLiteral("INSERT INTO korvo_mat.nota_entrada (sequencial_nota_entrada) VALUES (77001) ON CONFLICT DO NOTHING;"
                       "INSERT INTO korvo_mat.vencimentos_nota (sequencial_nota_entrada, sequencial_titulo_pagar, valor_pago)"
                       " VALUES (77001, %1, 60)").arg(pago));
    // One line per supplier with its advances added up, 100 + 50 = 150 for 11. The order is that
    // of the names, "A matriz" first and "Listado" last, and not that of the codes.
    const QStringList esperado{QStringLiteral("13|30"), QStringLiteral("12|20"), QStringLiteral("14|40"), QStringLiteral("11|150")};
    EXPECT_EQ(saldos(), esperado) << "a paid advance, another group and a plain title give nothing";
}

TEST_F(Aviso, AnAdvanceAlreadyChosenGivesNoDialog)
{
    const qint64 a = adiantamento(11, 100);
    // Ties the advance to the settlement through its title number; that alone must take it out of
    // the balances, with its 100 still unpaid.
    sql(QStringLiteral("INSERT INTO korvo_fin.temp_pag_adiantamentos (id_temp_pag_adiantamentos, valor, sequencial_titulo_pagar,"
                       " sequencial_titulo_adiantamento) VALUES (1, 100, 0, %1)").arg(a));
    EXPECT_EQ(saldos(), QStringList());
    settlement::AvisoAdiantamentoJanela aviso;
    // Closes a dialog that should not have come up, so that the test fails on a check instead of
    // waiting for ever.
    RespondeModal modal([](QWidget& w) { static_cast<QDialog&>(w).done(mrCancel); });
    EXPECT_TRUE(aviso.prossegue(*p));
    EXPECT_FALSE(modal.mostrou);
    sql(QStringLiteral("DELETE FROM korvo_fin.temp_pag_adiantamentos"));
}

TEST_F(Aviso, ProsseguirGoesOnAndSairStops)
{
    adiantamento(11, 1234.5);
    adiantamento(14, 40);
    // Nothing is booked by either button, so the same two advances bring the dialog up again on
    // the second round.
    for (bool prossegue : {true, false}) {
        QStringList linhas;
        RespondeModal modal([&](QWidget& w) {
            auto& a = static_cast<settlement::TF_Pagamento_Titulo_Novo_Mensagem_Adiantamento&>(w);
            // The text is copied while the dialog is alive; the comparison comes after prossegue
            // has returned.
            linhas = a.richAdiantamentos->toPlainText().split(QLatin1Char('\n'));
            EXPECT_EQ(a.windowTitle(), QStringLiteral(".: Atenção :."));
            EXPECT_LT(a.btnProsseguir->x(), a.B_Sair->x()) << "\"&Prosseguir\" before \"&Sair\"";
            if (prossegue) {
                test::screenshot(a, QStringLiteral("tf_pagamento_titulo_novo_mensagem_adiantamento.png"));
                a.btnProsseguir->click();
            } else {
                a.B_Sair->click();
            }
        });
        settlement::AvisoAdiantamentoJanela aviso;
        EXPECT_EQ(aviso.prossegue(*p), prossegue);
        EXPECT_TRUE(modal.mostrou);
        EXPECT_EQ(linhas, (QStringList{settlement::linhaAdiantamento(QStringLiteral("Filial do listado"), 40),
                                       settlement::linhaAdiantamento(QStringLiteral("Listado"), 1234.5)}));
    }
}

// A payable title of supplier 1 offset against two receivables of customer 1, which shares the
// supplier's entity; the payee shown is that customer.
TEST_F(Janela, OffsetDetailListsBothSidesOnceWithTheirTotals)
{
    // Leaves the two receivables inserted below as the only ones. CASCADE also empties the tables
    // that refer to this one, which PostgreSQL requires before it truncates.
    superuser(QStringLiteral("TRUNCATE korvo_fin.titulo_receber CASCADE"));
    // Supplier 1 and customer 1 get the same entity 801. That link is what makes the detail show
    // "Cliente Um" as payee of the supplier's title. The receivables have fixed numbers so that
    // the lists below can name them.
    sql(QStringLiteral(
        "INSERT INTO korvo_ven.entidade (id_entidade, nome) VALUES (801, 'Entidade Um') ON CONFLICT DO NOTHING;"
        "UPDATE korvo_mat.fornecedor SET id_entidade = 801 WHERE codigo_fornecedor = 1;"
        "UPDATE korvo_fin.cliente SET id_entidade = 801, razao_social = 'Cliente Um' WHERE codigo_cliente = 1;"
        "INSERT INTO korvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo, valor,"
        "   sequencial_especie_titulo, data_emissao)"
        " VALUES (9101, 1, 1, 'R-1', 300, 2, DATE '2026-12-01'), (9102, 1, 1, 'R-2', 100, 2, DATE '2026-12-02')"));
    const qint64 t = titulo({.valor = 500});
    // The movement is prepared over a connection of its own, closed before the dialog opens and
    // reads the result.
    PGconn* c = connect(bancoJanela());
    ledger::Livro livro(c);
    const qint64 tr = livro.transacao(QStringLiteral("BCO"));
    ledger::Livro::Linha l;
    l.bruto = 500;
    livro.linha(tr, t, l, false);
    // The offset takes its two sides from these lists: 10 holds the payable title and 7 the
    // receivables. They must be filled before the function is called.
    livro.exec(QStringLiteral("DELETE FROM korvo.clausula_in;"
                              " INSERT INTO korvo.clausula_in (chave, numero) VALUES (10, %1), (7, 9101), (7, 9102)").arg(t));
    livro.chave(QStringLiteral("SELECT pkg_titulo_pagar.titulopagarencontrocontas('I', 1)"));
    PQfinish(c);

    settlement::TF_Pagamento_Titulo_Novo_Delathe_Liquidacao d;
    d.abre(tr);
    // VALOR and VALOR_LIQUIDO are read as display text, so the comparison covers the format a user
    // sees as well as the amount.
    const auto lista = [](db::DataSet& ds) {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out << QStringList{ds.FieldByName(QStringLiteral("CODIGO_ESPECIE")).AsString(), ds.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(),
                               ds.FieldByName(QStringLiteral("FAVORECIDO")).AsString(), ds.FieldByName(QStringLiteral("CIFRA")).AsString(),
                               ds.FieldByName(QStringLiteral("VALOR")).DisplayText(), ds.FieldByName(QStringLiteral("VALOR_LIQUIDO")).DisplayText()}
                       .join(QLatin1Char('|'));
        return out;
    };
    // The receivables come to 300 + 100 = 400, so only 400 of the title's 500 is offset: gross and
    // net differ on this side.
    EXPECT_EQ(lista(d.Q_Detalhe), QStringList{QStringLiteral("1|NF-%1|Cliente Um|R$|500,00|400,00").arg(t)})
        << "the species key, the payee sharing the supplier's entity, the part offset";
    // Both receivables are used up whole, so gross equals net on each line and in the totals of
    // this list.
    EXPECT_EQ(lista(d.Q_Titulo_Compensacao),
              (QStringList{QStringLiteral("2|R-1|Cliente Um|R$|300,00|300,00"), QStringLiteral("2|R-2|Cliente Um|R$|100,00|100,00")}));
    EXPECT_EQ(d.lblDetalheValor->text(), QStringLiteral("500,00"));
    EXPECT_EQ(d.lblDetalheLiquido->text(), QStringLiteral("400,00"));
    EXPECT_EQ(d.lblCompensadosValor->text(), QStringLiteral("400,00"));
    EXPECT_EQ(d.lblCompensadosLiquido->text(), QStringLiteral("400,00"));
    EXPECT_FALSE(d.Q_Detalhe.CanModify());
    EXPECT_EQ(d.grd_Detalhe->editTriggers(), QAbstractItemView::NoEditTriggers);
    d.show();
    test::screenshot(d, QStringLiteral("tf_pagamento_titulo_novo_delathe_liquidacao.png"));
    d.hide();
    // Takes the shared entity off supplier 1 and customer 1 again, since it would change the payee
    // shown for them elsewhere.
    sql(QStringLiteral("UPDATE korvo_mat.fornecedor SET id_entidade = NULL WHERE codigo_fornecedor = 1;"
                       "UPDATE korvo_fin.cliente SET id_entidade = NULL WHERE codigo_cliente = 1"));
}

} // namespace
} // namespace korvo::test::pagamento
