// The serial barcode reader on the payment-modality editor, end to end through a pseudo-terminal
// pair: the station's row opens it at the showing, a line lands in the field of the row's page, a
// port that does not open is said once and the editor opens all the same.
#include "codbar_teste.h"
#include "modalidade_fixture.h"
#include "peripherals/pty.h"

#include "host/dbroutines.h"
#include "forms/pesquisa.h"
#include "payables/codigo_barras/codbar_arrecadacao.h"
#include "payables/editor_modalidade/codbar_editor.h"
#include "payables/editor_titulo/titulo_pagar_aba_modalidade.h"
#include "payables/editor_modalidade/titulo_pagar_detalhe_modalidade.h"
#include "platform/serial/dialogo.h"
#include "platform/serial/leitor.h"
#include "platform/text/cp1252.h"
#include "remittance/bancobrasil.h"
#include "remittance/cnab240.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace korvo::payables {
namespace {

using Detalhe = TF_Titulo_Pagar_Detalhe;
using Janela = TF_Titulo_Pagar_Detalhe_Modalidade;

class LeitorEditorTest : public test::ModalidadeTest {
public:
    void SetUp() override
    {
        ModalidadeTest::SetUp();
        qputenv("ClientName", "ESTACAO-CODBAR");
        empresa = EmpresaAtual().toLongLong();
        sql(QStringLiteral("DELETE FROM korvo_pcp.parametro_balanca WHERE estacao = 'ESTACAO-CODBAR'"));
        copia(3022, 3958, QStringLiteral(R"({"valor": 5000, "codigo_favorecido": null})"));
        modalidade(3970, 3958, 10, QStringLiteral(R"({"codigo_banco_modalidade": 33, "modalidade_pagamento": "30"})"));
    }
    void TearDown() override
    {
        qunsetenv("ClientName");
        ModalidadeTest::TearDown();
    }
    void parametro(const QString& porta) const
    {
        db::Query q;
        q.setSQL(QStringLiteral("INSERT INTO korvo_pcp.parametro_balanca (codigo_empresa, estacao, porta_leitor, bits_segundos_leitor)"
                                " VALUES (:empresa, 'ESTACAO-CODBAR', :porta, 9600)"));
        q.ParamByName(QStringLiteral("empresa")).setAsInteger(empresa);
        q.ParamByName(QStringLiteral("porta")).setAsString(porta);
        q.ExecSQL();
    }
    // The editor's "&Modifica" on the title's modality row, fn running while it shows.
    void modifica(const std::function<void(Janela&)>& fn) { modifica({{3970, fn}}); }
    // "&Modifica" on each row in turn in one title editor, its function running while it shows.
    void modifica(std::initializer_list<std::pair<int, std::function<void(Janela&)>>> vezes)
    {
        test::Editor e;
        e.altera(3958, [&](Detalhe& d) {
            auto& aba = dynamic_cast<AbaModalidade&>(d.aba(Aba::Modalidade));
            for (const auto& [id, fn] : vezes) {
                ASSERT_TRUE(aba.Q_Titulo_Modalidade.Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), id)) << id;
                bool visto = false;
                test::onModal<Janela>(fn, &visto);
                aba.SpeedButton2Click();
                EXPECT_TRUE(visto);
            }
            db::DataSet& t = d.Q_TituloPagar();
            if (t.editing())
                t.Cancel();
            t.CancelUpdates();
            d.B_Sair->click();
        });
    }
    static serial::LeitorSerial& leitorDe(Janela& m)
    {
        auto* l = m.findChild<serial::LeitorSerial*>(QStringLiteral("ComPortLeitor"));
        EXPECT_NE(l, nullptr);
        return *l;
    }
    // The row shown as a modality of that bank and remittance layout, its page drawn.
    static void mostra(Janela& m, int banco, const char* leiaute, const char* modalidade)
    {
        // The modality bank's field is left first, on the bank it was shown with.
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
        ModalidadeRow r = m.linha();
        r.escreve(QStringLiteral("CODIGO_BANCO_MODALIDADE"), banco);
        r.escreve(QStringLiteral("MODALIDADE_PAGAMENTO"), QString::fromLatin1(modalidade));
        m.leiaute_pagfor = QString::fromLatin1(leiaute);
        m.MostraTabBanco();
        if (PaginaBanco* p = m.paginaMostrada())
            p->arranjaSubPaginas();
        QCoreApplication::processEvents();
    }
    template <class W = QWidget>
    static W* w(Janela& m, const char* nome)
    {
        W* x = m.findChild<W*>(QString::fromLatin1(nome));
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    // Typed into the field, which is then left as the user leaves it.
    static void digitaESai(QLineEdit* campo, const QString& texto, bool enter = false)
    {
        // A search dialog closed a moment ago may still hold the activation.
        QApplication::setActiveWindow(campo->window());
        EXPECT_TRUE(QTest::qWaitForWindowActive(campo->window()));
        campo->setFocus();
        EXPECT_TRUE(campo->hasFocus()) << test::nameOf(campo);
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        if (enter)
            QTest::keyClick(campo, Qt::Key_Return);
        if (campo->hasFocus())
            QTest::keyClick(campo, Qt::Key_Tab);
    }
    static QStringList colunaGrid(QTableWidget* t, int coluna)
    {
        QStringList out;
        for (int i = 0; t && i < t->rowCount(); ++i)
            out << t->item(i, coluna)->text();
        return out;
    }
    // The open-failure boxes shown, whatever reason each gives.
    int naoAbre() const
    {
        int n = 0;
        for (const QString& m : mensagens())
            n += m.startsWith(MensagemLeitorNaoAbre().texto + QStringLiteral("\n\nPorta serial ")) ? 1 : 0;
        return n;
    }
    qlonglong empresa = 0;
};

TEST_F(LeitorEditorTest, TheStationsReaderFillsTheFieldOfTheRowsPage)
{
    test::ParPty pty;
    parametro(pty.dispositivo());
    const QString bar = test::codBarBoleto();
    modifica([&](Janela& m) {
        serial::LeitorSerial& leitor = leitorDe(m);
        EXPECT_TRUE(leitor.aberta());
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        auto* campo = m.findChild<QLineEdit*>(QStringLiteral("edtCodBarSantander"));
        ASSERT_NE(campo, nullptr);
        pty.envia((bar + QStringLiteral("\r\n")).toLatin1());
        for (int i = 0; i < 50 && campo->text().isEmpty(); ++i)
            QTest::qWait(20);
        EXPECT_EQ(campo->text(), bar);
        m.B_Sair->click();
    });
}

