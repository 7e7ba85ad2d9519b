// The cheque printing window on a database: its work table, the account exits, the list and its
// dialogs, the print run and what each print covers, and windows that keep their lists apart.
#include "cheque_fixture.h"

#include "platform/db/dbwidgets.h"
#include "settlement/cheques/recibo_cheque.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>

using namespace korvo;
using namespace korvo::settlement;

namespace korvo::test {
namespace {

using Chamada = print::ChamadaImpressao;

QStringList movimentosDaTabela(TF_Impressao_Cheque_Verosta& w, const QString& condicao = QStringLiteral("true"))
{
    db::Query q(w.Database);
    q.setSQL(QStringLiteral("SELECT sequencial_movimento_bancario || ':' || documento || ':' || imprime FROM pg_temp.%1 WHERE %2 ORDER BY 1")
                 .arg(w.TabelaTrabalho(), condicao));
    q.Open();
    QStringList r;
    for (q.First(); !q.Eof(); q.Next())
        r << q.FieldAt(0).AsString();
    return r;
}

bool habilitados(TF_Impressao_Cheque_Verosta& w)
{
    const QList<QWidget*> b{w.B_Print, w.SpeedButton1, w.b_modifica, w.b_exclui, w.SpeedButton2, w.b_verso, w.b_relacao, w.B_selecionar};
    const bool primeiro = b.first()->isEnabled();
    for (QWidget* x : b)
        EXPECT_EQ(x->isEnabled(), primeiro) << x->objectName().toStdString();
    return primeiro;
}

TEST_F(ChequeTest, TheWorkTableHoldsEveryUnnumberedChequeOfEveryAccount)
{
    auto& w = abre();
    EXPECT_EQ(w.TabelaTrabalho(), QStringLiteral("work_cheque"));
    const QStringList todos = movimentosDaTabela(w);
    QStringList esperado;
    for (const QString& m : {"4201", "4202", "4203", "4204", "4205", "4206", "4207", "9000001", "9000002", "9000003"})
        esperado << m + QStringLiteral(":-:1");
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(todos, esperado);
    // Nothing is listed before an account is chosen, and the list buttons wait for one.
    EXPECT_TRUE(w.Lista().empty());
    EXPECT_FALSE(habilitados(w));
    // The receipt flag comes from the movement.
    EXPECT_EQ(valor(QStringLiteral("SELECT recibo FROM pg_temp.work_cheque WHERE sequencial_movimento_bancario = 9000001")), "1");
    // The table goes with the window.
    janela.reset();
    EXPECT_EQ(valor(QStringLiteral("SELECT to_regclass('pg_temp.work_cheque') IS NULL")), "True");
}

TEST_F(ChequeTest, TheBankProposesItsAccountAndTheNextNumber)
{
    auto& w = abre();
    w.SpinEdit3->setValue(77);
    w.SpinEdit4->setValue(88);
    w.SpinEdit1->setValue(990);
    w.SpinEdit1Exit();
    EXPECT_EQ(w.Edit2->text(), "Banco do Teste");
    EXPECT_EQ(w.Edit1->text(), "0990");
    EXPECT_EQ(w.Edit3->text(), QStringLiteral("Agência do Teste"));
    EXPECT_EQ(w.seq_agencia, 9901);
    EXPECT_EQ(w.SpinEdit2->value(), 99001);
    EXPECT_EQ(w.Edit4->text(), "Conta de Cheques");
    EXPECT_EQ(w.seq_conta, 9901);
    // "999", "1000", "A12" and "-": one more than the greatest number, the rest take no part.
    EXPECT_EQ(w.SpinEdit3->value(), 1001);
    EXPECT_EQ(w.SpinEdit4->value(), 999999);
    EXPECT_TRUE(dlg.shown.empty()) << dlg.texts().join(" | ").toStdString();

    // An account number kept with punctuation is found by its digits; an account without cheques
    // starts at 1.
    w.SpinEdit3->setValue(0);
    w.SpinEdit2->setValue(99002);
    w.SpinEdit2Exit();
    EXPECT_EQ(w.seq_conta, 9902);
    EXPECT_EQ(w.Edit4->text(), "Conta Reserva");
    EXPECT_EQ(w.SpinEdit3->value(), 1);
    // A number already given is not proposed over.
    w.SpinEdit2->setValue(99001);
    w.SpinEdit2Exit();
    EXPECT_EQ(w.SpinEdit3->value(), 1);
}

TEST_F(ChequeTest, ACancelledNumberIsNotProposedAgainAndATakenOneStopsTheRun)
{
    // The leaf of a cancelled or replaced cheque is gone: the proposal follows it.
    sql(QStringLiteral("INSERT INTO korvo_fin.cheque_cancelado (sequencial_conta_corrente, numero_cheque, valor, justificativa)"
                       " VALUES (9901, '1500', 10, 'Cheque cancelado'), (9902, '77', 10, 'Outra conta')"));
    auto& w = abreConta();
    EXPECT_EQ(w.SpinEdit3->value(), 1501);
    // A run whose numbers reach one a live cheque of the account carries prints nothing.
    ASSERT_EQ(w.Lista().size(), 3u);
    w.SpinEdit3->setValue(998);
    dlg.shown.clear();
    w.B_PrintClick();
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("Atenção! O cheque nº 999 já foi emitido nesta conta, no movimento 9000004. Verifique!")});
    EXPECT_EQ(documentosDaLista(), (QStringList{"9000001:-", "9000002:-", "9000003:-"}));
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario IN (9000001, 9000002, 9000003)"
                                   " AND documento <> '-'")),
              "0");
    sql(QStringLiteral("DELETE FROM korvo_fin.cheque_cancelado WHERE sequencial_conta_corrente IN (9901, 9902)"));
}

