// The title editor's record tabs on the demo titles: the payment history and its totals, the
// occurrences and the reload of the title they change, the attachments and their files, the
// invoice, advance and conversion tabs.
#include "titulo_fixture.h"

#include "payables/editor_titulo/titulo_pagar_anexos.h"
#include "payables/editor_titulo/titulo_pagar_historico.h"
#include "payables/editor_titulo/titulo_pagar_notas.h"
#include "payables/editor_titulo/titulo_pagar_ocorrencias.h"
#include "platform/db/dbwidgets.h"
#include "platform/db/errors.h"
#include "platform/db/gridmodel.h"

#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <sys/stat.h>

namespace korvo::payables {
namespace {

using test::Editor;
using test::TituloTest;

// Fetches a tab as its concrete type. T has to match the tab asked for, since a mismatch makes the
// cast null and is recorded as a failure. EXPECT is used because ASSERT needs a function that
// returns void. The reference belongs to the editor and is good only while that editor lives.
template <class T>
T& aba(TF_Titulo_Pagar_Detalhe& d, Aba a)
{
    auto* t = dynamic_cast<T*>(&d.aba(a));
    EXPECT_NE(t, nullptr);
    return *t;
}

// Rows count from 0, and the column is looked up by name, so the tests don't depend on the order
// of the columns in the query.
QVariant celula(db::DataSet& q, int linha, const char* campo)
{
    return q.valueAt(linha, q.FieldIndex(QString::fromLatin1(campo)));
}

TEST_F(TituloTest, HistoricoDePagamentoEstornosEmVermelhoETotais)
{
    Editor e;
    // The checks run inside the callback, while the editor is open on the title, and the click on
    // B_Sair ends the visit.
    e.altera(3005, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& h = aba<AbaHistoricoBaixas>(d, Aba::HistoricoPagamento);
        // ASSERT returns from this lambda alone; the rest of the test, with the other titles,
        // still runs.
        ASSERT_EQ(h.Q_Baixa.RecordCount(), 2);
        for (int i = 0; i < 2; ++i) {
            // The reversal is the red row, labelled "Estorno". The settlement it undid stays black
            // and reads "Estornado".
            const bool estorno = celula(h.Q_Baixa, i, "ESTORNO").toInt() == 1;
            EXPECT_EQ(h.GridModel1->index(i, 1).data(Qt::ForegroundRole).value<QColor>(),
                      estorno ? QColor(Qt::red) : QColor(Qt::black));
            EXPECT_EQ(celula(h.Q_Baixa, i, "SITUACAO").toString(), estorno ? QStringLiteral("Estorno") : QStringLiteral("Estornado"));
        }
        // Pins the order, the reversal second. The loop alone would also accept two rows of the
        // same sort.
        EXPECT_EQ(celula(h.Q_Baixa, 1, "ESTORNO").toInt(), 1);
        d.B_Sair->click();
    });
    e.altera(3003, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& h = aba<AbaHistoricoBaixas>(d, Aba::HistoricoPagamento);
        ASSERT_EQ(h.Q_Baixa.RecordCount(), 2);
        EXPECT_EQ(celula(h.Q_Baixa, 0, "DOCUMENTO").toString(), QStringLiteral("(TED) 3001"));
        EXPECT_EQ(celula(h.Q_Baixa, 0, "CONCILIADO").toString(), QStringLiteral("*"));
        EXPECT_EQ(celula(h.Q_Baixa, 1, "DOCUMENTO").toString(), QStringLiteral("(DEV-NF: 30901)"));
        EXPECT_DOUBLE_EQ(celula(h.Q_Baixa, 0, "VALOR_LIQUIDADO").toDouble(), 950.0);
        // The labels carry the Brazilian format, point for thousands and comma for decimals, so
        // they are compared as text, while the cell above is compared as a number.
        EXPECT_EQ(h.Valor_LiquidadoNacional->text(), QStringLiteral("950,00"));
        EXPECT_EQ(h.Valor_EmAberto->text(), QStringLiteral("1.050,00"));
        // The report over the history carries its rows and the tab's totals.
        std::unique_ptr<RB_Relatorio> r = h.criaRelatorio();
        // The caption must equal the tab's own settled total, 950,00, which ties the printed
        // figure to the one on screen.
        EXPECT_EQ(r->Valor_LiquidadoN->caption, QStringLiteral("950,00"));
        EXPECT_GE(r->prepare().pageCount(), 1);
        d.B_Sair->click();
    });
    // Without settlements the open total is the title's updated value, and there is nothing to print.
    e.altera(3001, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& h = aba<AbaHistoricoBaixas>(d, Aba::HistoricoPagamento);
        EXPECT_EQ(h.Q_Baixa.RecordCount(), 0);
        // Compared with the field in the editor's own dataset, not with a fixed number; the next
        // line then pins the formatted text.
        EXPECT_DOUBLE_EQ(h.valorEmAberto().toDouble(), d.Q_TituloPagar().FieldByName(QStringLiteral("VALOR_ATUALIZADO")).AsFloat());
        EXPECT_EQ(h.Valor_EmAberto->text(), QStringLiteral("1.500,00"));
        h.b_imprimir->click();
        d.B_Sair->click();
    });
    // Asked after the editor has closed: the messages shown are kept beyond the dialog that raised
    // them.
    EXPECT_TRUE(mostrou(QStringLiteral("Não há Dados para Imprimir! ")));
    // A cancelled settlement is read from the cancellation tab, which has a query of its own.
    e.altera(3002, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& c = aba<AbaCancelamentoBaixa>(d, Aba::CancelamentoBaixa);
        ASSERT_EQ(c.Q_HistoricoCancelamento.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(celula(c.Q_HistoricoCancelamento, 0, "VALOR").toDouble(), 300.0);
        d.B_Sair->click();
    });
    // One check at the end covers the four titles visited, since the messages gather over the
    // whole test.
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