TEST_F(LeitorEditorTest, APortThatDoesNotOpenIsSaidOnceAndTheEditorOpens)
{
    parametro(QStringLiteral("/dev/nao-ha-leitor"));
    bool aberto = false;
    modifica([&](Janela& m) {
        aberto = true;
        EXPECT_FALSE(leitorDe(m).aberta());
        m.B_Sair->click();
    });
    EXPECT_TRUE(aberto);
    EXPECT_EQ(naoAbre(), 1) << mensagens().join(QLatin1Char('|')).toStdString();

    // Without a row for the station the reader stays closed, without a word.
    sql(QStringLiteral("DELETE FROM korvo_pcp.parametro_balanca WHERE estacao = 'ESTACAO-CODBAR'"));
    modifica([&](Janela& m) {
        EXPECT_FALSE(leitorDe(m).aberta());
        m.B_Sair->click();
    });
    EXPECT_EQ(naoAbre(), 1);
}

TEST_F(LeitorEditorTest, LeitorOpensThePortTheUserChooses)
{
    test::ParPty pty;
    modifica([&](Janela& m) {
        serial::LeitorSerial& leitor = leitorDe(m);
        EXPECT_FALSE(leitor.aberta());
        test::onModal<serial::DialogoPortaSerial>([&](serial::DialogoPortaSerial& d) {
            d.cbPorta->setCurrentText(pty.dispositivo());
            d.accept();
        });
        m.B_Leitor->click();
        EXPECT_TRUE(leitor.aberta());
        // A device that does not open: the open-failure message, the port closed.
        test::onModal<serial::DialogoPortaSerial>([&](serial::DialogoPortaSerial& d) {
            d.cbPorta->setCurrentText(QStringLiteral("/dev/nao-ha-leitor"));
            d.accept();
        });
        m.B_Leitor->click();
        EXPECT_FALSE(leitor.aberta());
        EXPECT_EQ(mensagens().size(), 1);
        EXPECT_EQ(naoAbre(), 1) << mensagens().join(QLatin1Char('|')).toStdString();
        m.B_Sair->click();
    });
}

// ---- the barcode pages on the editor

// Every control the page tables name is on the built pages.
TEST_F(LeitorEditorTest, ThePagesCarryTheControlsTheirTablesName)
{
    modifica([&](Janela& m) {
        QStringList faltam;
        const auto tem = [&](const char* nome) {
            if (nome && !m.findChild<QWidget*>(QString::fromLatin1(nome)))
                faltam << QString::fromLatin1(nome);
        };
        for (const PaginaBoletoCodBar& p : PaginasBoletoCodBar())
            for (const char* n : {p.campoCodBar, p.grupoTipoLayout, p.rotuloCodBar, p.botaoLimpa, p.campoTipoCodBar, p.botaoPesquisaTipo,
                                  p.rotuloTipoCodBar, p.grid, p.valorGrid, p.bancoFornecedorExigido, p.bancoFornecedorFoco})
                tem(n);
        for (const PaginaContaCodBar& p : PaginasContaCodBar()) {
            for (const char* n : {p.campoCodBar, p.vencimento, p.valor, p.grupoTipoLayout})
                tem(n);
            for (const char* n : p.blocos)
                tem(n);
            for (const QStringList& botoes : {p.botoesLimpaCodBar, p.botoesLimpaLinha})
                for (const QString& b : botoes)
                    tem(qPrintable(b));
        }
        EXPECT_TRUE(faltam.isEmpty()) << faltam.join(QLatin1Char(' ')).toStdString();
        m.B_Sair->click();
    });
}

// A barcode typed on a Banco do Brasil boleto modality with a layout: Enter slices it into the row,
// the grid shows the sliced columns, and a grid value edited goes back into the row.
TEST_F(LeitorEditorTest, ATypedBoletoBarcodeIsSlicedIntoTheRowAndItsGrid)
{
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = 1, modalidade_pagamento = '31',"
                       " codigo_banco_fornecedor = 1, id_tipo_codbar = 3104 WHERE id_titulo_pagar_modalidade = 3970"));
    const QString bar = test::codBarBoleto();
    modifica([&](Janela& m) {
        ASSERT_NE(m.paginaMostrada(), nullptr);
        EXPECT_EQ(m.paginaMostrada()->tab, TabBanco::Brasil);
        m.Q_Titulo_Modalidade.Edit();
        auto* pc = m.findChild<QTabWidget*>(QStringLiteral("pgFormaLancBB"));
        ASSERT_NE(pc, nullptr);
        pc->setCurrentWidget(m.findChild<QWidget*>(QStringLiteral("TabDupBancariaBB")));
        auto* campo = m.findChild<QLineEdit*>(QStringLiteral("edtCodBarBB"));
        ASSERT_NE(campo, nullptr);
        campo->setFocus();
        QTest::keyClicks(campo, bar);
        QTest::keyClick(campo, Qt::Key_Return);
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(m.linha().valor("NOSSO_NUMERO").toString(), bar.mid(25, 17));
        EXPECT_EQ(m.linha().valor("CARTEIRA").toString(), bar.mid(42, 2));

        m.rotinas.MontaGridCamposBoleto();
        auto* grid = m.findChild<QTableWidget*>(QStringLiteral("DBCtrlGrid3"));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Nosso número"));
        EXPECT_EQ(grid->item(0, 1)->text(), bar.mid(25, 17));
        grid->setCurrentCell(1, 1);
        auto* valor = m.findChild<QLineEdit*>(QStringLiteral("dbeCampoBoletoBB"));
        ASSERT_NE(valor, nullptr);
        EXPECT_EQ(valor->text(), bar.mid(42, 2));
        valor->setFocus();
        valor->selectAll();
        QTest::keyClicks(valor, QStringLiteral("18"));
        QTest::keyClick(valor, Qt::Key_Return);
        EXPECT_EQ(m.linha().valor("CARTEIRA").toString(), QStringLiteral("18"));
        m.resize(m.width(), 900);
        m.findChild<QScrollArea*>(QStringLiteral("TabDupBancariaBB"))->ensureWidgetVisible(grid);
        test::screenshot(m, QStringLiteral("tf_titulo_pagar_detalhe_modalidade_codbar_bb.png"));
        m.Q_Titulo_Modalidade.Cancel();
        m.B_Sair->click();
    });
}

