// The bank register on the demo banks: the browse window and its editor, the homologation lock,
// the insert defaults, the ISPB field, the code's exit, the financial products, the cheque
// positions and the saving of the bank before its sub-editors open.
#include "banco_fixture.h"
#include "forms/pesquisa.h"
#include "payables/cadastro_bancos/banco_cheque.h"
#include "payables/cadastro_bancos/banco_extrato.h"
#include "payables/cadastro_bancos/tipo_codbar.h"
#include "platform/db/dbwidgets.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace korvo::payables {
namespace {

using test::BancoTest;
using test::digita;
using test::onModal;
using test::sai;

// Plays the user's part on the register: a test registers what to do in the editor, opens it with
// B_Novo or B_Altera, types, presses buttons, and then compares the row in the dataset or the
// database. Handlers go in before the click that opens their window, inner ones from within the
// outer handler. Answers to questions are queued in dlg.buttonAnswers just before the click that
// asks, so a missing or surplus answer would shift the later ones. Banks created for a test have
// codes from 901 up, which keeps their changes off the demo banks.
TEST_F(BancoTest, ANewBankStartsWithTheDefaultsAndIsSavedWithThem)
{
    TF_Banco w;
    // The checks inside a handler count only if it runs; this flag tells a window that opened from
    // one that never did.
    bool visto = false;
    onModal<TF_Banco_Detalhe>(
        [&](TF_Banco_Detalhe& d) {
            db::DataSet& q = w.Q_Banco;
            // The row is already in insert state with its defaults when the window shows, before
            // anything is typed.
            EXPECT_EQ(q.State(), db::DataSetState::Insert);
            EXPECT_EQ(q.FieldByName("DESCRICAO_VENCIMENTO").AsString(), QStringLiteral("BOM PARA "));
            EXPECT_EQ(q.FieldByName("LEIAUTE_PAGFOR").AsString(), QStringLiteral("CNAB 240"));
            EXPECT_EQ(q.FieldByName("NUMERO_INICIAL_REMESSA_PAGFOR").AsInteger(), 1);
            EXPECT_EQ(q.FieldByName("TIPO_NUMERACAO_BOLETO").AsString(), QStringLiteral("B"));
            EXPECT_EQ(q.FieldByName("NUMERO_DOCUMENTO_BOLETO").AsString(), QStringLiteral("T"));
            EXPECT_EQ(q.FieldByName("ANO_QUANTIDADE_CASAS").AsInteger(), 4);
            EXPECT_EQ(q.FieldByName("BANCO_CORRESPONDENTE").AsInteger(), 0);
            EXPECT_EQ(q.FieldByName("COLUNA_ANO_CHEQUE3").AsInteger(), 0);
            // Null, not 0: the post-dating text has no position until someone gives it one.
            EXPECT_TRUE(q.FieldByName("LINHA_VENCIMENTO").IsNull());
            // A new row is never locked.
            EXPECT_FALSE(d.DBEdit_Codigo->isReadOnly());
            EXPECT_FALSE(d.DBEdit_Nome->isReadOnly());
            EXPECT_TRUE(d.DBCheckBox_Correspondente->isEnabled());
            EXPECT_EQ(d.focusWidget(), d.DBEdit_Codigo);
            digita(d.DBEdit_Codigo, QStringLiteral("901"));
            digita(d.DBEdit_Nome, QStringLiteral("BANCO NOVO"));
            d.B_Grava->click();
        },
        &visto);
    w.Q_Banco.Open();
    w.B_Novo->click();
    EXPECT_TRUE(visto);
    // In SQL a null operand makes the whole concatenation null, hence the coalesce around
    // linha_vencimento. "BT" and "00" are each two fields written together: numbering type and
    // document number, then linha_valor and coluna_ano_cheque3.
    EXPECT_EQ(le("SELECT nome || '|' || descricao_vencimento || '|' || leiaute_pagfor || '|' || numero_inicial_remessa_pagfor"
                 " || '|' || tipo_numeracao_boleto || numero_documento_boleto || '|' || ano_quantidade_casas"
                 " || '|' || banco_correspondente || '|' || linha_valor || coluna_ano_cheque3"
                 " || '|' || coalesce(linha_vencimento::text, 'null') FROM korvo_fin.banco WHERE codigo_banco = 901"),
              QStringLiteral("BANCO NOVO|BOM PARA |CNAB 240|1|BT|4|0|00|null"));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

TEST_F(BancoTest, AHomologatedBankKeepsItsCodeNameAndFlag)
{
    // 237: a homologated account of its own; 1: its account is the correspondent of the
    // homologated Sicoob account; 341: none.
    EXPECT_TRUE(BancoHomologado(237));
    EXPECT_TRUE(BancoHomologado(1));
    EXPECT_TRUE(BancoHomologado(756));
    EXPECT_FALSE(BancoHomologado(341));
    // A null code, as a bank not yet numbered has, counts as not homologated.
    EXPECT_FALSE(BancoHomologado(QVariant()));

    TF_Banco w;
    for (const auto& [codigo, travado] : {std::pair{237, true}, std::pair{1, true}, std::pair{341, false}}) {
        bool visto = false;
        // The loop's names are structured bindings, which C++17 does not let a lambda capture by
        // reference, so they are copied under the same names.
        onModal<TF_Banco_Detalhe>(
            [&, codigo = codigo, travado = travado](TF_Banco_Detalhe& d) {
                EXPECT_EQ(d.DBEdit_Codigo->isReadOnly(), travado) << codigo;
                EXPECT_EQ(d.DBEdit_Nome->isReadOnly(), travado) << codigo;
                EXPECT_EQ(d.DBCheckBox_Correspondente->isEnabled(), !travado) << codigo;
                // The lock covers the code, the name and the correspondent flag; the web page
                // stays editable for a locked bank too.
                EXPECT_FALSE(d.DBEdit_HomePage->isReadOnly()) << codigo;
                // Typing into a locked code changes nothing.
                const QString antes = w.Q_Banco.FieldByName("NOME").AsString();
                digita(d.DBEdit_Nome, QStringLiteral("OUTRO NOME"));
                // The name reaches the dataset when the field is left, so the comparison below
                // comes after the focus has moved.
                sai(d.DBEdit_Nome, d.DBEdit_HomePage);
                EXPECT_EQ(w.Q_Banco.FieldByName("NOME").AsString() == antes, travado) << codigo;
                // Only the unlocked bank has a changed name and so a question on leaving. An
                // answer queued for a locked one would stay behind and be used for a later
                // question. Answering no also keeps the demo bank's name as it was.
                if (!travado)
                    dlg.buttonAnswers.push_back(mrNo);
                d.B_Sair->click();
            },
            &visto);
        BancoTest::posiciona(w, codigo);
        w.B_Altera->click();
        EXPECT_TRUE(visto) << codigo;
    }
    // The lock goes with the bank shown: the next new row is free again.
    onModal<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& d) {
        EXPECT_FALSE(d.DBEdit_Codigo->isReadOnly());
        EXPECT_TRUE(d.DBCheckBox_Correspondente->isEnabled());
        // The defaults are a change of a new row: the base asks whether to save it.
        dlg.buttonAnswers.push_back(mrNo);
        d.B_Sair->click();
    });
    w.B_Novo->click();
}