// Runs the summary query itself, without the editor, against payments in three currencies and one
// settlement that has no bank movement and so no currency of its own.
TEST_F(TituloTest, ResumoPorMoeda)
{
    // Title 3901 in reais, paid in reais, dollars (the first foreign currency) and euros (3).
    copia(3001, 3901);
    // The sums to follow: 100 in currency 1, 20 in currency 2, 7 in currency 3, and 50 from the
    // invoice settlement. While the title is in reais the 50 counts as national, hence 150. The
    // currency may already exist, so its insert tolerates a conflict.
    sql(QStringLiteral("INSERT INTO korvo_fin.indice (codigo_indice, descricao, cifra) VALUES (3, 'Euro', '€') ON CONFLICT DO NOTHING;"
                       "INSERT INTO korvo_fin.pagamento_titulo (sequencial_movimento_bancario, sequencial_titulo_pagar, valor_bruto,"
                       "  valor_liquido, moeda_pagamento) VALUES (3001, 3901, 100, 100, 1), (3002, 3901, 20, 20, 2), (3005, 3901, 7, 7, 3);"
                       "INSERT INTO korvo_fin.pagamento_fatura (sequencial_titulo_pagar, valor_bruto, valor_liquido) VALUES (3901, 50, 50);"));
    // The rows build on each other, so their order matters: the second moves the 20 to currency 4,
    // and the third finds it there as its second currency. In the last the title turns to dollars,
    // so the 50 leaves the national sum (100) and becomes the foreign one.
    const struct {
        const char* caso;
        int conta;                  // CONTA_MOEDA_INTERNACIONAL
        // Used as a fallback in the first column: with currency 2 paid, the 20 is reported and
        // this 3 is ignored; once nothing is paid in currency 2, the 7 of currency 3 takes its
        // place.
        QVariant moeda1, moeda2;    // the title's foreign payment currencies
        const char* depois;         // a change before reading
        double n, e1, e2;
    } casos[] = {
        {"configurada", 0, 3, QVariant(), "", 150, 20, 0},
        {"configurada sem pagamento: a do título", 0, 3, QVariant(),
         "UPDATE korvo_fin.pagamento_titulo SET moeda_pagamento = 4 WHERE sequencial_titulo_pagar = 3901 AND moeda_pagamento = 2", 150, 7, 0},
        {"por conta: sempre a do título", 1, 3, 4, "", 150, 7, 20},
        {"título em dólar: as baixas sem movimento não são nacionais", 0, 3, QVariant(),
         "UPDATE korvo_fin.titulo_pagar SET codigo_indice = 2 WHERE sequencial_titulo_pagar = 3901", 100, 50, 0},
    };
    for (const auto& c : casos) {
        // Tests the first character, so an empty string means no change before this row.
        if (*c.depois)
            sql(QString::fromLatin1(c.depois));
        // The setting has no key and applies to the whole database, which is why the test puts it
        // back to 0 at the end.
        sql(QStringLiteral("UPDATE korvo.config_korvo SET conta_moeda_internacional = %1").arg(c.conta));
        db::Query q;
        q.setSQL(SqlResumo());
        q.ParamByName(QStringLiteral("sequencial")).setValue(3901);
        q.ParamByName(QStringLiteral("moeda_internacional1")).setValue(c.moeda1);
        q.ParamByName(QStringLiteral("moeda_internacional2")).setValue(c.moeda2);
        q.Open();
        EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("valor_liquidado_n")).AsFloat(), c.n) << c.caso;
        EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("valor_liquidado1_e")).AsFloat(), c.e1) << c.caso;
        EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("valor_liquidado2_e")).AsFloat(), c.e2) << c.caso;
    }
    // The setting and the payments would otherwise change the totals seen by later tests that use
    // the same title number.
    sql(QStringLiteral("UPDATE korvo.config_korvo SET conta_moeda_internacional = 0;"
                       "DELETE FROM korvo_fin.pagamento_titulo WHERE sequencial_titulo_pagar = 3901;"
                       "DELETE FROM korvo_fin.pagamento_fatura WHERE sequencial_titulo_pagar = 3901;"));
}