// A bill barcode typed on the Santander bill page fills the row's barcode, due date and value; a
// wrong general check digit leaves the row's barcode as it was.
TEST_F(LeitorEditorTest, ABillBarcodeFillsTheRowOnlyWhenItChecks)
{
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET modalidade_pagamento = '11', codigo_barra_boleto = NULL"
                       " WHERE id_titulo_pagar_modalidade = 3970"));
    const QString conta = test::codBarConta(QLatin1Char('1'), QLatin1Char('6'), QStringLiteral("0000001234500010000000000000000000000000"));
    modifica([&](Janela& m) {
        m.Q_Titulo_Modalidade.Edit();
        auto* campo = m.findChild<QLineEdit*>(QStringLiteral("edtCodBarraSantanderCtaTriComCodigoBarra"));
        ASSERT_NE(campo, nullptr);
        QString errada = conta;
        errada[3] = QChar(u'0' + (errada[3].digitValue() + 1) % 10);
        campo->setText(errada);
        emit campo->editingFinished();
        EXPECT_FALSE(mensagens().isEmpty());
        EXPECT_TRUE(m.linha().valor("CODIGO_BARRA_BOLETO").isNull());

        campo->setText(conta);
        emit campo->editingFinished();
        EXPECT_EQ(m.linha().valor("CODIGO_BARRA_BOLETO").toString(), conta);
        EXPECT_DOUBLE_EQ(m.linha().numeroOu("VALOR"), 123.45);
        m.Q_Titulo_Modalidade.Cancel();
        m.B_Sair->click();
    });
}

// ---- as the clerk types it, into the file

// A payment of the title's modality row on a demo account, run by a writer as the host would; the
// lines of the file it wrote.
class ArquivoDoTitulo {
public:
    using Escritor = void (*)(host::TF_Enviar_Pagamento_Banco*&, host::TF_Enviar_Pagamento_Banco_Senha*);
    ArquivoDoTitulo(int pagamento, int conta) : pagamento_(pagamento)
    {
        test::TesteNoBanco::sql(QStringLiteral(
            "DELETE FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = %1;"
            "DELETE FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = %1;"
            "INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, data_pagamento,"
            " numero_pagamento) VALUES (%1, 1, %2, current_date + 1, 39);"
            "INSERT INTO korvo_fin.item_pagamento_eletronico (sequencial_pagamento, sequencial_titulo_pagar, id_titulo_pagar_modalidade, valor)"
            " VALUES (%1, 3958, 3970, 10)").arg(pagamento).arg(conta));
    }
    ~ArquivoDoTitulo()
    {
        test::TesteNoBanco::sql(QStringLiteral("DELETE FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = %1;"
                                               "DELETE FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = %1")
                                    .arg(pagamento_));
    }
    QStringList escreve(Escritor escritor, const char* exportacao, ScriptedDialogs& dlg)
    {
        QTemporaryDir dir;
        host::TF_Enviar_Pagamento_Banco janela;
        janela.abrePagamento(pagamento_, QString::fromLatin1(exportacao), dir.path() + QLatin1Char('/'));
        host::TF_Enviar_Pagamento_Banco_Senha senha;
        host::TF_Enviar_Pagamento_Banco* p = &janela;
        try {
            escritor(p, &senha);
        } catch (const Abort&) {
            ADD_FAILURE() << exportacao << ": " << dlg.texts().join(QLatin1Char('|')).toStdString();
        }
        const QStringList nomes = QDir(dir.path()).entryList(QDir::Files);
        if (nomes.size() != 1)
            return {};
        QFile f(QDir(dir.path()).filePath(nomes.first()));
        f.open(QIODevice::ReadOnly);
        return fromCp1252(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Positions 18-61 of the first detail of segment s.
    static QString barras(const QStringList& linhas, QChar s)
    {
        for (const QString& l : linhas)
            if (l.size() == 240 && l.at(7) == QLatin1Char('3') && l.at(13) == s)
                return l.mid(17, 44);
        return QStringLiteral("no segment ") + s;
    }

private:
    int pagamento_;
};

class CapturaAteOArquivoTest : public LeitorEditorTest {
public:
    QString coluna(const char* c) const
    {
        return le(QStringLiteral("SELECT %1::text FROM korvo_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = 3970")
                      .arg(QLatin1String(c)));
    }
    // The row as a Banco do Brasil modality of that forma de lançamento.
    static void modalidadeBB(const char* codigo, const char* descricao)
    {
        sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = 1, modalidade_pagamento = '%1',"
                           " descricao_modalidade = '%2', finalidade_doc = 98, codigo_barra_boleto = NULL"
                           " WHERE id_titulo_pagar_modalidade = 3970")
                .arg(QLatin1String(codigo), QString::fromUtf8(descricao)));
    }
    // Its boleto page, shown as the clerk sees it.
    static const PaginaBoletoCodBar& paginaBB(Janela& m)
    {
        EXPECT_EQ(m.paginaMostrada() ? m.paginaMostrada()->tab : TabBanco::Safra, TabBanco::Brasil);
        w<QTabWidget>(m, "pgFormaLancBB")->setCurrentWidget(w(m, "TabDupBancariaBB"));
        return *PaginaBoletoDoBanco(1, QStringLiteral("CNAB 240"));
    }
    // A barcode entered by Enter in "Código de Barra" mode, then "&Grava"; its two forms stored.
    void entraBarrasEGrava(Janela& m, const PaginaBoletoCodBar& p, const test::BoletoImpresso& b)
    {
        w<db::DBRadioGroup>(m, p.grupoTipoLayout)->button(0)->click();
        digitaESai(w<QLineEdit>(m, p.campoCodBar), QString::fromLatin1(b.barras), true);
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        m.B_Grava->click();
        EXPECT_FALSE(m.isVisible()) << mensagens().join(QLatin1Char('|')).toStdString();
    }
    // Leaves the editor without saving, whatever it shows.
    static void desiste(Janela& m)
    {
        m.Q_Titulo_Modalidade.Cancel();
        m.rotinas.LimpaCapturaCodBar();
        m.B_Sair->click();
    }
    void confereGravado(const test::BoletoImpresso& b) const
    {
        EXPECT_EQ(coluna("codigo_barra_boleto"), QString::fromLatin1(b.barras));
        EXPECT_EQ(coluna("linha_digitavel_boleto"), QString::fromLatin1(b.linha));
    }
    // The Banco do Brasil and generic CNAB 240 files of the row, positions 18-61 of its segment s.
    QStringList nosArquivos(QChar s)
    {
        QStringList out;
        {
            ArquivoDoTitulo bb(395801, 3);
            out << ArquivoDoTitulo::barras(bb.escreve(remittance::gera_pagamento_eletronico_brasil, "ex_gera_pagamento_eletronico_brasil", dlg), s);
        }
        {
            ArquivoDoTitulo generico(395802, 11);
            out << ArquivoDoTitulo::barras(
                generico.escreve(remittance::gera_pagamento_eletronico_cnab240, "ex_gera_pagamento_eletronico_cnab240", dlg), s);
        }
        return out;
    }
};

