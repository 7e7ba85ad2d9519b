// The "Modalidade Pagamento" tab of the title editor and the payment-modality editor it opens, on
// copies of demo titles: what the tab keeps of the title, what the editor's show clears and locks,
// its save checks and the write-back to the supplier register.
#include "modalidade_fixture.h"

#include "payables/editor_modalidade/modalidade_regras.h"
#include "payables/editor_titulo/titulo_pagar_aba_modalidade.h"
#include "payables/editor_modalidade/titulo_pagar_detalhe_modalidade.h"

#include <QLineEdit>
#include <QApplication>
#include <QClipboard>
#include <QRadioButton>
#include <QTest>
#include <QTabWidget>
#include <QTableView>

namespace korvo::payables {
namespace {

using test::Editor;
using test::ModalidadeTest;
using Detalhe = TF_Titulo_Pagar_Detalhe;
using Janela = TF_Titulo_Pagar_Detalhe_Modalidade;

// The cast to a reference throws std::bad_cast if the tab is of another class, so a wrong tab
// stops the test at once instead of handing on a null pointer.
AbaModalidade& abaDe(Detalhe& d)
{
    return dynamic_cast<AbaModalidade&>(d.aba(Aba::Modalidade));
}

// Leaves the title editor without saving. The open edit is cancelled first, then the cached
// changes, so the exit button finds nothing altered and has no reason to ask about saving.
void descarta(Detalhe& d)
{
    db::DataSet& t = d.Q_TituloPagar();
    if (t.editing())
        t.Cancel();
    t.CancelUpdates();
    d.B_Sair->click();
}

// Adds a supplier, 3950, that the tests may overwrite, and helpers to open the modality editor and
// read that supplier back.
class AbaModalidadeTest : public ModalidadeTest {
public:
    // The delete before the insert lets the setup run again over rows left by an earlier test. The
    // copy goes through JSON: the || replaces just the code and jsonb_populate_record rebuilds the
    // record, so no column of the supplier table has to be listed here.
    void SetUp() override
    {
        ModalidadeTest::SetUp();
        // A supplier of the tests' own, for the write-backs.
        sql(QStringLiteral(
            "DELETE FROM korvo_mat.fornecedor WHERE codigo_fornecedor = 3950;"
            "INSERT INTO korvo_mat.fornecedor SELECT (jsonb_populate_record(NULL::korvo_mat.fornecedor, to_jsonb(f)"
            " || '{\"codigo_fornecedor\": 3950}'::jsonb)).* FROM korvo_mat.fornecedor f WHERE codigo_fornecedor = 3003;"));
    }
    // The editor's "&Modifica" on the title's first modality row, fn running while it shows.
    void modifica(Detalhe& d, const std::function<void(Janela&)>& fn)
    {
        // The editor opens on the row where the tab's dataset stands, which is the first one
        // unless the test has moved it.
        AbaModalidade& aba = abaDe(d);
        ASSERT_FALSE(aba.Q_Titulo_Modalidade.IsEmpty());
        // The expectations in fn run only if the window appears. Without this flag a window that
        // never opened would let the test pass with nothing checked.
        bool visto = false;
        // Has to be registered before the click, because the click does not return until the modal
        // window closes.
        test::onModal<Janela>(fn, &visto);
        aba.SpeedButton2Click();
        EXPECT_TRUE(visto);
    }
    // Takes a comma-separated list of column names. Null columns vanish from the result along with
    // their slash, so expected texts have to be written without them.
    QString fornecedor(const char* colunas) const
    {
        return le(QStringLiteral("SELECT concat_ws('/', %1) FROM korvo_mat.fornecedor WHERE codigo_fornecedor = 3950")
                      .arg(QLatin1String(colunas)));
    }
};

// Covers the grid and the add button on two titles: 3956 is partly covered, 1000 of 1500, and 3957
// has a row large enough to leave nothing to add.
TEST_F(AbaModalidadeTest, GradeEAdicionaPeloValorDescoberto)
{
    // The portfolio value is stored as 500, exactly what the row leaves of 1500, so opening the
    // tab has nothing to correct in the title.
    copia(3001, 3956, QStringLiteral(R"({"valor_carteira": 500})"));
    modalidade(3956, 3956, 1000, QStringLiteral(R"({"codigo_banco_modalidade": 237, "modalidade_pagamento": "01",
        "descricao_modalidade": "Crédito Conta Corrente"})"));
    copia(3022, 3957);
    modalidade(3957, 3957, 730, QStringLiteral(R"({"codigo_banco_modalidade": 341, "modalidade_pagamento": "45"})"));
    Editor e;
    e.altera(3956, [&](Detalhe& d) {
        AbaModalidade& aba = abaDe(d);
        EXPECT_EQ(d.PageControl1->tabText(d.PageControl1->indexOf(aba.TabSheet)), QStringLiteral("Modalidade Pagamento"));
        ASSERT_EQ(aba.GridModel3->rowCount(), 1);
        QStringList titulos;
        for (int c = 0; c < aba.GridModel3->columnCount(); ++c)
            titulos << aba.GridModel3->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos, (QStringList{"Banco", "Modalidade", "Descrição", "Valor", "Banco Favorecido"}));
        // Checks the displayed text, with the Brazilian point for thousands and comma for
        // decimals, not the stored number.
        EXPECT_EQ(aba.GridModel3->index(0, 3).data().toString(), QStringLiteral("1.000,00"));
        EXPECT_EQ(aba.GridModel3->index(0, 4).data().toString(), QStringLiteral("Banco Bradesco")) << "the supplier's bank";
        EXPECT_DOUBLE_EQ(aba.disponivel(), 500);
        EXPECT_TRUE(aba.SpeedButton1->isEnabled());
        EXPECT_FALSE(d.DBEdit_Favorecido->isEnabled()) << "a title with modalities keeps its payee";
        EXPECT_FALSE(e.titulo().Modified()) << "the portfolio value already matches";

        // "Ad&iciona" saves the title first and proposes what is not covered.
        bool visto = false;
        // Set up before SpeedButton1Click, which blocks while the window shows. The checks inside
        // look at a row still in insert state, before anything is posted.
        test::onModal<Janela>(
            [&](Janela& m) {
                ModalidadeRow r = m.linha();
                EXPECT_TRUE(r.inserindo());
                EXPECT_EQ(r.numeroOu("VALOR"), 500);
                EXPECT_EQ(r.texto("MODALIDADE_PAGAMENTO"), QStringLiteral("01"));
                EXPECT_EQ(r.texto("TIPO_CONTA"), QStringLiteral("1"));
                EXPECT_EQ(r.numeroOu("SEQUENCIAL_TITULO_PAGAR"), 3956);
                EXPECT_EQ(r.texto("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("237")) << "the supplier's account";
                EXPECT_EQ(m.windowTitle(), QStringLiteral("Modalidade de Pagamento"));
                EXPECT_EQ(m.PageControl1->count(), 13);
                m.B_Sair->click();
            },
            &visto);
        aba.SpeedButton1Click();
        EXPECT_TRUE(visto);
        // Saving the title ends its edit state, so the tab has to put it back in edit after the
        // modality window closes; otherwise the user could not go on changing the title.
        EXPECT_TRUE(e.titulo().editing()) << "the title is back in edit";
        EXPECT_EQ(aba.Q_Titulo_Modalidade.RecordCount(), 1) << "nothing was added";
        descarta(d);
    });
    e.altera(3957, [&](Detalhe& d) {
        EXPECT_LE(abaDe(d).disponivel(), 0);
        EXPECT_FALSE(abaDe(d).SpeedButton1->isEnabled()) << "the rows cover the title";
        descarta(d);
    });
    // Exceptions caught by the event loop would not fail the test by themselves, so the collected
    // messages are checked at the end.
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

// Opens one title with an outdated value in three modes. The two reading modes must leave it at
// 100, while editing recalculates it as 1500 less no modalities.
TEST_F(AbaModalidadeTest, SoTituloEmEdicaoTomaOValorEmCarteira)
{
    // A title without modalities whose stored portfolio value is behind.
    copia(3001, 3958, QStringLiteral(R"({"valor_carteira": 100})"));
    // A snapshot of the stored title, compared after each way of closing that must not write.
    const QString antes = linha(3958);
    Editor e;
    e.consulta(3958, [&](Detalhe& d) {
        EXPECT_EQ(e.campo("VALOR_CARTEIRA").AsFloat(), 100) << "a view changes nothing";
        EXPECT_FALSE(e.titulo().editing());
        d.B_Sair->click();
    });
    e.visualiza(3958, [&](Detalhe& d) {
        EXPECT_EQ(e.campo("VALOR_CARTEIRA").AsFloat(), 100);
        d.B_Sair->click();
    });
    EXPECT_EQ(linha(3958), antes);

    // In edit the cached title takes it and the close offers to save it.
    e.altera(3958, [&](Detalhe& d) {
        EXPECT_EQ(e.campo("VALOR_CARTEIRA").AsFloat(), 1500);
        EXPECT_TRUE(d.DBEdit_Favorecido->isEnabled());
        d.B_Sair->click();
    });
    // The recalculated value counts as a change of the title, so closing asks although the user
    // typed nothing.
    EXPECT_TRUE(mostrou(QStringLiteral("Dados alterados. Deseja gravar o registro?")));
    EXPECT_EQ(linha(3958), antes) << "answered No";
    // Answers are looked up by a piece of the message text. From here on the same question is
    // answered Yes, and the same steps end in a saved 1500.00.
    dlg.respostas[QStringLiteral("Dados alterados")] = mrYes;
    e.altera(3958, [&](Detalhe& d) { d.B_Sair->click(); });
    EXPECT_EQ(le(QStringLiteral("SELECT valor_carteira FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3958")),
              QStringLiteral("1500.00"));
}

// One row is opened three times: as a PIX transfer, then with a payee set on the title, then with
// the payee removed. The last pass matters because locks set for one title must not remain for the
// next.
TEST_F(AbaModalidadeTest, MostraDeLinhaPixEFavorecidoDoTitulo)
{
    copia(3022, 3959, QStringLiteral(R"({"codigo_fornecedor": 3950, "valor": 5000, "codigo_favorecido": null})"));
    // The row carries an account, a key and a QR code together, so the checks can tell which of
    // them the show clears for modality 45.
    modalidade(3971, 3959, 10, QStringLiteral(R"({"codigo_banco_modalidade": 341, "modalidade_pagamento": "45",
        "codigo_banco_fornecedor": 1, "codigo_agencia_fornecedor": 1234, "conta_corrente_fornecedor": 5678,
        "tipo_chave": "04", "chave_pix": "CHAVE-ALEATORIA", "pix_qrcode": "QR", "finalidade_doc": 20})"));
    // The row as JSON before the editor opens; comparing it afterwards covers every column,
    // including those no check below names.
    const QString antes = le(QStringLiteral("SELECT to_jsonb(m)::text FROM korvo_fin.titulo_pagar_modalidade m"
                                            " WHERE id_titulo_pagar_modalidade = 3971"));
    Editor e;
    e.altera(3959, [&](Detalhe& d) {
        // For modality 45 the key is what identifies the payee, so the account and the QR code are
        // emptied and the key is kept.
        modifica(d, [&](Janela& m) {
            ModalidadeRow r = m.linha();
            EXPECT_TRUE(r.vazio("CODIGO_BANCO_FORNECEDOR"));
            EXPECT_TRUE(r.vazio("CONTA_CORRENTE_FORNECEDOR"));
            EXPECT_TRUE(r.vazio("PIX_QRCODE"));
            EXPECT_EQ(r.texto("CHAVE_PIX"), QStringLiteral("CHAVE-ALEATORIA"));
            ASSERT_TRUE(m.paginaMostrada());
            EXPECT_EQ(m.paginaMostrada()->tab, TabBanco::Itau);
            EXPECT_TRUE(m.B_AtualizaCadForn->isEnabled());
            // The limit follows the key type: 40 characters for type 04 here, while an e-mail key
            // of type 02 allows 77.
            EXPECT_EQ(m.parItau->Chave->maxLength(), 40);
            m.B_Sair->click();
        });
        descarta(d);
    });
    EXPECT_EQ(le(QStringLiteral("SELECT to_jsonb(m)::text FROM korvo_fin.titulo_pagar_modalidade m WHERE id_titulo_pagar_modalidade = 3971")),
              antes)
        << "the show's clearing is the row's edit, dropped on leaving without saving";

    // A title with a payee of its own: the payee's fields are the title's.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET codigo_favorecido = 3002 WHERE sequencial_titulo_pagar = 3959;"
                       "UPDATE korvo_fin.titulo_pagar_modalidade SET modalidade_pagamento = '01' WHERE id_titulo_pagar_modalidade = 3971"));
    e.altera(3959, [&](Detalhe& d) {
        modifica(d, [&](Janela& m) {
            // The button writes to the supplier register, and with a separate payee the data on
            // the page are not the supplier's.
            EXPECT_FALSE(m.B_AtualizaCadForn->isEnabled());
            QWidget* pagina = m.paginaMostrada()->TabSheet;
            // Counts the locked fields found. Without the count, a page on which none of the three
            // names is bound would pass.
            int travados = 0;
            // The search goes through nested pages as well, and edits without a binding are
            // skipped. That is why the supplier's bank is found twice, which makes three field
            // names give four edits.
            for (QLineEdit* l : pagina->findChildren<QLineEdit*>())
                if (db::FieldBinding* b = db::bindingOf(l)) {
                    const QString c = b->dataField().toUpper();
                    if (c == QLatin1String("CODIGO_BANCO_FORNECEDOR") || c == QLatin1String("CNPJ_CPF_FAVORECIDO")
                        || c == QLatin1String("RAZAO_SOCIAL_FAVORECIDO")) {
                        EXPECT_TRUE(l->isReadOnly()) << c.toStdString();
                        ++travados;
                    }
                    // These belong to the payment, not to the payee, and have to remain editable.
                    if (c == QLatin1String("VALOR") || c == QLatin1String("TIPO_CONTA"))
                        EXPECT_FALSE(l->isReadOnly()) << c.toStdString();
                }
            EXPECT_EQ(travados, 4) << "the payee's name, CNPJ/CPF and bank, and the boleto page's supplier bank";
            m.B_Sair->click();
        });
        descarta(d);
    });
    // The next title without one finds them open again.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET codigo_favorecido = NULL WHERE sequencial_titulo_pagar = 3959"));
    e.altera(3959, [&](Detalhe& d) {
        modifica(d, [&](Janela& m) {
            // No filter by field this time: a single edit still read-only anywhere on the page
            // fails.
            for (QLineEdit* l : m.paginaMostrada()->TabSheet->findChildren<QLineEdit*>())
                EXPECT_FALSE(l->isReadOnly()) << l->objectName().toStdString();
            EXPECT_TRUE(m.B_AtualizaCadForn->isEnabled());
            m.B_Sair->click();
        });
        descarta(d);
    });
}

// The update button has two targets, the account or the PIX key, chosen by the row's bank and
// modality. The four passes build on one another: later expectations use what the earlier ones
// left in supplier 3950.
TEST_F(AbaModalidadeTest, AtualizaFornecedorContaOuChavePix)
{
    copia(3001, 3960, QStringLiteral(R"({"codigo_fornecedor": 3950})"));
    // Modality 01 is not a PIX one, so this row takes the account path.
    modalidade(3972, 3960, 10, QStringLiteral(R"({"codigo_banco_modalidade": 1, "modalidade_pagamento": "01",
        "codigo_banco_fornecedor": 237, "codigo_agencia_fornecedor": 4321, "digito_agencia_fornecedor": "7",
        "conta_corrente_fornecedor": 98765, "digito_conta_fornecedor": "X"})"));
    Editor e;
    e.altera(3960, [&](Detalhe& d) {
        modifica(d, [&](Janela& m) {
            // The supplier is written by this click alone. The window is then left without saving
            // and the title is discarded, yet the register keeps the new account.
            m.B_AtualizaCadForn->click();
            m.B_Sair->click();
        });
        descarta(d);
    });
    EXPECT_EQ(fornecedor("codigo_banco, codigo_agencia, digito_agencia, conta_corrente_fornecedor, digito_conta_corrente"),
              QStringLiteral("237/4321/7/98765/X"));
    EXPECT_TRUE(mostrou(QStringLiteral("Dados atualizados!")));
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no cadastro do fornecedor?")));

    // A PIX row of a bank with a PIX page writes the key instead, silently.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = 341, modalidade_pagamento = '45',"
                       " tipo_chave = '02', chave_pix = 'pagar@fornecedor.com' WHERE id_titulo_pagar_modalidade = 3972"));
    // Forgets the messages of the first pass; its "Dados atualizados!" would otherwise make the
    // silent pass below look as if it had spoken.
    dlg.shown.clear();
    e.altera(3960, [&](Detalhe& d) {
        modifica(d, [&](Janela& m) {
            m.B_AtualizaCadForn->click();
            m.B_Sair->click();
        });
        descarta(d);
    });
    // The key arrives in upper case, and the bank is still the 237 of the first pass, so the key
    // path leaves the account alone.
    EXPECT_EQ(fornecedor("tipo_chave, chave_pix, codigo_banco"), QStringLiteral("02/PAGAR@FORNECEDOR.COM/237"));
    EXPECT_FALSE(mostrou(QStringLiteral("Dados atualizados!")));