TEST_F(ChequeTest, UnknownBankAgencyOrAccountIsRefusedAndLeavesNothingChosen)
{
    auto& w = abreConta();
    ASSERT_EQ(w.seq_conta, 9901);
    w.SpinEdit2->setValue(55);
    w.SpinEdit2Exit();
    EXPECT_EQ(w.seq_conta, 0);
    EXPECT_TRUE(w.Lista().empty());
    EXPECT_FALSE(habilitados(w));
    w.Edit1->setText(QStringLiteral("7777"));
    w.Edit1Exit();
    EXPECT_EQ(w.seq_agencia, 0);
    w.SpinEdit3->setValue(5);
    w.SpinEdit1->setValue(12345);
    w.SpinEdit1Exit();
    // The range is reset before the bank is looked for.
    EXPECT_EQ(w.SpinEdit3->value(), 0);
    EXPECT_EQ(w.SpinEdit4->value(), 999999);
    EXPECT_EQ(dlg.texts(), (QStringList{QStringLiteral("Conta Inexistente !"), QStringLiteral("Agência Inexistente !"),
                                        QStringLiteral("Banco Inexistente !")}));
    for (const ShownDialog& d : dlg.shown)
        EXPECT_EQ(d.msgKind, MsgKind::Error);

    // A bank whose proposed account is not found leaves agency and account empty.
    sql(QStringLiteral("UPDATE korvo_fin.banco SET sequencial_conta_corrente = NULL WHERE codigo_banco = 990"));
    w.SpinEdit1->setValue(990);
    w.SpinEdit1Exit();
    EXPECT_TRUE(w.Edit1->text().isEmpty());
    EXPECT_EQ(w.SpinEdit2->value(), 0);
    EXPECT_EQ(w.seq_conta, 0);
    EXPECT_FALSE(habilitados(w));
}

TEST_F(ChequeTest, TheListOfTheAccountWithItsTotalAndTheButtonRule)
{
    auto& w = abreConta();
    EXPECT_EQ(documentosDaLista(), (QStringList{"9000001:-", "9000002:-", "9000003:-"}));
    EXPECT_EQ(w.DBEdit1->text(), "1.575,75");
    EXPECT_TRUE(habilitados(w));
    EXPECT_EQ(w.GridModel1->headerData(0, Qt::Horizontal).toString(), "Documento");
    EXPECT_EQ(w.GridModel1->headerData(1, Qt::Horizontal).toString(), "Nominal");
    EXPECT_EQ(w.GridModel1->data(w.GridModel1->index(0, 2)).toString(), "1.200,50");

    // Removing asks first; No keeps the row.
    dlg.buttonAnswers = {mrNo, mrYes, mrYes, mrYes};
    w.b_excluiClick();
    EXPECT_EQ(w.Lista().size(), 3u);
    for (int i = 0; i < 3; ++i)
        w.b_excluiClick();
    EXPECT_TRUE(w.Lista().empty());
    EXPECT_FALSE(habilitados(w));
    EXPECT_TRUE(w.DBEdit1->text().isEmpty());
    EXPECT_EQ(dlg.shown.front().text, QStringLiteral("Deseja excluir o registro ?"));
    // The movements stay as they were.
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario BETWEEN 9000001 AND 9000003"
                                   " AND documento = '-'")),
              "3");
}