// Banco 1, "Pagamento de Títulos de outros Bancos", Banco do Boleto 341 (its layout fills in): the
// typed line left by Tab, then another boleto's barcode by Enter, "&Grava". The row holds the last
// one whole, the supplier's account as it was, and both files send that barcode in segment J.
TEST_F(CapturaAteOArquivoTest, ABoletoOfAnotherBankReachesSegmentJAsTyped)
{
    modalidadeBB("31", "Pagamento de Títulos de outros Bancos");
    // The title is the boleto's, as the save wants it.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET valor = 1234.56 WHERE sequencial_titulo_pagar = 3958"));
    modifica([&](Janela& m) {
        const PaginaBoletoCodBar* p = &paginaBB(m);
        ModalidadeRow r = m.linha();
        EXPECT_EQ(r.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")), QStringLiteral("3381")) << "the supplier's, shown";
        digitaESai(w<QLineEdit>(m, p->bancoFornecedorFoco), QStringLiteral("341"));
        EXPECT_EQ(r.numeroOu(QStringLiteral("ID_TIPO_CODBAR")), 3103);
        EXPECT_EQ(w<QLabel>(m, "lblBancoForn")->text(), QString::fromUtf8("Banco Itaú"));

        w<db::DBRadioGroup>(m, p->grupoTipoLayout)->button(1)->click();
        auto* campo = w<QLineEdit>(m, p->campoCodBar);
        digitaESai(campo, QString::fromLatin1(test::kItau1.linha));
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(r.texto(QStringLiteral("CODIGO_BARRA_BOLETO")), QString::fromLatin1(test::kItau1.barras));
        EXPECT_EQ(r.texto(QStringLiteral("NOSSO_NUMERO")), QStringLiteral("00012345"));

        entraBarrasEGrava(m, *p, test::kItau2);
    });
    confereGravado(test::kItau2);
    EXPECT_EQ(coluna("codigo_banco") + QLatin1Char('/') + coluna("codigo_banco_fornecedor"), QStringLiteral("341/341"));
    EXPECT_EQ(coluna("digito_codigo_barra") + QLatin1Char('/') + coluna("fator_vencimento") + QLatin1Char('/') + coluna("valor_documento"),
              QStringLiteral("8/9123/1234.56"));
    EXPECT_EQ(coluna("campo_livre"), QStringLiteral("1090076543218123409876000"));
    EXPECT_EQ(coluna("carteira") + QLatin1Char('/') + coluna("nosso_numero"), QStringLiteral("109/00765432"));
    EXPECT_EQ(coluna("codigo_agencia_fornecedor") + QLatin1Char('/') + coluna("conta_corrente_fornecedor"), QStringLiteral("3381/300100"));
    EXPECT_EQ(le(QStringLiteral("SELECT codigo_agencia || '/' || conta_corrente_fornecedor FROM korvo_mat.fornecedor WHERE codigo_fornecedor = 3001")),
              QStringLiteral("3381/300100"));

    EXPECT_EQ(nosArquivos(QLatin1Char('J')), (QStringList{QString::fromLatin1(test::kItau2.barras), QString::fromLatin1(test::kItau2.barras)}));
}

// Banco 1, "Pagamento de Contas e Tributos com Código de Barras": a tax form's typed line, then a
// water bill's barcode by Enter; the row keeps the bill and both files send it in segment O.
TEST_F(CapturaAteOArquivoTest, ABillBarcodeReachesSegmentOAsTyped)
{
    modalidadeBB("11", "Pagamento de Contas e Tributos com Código de Barras");
    modifica([&](Janela& m) {
        const PaginaBoletoCodBar* p = &paginaBB(m);
        ModalidadeRow r = m.linha();
        auto* campo = w<QLineEdit>(m, p->campoCodBar);
        w<db::DBRadioGroup>(m, p->grupoTipoLayout)->button(1)->click();
        // One digit of the amount mistyped: refused, the line kept for correction.
        QString errada = QString::fromLatin1(test::kConta11.linha);
        errada[8] = QLatin1Char('1');
        digitaESai(campo, errada);
        ASSERT_EQ(mensagens().size(), 1);
        EXPECT_EQ(campo->text(), errada);
        EXPECT_TRUE(r.vazio(QStringLiteral("CODIGO_BARRA_BOLETO")));
        dlg.shown.clear();
        digitaESai(campo, QString::fromLatin1(test::kConta11.linha));
        EXPECT_EQ(r.texto(QStringLiteral("CODIGO_BARRA_BOLETO")), QString::fromLatin1(test::kConta11.barras));

        entraBarrasEGrava(m, *p, test::kConta10);
    });
    confereGravado(test::kConta10);
    EXPECT_EQ(nosArquivos(QLatin1Char('O')), (QStringList{QString::fromLatin1(test::kConta10.barras), QString::fromLatin1(test::kConta10.barras)}));
}

// Whatever the clerk does last after typing a barcode, the row stores what the field shows: left by
// Tab or by Enter, or not left at all before "&Grava" clicked, Alt+G, or the window closed with Yes.
TEST_F(CapturaAteOArquivoTest, EveryWayOfSavingStoresTheBarcodeTheFieldShows)
{
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET valor = 1234.56 WHERE sequencial_titulo_pagar = 3958"));
    struct Modo {
        const char* nome;
        std::function<void(Janela&, QLineEdit*)> grava;
    };
    const Modo modos[] = {
        {"Tab, then Grava", [](Janela& m, QLineEdit* c) { QTest::keyClick(c, Qt::Key_Tab); QTest::mouseClick(m.B_Grava, Qt::LeftButton); }},
        {"Enter, then Grava", [](Janela& m, QLineEdit* c) { QTest::keyClick(c, Qt::Key_Return); QTest::mouseClick(m.B_Grava, Qt::LeftButton); }},
        {"a click on Grava", [](Janela& m, QLineEdit*) { QTest::mouseClick(m.B_Grava, Qt::LeftButton); }},
        {"Alt+G", [](Janela&, QLineEdit* c) { QTest::keyClick(c, Qt::Key_G, Qt::AltModifier); }},
        {"Sair, Yes to saving", [](Janela& m, QLineEdit*) { QTest::mouseClick(m.B_Sair, Qt::LeftButton); }},
    };
    dlg.respostas[QStringLiteral("Dados alterados")] = mrYes;
    for (const Modo& modo : modos) {
        SCOPED_TRACE(modo.nome);
        modalidadeBB("31", "Pagamento de Títulos de outros Bancos");
        sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET codigo_banco_fornecedor = 341, id_tipo_codbar = 3103"
                           " WHERE id_titulo_pagar_modalidade = 3970"));
        dlg.shown.clear();
        modifica([&](Janela& m) {
            const PaginaBoletoCodBar& p = paginaBB(m);
            auto* campo = w<QLineEdit>(m, p.campoCodBar);
            QApplication::setActiveWindow(&m);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
            campo->setFocus();
            QTest::keyClicks(campo, QString::fromLatin1(test::kItau2.barras));
            modo.grava(m, campo);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !m.isVisible(); }, 2000)) << mensagens().join(QLatin1Char('|')).toStdString();
            if (m.isVisible())
                desiste(m);
        });
        confereGravado(test::kItau2);
        EXPECT_EQ(coluna("nosso_numero"), QStringLiteral("00765432"));
    }
}