    // A key the exit check refuses: its message, then the failure warning; nothing written.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET chave_pix = 'SEM-ARROBA' WHERE id_titulo_pagar_modalidade = 3972"));
    dlg.shown.clear();
    e.altera(3960, [&](Detalhe& d) {
        modifica(d, [&](Janela& m) {
            m.B_AtualizaCadForn->click();
            m.B_Sair->click();
        });
        descarta(d);
    });
    // Message 0 is the confirmation question, so the two after it are compared, in order: the
    // refusal of the key first, the general failure second.
    EXPECT_EQ(mensagens().mid(1, 2), (QStringList{QString::fromUtf8(kChaveEmailIncorreta),
                                                  QStringLiteral("Não foi possível atualizar os dados no cad. do forncedor!")}))
        << mensagens().join("|").toStdString();
    EXPECT_EQ(fornecedor("chave_pix"), QStringLiteral("PAGAR@FORNECEDOR.COM"));

    // Answered No: nothing.
    dlg.respostas[QStringLiteral("Confirma a atualização")] = mrNo;
    // This key is a valid e-mail, so the answer No is the sole reason for nothing being written.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET chave_pix = 'outra@fornecedor.com' WHERE id_titulo_pagar_modalidade = 3972"));
    e.altera(3960, [&](Detalhe& d) {
        modifica(d, [&](Janela& m) {
            m.B_AtualizaCadForn->click();
            m.B_Sair->click();
        });
        descarta(d);
    });
    EXPECT_EQ(fornecedor("chave_pix"), QStringLiteral("PAGAR@FORNECEDOR.COM"));
}