TEST_F(BancoTest, AnEmptyOrZeroFirstRemittanceNumberIsSavedAsOne)
{
    novoBanco(902, QStringLiteral("BANCO 902"));
    TF_Banco w;
    // Three edits of the same bank, each starting from what the last one saved: 0 becomes 1, empty
    // becomes 1, and 25 stays 25. The last case shows that the correction leaves a valid number
    // alone.
    for (const QString& digitado : {QStringLiteral("0"), QString(), QStringLiteral("25")}) {
        onModal<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet_PagamentoEletronico);
            digita(d.DBEdit_NumeroInicialRemessa, digitado);
            d.B_Grava->click();
        });
        BancoTest::posiciona(w, 902);
        w.B_Altera->click();
        EXPECT_EQ(le("SELECT numero_inicial_remessa_pagfor FROM korvo_fin.banco WHERE codigo_banco = 902"),
                  digitado == QLatin1String("25") ? QStringLiteral("25") : QStringLiteral("1"))
            << digitado.toStdString();
    }
}

TEST_F(BancoTest, TheISPBFieldTakesOnlyDigitsAndAtMostEightTypedOrPasted)
{
    novoBanco(903, QStringLiteral("BANCO 903"));
    TF_Banco w;
    onModal<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet_PagamentoEletronico);
        QLineEdit* e = d.DBEdit_ISPB;
        // Typed characters are judged one at a time: the letter and the dash are dropped and the
        // digits around them stay, giving 1234.
        digita(e, QStringLiteral("12a3-4"));
        EXPECT_EQ(e->text(), QStringLiteral("1234"));
        // Four places are left, so 5678 goes in and the 9 and the 0 are ignored.
        QTest::keyClicks(e, QStringLiteral("567890"));
        EXPECT_EQ(e->text(), QStringLiteral("12345678"));
        // A paste is taken whole or not at all. "12x4" is not reduced to 124, nor are nine digits
        // cut to eight; the text from before remains.
        for (const QString& colado : {QStringLiteral("12x4"), QStringLiteral("123456789")}) {
            // With everything selected the paste would replace the old text, so a refusal is due
            // to the pasted text itself and not to a field that is already full.
            e->selectAll();
            QApplication::clipboard()->setText(colado);
            e->paste();
            EXPECT_EQ(e->text(), QStringLiteral("12345678")) << colado.toStdString();
        }
        e->clear();
        QApplication::clipboard()->setText(QStringLiteral("60746948"));
        e->paste();
        EXPECT_EQ(e->text(), QStringLiteral("60746948"));
        d.B_Grava->click();
    });
    BancoTest::posiciona(w, 903);
    w.B_Altera->click();
    EXPECT_EQ(le("SELECT codigo_ispb FROM korvo_fin.banco WHERE codigo_banco = 903"), QStringLiteral("60746948"));
}