TEST_F(ChequeTest, TheAddDialogBringsChequesBackAndRefusesOnesListed)
{
    auto& w = abreConta();
    dlg.buttonAnswers = {mrYes};
    w.b_excluiClick();   // 9000001 leaves the list
    bool visto = false;
    onModal<TF_Impressao_Cheque_Adiciona_Verosta>(
        [&](TF_Impressao_Cheque_Adiciona_Verosta& a) {
            EXPECT_TRUE(a.Radio_NaoImpressos->isChecked());
            EXPECT_FALSE(a.DateEdit1->isEnabled());
            a.b_executaClick();
            ASSERT_EQ(a.Consulta()->RecordCount(), 1);
            EXPECT_EQ(a.Consulta()->FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).AsInteger(), 9000001);
            a.B_Sair->click();
            // It left the dialog's list and joined the window's; the dialog stays.
            EXPECT_TRUE(a.Consulta()->IsEmpty());
            EXPECT_TRUE(a.isVisible());
            EXPECT_EQ(w.Lista().size(), 3u);
            // "&OK" with an empty grid adds nothing.
            a.B_Sair->click();

            // Numbered cheques of a period: the period is checked first.
            a.Radio_Impressos->setChecked(true);
            EXPECT_TRUE(a.DateEdit1->isEnabled());
            a.b_executaClick();
            a.DateEdit1->setText(QStringLiteral("12/02/2026"));
            a.DateEdit2->setText(QStringLiteral("10/02/2026"));
            a.b_executaClick();
            a.DateEdit1->setText(QStringLiteral("10/02/2026"));
            a.DateEdit2->setText(QStringLiteral("11/02/2026"));
            a.b_executaClick();
            QStringList docs;
            for (int i = 0; i < a.Consulta()->RecordCount(); ++i)
                docs << a.Consulta()->valueAt(i, a.Consulta()->FieldIndex(QStringLiteral("DOCUMENTO"))).toString();
            EXPECT_EQ(docs, (QStringList{"1000", "999"}));
            a.B_Sair->click();   // "1000" (9000005)
            EXPECT_EQ(a.Consulta()->RecordCount(), 1);
            a.b_cancelaClick();
        },
        &visto);
    w.b_adicionaClick();
    EXPECT_TRUE(visto);
    EXPECT_EQ(dlg.texts(), (QStringList{QStringLiteral("Deseja excluir o registro ?"),
                                        QStringLiteral("Período inicial e/ou final não pode ficar em branco !"),
                                        QStringLiteral("Período inicial não pode ser maior que o final !")}));
    EXPECT_EQ(documentosDaLista(), (QStringList{"9000001:-", "9000002:-", "9000003:-", "9000005:1000"}));
    EXPECT_EQ(w.DBEdit1->text(), "1.635,75");

    // A cheque listed already is refused.
    EXPECT_EQ(w.AdicionaMovimento(9000002), TF_Impressao_Cheque_Verosta::Adicao::Existe);
    sql(QStringLiteral("UPDATE pg_temp.work_cheque SET imprime = 0 WHERE sequencial_movimento_bancario = 9000002"));
    EXPECT_EQ(w.AdicionaMovimento(9000002), TF_Impressao_Cheque_Verosta::Adicao::Reativada);
    EXPECT_EQ(w.AdicionaMovimento(9000004), TF_Impressao_Cheque_Verosta::Adicao::Inserida);
}

TEST_F(ChequeTest, ModifyChangesThePayeeOfTheListOnly)
{
    auto& w = abreConta();
    w.TB_Work_Cheque.setRecNo(3);
    onModal<TF_Impressao_Cheque_Modifica_Verosta>([](TF_Impressao_Cheque_Modifica_Verosta& m) {
        EXPECT_FALSE(m.DBEdit_Documento->isEnabled());
        EXPECT_FALSE(m.DBEdit_Valor->isEnabled());
        EXPECT_EQ(m.DBEdit_Nominal->text(), QStringLiteral("JOSÉ DA SILVA"));
        m.DBEdit_Nominal->setFocus();
        QTest::keyClick(m.DBEdit_Nominal, Qt::Key_End);
        QTest::keyClicks(m.DBEdit_Nominal, QStringLiteral(" JÚNIOR"));
        m.B_OK->click();
    });
    w.b_modificaClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT nominal FROM pg_temp.work_cheque WHERE sequencial_movimento_bancario = 9000003")),
              QStringLiteral("JOSÉ DA SILVA JÚNIOR"));
    EXPECT_EQ(valor(QStringLiteral("SELECT nominal FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = 9000003")),
              QStringLiteral("JOSÉ DA SILVA"));
    onModal<TF_Impressao_Cheque_Modifica_Verosta>([](TF_Impressao_Cheque_Modifica_Verosta& m) {
        m.DBEdit_Nominal->setFocus();
        QTest::keyClicks(m.DBEdit_Nominal, QStringLiteral("OUTRO"));
        m.B_Cancela->click();
    });
    w.b_modificaClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT nominal FROM pg_temp.work_cheque WHERE sequencial_movimento_bancario = 9000003")),
              QStringLiteral("JOSÉ DA SILVA JÚNIOR"));
}