// A barcode refused for the boleto's bank, the bank then corrected: the save takes the barcode the
// field still shows. A wrong one typed and saved at once is refused with the exit's message.
TEST_F(CapturaAteOArquivoTest, ABarcodeRefusedForTheBankIsStoredOnceTheBankIsCorrected)
{
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET valor = 1234.56 WHERE sequencial_titulo_pagar = 3958"));
    modalidadeBB("31", "Pagamento de Títulos de outros Bancos");
    modifica([&](Janela& m) {
        const PaginaBoletoCodBar& p = paginaBB(m);
        auto* campo = w<QLineEdit>(m, p.campoCodBar);
        auto* banco = w<QLineEdit>(m, p.bancoFornecedorFoco);
        digitaESai(banco, QStringLiteral("1"));
        dlg.shown.clear();
        digitaESai(campo, QString::fromLatin1(test::kItau2.barras));
        ASSERT_EQ(mensagens().size(), 1);
        EXPECT_TRUE(mensagens()[0].contains(QStringLiteral("Banco do Boleto"))) << mensagens()[0].toStdString();
        EXPECT_TRUE(m.linha().vazio(QStringLiteral("CODIGO_BARRA_BOLETO")));

        // A mistyped one saved at once: refused, the window open, the row without it.
        QString errada = QString::fromLatin1(test::kItau2.barras);
        errada[20] = QChar(u'0' + (errada[20].digitValue() + 1) % 10);
        digitaESai(banco, QStringLiteral("341"));
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, errada);
        dlg.shown.clear();
        QTest::mouseClick(m.B_Grava, Qt::LeftButton);
        EXPECT_TRUE(m.isVisible());
        EXPECT_EQ(mensagens().size(), 1);
        EXPECT_TRUE(campo->hasFocus());
        EXPECT_TRUE(m.linha().vazio(QStringLiteral("CODIGO_BARRA_BOLETO")));

        campo->selectAll();
        QTest::keyClicks(campo, QString::fromLatin1(test::kItau2.barras));
        QTest::mouseClick(m.B_Grava, Qt::LeftButton);
        EXPECT_FALSE(m.isVisible()) << mensagens().join(QLatin1Char('|')).toStdString();
    });
    confereGravado(test::kItau2);
    EXPECT_EQ(coluna("codigo_banco_fornecedor"), QStringLiteral("341"));
}

// A bill's typed line on a bills page (Sicoob's, Bradesco's under CNAB 240), its four blocks typed
// and Alt+G at once: the row keeps the bill, without the payment date no bill page has; three
// blocks only are refused with their message.
TEST_F(CapturaAteOArquivoTest, ABillsTypedLineSavedAtOnceIsStoredWhole)
{
    const QString leiaute = le(QStringLiteral("SELECT coalesce(leiaute_pagfor, '') FROM korvo_fin.banco WHERE codigo_banco = 237"));
    sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = 'CNAB 240' WHERE codigo_banco = 237"));
    for (int banco : {756, 237}) {
        SCOPED_TRACE(banco);
        sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = %1, modalidade_pagamento = '11',"
                           " descricao_modalidade = 'Pagamento de Contas e Tributos com Código de Barras', codigo_barra_boleto = NULL,"
                           " linha_digitavel_boleto = NULL, data_pagamento_boleto = NULL WHERE id_titulo_pagar_modalidade = 3970")
                .arg(banco));
        modifica([&](Janela& m) {
            const PaginaContaCodBar* p = PaginaContaDoBanco(banco, m.leiaute_pagfor);
            ASSERT_NE(p, nullptr);
            w<db::DBRadioGroup>(m, p->grupoTipoLayout)->button(1)->click();
            const QString linha = QString::fromLatin1(test::kConta10.linha);
            QApplication::setActiveWindow(&m);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
            for (int b = 0; b < 3; ++b) {
                auto* bloco = w<QLineEdit>(m, p->blocos[size_t(b)]);
                bloco->setFocus();
                bloco->selectAll();
                QTest::keyClicks(bloco, linha.mid(12 * b, 12));
            }
            dlg.shown.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
            QTest::qWait(200);
            EXPECT_TRUE(m.isVisible());
            EXPECT_EQ(mensagens(), QStringList{MensagemLinhaIncompleta().texto});
            auto* quarto = w<QLineEdit>(m, p->blocos[3]);
            EXPECT_TRUE(quarto->hasFocus());
            QTest::keyClicks(quarto, linha.mid(36, 12));
            QTest::keyClick(quarto, Qt::Key_G, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !m.isVisible(); }, 2000)) << mensagens().join(QLatin1Char('|')).toStdString();
            if (m.isVisible())
                desiste(m);
        });
        confereGravado(test::kConta10);
        EXPECT_EQ(coluna("data_pagamento_boleto"), QStringLiteral("<null>"));
    }
    sql(QStringLiteral("UPDATE korvo_fin.banco SET leiaute_pagfor = NULLIF('%1', '') WHERE codigo_banco = 237").arg(leiaute));
}

