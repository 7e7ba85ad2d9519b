// The cheque receipts and the issued-cheque list, from the window's list: one receipt per payee of
// a cheque, the print dialog before the screen once and before the printer twice, the PDF's text, and
// the list's groups and sums.
#include "cheque_fixture.h"

#include "settlement/cheques/recibo_cheque.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

using namespace korvo;
using namespace korvo::settlement;

namespace korvo::test {
namespace {

QString pdfTexto(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

void seleciona(TF_Impressao_Cheque_Verosta& w, std::initializer_list<int> linhas)
{
    w.DBGrid1->clearSelection();
    for (int l : linhas)
        w.DBGrid1->selectionModel()->select(w.GridModel1->index(l, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

class ReciboTest : public ChequeTest {
public:
    // The receipts of the selection, through the dialog's button; the print dialog answered in turn.
    int dialogos = 0;
    void recibos(TF_Impressao_Cheque_Verosta& w, bool imprime, std::vector<bool> respostas, const QString& pdf = {})
    {
        dialogos = 0;
        onModal<TF_Relatorio_Recibo>([&](TF_Relatorio_Recibo& r) {
            EXPECT_TRUE(r.B_Visualiza->isEnabled());
            EXPECT_TRUE(r.B_Imprime->isEnabled());
            if (!pdf.isEmpty()) {
                r.printer().setOutputFormat(QPrinter::PdfFormat);
                r.printer().setOutputFileName(pdf);
            }
            r.DialogoImpressao = [&](QPrinter&) {
                const bool ok = dialogos < int(respostas.size()) && respostas[dialogos];
                ++dialogos;
                return ok;
            };
            (imprime ? r.B_Imprime : r.B_Visualiza)->click();
            r.B_Sair->click();
        });
        w.SpeedButton2Click();
    }
};

// Nothing selected, or nothing listed: no receipt, and the clerk is told why. On an empty list the
// button is disabled and drawn so, unlike the same button enabled.
TEST_F(ReciboTest, NoSelectionNoReceipt)
{
    const QString semSelecao = QStringLiteral("ATENÇÃO: É necessário selecionar os cheques pra emitir o recibo !");
    auto& vazia = abre();
    vazia.show();
    ASSERT_TRUE(vazia.Lista().empty());
    EXPECT_FALSE(vazia.SpeedButton2->isEnabled());
    const QImage desabilitado = vazia.SpeedButton2->grab().toImage();
    vazia.SpeedButton2->setEnabled(true);
    EXPECT_NE(vazia.SpeedButton2->grab().toImage(), desabilitado);
    vazia.SpeedButton2Click();
    EXPECT_EQ(dlg.texts(), QStringList{semSelecao});
    janela.reset();
    dlg.shown.clear();

    auto& w = abreConta();
    w.DBGrid1->clearSelection();
    w.SpeedButton2Click();
    EXPECT_EQ(dlg.texts(), QStringList{semSelecao});
    EXPECT_EQ(dlg.shown.at(0).msgKind, MsgKind::Information);
}

TEST_F(ReciboTest, OneReceiptPerPayeeOfACheque)
{
    auto& w = abreConta();
    // 9000001 pays titles of two suppliers; 9000003 pays none.
    seleciona(w, {0, 2});
    recibos(w, false, {true});
    EXPECT_EQ(dialogos, 1);
    ASSERT_EQ(relatorios.size(), 1u);
    const report::Document& d = relatorios[0];
    ASSERT_EQ(d.pageCount(), 3);
    const QString p1 = d.pageTexts(0).join('\n'), p2 = d.pageTexts(1).join('\n'), p3 = d.pageTexts(2).join('\n');
    for (const QString& p : {p1, p2, p3}) {
        EXPECT_TRUE(p.contains(QStringLiteral("R E C I B O")));
        EXPECT_TRUE(p.contains(QStringLiteral("Recebemos de KORVO ALIMENTOS LTDA"))) << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral("SÃO PAULO, ")));
        EXPECT_TRUE(p.contains(QStringLiteral("990 - Banco do Teste")));
    }
    // The two payees of the first cheque, each with its own amounts; both state what the cheque pays.
    EXPECT_TRUE(p1.contains(QStringLiteral("Comercial Serra Azul Ltda")));
    EXPECT_TRUE(p1.contains(QStringLiteral("1.000,00")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Fomento Mercantil Horizonte S.A.")));
    EXPECT_TRUE(p2.contains(QStringLiteral("200,50")));
    for (const QString& p : {p1, p2}) {
        EXPECT_TRUE(p.contains(QStringLiteral("UM MIL E DUZENTOS REAIS E CINQUENTA CENTAVOS")));
        EXPECT_TRUE(p.contains(QStringLiteral("DUP DP-1 - Comercial Serra Azul Ltda - R$ 1.000,00; NF NF-2")));
    }
    // The cheque that pays nothing: its own payee and amount, no additions or discounts.
    EXPECT_TRUE(p3.contains(QStringLiteral("JOSÉ DA SILVA")));
    EXPECT_TRUE(p3.contains(QStringLiteral("SETENTA E CINCO REAIS E VINTE E CINCO CENTAVOS")));
    EXPECT_EQ(p3.count(QStringLiteral("75,25")), 2);
    EXPECT_EQ(p3.count(QStringLiteral("0,00")), 4);
    EXPECT_TRUE(p3.contains(QStringLiteral("SÃO PAULO, 06 de MARÇO de 2026")));
}

TEST_F(ReciboTest, AdditionsAndDiscountsWithTheirAccounts)
{
    auto& w = abreConta();
    seleciona(w, {1});
    recibos(w, false, {true});
    ASSERT_EQ(relatorios.size(), 1u);
    const QString p = relatorios[0].pageTexts(0).join('\n');
    EXPECT_TRUE(p.contains(QStringLiteral("290,00")));
    EXPECT_TRUE(p.contains(QStringLiteral("15,00")));
    EXPECT_TRUE(p.contains(QStringLiteral("Fretes e Carretos")));
    EXPECT_TRUE(p.contains(QStringLiteral("Salários")));
    EXPECT_TRUE(p.contains(QStringLiteral("TREZENTOS REAIS")));
    // The installation can ask for the bank of the titles: a title without one gives no receipt,
    // and the clerk is told there is nothing to print, on the screen or the printer.
    sql(QStringLiteral("UPDATE korvo.config_korvo SET obrigatorio_banco_pagar = 1"));
    for (const bool imprime : {false, true}) {
        dlg.shown.clear();
        recibos(w, imprime, {true, true});
        EXPECT_EQ(dialogos, 1) << imprime;
        EXPECT_EQ(relatorios.size(), 1u) << imprime;
        EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("Não há recibos a imprimir para os cheques selecionados!")}) << imprime;
    }
}

TEST_F(ReciboTest, ThePrintDialogOnceForTheScreenTwiceForThePrinter)
{
    auto& w = abreConta();
    seleciona(w, {2});
    recibos(w, false, {false});
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(relatorios.empty());
    dialogos = 0;
    recibos(w, true, {true, false});
    EXPECT_EQ(dialogos, 2);
    EXPECT_TRUE(relatorios.empty());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("recibos.pdf"));
    dialogos = 0;
    seleciona(w, {0, 2});
    recibos(w, true, {true, true}, pdf);
    EXPECT_EQ(dialogos, 2);
    EXPECT_TRUE(relatorios.empty());
    const QString texto = pdfTexto(pdf);
    EXPECT_EQ(texto.count(QStringLiteral("R E C I B O")), 3) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("SÃO PAULO, 05 de MARÇO de 2026")));
    EXPECT_TRUE(texto.contains(QStringLiteral("SÃO PAULO, 06 de MARÇO de 2026")));
    EXPECT_TRUE(texto.contains(QStringLiteral("NUMERO DO CHEQUE:")));
    EXPECT_TRUE(texto.contains(QStringLiteral("CNPJ/CPF")));
}

TEST_F(ReciboTest, TheIssuedListBySupplierInDateOrderWithItsSums)
{
    auto& w = abreConta();
    w.RelacaoChequesEmitidos({9000001, 9000002, 9000003});
    ASSERT_EQ(relatorios.size(), 1u);
    const QStringList linhas = relatorios[0].pageTexts(0);
    const QString tudo = linhas.join('\n');
    EXPECT_TRUE(tudo.contains(QStringLiteral("Relação Cheques Emitidos")));
    EXPECT_TRUE(tudo.contains(QStringLiteral("Banco: Banco do Teste")));
    for (const char* c : {"Cta. Contabil", "No. Título", "No. Tit. Banco", "Data", "Cheque", "Favorecido", "Valor"})
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(c))) << c;
    // 5 March: suppliers 101, 3001 and 3002 in that order; 6 March: the cheque that pays nothing.
    auto posicao = [&](const QString& t) { return tudo.indexOf(t); };
    EXPECT_LT(posicao(QStringLiteral("Distribuidora Açúcar Bom S.A.")), posicao(QStringLiteral("Comercial Serra Azul Ltda")));
    EXPECT_LT(posicao(QStringLiteral("Comercial Serra Azul Ltda")), posicao(QStringLiteral("Fomento Mercantil Horizonte S.A.")));
    EXPECT_LT(posicao(QStringLiteral("Fomento Mercantil Horizonte S.A.")), posicao(QStringLiteral("JOSÉ DA SILVA")));
    EXPECT_EQ(tudo.count(QStringLiteral("Fornecedor")), 4);
    for (const char* soma : {"300,00", "1.000,00", "200,50", "75,25", "1.575,75"})
        EXPECT_GE(tudo.count(QString::fromLatin1(soma)), 1) << soma;
    // Each group's sum follows its rows: 300,00 twice (row and sum).
    EXPECT_EQ(tudo.count(QStringLiteral("300,00")), 2);
    EXPECT_TRUE(tudo.contains(QStringLiteral("2101")));   // the supplier's accounting account
    EXPECT_FALSE(tudo.contains(QStringLiteral("Emissão:")));   // no page footer
    EXPECT_EQ(w.clausula_in_movimento, (QList<qlonglong>{9000001, 9000002, 9000003}));

    // A reversed range lists nothing: an empty list, its header and a zero sum.
    w.SpinEdit3->setValue(10);
    w.SpinEdit4->setValue(5);
    w.b_relacaoClick();
    ASSERT_EQ(relatorios.size(), 2u);
    EXPECT_EQ(relatorios[1].pageCount(), 1);
    const QString vazio = relatorios[1].pageTexts(0).join('\n');
    EXPECT_TRUE(vazio.contains(QStringLiteral("Banco: Banco do Teste")));
    EXPECT_FALSE(vazio.contains(QStringLiteral("Fornecedor")));
    EXPECT_TRUE(vazio.contains(QStringLiteral("0,00")));
    EXPECT_TRUE(w.clausula_in_movimento.isEmpty());
}

} // namespace
} // namespace korvo::test