TEST_F(TituloTest, OcorrenciaQueAlteraOTituloRecarregaSemGravar)
{
    // Works on a copy, so the demo title that other tests read keeps its number.
    copia(3001, 3901);
    // Counted before and after the whole visit: neither opening, reloading nor leaving may leave
    // rows behind in this table.
    const QString clausulas = QStringLiteral("SELECT count(*) FROM korvo.clausula_in");
    const QString antes = le(clausulas);
    Editor e;
    e.altera(3901, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& o = aba<AbaOcorrencias>(d, Aba::Ocorrencias);
        // The number changes in the database (the kind changes the title), as a saved occurrence does.
        sql(QStringLiteral("INSERT INTO korvo_fin.historico_ocorrencia (id_ocorrencia_pagar, sequencial_titulo_pagar, data, usuario,"
                           " complemento, data_criacao) VALUES (3002, 3901, current_date, 'FINANCEIRO', 'DUP-NOVO', localtimestamp)"));
        // Taken after the insert has changed the number and before the reload, so an equal row
        // afterwards shows that the reload itself wrote nothing.
        const QString gravada = linha(3901);
        o.RecarregaTitulo();
        EXPECT_EQ(d.Q_TituloPagar().FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("DUP-NOVO"));
        // After the reload this edit must be closed, not just show the new number.
        EXPECT_FALSE(d.DBEdit1->isEnabled());
        EXPECT_EQ(linha(3901), gravada);
        // Reopens the tab's query to pick up the occurrence, which was inserted behind its back.
        o.abre(3901);
        EXPECT_EQ(o.Q_HistoricoOcorrencia.RecordCount(), 1);
        d.B_Sair->click();
    });
    EXPECT_EQ(le(clausulas), antes);
    // Read from the database once the editor is gone: leaving it must not write the old number
    // back.
    EXPECT_EQ(le(QStringLiteral("SELECT numero_titulo FROM korvo_fin.titulo_pagar WHERE sequencial_titulo_pagar = 3901")),
              QStringLiteral("DUP-NOVO"));
}

TEST_F(TituloTest, OcorrenciasQueAlteramOTituloSaemDaMaisNova)
{
    copia(3002, 3901);
    // Both rows carry the same date, so only the creation time can tell the older NF-A from the
    // newer NF-B.
    sql(QStringLiteral("INSERT INTO korvo_fin.historico_ocorrencia (id_ocorrencia_pagar, sequencial_titulo_pagar, data, usuario,"
                       " complemento, data_criacao) VALUES"
                       " (3002, 3901, current_date, 'FINANCEIRO', 'NF-A', localtimestamp - interval '2 hours'),"
                       " (3002, 3901, current_date, 'FINANCEIRO', 'NF-B', localtimestamp - interval '1 hour')"));
    Editor e;
    e.altera(3901, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& o = aba<AbaOcorrencias>(d, Aba::Ocorrencias);
        ASSERT_EQ(o.Q_HistoricoOcorrencia.RecordCount(), 2);
        // The first row is the older one, and deleting it must be refused.
        o.Q_HistoricoOcorrencia.First();
        o.b_del_ocorrencia->click();
        EXPECT_TRUE(mostrou(QString::fromUtf8(kOcorrenciaOrdemExclusao)));
        // Reopened so that the count comes from the database and not from what the grid still
        // holds.
        o.abre(3901);
        EXPECT_EQ(o.Q_HistoricoOcorrencia.RecordCount(), 2);
        o.Q_HistoricoOcorrencia.Last();
        o.b_del_ocorrencia->click();
        o.abre(3901);
        EXPECT_EQ(o.Q_HistoricoOcorrencia.RecordCount(), 1);
        // Deleting NF-B gives the title back the number set by the occurrence that remains.
        EXPECT_EQ(d.Q_TituloPagar().FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("NF-A"));
        // Drops the title's pending edit before leaving. The deletion isn't part of that edit: the
        // query below still finds NF-A alone.
        d.Q_TituloPagar().Cancel();
        d.B_Sair->click();
    });
    EXPECT_EQ(le(QStringLiteral("SELECT string_agg(complemento, ',') FROM korvo_fin.historico_ocorrencia WHERE sequencial_titulo_pagar = 3901")),
              QStringLiteral("NF-A"));
}

// ---- attachments -------------------------------------------------------------------------------

class AnexoTest : public TituloTest {
public:
    // Holds the source files and the private copies; the directory is deleted together with the
    // fixture.
    QTemporaryDir dir;
    // Read when the fixture is constructed, before SetUp points the variable elsewhere.
    QByteArray cacheAntes = qgetenv("XDG_CACHE_HOME");
    QStringList abertos;
    AbridorArquivo abridorAntes;

    void SetUp() override
    {
        TituloTest::SetUp();
        // The base's SetUp has to run first. Clearing the attachments of the copied titles lets a
        // test count on starting from none, even after a run that was cut short.
        sql(QStringLiteral("DELETE FROM korvo_fin.titulo_pagar_anexos WHERE sequencial_titulo_pagar BETWEEN 3900 AND 3999"));
        // Sends the private copies into the temporary directory instead of the real cache of
        // whoever runs the tests.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
        // Stands in for the desktop's opener: no program starts, the path is noted, and true
        // reports success to the caller.
        abridorAntes = setAbridorArquivo([this](const QString& c) {
            abertos << c;
            return true;
        });
    }
    void TearDown() override
    {
        // The replaced opener captures this fixture, so it has to be gone before the fixture is
        // destroyed.
        setAbridorArquivo(abridorAntes);
        // When the variable was unset, the saved value is empty and the variable ends up empty,
        // which the XDG rules treat like unset.
        qputenv("XDG_CACHE_HOME", cacheAntes);
        TituloTest::TearDown();
    }

    // Returns the path with the file already closed, since the QFile is destroyed on return, so
    // the bytes can be read at once. An existing file of that name is truncated.
    QString arquivo(const QString& nome, const QByteArray& bytes)
    {
        const QString p = dir.filePath(nome);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    }
    // Reads the stored bytes straight from the table, without going through the code under test.
    QByteArray guardado(int id) const
    {
        db::Query q;
        q.setSQL(QStringLiteral("SELECT arquivo FROM korvo_fin.titulo_pagar_anexos WHERE id_titulo_pagar_anexos = :id"));
        q.ParamByName(QStringLiteral("id")).setValue(id);
        q.Open();
        return q.FieldAt(0).AsBlob();
    }
    // A file that can't be opened gives a marker text, so it isn't mistaken for an empty one.
    static QByteArray conteudo(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(não abriu)");
    }
};