TEST_F(ChequeTest, TheRunChecksItsRangeFirst)
{
    auto& w = abreConta();
    struct Caso {
        int inicial, final;
        QString mensagem;
    } casos[] = {
        {0, 10, QStringLiteral("Número inicial e/ou final não pode ser ZERO !")},
        {1001, 0, QStringLiteral("Número inicial e/ou final não pode ser ZERO !")},
        {1005, 1001, QStringLiteral("Número inicial não pode ser maior que o final !")},
    };
    for (const Caso& c : casos) {
        dlg.shown.clear();
        w.SpinEdit3->setValue(c.inicial);
        w.SpinEdit4->setValue(c.final);
        w.B_PrintClick();
        EXPECT_EQ(dlg.texts(), QStringList{c.mensagem});
    }
    EXPECT_TRUE(impressora->chamadas.empty());
    EXPECT_EQ(movimentosDaTabela(w, QStringLiteral("sequencial_movimento_bancario >= 9000000")),
              (QStringList{"9000001:-:1", "9000002:-:1", "9000003:-:1"}));
}

TEST_F(ChequeTest, ARunWithoutFacesNumbersTheListAndLeavesTheMovements)
{
    auto& w = abreConta();
    dlg.buttonAnswers = {mrNo, mrNo, mrNo, mrNo};
    w.B_PrintClick();
    EXPECT_EQ(dlg.texts(), (QStringList{QStringLiteral("Deseja imprimir o(s) cheque(s) ?"),
                                        QStringLiteral("Deseja imprimir o(s) verso(s) do(s) cheque(s) ?"),
                                        QStringLiteral("Deseja imprimir a(s) cópia(s) de cheque(s) ?"),
                                        QStringLiteral("Deseja imprimir a relação de cheques emitidos ?")}));
    EXPECT_TRUE(impressora->chamadas.empty());
    // A range wider than the list uses only the numbers it needs.
    EXPECT_EQ(movimentosDaTabela(w, QStringLiteral("sequencial_movimento_bancario >= 9000000")),
              (QStringList{"9000001:1001:0", "9000002:1002:0", "9000003:1003:0"}));
    EXPECT_EQ(w.clausula_in_movimento, (QList<qlonglong>{9000001, 9000002, 9000003}));
    EXPECT_EQ(w.numero_cheque, 1004);
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(documento, ',' ORDER BY sequencial_movimento_bancario) FROM korvo_fin.movimento_bancario"
                                   " WHERE sequencial_movimento_bancario BETWEEN 9000001 AND 9000003")),
              "-,-,-");
    EXPECT_TRUE(w.Lista().empty());
    EXPECT_FALSE(habilitados(w));
    EXPECT_EQ(w.SpinEdit3->value(), 1001) << "no leaf was printed: the same first number again";
}