TEST_F(BancoTest, LeavingTheCodeFillsOrEmptiesTheNameAndWebPage)
{
    TF_Banco w;
    onModal<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& d) {
        digita(d.DBEdit_Codigo, QStringLiteral("237"));
        // Leaving the code, not typing it, is what fills the name and the web page.
        sai(d.DBEdit_Codigo, d.DBEdit_HomePage);
        EXPECT_EQ(d.DBEdit_Nome->text(), QStringLiteral("Banco Bradesco"));
        EXPECT_EQ(d.DBEdit_HomePage->text(), QStringLiteral("www.bancobradesco.com.br"));
        // For 999 both fields must become null; otherwise the new code would keep the name and
        // page of 237.
        digita(d.DBEdit_Codigo, QStringLiteral("999"));
        sai(d.DBEdit_Codigo, d.DBEdit_Nome);
        EXPECT_TRUE(w.Q_Banco.FieldByName("NOME").IsNull());
        EXPECT_TRUE(w.Q_Banco.FieldByName("HOME_PAGE").IsNull());
        dlg.buttonAnswers.push_back(mrNo);
        d.B_Sair->click();
    });
    w.Q_Banco.Open();
    w.B_Novo->click();
    EXPECT_EQ(le("SELECT count(*) FROM korvo_fin.banco WHERE codigo_banco = 999"), QStringLiteral("0"));
}