// The labels beside the fields follow the row: a new row shows no bank or layout name of the last.
TEST_F(LeitorEditorTest, ANewRowShowsNoLabelOfTheLastOne)
{
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET codigo_banco_modalidade = 1, modalidade_pagamento = '31',"
                       " codigo_banco_fornecedor = 341, id_tipo_codbar = 3103 WHERE id_titulo_pagar_modalidade = 3970"));
    const PaginaBoletoCodBar* p = PaginaBoletoDoBanco(1, QStringLiteral("CNAB 240"));
    modifica([&](Janela& m) {
        EXPECT_EQ(w<QLabel>(m, "lblBancoForn")->text(), QString::fromUtf8("Banco Itaú"));
        EXPECT_EQ(w<QLabel>(m, p->rotuloTipoCodBar)->text(), QString::fromUtf8("ITAÚ - CARTEIRAS 109/112"));
        // "&Novo": the row saved, a new one shown.
        m.B_Novo->click();
        ModalidadeRow r = m.linha();
        ASSERT_TRUE(r.inserindo());
        const QString banco = r.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
        EXPECT_EQ(w<QLabel>(m, "lblBancoForn")->text(),
                  banco.isEmpty() ? QString() : le(QStringLiteral("SELECT nome FROM korvo_fin.banco WHERE codigo_banco = %1").arg(banco)));
        EXPECT_TRUE(r.vazio(QStringLiteral("ID_TIPO_CODBAR")));
        EXPECT_TRUE(w<QLabel>(m, p->rotuloTipoCodBar)->text().isEmpty());
        m.Q_Titulo_Modalidade.Cancel();
        m.B_Sair->click();
    });
}

} // namespace
} // namespace korvo::payables