// A user with no_update set must not reach the supplier register through this window, neither by
// the button nor by its handler.
TEST_F(AbaModalidadeTest, AtualizaFornecedorRecusadoSobProibicaoDeAlterar)
{
    copia(3001, 3961, QStringLiteral(R"({"codigo_fornecedor": 3950})"));
    modalidade(3973, 3961, 10, QStringLiteral(R"({"codigo_banco_modalidade": 1, "modalidade_pagamento": "01",
        "codigo_banco_fornecedor": 237, "conta_corrente_fornecedor": 11111})"));
    const QString antes = fornecedor("codigo_banco, conta_corrente_fornecedor");
    // Inserted before the editor opens, so that the restriction is already there when the window
    // decides on its buttons.
    sql(QStringLiteral("INSERT INTO korvo.usuario_restricao (usuario, no_update) VALUES (current_user, 1)"));
    Editor e;
    e.altera(3961, [&](Detalhe& d) {
        Janela& m = *abaDe(d).F_Titulo_Pagar_Detalhe_Modalidade;
        test::onModal<Janela>([&](Janela& j) {
            EXPECT_FALSE(j.B_AtualizaCadForn->isEnabled());
            // A disabled Qt button ignores click(), so the handler is called directly to prove
            // that it checks the permission itself.
            j.B_AtualizaCadFornClick();
            j.B_Sair->click();
        });
        m.AlteraRegistro(abaDe(d).Q_Titulo_Modalidade);
        descarta(d);
    });
    EXPECT_EQ(fornecedor("codigo_banco, conta_corrente_fornecedor"), antes);
    // The refusal comes before the question, so the user is not asked to confirm something that
    // cannot be done.
    EXPECT_FALSE(mensagens().join("|").contains(QStringLiteral("Confirma a atualização")));
}