TEST_F(BancoTest, FinancialProductsAreOfferedUntilLinkedAndWrittenAtOnce)
{
    novoBanco(904, QStringLiteral("BANCO 904"));
    // One product is linked beforehand, so the search has something to leave out from the start.
    sql(QStringLiteral("INSERT INTO korvo_fin.banco_produto_financeiro (id_produto_financeiro, codigo_banco) VALUES (3101, 904)"));
    // Reads the first column of the search, the product's id, and sorts it as text, so the order
    // in which the search lists its rows does not matter.
    auto oferecidos = [](TF_PesquisaGlobal5& p) {
        QStringList out;
        for (int r = 0; r < p.Query.RecordCount(); ++r)
            out << p.Query.textAt(r, 0);
        out.sort();
        return out;
    };
    const QStringList todos{"3101", "3102", "3103", "3104", "3105", "3106"};
    TF_Banco w;
    onModal<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet_Produtos);
        EXPECT_EQ(d.Q_ProdutoFinanceiro.RecordCount(), 1);
        onModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            // mid(1) is the full list without 3101, the product already linked.
            EXPECT_EQ(oferecidos(p), QStringList(todos.mid(1)));
            // The column name is taken from the search itself, so the test need not know how the
            // search names its key.
            ASSERT_TRUE(p.Query.Locate(p.Query.FieldAt(0).FieldName(), 3104));
            p.B_OK->click();
        });
        d.B_AdicionaProduto->click();
        // Written at once, while the bank itself is not saved.
        EXPECT_EQ(le("SELECT string_agg(id_produto_financeiro::text, ',' ORDER BY id_produto_financeiro)"
                     " FROM korvo_fin.banco_produto_financeiro WHERE codigo_banco = 904"),
                  QStringLiteral("3101,3104"));
        EXPECT_EQ(d.Q_ProdutoFinanceiro.RecordCount(), 2);
        ASSERT_TRUE(d.Q_ProdutoFinanceiro.Locate("ID_PRODUTO_FINANCEIRO", 3104));
        EXPECT_EQ(d.Q_ProdutoFinanceiro.FieldByName("DESCRICAO").AsString(), QStringLiteral("CONTA GARANTIDA"));

        // The same click is made twice: with no the link stays and the count is still 2, with yes
        // it goes.
        dlg.buttonAnswers.push_back(mrNo);
        d.B_ExcluiProduto->click();
        EXPECT_EQ(d.Q_ProdutoFinanceiro.RecordCount(), 2);
        dlg.buttonAnswers.push_back(mrYes);
        d.B_ExcluiProduto->click();
        EXPECT_TRUE(mensagens().contains(QStringLiteral("Deseja excluir o registro ?")));
        // Removal is immediate too: the link is gone from the table while the editor is still
        // open.
        EXPECT_EQ(le("SELECT count(*) FROM korvo_fin.banco_produto_financeiro WHERE codigo_banco = 904 AND id_produto_financeiro = 3104"),
                  QStringLiteral("0"));
        // Offered again.
        onModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            // The list equals the one before the linking: 3104 is back, and 3101 is still left
            // out.
            EXPECT_EQ(oferecidos(p), QStringList(todos.mid(1)));
            p.B_Cancela->click();
        });
        d.B_AdicionaProduto->click();
        // No answer is queued: links live in a table of their own, and the bank row was not
        // touched.
        d.B_Sair->click();
    });
    BancoTest::posiciona(w, 904);
    w.B_Altera->click();
    // The in-list that the window filled in its session is empty again.
    EXPECT_EQ(test::lido(db::Database::dataBase().handle(), QStringLiteral("SELECT count(*) FROM korvo.clausula_in")), QStringLiteral("0"));
}