// Zeros with a random byte at positions 0, 7, 14 and so on. Bytes handled as text on the way would
// be cut at the first NUL or altered by a character conversion.
QByteArray bytesComNul(int tamanho)
{
    QByteArray b(tamanho, '\0');
    for (int i = 0; i < tamanho; i += 7)
        b[i] = char(QRandomGenerator::global()->bounded(256));
    return b;
}

TEST_F(AnexoTest, BytesVaoEVoltamEADescricaoSozinhaOsGuarda)
{
    copia(3001, 3901);
    const QByteArray bytes = bytesComNul(1 << 20);
    const QString origem = arquivo(QStringLiteral("nota fiscal.pdf"), bytes);
    Editor e;
    e.altera(3901, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& a = aba<AbaAnexos>(d, Aba::Anexos);
        d.PageControl1->setCurrentWidget(a.TabSheet);
        // Nothing to modify yet; the button opens once there is a row, as checked after the first
        // save.
        EXPECT_FALSE(a.B_ModificaAnexos->isEnabled());
        // The answer the file chooser will give; it has to be in place before B_Anexo is clicked.
        dlg.textAnswers = {origem};
        // The handler is set up before the click that opens the dialog, because that click doesn't
        // return until the dialog has closed.
        test::onModal<TF_Titulo_Pagar_Detalhe_Anexos>([&](TF_Titulo_Pagar_Detalhe_Anexos& j) {
            j.B_Anexo->click();
            // The dialog edits the tab's own dataset, so setting the field here is the same as
            // typing in the dialog.
            a.Q_TituloPagarAnexos.FieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Nota do serviço"));
            j.B_Grava->click();
            j.B_Sair->click();
        });
        a.B_AdicionaAnexos->click();
        ASSERT_EQ(a.Q_TituloPagarAnexos.RecordCount(), 1);
        EXPECT_TRUE(a.B_ModificaAnexos->isEnabled());
        // The chooser gave a full path; only its last part is stored.
        EXPECT_EQ(a.Q_TituloPagarAnexos.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString(), QStringLiteral("nota fiscal.pdf"));
        // The second visit changes the description alone and picks no file. The bytes compared
        // further down show that such a save leaves them in place.
        test::onModal<TF_Titulo_Pagar_Detalhe_Anexos>([&](TF_Titulo_Pagar_Detalhe_Anexos& j) {
            a.Q_TituloPagarAnexos.FieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Nota fiscal do serviço"));
            j.B_Grava->click();
            j.B_Sair->click();
        });
        a.B_ModificaAnexos->click();
        d.Q_TituloPagar().Cancel();
        d.B_Sair->click();
    });
    const int id = le(QStringLiteral("SELECT id_titulo_pagar_anexos FROM korvo_fin.titulo_pagar_anexos WHERE sequencial_titulo_pagar = 3901")).toInt();
    EXPECT_EQ(le(QStringLiteral("SELECT descricao FROM korvo_fin.titulo_pagar_anexos WHERE id_titulo_pagar_anexos = %1").arg(id)),
              QStringLiteral("Nota fiscal do serviço"));
    // Compared inside EXPECT_TRUE so that a failure doesn't print a megabyte of bytes.
    EXPECT_TRUE(guardado(id) == bytes);

    // Opened: a copy of the user's own in the private folder, under the name's last part.
    const QString copia = AbreAnexo(TabelaAnexo::TituloPagar, id);
    // Exactly one opening, and of the very path returned.
    EXPECT_EQ(abertos, QStringList{copia});
    EXPECT_EQ(QFileInfo(copia).fileName(), QStringLiteral("nota fiscal.pdf"));
    EXPECT_TRUE(conteudo(copia) == bytes);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(copia).constData(), &st), 0);
    // Owner may read and write, nobody else anything; the folder below gets 0700, as a directory
    // needs the execute bit to be entered.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(copia).absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A second opening writes it again over whatever the copy became.
    arquivo(QStringLiteral("x"), QByteArray());
    // QFile::copy doesn't overwrite, so the old copy has to go before the empty file can take its
    // name.
    QFile::remove(copia);
    QFile::copy(dir.filePath(QStringLiteral("x")), copia);
    EXPECT_EQ(AbreAnexo(TabelaAnexo::TituloPagar, id), copia);
    EXPECT_TRUE(conteudo(copia) == bytes);
    // A link planted at the name is replaced, never followed.
    const QString alvo = arquivo(QStringLiteral("alvo"), "intocado");
    // The link also needs the name to be free.
    QFile::remove(copia);
    ASSERT_TRUE(QFile::link(alvo, copia));
    AbreAnexo(TabelaAnexo::TituloPagar, id);
    // Writing through the link would have changed this file; together with the next two checks it
    // shows that the link gave way to a regular file with the attachment's bytes.
    EXPECT_EQ(conteudo(alvo), QByteArray("intocado"));
    EXPECT_FALSE(QFileInfo(copia).isSymLink());
    EXPECT_TRUE(conteudo(copia) == bytes);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