// Saves one row twice, first refused and then corrected, and afterwards tries a bank rule that
// depends on the modality.
TEST_F(AbaModalidadeTest, GravaRecusaFavorecidoDoRealEGravaOValido)
{
    copia(3001, 3962, QStringLiteral(R"({"valor": 5000})"));
    // For the base 111111111 the two CPF check digits are 1 and 1, so a number ending in 12 fails
    // on its last digit.
    modalidade(3974, 3962, 10, QStringLiteral(R"({"codigo_banco_modalidade": 356, "modalidade_pagamento": "01",
        "razao_social_favorecido": "JOSE DA SILVA", "tipo_pessoa_favorecido": "F", "cnpj_cpf_favorecido": "11111111112",
        "codigo_banco_fornecedor": 356})"));
    Editor e;
    e.altera(3962, [&](Detalhe& d) {
        modifica(d, [&](Janela& m) {
            m.B_Grava->click();
            EXPECT_TRUE(m.isVisible()) << "refused: the row stays for correction";
            EXPECT_TRUE(m.linha().editando());
            // value(0) gives an empty text when no message was shown, so that case fails the
            // comparison instead of reading past the list.
            EXPECT_EQ(mensagens().value(0), QString::fromUtf8(kCpfFavorecidoInvalido));
            // A CPF with correct check digits: the base 529982247 gives 2 and then 5.
            m.linha().escreve("CNPJ_CPF_FAVORECIDO", QStringLiteral("52998224725"));
            m.linha().escreve("VALOR", 25.0);
            m.B_Grava->click();
            EXPECT_FALSE(m.isVisible());
        });
        descarta(d);
    });
    // The modality row is written by its own save button, so discarding the title afterwards does
    // not take it back.
    EXPECT_EQ(le(QStringLiteral("SELECT cnpj_cpf_favorecido || '/' || valor FROM korvo_fin.titulo_pagar_modalidade"
                                " WHERE id_titulo_pagar_modalidade = 3974")),
              QStringLiteral("52998224725/25.00"));

    // Banrisul: PIX as the clearing chamber only for a PIX transfer.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = 41, codigo_compensacao = '009'"
                       " WHERE id_titulo_pagar_modalidade = 3974"));
    dlg.shown.clear();
    e.altera(3962, [&](Detalhe& d) {
        modifica(d, [&](Janela& m) {
            m.B_Grava->click();
            EXPECT_TRUE(m.isVisible());
            // front() on an empty list is undefined behaviour, so the list is checked before it is
            // read.
            ASSERT_FALSE(dlg.shown.empty());
            EXPECT_EQ(dlg.shown.front().caption, QString::fromUtf8(kOpcaoNaoDisponivel));
            EXPECT_EQ(dlg.shown.front().text, QString::fromUtf8(kSoPixTransferencia));
            m.B_Sair->click();
        });
        descarta(d);
    });
}