// A spooler that keeps what it was given: its arguments and a copy of the file.
struct Spooler {
    QTemporaryDir dir;
    QString programa() const { return dir.filePath(QStringLiteral("lp")); }
    QString recebido() const { return dir.filePath(QStringLiteral("recebido")); }
    QString argumentos() const { return dir.filePath(QStringLiteral("argumentos")); }
    explicit Spooler(int saida = 0)
    {
        QFile f(programa());
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nfor a; do ultimo=$a; done\ncat \"$ultimo\" > '%2'\n"
                               "echo 'fila recusou' >&2\nexit %3\n")
                    .arg(argumentos(), recebido())
                    .arg(saida)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    static QByteArray le(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ChequeTest, ARangeShorterThanTheListPrintsNumbersBacksCopiesAndListsTheSameCheques)
{
    auto& w = abreConta();
    Spooler spooler;
    w.ImpressoraCopia.Fila = true;
    w.ImpressoraCopia.Destino = QStringLiteral("cheques");
    w.ImpressoraCopia.Programa = spooler.programa();
    w.SpinEdit4->setValue(1002);   // two of the three cheques
    dlg.buttonAnswers = {mrYes, mrYes, mrYes, mrYes};
    onModal<TF_Impressao_Cheque_Verosta_Numero>([](TF_Impressao_Cheque_Verosta_Numero& n) {
        n.SpinEdit1->setValue(7);
        n.B_OK->click();
    });
    w.B_PrintClick();
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(" | ").toStdString();

    // Faces: two documents' worth on one form, the second one LARGURA to the right.
    ASSERT_EQ(impressora->documentos.size(), 2u);
    const print::DocumentoTexto& faces = impressora->documentos[0];
    EXPECT_EQ(faces.colunas, 160);
    EXPECT_EQ(faces.linhas, 20);
    EXPECT_EQ(faces.lpp, print::Lpp::Seis);
    EXPECT_EQ(faces.acentuacao, print::Acentuacao::SemAcento);
    ASSERT_EQ(faces.paginas.size(), 1u);
    const auto& t = faces.paginas[0].textos;
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(t[0].texto, "(1.200,50)");
    EXPECT_EQ(t[0].coluna, 60);
    EXPECT_EQ(t[6].texto, "(300,00)");
    EXPECT_EQ(t[6].coluna, 140);
    EXPECT_EQ(t[3].texto, QStringLiteral("COMERCIAL SERRA AZUL LTDA") + QString(30, '*'));
    EXPECT_EQ(t[4].texto, QStringLiteral("São Paulo, 05    Março"));
    EXPECT_EQ(t[1].texto.left(30), QStringLiteral("(UM MIL E DUZENTOS REAIS E CIN"));
    // Each face wrote its number and payee into its movement; the third cheque has none.
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(documento || '/' || nominal, ',' ORDER BY sequencial_movimento_bancario)"
                                   "  FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario BETWEEN 9000001 AND 9000003")),
              QStringLiteral("1001/COMERCIAL SERRA AZUL LTDA,1002/DISTRIBUIDORA AÇÚCAR BOM S.A.,-/JOSÉ DA SILVA"));

    // Backs of the same two cheques, side by side.
    const auto& v = impressora->documentos[1].paginas.at(0).textos;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[1].texto, QStringLiteral("DUP-7001, NF-NF-2"));
    EXPECT_EQ(v[1].coluna, 46);
    EXPECT_EQ(v[3].texto, QStringLiteral("DUP-DP-3"));
    EXPECT_EQ(v[3].coluna, 126);

    // Copies 7 and 8, sent raw to the queue, byte for byte as written.
    const QByteArray recebido = Spooler::le(spooler.recebido());
    const QByteArray arquivo = Spooler::le(QDir(print::DiretorioPrivado()).filePath(QStringLiteral("Cheque.txt")));
    EXPECT_EQ(recebido, arquivo);
    EXPECT_EQ(recebido.count("\r\n"), 68);
    EXPECT_TRUE(recebido.startsWith(QByteArray(46, ' ') + "Copia: 7/1\r\n"));
    EXPECT_TRUE(recebido.contains(QByteArray(46, ' ') + "Copia: 8/1\r\n"));
    EXPECT_TRUE(recebido.contains("DISTRIBUIDORA A\xC7\xDA" "CAR BOM S.A."));   // Windows-1252
    EXPECT_FALSE(recebido.contains("JOS\xC9 DA SILVA"));
    EXPECT_EQ(QString::fromUtf8(Spooler::le(spooler.argumentos())).split('\n', Qt::SkipEmptyParts),
              (QStringList{"-d", "cheques", "-o", "raw", "--", QDir(print::DiretorioPrivado()).filePath(QStringLiteral("Cheque.txt"))}));

    // The issued list of the run: the titles of those two cheques.
    ASSERT_EQ(relatorios.size(), 1u);
    const QString lista = relatorios[0].pageTexts(0).join('\n');
    EXPECT_TRUE(lista.contains(QStringLiteral("DP-1")));
    EXPECT_TRUE(lista.contains(QStringLiteral("DP-3")));
    EXPECT_FALSE(lista.contains(QStringLiteral("JOSÉ DA SILVA")));
    EXPECT_TRUE(lista.contains(QStringLiteral("1.500,50")));
    EXPECT_EQ(w.clausula_in_movimento, (QList<qlonglong>{9000001, 9000002}));

    // The list keeps the cheque the run did not reach; the next run starts after the leaves printed.
    EXPECT_EQ(documentosDaLista(), QStringList{"9000003:-"});
    EXPECT_TRUE(habilitados(w));
    EXPECT_EQ(w.SpinEdit3->value(), 1003);
    EXPECT_EQ(w.SpinEdit4->value(), 1002) << "the last leaf of the paper stays the clerk's";
}

TEST_F(ChequeTest, CancellingThePrintDialogOfTheFacesStopsTheRun)
{
    auto& w = abreConta();
    w.RDprint1.setDialogo([](print::ImpressoraTexto&) { return false; });
    w.B_PrintClick();
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("Deseja imprimir o(s) cheque(s) ?")});
    EXPECT_TRUE(impressora->documentos.empty());
    EXPECT_EQ(movimentosDaTabela(w, QStringLiteral("sequencial_movimento_bancario >= 9000000")),
              (QStringList{"9000001:-:1", "9000002:-:1", "9000003:-:1"}));
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario BETWEEN 9000001 AND 9000003"
                                   " AND documento = '-'")),
              "3");
}

TEST_F(ChequeTest, AnEmptyRangeOpensNoPrintJobAndAFormWithoutLayoutSaysSo)
{
    auto& w = abre();
    std::vector<ChequeLista> nenhum;
    EXPECT_TRUE(w.Imprime_Cheque(nenhum));
    EXPECT_TRUE(impressora->chamadas.empty());
    sql(QStringLiteral("UPDATE korvo_fin.banco SET quantidade_cheques = 0 WHERE codigo_banco = 990"));
    w.SpinEdit1->setValue(990);
    w.SpinEdit1Exit();
    w.b_executaClick();
    std::vector<ChequeLista> lista = w.Lista();
    EXPECT_THROW(w.Imprime_Cheque(lista), Error);
    EXPECT_TRUE(impressora->chamadas.empty());
}