TEST_F(AnexoTest, ArquivoIlegivelNadaGravaEAnexoSemBytesNadaAbre)
{
    copia(3001, 3901);
    Editor e;
    e.altera(3901, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& a = aba<AbaAnexos>(d, Aba::Anexos);
        d.PageControl1->setCurrentWidget(a.TabSheet);
        // A path inside the directory where no file was ever written, so reading it must fail.
        dlg.textAnswers = {dir.filePath(QStringLiteral("sumiu.pdf"))};
        test::onModal<TF_Titulo_Pagar_Detalhe_Anexos>([&](TF_Titulo_Pagar_Detalhe_Anexos& j) {
            j.B_Anexo->click();
            a.Q_TituloPagarAnexos.FieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Contrato"));
            j.B_Grava->click();
            // A failed save keeps the dialog open, with the row still being edited.
            EXPECT_TRUE(j.isVisible());
            // Gives up the unsaved row first, so that leaving the dialog has nothing left to
            // store.
            a.Q_TituloPagarAnexos.Cancel();
            j.B_Sair->click();
        });
        a.B_AdicionaAnexos->click();
        d.Q_TituloPagar().Cancel();
        d.B_Sair->click();
    });
    EXPECT_EQ(le(QStringLiteral("SELECT count(*) FROM korvo_fin.titulo_pagar_anexos WHERE sequencial_titulo_pagar = 3901")),
              QStringLiteral("0"));
    // The single error names the file, which tells the user what couldn't be read.
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages.front().contains(QStringLiteral("sumiu.pdf"))) << errors.messages.front().toStdString();

    // Inserted directly because this row has no bytes. Opening it gives an empty path and a
    // message, and the opener isn't called.
    sql(QStringLiteral("INSERT INTO korvo_fin.titulo_pagar_anexos (id_titulo_pagar_anexos, sequencial_titulo_pagar, descricao, nome_arquivo)"
                       " VALUES (3901, 3901, 'Sem bytes', 'vazio.pdf')"));
    EXPECT_EQ(AbreAnexo(TabelaAnexo::TituloPagar, 3901), QString());
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_TRUE(mostrou(QStringLiteral("O anexo não possui arquivo gravado.")));
}

TEST_F(AnexoTest, AnexosDaNotaVemDasDuasTabelas)
{
    // The dialog is used on its own, without an editor, and is opened by the invoice's key.
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada j;
    j.abre(3001);
    db::DataSet& q = j.Q_NotaEntradaAnexos;
    ASSERT_EQ(q.RecordCount(), 2);
    QStringList vistos;
    for (int i = 0; i < q.RecordCount(); ++i) {
        // The opener noted the path, so the last entry of abertos is the copy just written for
        // this row, and its content can be matched with the row's labels.
        j.abreAnexo(i);
        vistos << celula(q, i, "TIPO").toString() + QLatin1Char(' ') + celula(q, i, "ORIGEM").toString() + QLatin1Char(' ')
                      + QString::fromUtf8(conteudo(abertos.last()));
    }
    // "N" marks the invoice's own attachment, "T" one that belongs to a title of that invoice.
    EXPECT_EQ(vistos, (QStringList{"N Nota Entrada DANFE 30001 - Comercial Serra Azul Ltda - R$ 3.000,00",
                                   "T Título - NF-30001/1 Recebido em ordem"}));

    // An invoice with no attachment of its own or of its titles warns instead.
    copia(3001, 3901, QStringLiteral("{\"origem\": \"M\", \"sequencial_nota_entrada\": 3002}"));
    Editor e;
    e.altera(3901, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& n = aba<AbaNotasEntrada>(d, Aba::NotaEntrada);
        ASSERT_EQ(n.Q_NotaEntrada.RecordCount(), 1);
        // The button is open although there is nothing to show: the lack is found on the click.
        EXPECT_TRUE(n.B_AnexosNotaEntrada->isEnabled());
        n.B_AnexosNotaEntrada->click();
        d.B_Sair->click();
    });
    EXPECT_TRUE(mostrou(QString::fromUtf8(kNotaSemAnexos)));
}

// ---- invoices, advances, conversion ------------------------------------------------------------

TEST_F(TituloTest, NotasDoTituloEVencimentos)
{
    Editor e;
    e.altera(3012, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& n = aba<AbaNotasEntrada>(d, Aba::NotaEntrada);
        ASSERT_EQ(n.Q_NotaEntrada.RecordCount(), 1);
        EXPECT_EQ(celula(n.Q_NotaEntrada, 0, "NOTA_ENTRADA").toInt(), 30001);
        EXPECT_DOUBLE_EQ(celula(n.Q_NotaEntrada, 0, "VALOR_PAGO").toDouble(), 1500.0);
        EXPECT_EQ(celula(n.Q_NotaEntrada, 0, "DESC_CATEGORIA").toString(), QStringLiteral("3001 - Compra de mercadorias"));
        // Set when the handler runs. Without it, a dialog that didn't open would skip the checks
        // inside unnoticed.
        bool viu = false;
        test::onModal<TF_Titulo_Pagar_Vencimentos_Notas_Entrada>(
            [&](TF_Titulo_Pagar_Vencimentos_Notas_Entrada& v) {
                db::DataSet& q = v.Q_VencimentosNotaEntrada;
                // EXPECT and not ASSERT: an early return would skip the call to done and leave the
                // dialog waiting.
                EXPECT_EQ(q.RecordCount(), 2);
                EXPECT_EQ(celula(q, 0, "ORIGEM").toString(), QStringLiteral("Notas de Entradas"));
                EXPECT_EQ(celula(q, 1, "SEQUENCIAL_TITULO_PAGAR").toInt(), 3013);
                v.done(mrOk);
            },
            &viu);
        n.SpeedButton6->click();
        EXPECT_TRUE(viu);
        // Closed, or on invoice 0, it shows nothing (a dialog would wait here for a click).
        n.Q_NotaEntrada.Close();
        n.SpeedButton6Click();
        d.B_Sair->click();
    });
    EXPECT_EQ(OrigemPorExtenso(QStringLiteral("T")), QStringLiteral("Contatos"));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