// Each key type filters typing and pasting in its own way. The steps share one memo, so a change
// of type also has to clear what the previous type left in it.
TEST_F(AbaModalidadeTest, ChavesPixDigitadasEColadas)
{
    copia(3001, 3964, QStringLiteral(R"({"valor": 5000})"));
    modalidade(3977, 3964, 10, QStringLiteral(R"({"codigo_banco_modalidade": 341, "modalidade_pagamento": "45",
        "tipo_chave": "01", "finalidade_doc": 20})"));
    Editor e;
    e.altera(3964, [&](Detalhe& d) {
        modifica(d, [&](Janela& m) {
            MemoChavePix* memo = m.parItau->Chave;
            memo->setFocus();
            // The letter and the hyphen are dropped, which leaves 11 digits; with "+55" in front
            // that makes the 14 characters that are also the limit checked next.
            QTest::keyClicks(memo, QStringLiteral("11a98765-4321"));
            EXPECT_EQ(memo->toPlainText(), QStringLiteral("+5511987654321")) << "digits only, +55 in front";
            QTest::keyClicks(memo, QStringLiteral("9"));
            EXPECT_EQ(memo->toPlainText().size(), 14) << "no more than a telephone's length";

            // Another type empties the Itaú key; CPF/CNPJ takes a pasted number's digits.
            m.parItau->TipoChave->button(2)->click();
            // The buttons count from 0 and the stored codes from 01, so button 2 is type 03.
            EXPECT_EQ(m.linha().texto("TIPO_CHAVE"), QStringLiteral("03"));
            EXPECT_EQ(memo->toPlainText(), QString());
            memo->setFocus();
            // Pasting bypasses the key events, so the filter must work there too: the dots, the
            // hyphen and the line break go and 11 digits remain.
            QApplication::clipboard()->setText(QStringLiteral("529.982.247-25\n"));
            memo->paste();
            EXPECT_EQ(memo->toPlainText(), QStringLiteral("52998224725"));

            // E-mail: any text, but leaving without "@" is refused and upper case on leaving.
            m.parItau->TipoChave->button(1)->click();
            EXPECT_EQ(memo->maxLength(), 77);
            memo->setFocus();
            QTest::keyClicks(memo, QStringLiteral("pagar.fornecedor"));
            // The exit handler is called directly, so the result does not depend on whether the
            // window system really moves the focus.
            m.runHandler([&] { m.parItau->ChaveExit(); });
            EXPECT_EQ(mensagens().value(0), QString::fromUtf8(kChaveEmailIncorreta));
            // Typing goes on after the refused text, so the final key also proves that the refusal
            // did not erase it.
            QTest::keyClicks(memo, QStringLiteral("@x.com"));
            m.runHandler([&] { m.parItau->ChaveExit(); });
            EXPECT_EQ(m.linha().texto("CHAVE_PIX"), QStringLiteral("PAGAR.FORNECEDOR@X.COM"));
            // Still the one message from the first exit: the second, with "@" present, says
            // nothing.
            EXPECT_EQ(mensagens().size(), 1);
            m.B_Sair->click();
        });
        descarta(d);
    });
}