namespace korvo::payables {
namespace {

// No two shown controls of one panel over each other, none running out of its panel.
void expectSemSobreposicao(QWidget& raiz)
{
    QList<QWidget*> paineis = raiz.findChildren<QWidget*>();
    paineis.prepend(&raiz);
    for (QWidget* p : paineis) {
        if (!p->isVisibleTo(&raiz) || !(qobject_cast<QGroupBox*>(p) || p->metaObject() == &QWidget::staticMetaObject))
            continue;
        QList<QWidget*> filhos;
        for (QObject* o : p->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && w->isVisibleTo(&raiz))
                filhos << w;
        for (int i = 0; i < filhos.size(); ++i) {
            EXPECT_TRUE(p->rect().contains(filhos[i]->geometry()))
                << test::nameOf(filhos[i]) << " runs out of " << test::nameOf(p);
            for (int j = i + 1; j < filhos.size(); ++j)
                EXPECT_FALSE(filhos[i]->geometry().intersects(filhos[j]->geometry()))
                    << test::nameOf(filhos[i]) << " and " << test::nameOf(filhos[j]) << " overlap in " << test::nameOf(p);
        }
    }
}

// Every barcode page as its bank and modality show it: whole, legible, no control over another.
TEST_F(LeitorEditorTest, EveryBarcodePageShowsWhole)
{
    struct Caso {
        int banco;
        const char* leiaute;
        const char* modalidade;
        const char* pagina;
        const char* arquivo;
    } casos[] = {
        {1, "CNAB 240", "31", "TabDupBancariaBB", "bb"},
        {33, "CNAB 240", "31", "TabDupBancariaSantander", "santander"},
        {41, "CNAB 240", "31", "tabBanrisulTT", "banrisul"},
        {237, "CNAB 500", "31", "TabSheet_terceiro", "bradesco"},
        {237, "CNAB 240", "31", "TabDupBancariaBradesco", "bradesco_cnab240"},
        {341, "CNAB 240", "31", "TabDupBancariaItau", "itau"},
        {356, "CNAB 240", "31", "TabDupBancariaReal", "real"},
        {399, "CNAB 240", "31", "TabSheet2", "hsbc"},
        {409, "CNAB 320", "31", "TabDupBancariaUnb", "unibanco"},
        {422, "CNAB 400", "CAB", "tabSafraTitulo", "safra"},
        {637, "CNAB 240", "31", "tabSofisaTT", "sofisa"},
        {745, "CNAB 240", "081", "TabDupBancariaCtb", "citibank"},
        {756, "CNAB 240", "31", "TbSDupBancariaSicoob", "sicoob"},
        {33, "CNAB 240", "11", "TabContasTributosComCodigoBarrasSantander", "contas_santander"},
        {41, "CNAB 240", "11", "tabBanrisulContasTributosComCodigoBarras", "contas_banrisul"},
        {237, "CNAB 240", "11", "TabContasTributosComCodigoBarras", "contas_bradesco"},
        {637, "CNAB 240", "11", "tabSofisaContasTributosComCodigoBarras", "contas_sofisa"},
        {756, "CNAB 240", "11", "TbSContasTributosComCodigoBarrasSicoob", "contas_sicoob"},
    };
    modifica([&](Janela& m) {
        m.resize(m.width(), 900);
        m.Q_Titulo_Modalidade.Edit();
        for (const Caso& k : casos) {
            SCOPED_TRACE(k.arquivo);
            mostra(m, k.banco, k.leiaute, k.modalidade);
            auto* pagina = w<QScrollArea>(m, k.pagina);
            ASSERT_NE(pagina, nullptr);
            EXPECT_TRUE(pagina->isVisible());
            test::screenshot(m, QStringLiteral("tf_titulo_pagar_detalhe_modalidade_codbar_%1.png").arg(QLatin1String(k.arquivo)));
            expectSemSobreposicao(*pagina->widget());
        }
        m.Q_Titulo_Modalidade.Cancel();
        m.B_Sair->click();
    });
}

// The supplier-bank field of a boleto page, typed or searched: its bank's name beside it, the bank's
// default layout on the row, the layout's name and its grid.
TEST_F(LeitorEditorTest, TheSupplierBankNamesItselfAndBringsItsDefaultLayout)
{
    struct Caso {
        int banco;
        const char* leiaute;
        const char* pesquisa;
        const char* nome;
    } casos[] = {{1, "CNAB 240", "psqBancoBB", "lblBancoForn"},
                 {399, "CNAB 240", "SpeedButton10", "Label21"},
                 {237, "CNAB 500", "B_Banco_Pagfor", "lbbanco"},
                 {41, "CNAB 240", "btnBanrisulBancoTT", "LblBancoFornBanrisul"}};
    modifica([&](Janela& m) {
        m.Q_Titulo_Modalidade.Edit();
        for (const Caso& k : casos) {
            const PaginaBoletoCodBar* p = PaginaBoletoDoBanco(k.banco, QString::fromLatin1(k.leiaute));
            ASSERT_NE(p, nullptr);
            SCOPED_TRACE(p->pagina);
            mostra(m, k.banco, k.leiaute, "31");
            ModalidadeRow r = m.linha();
            r.limpa(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
            r.limpa(QStringLiteral("ID_TIPO_CODBAR"));
            m.NovoCodBanco = 0;
            digitaESai(w<QLineEdit>(m, p->bancoFornecedorFoco), QStringLiteral("341"));
            EXPECT_EQ(w<QLabel>(m, k.nome)->text(), QString::fromUtf8("Banco Itaú"));
            EXPECT_EQ(r.numeroOu(QStringLiteral("ID_TIPO_CODBAR")), 3103);
            EXPECT_EQ(w<QLabel>(m, p->rotuloTipoCodBar)->text(), QString::fromUtf8("ITAÚ - CARTEIRAS 109/112"));
            // An Itaú boleto's issuer account is none of the supplier's: no page shows it as a field.
            EXPECT_EQ(colunaGrid(w<QTableWidget>(m, p->grid), 0), (QStringList{"Carteira", QString::fromUtf8("Nosso número")}));

            // The search beside it: another bank brings that bank's layout.
            test::onModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& d) {
                ASSERT_TRUE(d.Query.Locate(d.Query.FieldAt(1).FieldName(), 237));
                d.B_OK->click();
            });
            w<QToolButton>(m, k.pesquisa)->click();
            EXPECT_EQ(r.numeroOu(QStringLiteral("CODIGO_BANCO_FORNECEDOR")), 237);
            EXPECT_EQ(w<QLabel>(m, k.nome)->text(), QStringLiteral("Banco Bradesco"));
            EXPECT_EQ(r.numeroOu(QStringLiteral("ID_TIPO_CODBAR")), 3101);
            // A Bradesco boleto's on the Bradesco file's page only, which sends them as the payee's.
            EXPECT_EQ(w<QTableWidget>(m, p->grid)->rowCount(), p->contaBeneficiario == 237 ? 7 : 5);
        }
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        m.Q_Titulo_Modalidade.Cancel();
        m.B_Sair->click();
    });
}

// A Bradesco boleto's typed line on the Santander page in "Linha Digitável" mode: the group's click
// turns the caption and the grid to the typed line's layout; leaving the field checks the line,
// keeps its barcode and slices the line's positions into the row.
TEST_F(LeitorEditorTest, ATypedLineLeftOnTheSantanderPageKeepsItsBarcodeAndIsSliced)
{
    const QString bar = test::codBarBoleto(QStringLiteral("237976540000010000" "3381" "09" "00000012345" "0123456" "0"));
    const QString linha = CodBarraParaLinhaDigitavel(bar);
    ASSERT_EQ(linha.size(), 47);
    modifica([&](Janela& m) {
        m.Q_Titulo_Modalidade.Edit();
        mostra(m, 33, "CNAB 240", "31");
        ModalidadeRow r = m.linha();
        r.escreve(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), 237);
        r.escreve(QStringLiteral("ID_TIPO_CODBAR"), 3102);
        const PaginaBoletoCodBar* p = PaginaBoletoDoBanco(33, QStringLiteral("CNAB 240"));
        auto* grid = w<QTableWidget>(m, p->grid);
        w<db::DBRadioGroup>(m, p->grupoTipoLayout)->button(1)->click();
        EXPECT_EQ(w<QLabel>(m, p->rotuloCodBar)->text(), QString::fromUtf8("Linha Digitável"));
        // The issuer's agency is no field of this page's: the row's account is the supplier's.
        EXPECT_EQ(colunaGrid(grid, 0), (QStringList{"Carteira", QString::fromUtf8("Carteira (2º dígito)"),
                                                   QString::fromUtf8("Nosso número (início)"), QString::fromUtf8("Nosso número (fim)")}));
        const QString agencia = r.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"));

        digitaESai(w<QLineEdit>(m, p->campoCodBar), linha);
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(r.texto(QStringLiteral("CODIGO_BARRA_BOLETO")), bar);
        EXPECT_EQ(r.texto(QStringLiteral("LINHA_DIGITAVEL_BOLETO")), linha);
        EXPECT_EQ(r.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")), agencia);
        EXPECT_EQ(r.numeroOu(QStringLiteral("CARTEIRA")), 9);
        EXPECT_EQ(r.texto(QStringLiteral("NOSSO_NUMERO")), QStringLiteral("00000012345"));
        EXPECT_EQ(colunaGrid(grid, 1), (QStringList{"9", "9", "00000012345", "00000012345"}));
        m.findChild<QScrollArea*>(QString::fromLatin1(p->pagina))->ensureWidgetVisible(grid);
        test::screenshot(m, QStringLiteral("tf_titulo_pagar_detalhe_modalidade_codbar_linha_digitavel.png"));
        m.Q_Titulo_Modalidade.Cancel();
        m.B_Sair->click();
    });
}

// In "Linha Digitável" mode a line is sliced once: Enter slices and leaving the field right after
// does not slice again; leaving an edited line slices it. Banrisul's "20" is no validated modality,
// so a short line reaches the slicing, whose refusal says each slice once.
TEST_F(LeitorEditorTest, ATypedLineIsSlicedOnceWhetherEnteredOrLeft)
{
    modifica([&](Janela& m) {
        m.Q_Titulo_Modalidade.Edit();
        mostra(m, 41, "CNAB 240", "20");
        ModalidadeRow r = m.linha();
        r.escreve(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), 237);
        r.escreve(QStringLiteral("ID_TIPO_CODBAR"), 3102);
        const PaginaBoletoCodBar* p = PaginaBoletoDoBanco(41, QString());
        w<db::DBRadioGroup>(m, p->grupoTipoLayout)->button(1)->click();
        auto* campo = w<QLineEdit>(m, p->campoCodBar);
        const auto recusas = [&] { return mensagens().filter(QStringLiteral("insuficiente")).size(); };

        digitaESai(campo, QStringLiteral("23790338109000000"), true);
        EXPECT_EQ(recusas(), 1) << mensagens().join(QLatin1Char('|')).toStdString();
        digitaESai(campo, QStringLiteral("237903381090000001"));
        EXPECT_EQ(recusas(), 2) << mensagens().join(QLatin1Char('|')).toStdString();
        m.Q_Titulo_Modalidade.Cancel();
        m.B_Sair->click();
    });
}