TEST_F(BancoTest, ABankInEditIsSavedBeforeASubEditorOpens)
{
    novoBanco(905, QStringLiteral("BANCO 905"));
    TF_Banco w;
    bool sub = false;
    onModal<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& d) {
        // Leaves a change pending in the bank, which the button for a new statement entry must
        // store before its dialog appears.
        digita(d.DBEdit_Nome, QStringLiteral("NOME GRAVADO ANTES"));
        d.PageControl1->setCurrentWidget(d.TabSheet_Extrato);
        onModal<TF_Banco_Detalhe_Extrato_Bancario>(
            [&](TF_Banco_Detalhe_Extrato_Bancario& e) {
                // Read while the dialog is open, so the name must have been written before it and
                // not when the editor closes.
                EXPECT_EQ(le("SELECT nome FROM korvo_fin.banco WHERE codigo_banco = 905"), QStringLiteral("NOME GRAVADO ANTES"));
                // After the save the bank is back in edit state, so the user can go on changing it
                // once the dialog closes.
                EXPECT_EQ(w.Q_Banco.State(), db::DataSetState::Edit);
                // Refuses to save the unfinished statement entry. The bank itself has nothing
                // pending by then, so leaving its editor needs no answer.
                dlg.buttonAnswers.push_back(mrNo);
                e.B_Sair->click();
            },
            &sub);
        d.B_AdicionaExtrato->click();
        d.B_Sair->click();
    });
    BancoTest::posiciona(w, 905);
    w.B_Altera->click();
    EXPECT_TRUE(sub);

    // A new bank too: saved (inserted) before its first layout is added, and the layout is its.
    onModal<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& d) {
        digita(d.DBEdit_Codigo, QStringLiteral("906"));
        // The code is left before the name is typed, because leaving it rewrites the name; in the
        // other order "BANCO 906" could be lost.
        sai(d.DBEdit_Codigo, d.DBEdit_Nome);
        digita(d.DBEdit_Nome, QStringLiteral("BANCO 906"));
        d.PageControl1->setCurrentWidget(d.TabSheet_TipoCodBar);
        onModal<TF_TipoCodBar>([&](TF_TipoCodBar& t) {
            EXPECT_EQ(le("SELECT nome FROM korvo_fin.banco WHERE codigo_banco = 906"), QStringLiteral("BANCO 906"));
            // The layout's bank code comes from the bank just inserted; nobody types it in this
            // dialog.
            EXPECT_EQ(t.Q_TipoCodBar.FieldByName("CODIGO_BANCO").AsInteger(), 906);
            digita(t.DBEdit_Descricao, QStringLiteral("LAYOUT DO 906"));
            t.B_Grava->click();
        });
        d.B_AdicionaCodBar->click();
        d.B_Grava->click();
    });
    w.B_Novo->click();
    // The 0 after the bar shows that a new layout is not marked as the bank's default by itself,
    // even when it is the first.
    EXPECT_EQ(le("SELECT descricao || '|' || codigo_barra_padrao FROM korvo_fin.tipo_codbar WHERE codigo_banco = 906"),
              QStringLiteral("LAYOUT DO 906|0"));
}

TEST_F(BancoTest, RenumberingABankThatRowsReferToFailsAndAFreeOneMayChange)
{
    novoBanco(907, QStringLiteral("BANCO 907"));
    novoBanco(908, QStringLiteral("BANCO 908"));
    // This layout refers to 907 and is what blocks its new number; 908 has no such row.
    sql(QStringLiteral("INSERT INTO korvo_fin.tipo_codbar (codigo_banco, descricao) VALUES (907, 'LAYOUT')"));
    TF_Banco w;
    // The first pair must fail and the second succeed, so the codes left at the end are 907,
    // unchanged, and 918.
    for (const auto& [de, para] : {std::pair{907, 917}, std::pair{908, 918}}) {
        onModal<TF_Banco_Detalhe>([&, para = para](TF_Banco_Detalhe& d) {
            digita(d.DBEdit_Codigo, QString::number(para));
            // Moving the focus makes the code field hand its new value to the dataset before the
            // save.
            d.DBEdit_Nome->setFocus();
            d.B_Grava->click();
            // A window still visible after the save button means that the save was refused. The
            // pending change must then be given up, or the handler would end with the dialog open.
            if (d.isVisible()) {
                dlg.buttonAnswers.push_back(mrNo);
                d.B_Sair->click();
            }
        });
        BancoTest::posiciona(w, de);
        w.B_Altera->click();
    }
    // The limit of 900 keeps the demo banks out of the list.
    EXPECT_EQ(le("SELECT string_agg(codigo_banco::text, ',' ORDER BY codigo_banco) FROM korvo_fin.banco WHERE codigo_banco > 900"),
              QStringLiteral("907,918"));
    // One message for two attempts: the refusal of 907. ASSERT stops the test here, since first()
    // below needs a list that is not empty.
    ASSERT_EQ(errors.messages.size(), 1);
    db::Query q;
    // The error is collected as the database raised it; the database's own function turns it into
    // the text for the user, and only the beginning of that text is compared.
    q.setSQL(QStringLiteral("SELECT pkg_erro.mensagem_erro(:m) AS texto"));
    q.ParamByName(QStringLiteral("m")).setAsString(errors.messages.first());
    q.Open();
    EXPECT_TRUE(q.FieldByName(QStringLiteral("texto")).AsString().startsWith(QStringLiteral("Registro não pode ser excluído ou alterado")))
        << errors.messages.first().toStdString();
    // The expected error is taken out so that the list ends empty, as after a test without errors.
    errors.messages.clear();
}