// The five account fields are locked first and released afterwards, so both directions of the
// switch are tested on the same window.
TEST_F(AbaModalidadeTest, BanrisulTravaAContaPorTipoDeChave)
{
    copia(3001, 3965, QStringLiteral(R"({"valor": 5000})"));
    modalidade(3978, 3965, 10, QStringLiteral(R"({"codigo_banco_modalidade": 41, "modalidade_pagamento": "45"})"));
    Editor e;
    e.altera(3965, [&](Detalhe& d) {
        modifica(d, [&](Janela& m) {
            ASSERT_EQ(m.paginaMostrada()->tab, TabBanco::Banrisul);
            auto contas = m.pagina(TabBanco::Banrisul).contaFavorecido;
            ASSERT_EQ(contas.size(), 5u);
            // Counts instead of giving yes or no, so a partly locked account, say 4 of 5, fails
            // both expectations.
            auto travadas = [&] {
                int n = 0;
                for (const auto& w : contas)
                    n += qobject_cast<QLineEdit*>(w.data())->isReadOnly();
                return n;
            };
            EXPECT_EQ(m.parBanrisul->TipoChave->count(), 5);
            m.parBanrisul->TipoChave->button(3)->click();
            EXPECT_EQ(travadas(), 5) << "a key: the account is the bank's business";
            // Button 4 is type 05, bank data instead of a key, so the payee can only be identified
            // by the account and its fields must open.
            m.parBanrisul->TipoChave->button(4)->click();
            EXPECT_EQ(m.linha().texto("TIPO_CHAVE"), QStringLiteral("05"));
            EXPECT_EQ(travadas(), 0) << "bank data: the account is typed";
            m.B_Sair->click();
        });
        descarta(d);
    });
}