TEST_F(TituloTest, SaldoDoAdiantamento)
{
    // An advance of 1000 without invoice or reimbursement, its cost line on a commitment.
    copia(3014, 3901, QStringLiteral("{\"id_adiantamento_fornecedor\": null}"));
    sql(QStringLiteral("INSERT INTO korvo_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho, valor) VALUES (3901, 3106, 1000);"
                       "INSERT INTO korvo_fin.pagamento_tit_com_adiantamento (sequencial_titulo_pagar, sequencial_titulo_adiantamento,"
                       " valor_pago, data) VALUES (3015, 3901, 600, current_date), (3001, 3901, 400, current_date)"));
    // Opens a new editor on the title, so each call sees the changes made just before it. One text
    // per row of Q_Total: value, compensated, reimbursed, balance; no rows give an empty list.
    auto total = [&](int chave) {
        QStringList r;
        Editor e;
        e.altera(chave, [&](TF_Titulo_Pagar_Detalhe& d) {
            // For these titles the invoice tab carries another caption.
            EXPECT_EQ(test::abaLegenda(d, d.aba(Aba::NotaEntrada).TabSheet), QStringLiteral("Compensação"));
            for (d.Q_Total.First(); !d.Q_Total.Eof(); d.Q_Total.Next())
                r << QStringLiteral("%1 %2 %3 %4")
                         .arg(d.Q_Total.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO")).AsFloat())
                         .arg(d.Q_Total.FieldByName(QStringLiteral("T_COMPENSADO")).AsFloat())
                         .arg(d.Q_Total.FieldByName(QStringLiteral("T_RESARCIDO")).AsFloat())
                         .arg(d.Q_Total.FieldByName(QStringLiteral("SALDO")).AsFloat());
            d.B_Sair->click();
        });
        return r;
    };
    // The payments of 600 and 400 use up the 1000, which leaves a balance of 0.
    EXPECT_EQ(total(3901), QStringList{"1000 1000 0 0"});
    // The demo's advance: compensated whole by its occurrence and by 400 paid with it; the
    // reimbursement counts against the register's value, a group of its own when they differ.
    sql(QStringLiteral("UPDATE korvo_fin.adiantamento_fornecedor SET valor_adiantamento = 1200 WHERE id_adiantamento_fornecedor = 3001"));
    // The balance is the value less what was compensated and reimbursed: 1000 - 1400 - 0 = -400 in
    // the first group, 1200 - 0 - 200 = 1000 in the second.
    EXPECT_EQ(total(3014), (QStringList{"1000 1400 0 -400", "1200 0 200 1000"}));
    // Rejected, only what it paid counts; a travel advance likewise.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET situacao_aprovacao = 'R' WHERE sequencial_titulo_pagar = 3901"));
    EXPECT_EQ(total(3901), QStringList{"1000 1000 0 0"});
    // With the payments gone, a rejected title has nothing left to count, so not even a row with
    // zeros appears.
    sql(QStringLiteral("DELETE FROM korvo_fin.pagamento_tit_com_adiantamento WHERE sequencial_titulo_adiantamento = 3901"));
    EXPECT_EQ(total(3901), QStringList{});
    // Its value alone while nothing compensated it; nothing for a travel advance.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET situacao_aprovacao = 'N' WHERE sequencial_titulo_pagar = 3901"));
    EXPECT_EQ(total(3901), QStringList{"1000 0 0 1000"});
    sql(QStringLiteral("INSERT INTO korvo_ven.adiantamento_viagem (id_adiantamento_viagem, sequencial_titulo_pagar) VALUES (3901, 3901)"));
    EXPECT_EQ(total(3901), QStringList{});
    // Puts the demo advance back to 1000, since it is shared with other tests, and removes the
    // cost line of the copy.
    sql(QStringLiteral("UPDATE korvo_fin.adiantamento_fornecedor SET valor_adiantamento = 1000 WHERE id_adiantamento_fornecedor = 3001;"
                       "DELETE FROM korvo_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 3901"));
}

TEST_F(TituloTest, ConversaoRealcaOTituloMostrado)
{
    Editor e;
    e.altera(3017, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& c = aba<AbaConversao>(d, Aba::Conversao);
        ASSERT_EQ(c.Q_ConversaoOrigem.RecordCount(), 1);
        ASSERT_EQ(c.Q_ConversaoDestino.RecordCount(), 1);
        // Title 3017 is the destination of the conversion, so the highlight belongs on that grid;
        // the origin's row stays black and plain.
        const QModelIndex origem = c.GridModel_Origem->index(0, 0), destino = c.GridModel_Destino->index(0, 0);
        EXPECT_EQ(destino.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkBlue));
        EXPECT_TRUE(destino.data(Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(origem.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        EXPECT_FALSE(origem.data(Qt::FontRole).value<QFont>().bold());
        EXPECT_DOUBLE_EQ(celula(c.Q_ConversaoOrigem, 0, "VALOR").toDouble(), 500.0);
        d.B_Sair->click();
    });
}

TEST_F(TituloTest, OcorrenciaNoDialogoComplementoPorTipo)
{
    copia(3001, 3901);
    Editor e;
    e.altera(3901, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& o = aba<AbaOcorrencias>(d, Aba::Ocorrencias);
        d.PageControl1->setCurrentWidget(o.TabSheet);
        // Goes through three kinds in one dialog, so each step also shows that nothing of the
        // previous kind lingers.
        test::onModal<TF_Titulo_Pagar_Detalhe_Ocorrencia>([&](TF_Titulo_Pagar_Detalhe_Ocorrencia& j) {
            // Setting the field from code doesn't leave the edit, so DBEdit1Exit is called after
            // it to make the dialog look up the kind and prepare the complement.
            db::DataField& id = o.Q_HistoricoOcorrencia.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"));
            db::DataField& complemento = o.Q_HistoricoOcorrencia.FieldByName(QStringLiteral("COMPLEMENTO"));
            EXPECT_FALSE(j.DBDateEdit1->isEnabled());
            // A date: the mask, stored as its digits.
            id.setValue(3001);
            j.DBEdit1Exit();
            EXPECT_EQ(j.mascaraAtual(), QStringLiteral("!99/99/0000;0;"));
            EXPECT_EQ(j.DBText_Ocorrencia->text(), QStringLiteral("Prorrogação de vencimento"));
            // Typed without separators: 15/01/2027 is stored as 15012027, since the mask's 0 keeps
            // its literal characters out of the value.
            j.Edit_Complemento->setText(QStringLiteral("15012027"));
            EXPECT_EQ(complemento.AsString(), QStringLiteral("15012027"));
            // The title's number for a kind that changes it.
            id.setValue(3002);
            j.DBEdit1Exit();
            // The date's mask must be gone, or it would shape the title's number.
            EXPECT_EQ(j.mascaraAtual(), QString());
            EXPECT_EQ(complemento.AsString(), QStringLiteral("DUP-3001/1"));
            // No complement: "." and the edit closed; saved so.
            id.setValue(3004);
            j.DBEdit1Exit();
            EXPECT_FALSE(j.Edit_Complemento->isEnabled());
            EXPECT_EQ(complemento.AsString(), QStringLiteral("."));
            j.B_Grava->click();
            j.B_Sair->click();
        });
        o.b_add_ocorrencia->click();
        EXPECT_EQ(o.Q_HistoricoOcorrencia.RecordCount(), 1);
        d.Q_TituloPagar().Cancel();
        d.B_Sair->click();
    });
    // One row, with the last kind chosen: the two tried before it left nothing. The user stored is
    // the database's current user.
    EXPECT_EQ(le(QStringLiteral("SELECT id_ocorrencia_pagar || ' ' || complemento || ' ' || usuario FROM korvo_fin.historico_ocorrencia"
                                " WHERE sequencial_titulo_pagar = 3901")),
              QStringLiteral("3004 . ") + le(QStringLiteral("SELECT current_user")));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

TEST_F(AnexoTest, ArquivoAcimaDoLimiteRecusado)
{
    const QString grande = arquivo(QStringLiteral("grande.bin"), QByteArray(2048, 'x'));
    // The limit comes from the database, so changing the row is enough; the 2048 bytes of the file
    // are over it.
    sql(QStringLiteral("UPDATE korvo.config_korvo SET tamanho_maximo_anexo = 0.001"));
    try {
        LeArquivoParaAnexar(grande);
        // Reached only when nothing was thrown.
        ADD_FAILURE() << "aceitou um arquivo acima do limite";
    } catch (const Error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("acima do limite"))) << e.what();
    }
    // Removes the limit set above, and the same file is then read whole, which shows that the size
    // alone was the reason for the refusal.
    sql(QStringLiteral("UPDATE korvo.config_korvo SET tamanho_maximo_anexo = NULL"));
    EXPECT_EQ(LeArquivoParaAnexar(grande).size(), 2048);
}