// What one cheque dialog must show and which fields of the bank it edits.
struct DialogoCheque {
    // Both the position of the dialog's button in botoes and the seed of the numbers typed into
    // it.
    int elemento;
    const char* titulo;
    QStringList campos;   // in the dialog's order
    // True if the first field must have the focus on opening; with false the focus is not checked.
    bool focaLinha;
};

TEST_F(BancoTest, EachChequeDialogStoresWhatWasTypedWhenLeft)
{
    const DialogoCheque dialogos[] = {
        {0, "Detalhes do Valor...", {"LINHA_VALOR", "COLUNA_VALOR"}, true},
        {1, "Detalhes do Extenso 1...", {"LINHA_EXTENSO1", "COLUNA_EXTENSO1"}, true},
        {2, "Detalhes do Extenso 2...", {"LINHA_EXTENSO2", "COLUNA_EXTENSO2"}, true},
        {3, "Detalhes do Nominal...", {"LINHA_NOMINAL", "COLUNA_NOMINAL"}, true},
        {4, "Detalhes da Cidade e Data...", {"LINHA_DATA", "COLUNA_DATA"}, true},
        {5, "Detalhes do Ano...", {"LINHA_ANO", "COLUNA_ANO"}, true},
        {6, "Detalhes Vencimento", {"LINHA_VENCIMENTO", "COLUNA_VENCIMENTO", "DESCRICAO_VENCIMENTO"}, false},
    };
    novoBanco(909, QStringLiteral("BANCO 909"));
    TF_Banco w;
    onModal<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet_Cheque);
        // Must keep the order of the elemento numbers above, since each one picks its button here.
        QPushButton* botoes[] = {d.B_Valor, d.B_Extenso1, d.B_Extenso2, d.B_Nominal, d.B_Data, d.B_Ano, d.B_Vencimento};
        for (const DialogoCheque& c : dialogos) {
            bool visto = false;
            onModal<TF_Detalhe_Banco_Cheque>(
                [&](TF_Detalhe_Banco_Cheque& dc) {
                    EXPECT_EQ(dc.windowTitle(), QString::fromUtf8(c.titulo));
                    // ASSERT, because the loop below uses one index for both lists and their
                    // lengths must agree.
                    ASSERT_EQ(int(dc.Campos.size()), int(c.campos.size())) << c.titulo;
                    if (c.focaLinha)
                        EXPECT_EQ(dc.focusWidget(), dc.Campos.front()) << c.titulo;
                    for (size_t i = 0; i < dc.Campos.size(); ++i) {
                        EXPECT_EQ(dc.Campos[i]->link().binding().dataField(), c.campos[int(i)]);
                        // Line and column get 10 * elemento + i + 1, so no two positions share a
                        // number and a value stored in the wrong field shows. Dialog 4 types 41
                        // and 42, for example. A third field takes text, whose final blank must
                        // survive.
                        digita(dc.Campos[i], i < 2 ? QString::number(10 * c.elemento + int(i) + 1) : QStringLiteral("BOM P/ "));
                    }
                    // The group is null in dialogs without the choice of digits for the year. Its
                    // first choice matches the default of 4; the second is clicked so that a
                    // change to 2 can be seen later.
                    if (dc.RadioGroup_Ano) {
                        EXPECT_EQ(dc.RadioGroup_Ano->button(0)->text(), QStringLiteral("4 - AAAA"));
                        EXPECT_EQ(dc.RadioGroup_Ano->button(1)->text(), QStringLiteral("2 - AA"));
                        EXPECT_EQ(dc.RadioGroup_Ano->ItemIndex(), 0);
                        dc.RadioGroup_Ano->button(1)->click();
                    }
                    // The last field still has the focus: leaving stores it.
                    dc.B_Sair->click();
                },
                &visto);
            botoes[c.elemento]->click();
            EXPECT_TRUE(visto) << c.titulo;
            // Checked in the dataset before the bank is saved: closing the dialog has already put
            // the values in the row.
            for (int i = 0; i < c.campos.size(); ++i)
                EXPECT_EQ(w.Q_Banco.FieldByName(c.campos[i]).AsString(),
                          i < 2 ? QString::number(10 * c.elemento + i + 1) : QStringLiteral("BOM P/ "))
                    << c.campos[i].toStdString();
        }
        EXPECT_EQ(w.Q_Banco.FieldByName("ANO_QUANTIDADE_CASAS").AsInteger(), 2);
        d.B_Grava->click();
    });
    BancoTest::posiciona(w, 909);
    w.B_Altera->click();
    // By the formula, linha_valor is 0 + 0 + 1 = 1, coluna_data is 40 + 1 + 1 = 42 and
    // coluna_vencimento is 60 + 1 + 1 = 62. The 2 between them is the choice made for the year.
    EXPECT_EQ(le("SELECT linha_valor || ',' || coluna_data || ',' || ano_quantidade_casas || ',' || coluna_vencimento || ','"
                 " || descricao_vencimento FROM korvo_fin.banco WHERE codigo_banco = 909"),
              QStringLiteral("1,42,2,62,BOM P/ "));
}

} // namespace
} // namespace korvo::payables