// Two rows of 600 and 400 on a title of 1500 take the limit through its edge: refused above it,
// accepted exactly on it, and free again after a deletion.
TEST_F(AbaModalidadeTest, QrCodeEmEdicaoExcluiELimite)
{
    copia(3001, 3966);
    // Modality 47 works the other way round from 45: the QR code stays, and both the account and
    // the key are cleared when the editor shows the row.
    modalidade(3979, 3966, 600, QStringLiteral(R"({"codigo_banco_modalidade": 237, "modalidade_pagamento": "47",
        "codigo_banco_fornecedor": 341, "conta_corrente_fornecedor": 5678, "tipo_chave": "02", "chave_pix": "A@B",
        "pix_qrcode": "000201", "finalidade_doc": 20, "tipo_conta": "1"})"));
    modalidade(3980, 3966, 400, QStringLiteral(R"({"codigo_banco_modalidade": 1, "modalidade_pagamento": "01"})"));
    Editor e;
    e.altera(3966, [&](Detalhe& d) {
        AbaModalidade& aba = abaDe(d);
        modifica(d, [&](Janela& m) {
            ModalidadeRow r = m.linha();
            EXPECT_TRUE(r.vazio("CODIGO_BANCO_FORNECEDOR"));
            EXPECT_TRUE(r.vazio("CHAVE_PIX"));
            EXPECT_EQ(r.texto("PIX_QRCODE"), QStringLiteral("000201"));
            // Above the title's value: refused, the value field focused.
            m.DBEdit1->setFocus();
            // 1200 + 400 = 1600 is above 1500. The check has to add the title's other row, since
            // 1200 alone would fit.
            m.linha().escreve("VALOR", 1200.0);
            m.B_Grava->click();
            EXPECT_TRUE(m.isVisible());
            EXPECT_EQ(mensagens().value(0), QString::fromUtf8(kValorMaiorQueTitulo));
            EXPECT_TRUE(m.DBEdit1->hasFocus());
            m.linha().escreve("VALOR", 1100.0);
            m.B_Grava->click();
            EXPECT_FALSE(m.isVisible()) << "1100 + 400 is the title's 1500";
        });
        // The supplier's bank is null by now and concat_ws drops it, so the text ends after the
        // account kind, which went from "1" to "01".
        EXPECT_EQ(le(QStringLiteral("SELECT concat_ws('/', valor, tipo_conta, codigo_banco_fornecedor) FROM korvo_fin.titulo_pagar_modalidade"
                                    " WHERE id_titulo_pagar_modalidade = 3979")),
                  QStringLiteral("1100.00/01")) << "the account cleared and the account kind widened";
        // 1500 - 1100 - 400 leaves nothing to propose, so adding is switched off.
        EXPECT_FALSE(aba.SpeedButton1->isEnabled());

        // Excl&ui, through its pop-up item on the tab's grid, asks and deletes.
        d.PageControl1->setCurrentWidget(aba.TabSheet);
        // The deletion takes the current row, so the dataset is moved to 3980 first; otherwise
        // 3979 could go instead.
        ASSERT_TRUE(aba.Q_Titulo_Modalidade.Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 3980));
        d.Exclui1->trigger();
        EXPECT_TRUE(mostrou(QStringLiteral("Deseja excluir registro?")));
        EXPECT_EQ(aba.Q_Titulo_Modalidade.RecordCount(), 1);
        EXPECT_TRUE(aba.SpeedButton1->isEnabled()) << "400 free again";
        // The shared item on another tab is not this tab's.
        d.PageControl1->setCurrentWidget(d.TabSheet_Favorecido);
        // The pop-up item is shared between tabs and has to look at the current one. The count
        // stays at 1, where a wrong dispatch would delete the remaining row as well.
        d.Exclui1->trigger();
        EXPECT_EQ(aba.Q_Titulo_Modalidade.RecordCount(), 1);
        descarta(d);
    });
    // Read from the database after the title was discarded: the deletion was already stored and
    // does not depend on saving the title.
    EXPECT_EQ(le(QStringLiteral("SELECT string_agg(id_titulo_pagar_modalidade::text, ',') FROM korvo_fin.titulo_pagar_modalidade"
                                " WHERE sequencial_titulo_pagar = 3966")),
              QStringLiteral("3979"));
}