TEST_F(ChequeTest, BacksSkipChequesWithoutTitlesAndCopiesFailLoudly)
{
    auto& w = abreConta();
    // The whole list on its own: 9000003 pays nothing and takes no place.
    w.b_versoClick();
    ASSERT_EQ(impressora->documentos.size(), 1u);
    const auto& paginas = impressora->documentos[0].paginas;
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_EQ(paginas[0].textos.size(), 4u);

    // A queue that refuses the copies is reported; nothing is lost of the work table.
    Spooler recusa(1);
    w.ImpressoraCopia.Programa = recusa.programa();
    onModal<TF_Impressao_Cheque_Verosta_Numero>([](TF_Impressao_Cheque_Verosta_Numero& n) { n.B_OK->click(); });
    try {
        w.ImprimeCopias(w.Lista());
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("As cópias dos cheques não foram impressas.")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("fila recusou")));
    }
    // Cancelling the copy number writes nothing.
    onModal<TF_Impressao_Cheque_Verosta_Numero>([](TF_Impressao_Cheque_Verosta_Numero& n) { n.B_Cancela->click(); });
    QFile::remove(recusa.recebido());
    EXPECT_FALSE(w.ImprimeCopias(w.Lista()));
    EXPECT_FALSE(QFile::exists(recusa.recebido()));
}

TEST_F(ChequeTest, TwoWindowsKeepTheirListsApart)
{
    db::Database outra(QStringLiteral("Outra"));
    outra.setConnInfo(chequesDemo());
    outra.open();
    auto& w = abreConta();
    {
        TF_Impressao_Cheque_Verosta segunda(nullptr, outra);
        // On its own connection the table has its plain name, and the first window's rows stay.
        EXPECT_EQ(segunda.TabelaTrabalho(), QStringLiteral("work_cheque"));
        dlg.buttonAnswers = {mrYes};
        w.b_excluiClick();
        segunda.SpinEdit1->setValue(990);
        segunda.SpinEdit1Exit();
        segunda.b_executaClick();
        EXPECT_EQ(segunda.Lista().size(), 3u);
        EXPECT_EQ(w.Lista().size(), 2u);
        // A second window on the same connection takes a table of its own.
        TF_Impressao_Cheque_Verosta terceira(nullptr);
        EXPECT_EQ(terceira.TabelaTrabalho(), QStringLiteral("work_cheque_2"));
        terceira.SpinEdit1->setValue(990);
        terceira.SpinEdit1Exit();
        terceira.b_executaClick();
        EXPECT_EQ(terceira.Lista().size(), 3u);
    }
    w.b_executaClick();
    EXPECT_EQ(w.Lista().size(), 2u);
    EXPECT_EQ(valor(QStringLiteral("SELECT to_regclass('pg_temp.work_cheque_2') IS NULL")), "True");
}

// The clerk's report: an own cheque paying two titles, one of them reversed (a cheque's reversal
// takes all its titles). The cheque is money for a debt no longer there: the window never offers it,
// no road numbers or prints it, and undoing the reversal makes it a cheque to print again.
TEST_F(ChequeTest, AChequeWhosePaymentWasReversedIsNeitherOfferedNorNumberedNorPrinted)
{
    estorna(9000001, 9000002);
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = 9000001")), "0");
    auto& w = abreConta();
    EXPECT_EQ(documentosDaLista(), (QStringList{"9000002:-", "9000003:-"}));
    EXPECT_EQ(w.DBEdit1->text(), "375,25");
    EXPECT_EQ(movimentosDaTabela(w, QStringLiteral("sequencial_movimento_bancario = 9000001")), QStringList());
    // Nor among the cheques to add, numbered or not, nor by its key.
    onModal<TF_Impressao_Cheque_Adiciona_Verosta>([&](TF_Impressao_Cheque_Adiciona_Verosta& a) {
        a.b_executaClick();
        EXPECT_TRUE(a.Consulta()->IsEmpty());
        a.b_cancelaClick();
    });
    w.b_adicionaClick();
    EXPECT_EQ(w.AdicionaMovimento(9000001), TF_Impressao_Cheque_Verosta::Adicao::Indisponivel);
    // Nor numbered by a caller of its own, nor given a receipt or a line on the issued list.
    const QString recusa = QStringLiteral("O pagamento do cheque do movimento 9000001 (R$ 1.200,50, COMERCIAL SERRA AZUL LTDA) foi estornado:"
                                          " o cheque não pode ser numerado nem impresso!");
    try {
        sql(QStringLiteral("UPDATE korvo_fin.movimento_bancario SET documento = '4444' WHERE sequencial_movimento_bancario = 9000001"));
        ADD_FAILURE() << "numbered";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), recusa);
    }
    TF_Recibo_Cheque recibo(db::Database::dataBase());
    recibo.abre({9000001}, 1, 9901);
    EXPECT_TRUE(recibo.Q_Recibo.IsEmpty());
    TF_Rel_Cheque_Emitido relacao(db::Database::dataBase());
    relacao.abre(QStringLiteral("Banco do Teste"), {9000001});
    EXPECT_TRUE(relacao.Q_Relatorio.IsEmpty());
    // The run prints the two others.
    dlg.buttonAnswers = {mrYes, mrNo, mrNo, mrNo};
    w.B_PrintClick();
    ASSERT_EQ(impressora->documentos.size(), 1u);
    EXPECT_EQ(impressora->documentos[0].paginas.at(0).textos.size(), 12u);
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(sequencial_movimento_bancario || ':' || documento, ',' ORDER BY 1)"
                                   "  FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario BETWEEN 9000001 AND 9000003")),
              "9000001:-,9000002:1001,9000003:1002");

    // Undone, the payment stands again and so does its cheque.
    desfazEstorno(9000001);
    auto& w2 = abreConta();
    EXPECT_EQ(documentosDaLista(), QStringList{"9000001:-"});
    EXPECT_EQ(w2.SpinEdit3->value(), 1003);
}