namespace korvo::payables {
namespace {

TEST_F(BancoTest, TheListsOfTheEditorSortByTheClickedTitle)
{
    // Returns one field of every row in the dataset's current order, so a sort by the grid must
    // show in the data behind it.
    auto coluna = [](db::DataSet& q, const char* campo) {
        QStringList out;
        for (int r = 0; r < q.RecordCount(); ++r)
            out << q.textAt(r, q.FieldIndex(QString::fromLatin1(campo)));
        return out;
    };
    TF_Banco w;
    onModal<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet_Extrato);
        // The column is looked up by field name, so the test does not depend on where the grid
        // places it.
        d.GridModel_Extrato->titleClicked(d.GridModel_Extrato->sectionOf(QStringLiteral("HISTORICO_CORRESPONDENTE")));
        EXPECT_EQ(coluna(d.Q_Extrato, "HISTORICO_CORRESPONDENTE"),
                  (QStringList{"CHEQUE COMPENSADO", "DEP DINHEIRO", "TARIFA", "TED RECEBIDA"}));
        // Leaves without a queued answer: sorting a list is no change to the bank.
        d.B_Sair->click();
    });
    posiciona(w, 237);
    w.B_Altera->click();
    onModal<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet_TipoCodBar);
        // The order before the click is the reverse of the one expected after it, so a click that
        // did nothing, or that sorted by id, would fail.
        EXPECT_EQ(coluna(d.Q_TipoCodBar, "ID_TIPO_CODBAR"), (QStringList{"3104", "3105"}));
        d.GridModel_TipoCodBar->titleClicked(d.GridModel_TipoCodBar->sectionOf(QStringLiteral("DESCRICAO")));
        EXPECT_EQ(coluna(d.Q_TipoCodBar, "ID_TIPO_CODBAR"), (QStringList{"3105", "3104"}));
        d.B_Sair->click();
    });
    posiciona(w, 1);
    w.B_Altera->click();
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

} // namespace
} // namespace korvo::payables