// Takes pictures of the tab and of two bank pages, and on the second row also goes through saving
// and starting a new row from inside the window.
TEST_F(AbaModalidadeTest, ScreenshotsDaAbaEDoEditor)
{
    copia(3022, 3963, QStringLiteral(R"({"valor": 5000, "codigo_favorecido": null})"));
    modalidade(3975, 3963, 1200, QStringLiteral(R"({"codigo_banco_modalidade": 341, "modalidade_pagamento": "45",
        "descricao_modalidade": "PIX Transferência", "tipo_chave": "02", "chave_pix": "PAGAR@FORNECEDOR.COM"})"));
    modalidade(3976, 3963, 800, QStringLiteral(R"({"codigo_banco_modalidade": 237, "modalidade_pagamento": "01",
        "descricao_modalidade": "Crédito Conta Corrente"})"));
    Editor e;
    e.altera(3963, [&](Detalhe& d) {
        AbaModalidade& aba = abaDe(d);
        d.PageControl1->setCurrentWidget(aba.TabSheet);
        test::screenshot(d, QStringLiteral("tf_titulo_pagar_detalhe_modalidade_aba.png"));
        modifica(d, [&](Janela& m) {
            test::screenshot(m, QStringLiteral("tf_titulo_pagar_detalhe_modalidade_itau.png"));
            m.B_Sair->click();
        });
        // Moves to the row of 800, so the next call of modifica opens the Bradesco row instead of
        // the Itaú one.
        aba.Q_Titulo_Modalidade.Next();
        modifica(d, [&](Janela& m) {
            EXPECT_EQ(m.paginaMostrada()->tab, TabBanco::BradescoCNAB240) << "the demo Bradesco remits CNAB 240";
            test::screenshot(m, QStringLiteral("tf_titulo_pagar_detalhe_modalidade_bradesco.png"));
            // "&Novo" saves this row and starts the next with the tab's defaults.
            m.linha().escreve("VALOR", 700.0);
            m.B_Novo->click();
            EXPECT_TRUE(m.linha().inserindo());
            // The proposal subtracts 700, not the original 800, so the changed row must have been
            // saved and the totals read again before the new row was filled. Rounding keeps binary
            // fractions from the subtraction out of the comparison.
            EXPECT_DOUBLE_EQ(m.linha().numeroOu("VALOR"), Arredonda(e.campo("VALOR_ATUALIZADO").AsFloat() - 1200 - 700));
            // The page is chosen by the row's bank, so a new row without one has to give a null
            // page and not keep showing the last bank's.
            EXPECT_EQ(m.paginaMostrada(), nullptr) << "no bank yet, no bank tab";
            m.B_Sair->click();
        });
        descarta(d);
    });
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

} // namespace
} // namespace korvo::payables