// A second clerk on another connection, between the first one's list and "&Cheque": the run numbers
// and prints nothing, says why, and the list then shows what the ledger holds.
struct Meanwhile {
    const char* nome;
    const char* outroClerk;   // SQL of the second clerk, committed; empty: the reversal package
    QString mensagem;
    QStringList listaDepois;
};

class ChequeMeanwhile : public ChequeTest, public ::testing::WithParamInterface<Meanwhile> {};

TEST_P(ChequeMeanwhile, TheRunStopsBeforeAnyFace)
{
    const Meanwhile& c = GetParam();
    db::Database outra(QStringLiteral("Outra"));
    outra.setConnInfo(chequesDemo());
    outra.open();
    auto& w = abreConta();
    ASSERT_EQ(w.SpinEdit3->value(), 1001);
    if (*c.outroClerk)
        outra.execRaw(QString::fromUtf8(c.outroClerk));
    else
        estorna(9000001, 9000001, outra);
    dlg.buttonAnswers = {mrYes, mrYes, mrYes, mrYes};
    w.B_PrintClick();
    EXPECT_EQ(dlg.texts(), (QStringList{QStringLiteral("Deseja imprimir o(s) cheque(s) ?"),
                                        c.mensagem + QStringLiteral("\r\rNenhum cheque foi numerado nem impresso.")}));
    EXPECT_TRUE(impressora->documentos.empty());
    EXPECT_EQ(valor(QStringLiteral("SELECT count(*) FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario IN (9000002, 9000003)"
                                   " AND documento <> '-'")),
              "0");
    QStringList lista;
    for (const ChequeLista& l : w.Lista())
        lista << QStringLiteral("%1:%2:%3").arg(l.Movimento).arg(l.Documento).arg(l.Valor, 0, 'f', 2);
    EXPECT_EQ(lista, c.listaDepois);
    EXPECT_TRUE(habilitados(w));
}

INSTANTIATE_TEST_SUITE_P(
    OutroUsuario, ChequeMeanwhile,
    ::testing::Values(
        Meanwhile{"estornou", "",
                  QStringLiteral("O pagamento do cheque do movimento 9000001 (R$ 1.200,50, COMERCIAL SERRA AZUL LTDA) foi estornado: o cheque"
                                 " não pode ser numerado nem impresso!"),
                  {"9000002:-:300.00", "9000003:-:75.25"}},
        Meanwhile{"numerou", "UPDATE korvo_fin.movimento_bancario SET documento = '2000' WHERE sequencial_movimento_bancario = 9000001",
                  QStringLiteral("O cheque do movimento 9000001 (COMERCIAL SERRA AZUL LTDA) já recebeu o número 2000 de outro usuário!"),
                  {"9000002:-:300.00", "9000003:-:75.25"}},
        Meanwhile{"cancelou_um_titulo",
                  "BEGIN; DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = 9000001 AND sequencial_titulo_pagar = 9000002;"
                  " UPDATE korvo_fin.movimento_bancario SET valor = 1000 WHERE sequencial_movimento_bancario = 9000001; COMMIT",
                  QStringLiteral("O valor do cheque do movimento 9000001 (COMERCIAL SERRA AZUL LTDA) mudou de R$ 1.200,50 para R$ 1.000,00: um"
                                 " pagamento dele foi cancelado!"),
                  {"9000001:-:1000.00", "9000002:-:300.00", "9000003:-:75.25"}},
        Meanwhile{"cancelou_o_pagamento",
                  "BEGIN; DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_movimento_bancario = 9000001;"
                  " DELETE FROM korvo_fin.movimento_bancario WHERE sequencial_movimento_bancario = 9000001; COMMIT",
                  QStringLiteral("O cheque do movimento 9000001 não existe mais nesta conta: o seu pagamento foi cancelado!"),
                  {"9000002:-:300.00", "9000003:-:75.25"}}),
    [](const ::testing::TestParamInfo<Meanwhile>& i) { return std::string(i.param.nome); });