// The layout groups' clicks on the editor: the Bradesco own layout with a supplier bank runs that
// bank's exit (its name and its layout's grid for the typed line); a bills page makes the blocks or
// the barcode the typed one.
TEST_F(LeitorEditorTest, TheLayoutGroupsTurnTheirPagesBetweenBarcodeAndTypedLine)
{
    modifica([&](Janela& m) {
        m.Q_Titulo_Modalidade.Edit();
        mostra(m, 237, "CNAB 500", "31");
        ModalidadeRow r = m.linha();
        r.escreve(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), 237);
        r.escreve(QStringLiteral("ID_TIPO_CODBAR"), 3102);
        const PaginaBoletoCodBar* p = PaginaBoletoDoBanco(237, QStringLiteral("CNAB 500"));
        m.NovoCodBanco = 237;   // the bank the row was shown with
        auto* nome = w<QLabel>(m, "lbbanco");
        nome->clear();
        w<db::DBRadioGroup>(m, p->grupoTipoLayout)->button(1)->click();
        EXPECT_EQ(w<QLabel>(m, p->rotuloCodBar)->text(), QString::fromUtf8("Linha Digitável"));
        EXPECT_EQ(nome->text(), QStringLiteral("Banco Bradesco"));
        EXPECT_EQ(w<QTableWidget>(m, p->grid)->rowCount(), 5);
        w<db::DBRadioGroup>(m, p->grupoTipoLayout)->button(0)->click();
        EXPECT_EQ(w<QLabel>(m, p->rotuloCodBar)->text(), QStringLiteral("Código de Barra"));
        EXPECT_EQ(w<QTableWidget>(m, p->grid)->rowCount(), 1);

        mostra(m, 756, "CNAB 240", "11");
        const PaginaContaCodBar* c = PaginaContaDoBanco(756, QStringLiteral("CNAB 240"));
        auto* barras = w<QLineEdit>(m, c->campoCodBar);
        auto* bloco = w<QLineEdit>(m, c->blocos[2]);
        EXPECT_FALSE(barras->isReadOnly());
        EXPECT_TRUE(bloco->isReadOnly());
        w<db::DBRadioGroup>(m, c->grupoTipoLayout)->button(1)->click();
        EXPECT_TRUE(barras->isReadOnly());
        EXPECT_FALSE(bloco->isReadOnly());
        EXPECT_TRUE(w<QLineEdit>(m, c->valor)->isReadOnly());
        w<db::DBRadioGroup>(m, c->grupoTipoLayout)->button(0)->click();
        EXPECT_FALSE(barras->isReadOnly());
        EXPECT_TRUE(bloco->isReadOnly());
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
        m.Q_Titulo_Modalidade.Cancel();
        m.B_Sair->click();
    });
}

// Each showing of the editor starts the capture afresh: the boleto field empty, its layout type back
// on the barcode; a bills row shows its barcode and four blocks.
TEST_F(LeitorEditorTest, EachShowingStartsTheCaptureAfreshAndABillRowShowsItsBarcode)
{
    const QString conta = test::codBarConta(QLatin1Char('1'), QLatin1Char('6'), QStringLiteral("0000001234500010000000000000000000000000"));
    TCodBarFEBRABAN blocos;
    ASSERT_FALSE(CodBarraArrecadacaoParaLinhaDigitavel(conta, blocos, QDate()).has_value());
    modalidade(3971, 3958, 10,
               QStringLiteral(R"({"codigo_banco_modalidade": 33, "modalidade_pagamento": "11", "codigo_barra_boleto": "%1",)"
                              R"( "linha_digitavel_boleto": "%2"})")
                   .arg(conta, blocos.linhaDigitavelBloco1 + blocos.linhaDigitavelBloco2 + blocos.linhaDigitavelBloco3 +
                                   blocos.linhaDigitavelBloco4));
    const PaginaBoletoCodBar* p = PaginaBoletoDoBanco(33, QStringLiteral("CNAB 240"));
    const PaginaContaCodBar* c = PaginaContaDoBanco(33, QStringLiteral("CNAB 240"));
    const auto indice = [](Janela& m, const char* grupo) { return w<db::DBRadioGroup>(m, grupo)->ItemIndex(); };
    modifica({{3970,
               [&](Janela& m) {
                   w<QLineEdit>(m, p->campoCodBar)->setText(QStringLiteral("123"));
                   w<db::DBRadioGroup>(m, p->grupoTipoLayout)->button(1)->click();
                   w<db::DBRadioGroup>(m, c->grupoTipoLayout)->button(1)->click();
                   m.B_Sair->click();
               }},
              {3970,
               [&](Janela& m) {
                   EXPECT_TRUE(w<QLineEdit>(m, p->campoCodBar)->text().isEmpty());
                   EXPECT_EQ(indice(m, p->grupoTipoLayout), 0);
                   EXPECT_EQ(w<QLabel>(m, p->rotuloCodBar)->text(), QStringLiteral("Código de Barra"));
                   EXPECT_EQ(indice(m, c->grupoTipoLayout), 0);
                   m.B_Sair->click();
               }},
              {3971, [&](Janela& m) {
                   EXPECT_EQ(w<QLineEdit>(m, c->campoCodBar)->text(), conta);
                   EXPECT_EQ(w<QLineEdit>(m, c->blocos[0])->text(), blocos.linhaDigitavelBloco1);
                   EXPECT_EQ(w<QLineEdit>(m, c->blocos[3])->text(), blocos.linhaDigitavelBloco4);
                   m.B_Sair->click();
               }}});
}

} // namespace
} // namespace korvo::payables