// Only a regular file is taken: a pipe nobody writes to and a device are refused at once, unread
// (either would block the window for good).
TEST_F(AnexoTest, OnlyARegularFileIsAttached)
{
    QTemporaryDir pasta;
    const QString fifo = pasta.filePath(QStringLiteral("fila"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The directory is refused with the same message as the pipe and the device.
    for (const QString& caminho : {fifo, QStringLiteral("/dev/zero"), pasta.path()}) {
        // Names the path in a failure, which the line number alone wouldn't tell inside a loop.
        SCOPED_TRACE(caminho.toStdString());
        try {
            LeArquivoParaAnexar(caminho);
            ADD_FAILURE() << "aceitou o que não é um arquivo comum";
        } catch (const Error& e) {
            // The whole text is compared: it quotes the path and states that nothing was saved.
            EXPECT_EQ(e.message(), QStringLiteral("\"") + caminho + QStringLiteral("\" não é um arquivo comum e não pode ser anexado. Nada foi gravado."));
        }
    }
}

// ---- pictures ----------------------------------------------------------------------------------

TEST_F(AnexoTest, ScreenshotsOfTheRecordTabs)
{
    // Title 3002 serves two tabs and the history tab is pictured for three titles: plain, with a
    // reversal, and in dollars.
    const struct {
        int titulo;
        Aba aba;
        const char* arquivo;
    } abas[] = {
        {3003, Aba::HistoricoPagamento, "tf_titulo_pagar_detalhe_historico_3003.png"},
        {3005, Aba::HistoricoPagamento, "tf_titulo_pagar_detalhe_historico_estorno_3005.png"},
        {3010, Aba::HistoricoPagamento, "tf_titulo_pagar_detalhe_historico_dolar_3010.png"},
        {3002, Aba::CancelamentoBaixa, "tf_titulo_pagar_detalhe_cancelamento_baixa_3002.png"},
        {3002, Aba::Ocorrencias, "tf_titulo_pagar_detalhe_ocorrencias_3002.png"},
        {3001, Aba::Anexos, "tf_titulo_pagar_detalhe_anexos_3001.png"},
        {3012, Aba::NotaEntrada, "tf_titulo_pagar_detalhe_nota_entrada_3012.png"},
        {3014, Aba::NotaEntrada, "tf_titulo_pagar_detalhe_compensacao_3014.png"},
        {3015, Aba::TitulosAdiantamento, "tf_titulo_pagar_detalhe_titulos_adiantamento_3015.png"},
        {3017, Aba::Conversao, "tf_titulo_pagar_detalhe_conversao_3017.png"},
    };
    Editor e;
    for (const auto& a : abas) {
        e.altera(a.titulo, [&](TF_Titulo_Pagar_Detalhe& d) {
            QWidget* pagina = d.aba(a.aba).TabSheet;
            EXPECT_TRUE(test::abaVisivel(d, pagina)) << a.arquivo;
            // Guards the picture against a tab that is hidden or empty, where it would show
            // nothing useful.
            EXPECT_TRUE(d.aba(a.aba).temLinhas()) << a.arquivo;
            // The page has to be the current one before the picture, as the screenshot is of the
            // whole window.
            d.PageControl1->setCurrentWidget(pagina);
            test::screenshot(d, QString::fromLatin1(a.arquivo));
            d.B_Sair->click();
        });
    }
    // The dialogs of the tabs, over the same titles.
    e.altera(3002, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& o = aba<AbaOcorrencias>(d, Aba::Ocorrencias);
        d.PageControl1->setCurrentWidget(o.TabSheet);
        test::onModal<TF_Titulo_Pagar_Ocorrencia>([&](TF_Titulo_Pagar_Ocorrencia& v) {
            EXPECT_FALSE(v.mObservacao->toPlainText().isEmpty());
            test::screenshot(v, QStringLiteral("tf_titulo_pagar_ocorrencia.png"));
            v.done(mrOk);
        });
        // The column is found by its field name, so moving columns in the grid doesn't send the
        // click elsewhere.
        o.DBGrid4CellClick(0, o.GridModel4->sectionOf(QStringLiteral("DESCRICAO_OCORRENCIA")));
        test::onModal<TF_Titulo_Pagar_Detalhe_Ocorrencia>([&](TF_Titulo_Pagar_Detalhe_Ocorrencia& j) {
            test::screenshot(j, QStringLiteral("tf_titulo_pagar_detalhe_ocorrencia.png"));
            // Drops the new occurrence before leaving; this is the demo title itself, and the
            // picture must not leave a row in it.
            o.Q_HistoricoOcorrencia.Cancel();
            j.B_Sair->click();
        });
        o.b_add_ocorrencia->click();
        d.Q_TituloPagar().Cancel();
        d.B_Sair->click();
    });
    e.altera(3001, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& a = aba<AbaAnexos>(d, Aba::Anexos);
        d.PageControl1->setCurrentWidget(a.TabSheet);
        test::onModal<TF_Titulo_Pagar_Detalhe_Anexos>([&](TF_Titulo_Pagar_Detalhe_Anexos& j) {
            test::screenshot(j, QStringLiteral("tf_titulo_pagar_detalhe_anexos.png"));
            j.B_Sair->click();
        });
        // Opens the existing attachment for editing and leaves without saving, so the demo row
        // stays as it was.
        a.B_ModificaAnexos->click();
        d.Q_TituloPagar().Cancel();
        d.B_Sair->click();
    });
    e.altera(3012, [&](TF_Titulo_Pagar_Detalhe& d) {
        auto& n = aba<AbaNotasEntrada>(d, Aba::NotaEntrada);
        d.PageControl1->setCurrentWidget(n.TabSheet);
        test::onModal<TF_Titulo_Pagar_Vencimentos_Notas_Entrada>([&](TF_Titulo_Pagar_Vencimentos_Notas_Entrada& v) {
            test::screenshot(v, QStringLiteral("tf_titulo_pagar_vencimentos_notas_entrada.png"));
            v.done(mrOk);
        });
        n.SpeedButton6->click();
        // Set up after the first dialog has closed, so each handler meets the dialog opened by the
        // click that follows it.
        test::onModal<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>([&](TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada& v) {
            test::screenshot(v, QStringLiteral("tf_titulo_pagar_detalhe_anexos_nota_entrada.png"));
            v.done(mrOk);
        });
        n.B_AnexosNotaEntrada->click();
        d.B_Sair->click();
    });
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(", ").toStdString();
}

} // namespace
} // namespace korvo::payables