// An output that, when a form goes out, reads on a connection of its own what the ledger holds: the
// numbers must be committed before the first face leaves; optionally it then fails, as a printer
// out of paper does.
struct SaidaConferida : print::SaidaGravada {
    db::Database* outra = nullptr;
    QString vistoAoImprimir;
    bool falha = false;
    void Envia(const print::DocumentoTexto& d) override
    {
        db::Query q(*outra);
        q.setSQL(QStringLiteral("SELECT string_agg(documento, ',' ORDER BY sequencial_movimento_bancario) FROM korvo_fin.movimento_bancario"
                                " WHERE sequencial_movimento_bancario BETWEEN 9000001 AND 9000003"));
        q.Open();
        vistoAoImprimir = q.FieldAt(0).AsString();
        if (falha)
            throw Error(QStringLiteral("Impressora sem papel."));
        SaidaGravada::Envia(d);
    }
};

TEST_F(ChequeTest, TheNumbersAreCommittedBeforeAFaceLeavesAndStayWhenThePrinterFails)
{
    db::Database outra(QStringLiteral("Outra"));
    outra.setConnInfo(chequesDemo());
    outra.open();
    for (const bool falha : {false, true}) {
        SCOPED_TRACE(falha ? "the printer fails" : "printed");
        if (falha)
            SetUp();
        auto& w = abreConta();
        auto& saida = w.RDprint1.TrocaSaida(std::make_unique<SaidaConferida>());
        saida.outra = &outra;
        saida.falha = falha;
        dlg.shown.clear();
        dlg.buttonAnswers = {mrYes, mrNo, mrNo, mrNo};
        QString erro;
        try {
            w.B_PrintClick();
        } catch (const Error& e) {
            erro = e.message();
        }
        EXPECT_EQ(saida.vistoAoImprimir, "1001,1002,1003");
        EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(documento, ',' ORDER BY sequencial_movimento_bancario) FROM korvo_fin.movimento_bancario"
                                       " WHERE sequencial_movimento_bancario BETWEEN 9000001 AND 9000003")),
                  "1001,1002,1003");
        EXPECT_EQ(saida.documentos.size(), falha ? 0u : 1u);
        // The forms that did not print are numbered: said, and the next run starts after them.
        EXPECT_EQ(erro, falha ? QStringLiteral("Os cheques nº 1001 a 1003 ficaram numerados, mas não foram impressos:\rImpressora sem papel.")
                              : QString());
        EXPECT_EQ(w.SpinEdit3->value(), 1004);
        EXPECT_TRUE(w.Lista().empty());
    }
}

// The run takes the range of the numbering (the first "Final − Inicial + 1" cheques of the list),
// not the rows a clerk selected; while it asks, the grid shows those cheques selected.
TEST_F(ChequeTest, TheRunPrintsItsRangeAndShowsItSelectedWhileAsking)
{
    struct Respostas : ScriptedDialogs {
        TF_Impressao_Cheque_Verosta* w = nullptr;
        QList<qlonglong> selecionados;
        int message(MsgKind kind, const QString& caption, const QString& text, const std::vector<int>& buttons) override
        {
            if (text == QLatin1String("Deseja imprimir o(s) cheque(s) ?"))
                selecionados = w->MovimentosSelecionados();
            return ScriptedDialogs::message(kind, caption, text, buttons);
        }
    } respostas;
    ScopedDialogs escopo(&respostas);
    auto& w = abreConta();
    respostas.w = &w;
    w.DBGrid1->selectRow(2);
    ASSERT_EQ(w.MovimentosSelecionados(), QList<qlonglong>{9000003});
    w.SpinEdit4->setValue(1002);
    respostas.buttonAnswers = {mrYes, mrNo, mrNo, mrNo};
    w.B_PrintClick();
    EXPECT_EQ(respostas.selecionados, (QList<qlonglong>{9000001, 9000002}));
    ASSERT_EQ(impressora->documentos.size(), 1u);
    EXPECT_EQ(impressora->documentos[0].paginas.at(0).textos.size(), 12u);
    EXPECT_EQ(documentosDaLista(), QStringList{"9000003:-"});
}

} // namespace
} // namespace korvo::test
