// Generic CNAB 240: the demo payment written as a whole and field by field, the composition of
// its records, the barcode and amount rules, and the items the layout refuses.
#include "fixture.h"

#include "platform/text/checkdigits.h"
#include "platform/text/cp1252.h"
#include "platform/text/numfmt.h"
#include "remittance/cnab240.h"

#include <QRegularExpression>

using namespace korvo;
using namespace korvo::remittance;

namespace {

// Positions are counted from 1 and include both ends, as the layout counts them, while QString
// counts from 0: the field {4, 7} is mid(3, 4). The helpers below make that shift themselves, but
// direct mid() and at() calls in the tests use the index from 0.
struct CampoEsperado {
    int de;
    int ate;
    QString valor;
};

// Every field of a record, in order and covering positions 1..240, against the line as written.
void confere(const QString& linha, const std::vector<CampoEsperado>& campos, const char* nome)
{
    SCOPED_TRACE(nome);
    ASSERT_EQ(linha.size(), 240);
    // The position at which the next field of the table has to begin. It moves to ate + 1 after
    // each field, so a hole, an overlap or a field out of order shows up as a mismatch with de.
    int proxima = 1;
    for (const CampoEsperado& c : campos) {
        // A fatal assertion leaves this helper but not the test that called it: the rest of the
        // record is given up, since its table is wrong, while the test goes on to its next record.
        ASSERT_EQ(c.de, proxima) << "table gap or overlap at " << c.de;
        // Separates a mistake in the table from a mistake in the file: a value of the wrong width
        // is reported as such before it is compared. {30, 41} needs 12 characters, 41 - 30 + 1.
        ASSERT_EQ(c.valor.size(), c.ate - c.de + 1) << "expected value of " << c.de << "-" << c.ate;
        EXPECT_EQ(linha.mid(c.de - 1, c.ate - c.de + 1), c.valor)
            << "positions " << c.de << "-" << c.ate << ": \"" << linha.mid(c.de - 1, c.ate - c.de + 1).toStdString() << "\"";
        proxima = c.ate + 1;
    }
    // After a last field ending at 240 the next position is 241; a smaller number means that the
    // table stops short and the end of the record went unchecked.
    EXPECT_EQ(proxima, 241);
}

QString b(int n) { return QString(n, QLatin1Char(' ')); }
QString z(int n) { return QString(n, QLatin1Char('0')); }
// Fills with blanks on the right and does not cut: a value longer than n comes back whole, and the
// width check in confere then reports it.
QString x(const QString& v, int n) { return v + b(n - v.size()); }
// Fills with zeros on the left. Amounts are given in cents without a separator, so n("85000", 15)
// is 850.00 as the file holds it.
QString n(const QString& v, int w) { return z(w - v.size()) + v; }
QString d8(const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); }
// Reads positions de to ate as a whole number. Text that is not a number reads as 0, so a blank
// field cannot be told from a zero here. The widest field read this way has 18 digits, which fits
// in a qlonglong.
qlonglong num(const QString& linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1).toLongLong(); }

// What a detail record settles, as its batch trailer adds it up (a J-52 carries no amount).
qlonglong valorDoDetalhe(const QString& r)
{
    // Index 13 is position 14, the segment letter. The caller has to pass a detail record, because
    // other record types hold no segment there.
    const QChar s = r.at(13);
    if (s == QLatin1Char('A'))
        return num(r, 120, 134);
    // Positions 18 and 19 hold 52 in a J-52, where a plain J has the start of its barcode. The sum
    // takes 153 to 167, the amount paid, and not the face amount at 100 to 114.
    if (s == QLatin1Char('J') && r.mid(17, 2) != QLatin1String("52"))
        return num(r, 153, 167);
    if (s == QLatin1Char('O'))
        return num(r, 108, 122);
    if (s == QLatin1Char('N'))
        return num(r, 96, 110);
    // B, W and J-52 add nothing. A segment B does repeat the amount of its A at 136 to 150, so
    // counting it would double the batch total.
    return 0;
}

// Gives each test a fresh database with the demo payment 11, a folder of its own for the file and
// scripted dialogs. Tests change rows with sql(), run the writer with executa() and then look at
// the file through linhas(), at the dialogs in dialogos_ and at the logged problems in problemas_.
class Cnab240Test : public ::testing::Test {
protected:
    // The order matters: the database must exist before conn_ can open it, and the demo rows are
    // loaded before the shared database is bound to it. Should an assertion fail here, the test
    // body is skipped but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        info_ = test::freshDatabase();
        conn_ = test::connect(info_);
        test::loadDemo(conn_, {QStringLiteral("remessa.sql")});
        test::bindSharedDatabase(info_);
        // Takes the place of the problem report, so that the tests can read its rows as text. A
        // row becomes "title|message" from its columns 1 and 4; value() gives an empty string for
        // a column that is not there.
        anterior_ = setApresentacaoRelatorio([this](TF_Relatorio_Log_Remessa_Pagfor& r, const QString&) {
            for (const QStringList& l : r.linhas())
                problemas_ << l.value(1) + QLatin1Char('|') + l.value(4);
        });
        // The date the demo payment is paid on, which the field tables expect in the records. It
        // follows the current date, like the demo rows it is compared with.
        pagamento_ = QDate::currentDate().addDays(1);
    }
    void TearDown() override
    {
        // The handler set in SetUp captures this fixture, so the earlier one has to be back before
        // the fixture is destroyed; a later report would otherwise call into a dead object.
        setApresentacaoRelatorio(anterior_);
        PQfinish(conn_);
        test::bindSharedDatabase();
    }

    void sql(const QString& s) { test::exec(conn_, s); }
    QString valor(const QString& s) { return test::scalar(conn_, s); }
    // The company reference of the demo payment's title numero.
    QString referencia(const QString& numero)
    {
        // The reference is the letter D and the item's number within the payment, so it is looked
        // up by title instead of being written into the tests. The demo transfer goes by T1
        // instead and is not found this way.
        return QStringLiteral("D") + valor(QStringLiteral("SELECT i.sequencial_item_pagamento FROM korvo_fin.item_pagamento_eletronico i"
                                                          " JOIN korvo_fin.titulo_pagar t USING (sequencial_titulo_pagar)"
                                                          " WHERE i.sequencial_pagamento = 11 AND t.numero_titulo = '%1'").arg(numero));
    }
    QString codigoBarras(const QString& numero)
    {
        // The barcode as the database stores it, so that a test compares the record with its
        // source and not with a second copy of the digits.
        return valor(QStringLiteral("SELECT m.codigo_barra_boleto FROM korvo_fin.titulo_pagar_modalidade m"
                                    " JOIN korvo_fin.titulo_pagar t USING (sequencial_titulo_pagar) WHERE t.numero_titulo = '%1'").arg(numero));
    }

    // Runs the writer on the payment as the host would; true when it ended normally.
    // limiteLote: the writer's batch limit in detail records instead of the layout's 99.999;
    // limiteArquivo: its file limit in records instead of the file trailer's 999.999.
    bool executa(double pagamento = 11, int limiteLote = 0, qint64 limiteArquivo = 0)
    {
        host::TF_Enviar_Pagamento_Banco janela;
        // The folder is handed over with its closing slash. arquivo() looks for the file directly
        // inside that folder.
        janela.abrePagamento(pagamento, QStringLiteral("ex_gera_pagamento_eletronico_cnab240"), dir_.path() + QLatin1Char('/'));
        host::TF_Enviar_Pagamento_Banco_Senha senha;
        host::TF_Enviar_Pagamento_Banco* p = &janela;
        // The messages of the run land in dialogos_, where the tests read them. They add up over
        // several runs in one test unless the test puts a new ScriptedDialogs there.
        ScopedDialogs escopo(&dialogos_);
        try {
            // Without limits the run goes through the public entry point; with one, a writer is
            // built here so that its fields can be set first. The limits are independent and 0
            // leaves the writer's own: executa(11, 0, 34) changes the file limit alone.
            if (limiteLote > 0 || limiteArquivo > 0) {
                cnab240::EscritorCnab240 escritor;
                if (limiteLote > 0)
                    escritor.limiteRegistrosLote = limiteLote;
                if (limiteArquivo > 0)
                    escritor.limiteRegistrosArquivo = limiteArquivo;
                executaRemessa(p, &senha, escritor);
            } else {
                gera_pagamento_eletronico_cnab240(p, &senha);
            }
        } catch (const Abort&) {
            // A refused payment ends in Abort, which is an expected outcome here and becomes
            // false. Other exceptions are not caught and fail the test.
            return false;
        }
        return true;
    }

    QString arquivo() const
    {
        // The name is built from the day of the run: on 13 May it is PG130500.REM. Two runs on one
        // day therefore give the same path, and tests that write twice remove the first file in
        // between.
        return dir_.path() + QStringLiteral("/PG") + QDate::currentDate().toString(QStringLiteral("ddMM")) + QStringLiteral("00.REM");
    }
    QStringList linhas()
    {
        // Opened without text mode, so that the line ends arrive as they were written and can be
        // checked.
        QFile f(arquivo());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Equal counts mean that no line feed stands without its carriage return.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        // Windows-1252 has one byte to a character, so after decoding, a character's index is
        // still its byte position in the record.
        QStringList l = fromCp1252(bytes).split(QStringLiteral("\r\n"));
        // The last record ends in CR LF too, so the split leaves an empty string after it: two
        // records give three parts. Without this removal the record counts would be one too high.
        l.removeLast();
        return l;
    }

    QString info_;
    // Starts null because TearDown runs even when SetUp stops before connecting, and PQfinish
    // accepts a null connection.
    PGconn* conn_ = nullptr;
    QTemporaryDir dir_;
    ScriptedDialogs dialogos_;
    QStringList problemas_;
    ApresentacaoRelatorio anterior_;
    QDate pagamento_;
};

// The detail line of a segment whose company reference (at the given position) is ref.
QString detalhe(const QStringList& linhas, QChar segmento, const QString& ref, int posRef)
{
    // The whole field of 20 is compared, blanks included, so that the reference D1 does not find
    // the record of D12.
    for (const QString& l : linhas)
        if (l.at(7) == QLatin1Char('3') && l.at(13) == segmento && l.mid(posRef - 1, 20) == x(ref, 20))
            return l;
    ADD_FAILURE() << "no segment " << QString(segmento).toStdString() << " for " << ref.toStdString();
    // The failure above does not end the test. A line of full length lets callers go on taking
    // positions out of the result without leaving its bounds.
    return QString(240, QLatin1Char('?'));
}

// One run is looked at from three sides: what it left behind (dialog, folder, tables), the
// arithmetic that ties headers and trailers to the details, and the text of chosen records
// position by position. The amounts are changed before the run, since the later expectations are
// worked out from them.
TEST_F(Cnab240Test, DemoPaymentFileFramesCountsAndFields)
{
    // Amounts that show in B and J: a rebate and a discount on the DOC, charges on the boleto, a
    // fine and other entities' share on the DARF.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar SET abatimento = 10, desconto = 5, data_desconto = current_date + 5 WHERE numero_titulo = 'RPA-1102';"
                       "UPDATE korvo_fin.titulo_pagar SET despesas = 2.50, multa = 1, abatimento = 3 WHERE numero_titulo = 'DP-1103';"
                       "UPDATE korvo_fin.titulo_pagar SET multa = 12.34 WHERE numero_titulo = 'DARF-1105';"
                       "UPDATE korvo_fin.titulo_pagar_modalidade m SET valor_outras_entidades = 1 FROM korvo_fin.titulo_pagar t"
                       " WHERE t.sequencial_titulo_pagar = m.sequencial_titulo_pagar AND t.numero_titulo = 'DARF-1105';"));
    // Fatal, because the checks below index into the file's lines and would make no sense without
    // a file.
    ASSERT_TRUE(executa());

    // Written, checked and recorded once.
    EXPECT_EQ(dialogos_.texts(), QStringList{QStringLiteral("Arquivo ") + arquivo() + QStringLiteral(" gerado !")});
    // The folder holds the finished file and nothing else, so no temporary file stays behind after
    // a run.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QFileInfo(arquivo()).fileName()});
    // The payment keeps the file's name without its extension, along with the status E.
    EXPECT_EQ(valor(QStringLiteral("SELECT nome_arquivo || '|' || situacao FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = 11")),
              QFileInfo(arquivo()).completeBaseName() + QStringLiteral("|E"));
    // The run counts up the number of the paying account, 11, and leaves other accounts at zero.
    // The same 1 stands in the file header at 158 to 163.
    EXPECT_EQ(valor(QStringLiteral("SELECT string_agg(sequencial_conta_corrente || '=' || sequencial_paga_eletronico, ',' ORDER BY 1)"
                                   "  FROM korvo_fin.parametro_pagamento_eletronico WHERE sequencial_paga_eletronico <> 0")),
              QStringLiteral("11=1"));

    const QStringList l = linhas();
    // One batch per service type and modality, each item as its segments.
    QString forma;
    // Writes the file as one letter or digit per record: the segment for details, the record type
    // for the rest. In the string expected below, 1ABAB5 is a batch of two credits with two
    // segments each, and the whole is 34 records in 8 batches.
    for (const QString& r : l) {
        ASSERT_EQ(r.size(), 240);
        forma += r.at(7) == QLatin1Char('3') ? r.at(13) : r.at(7);
    }
    EXPECT_EQ(forma.toStdString(), "01AB51ABAB51JJ51JJ51OOW51N51N51N59");

    // Headers, trailers, sequences and totals agree with the details.
    int lote = 0, detalhes = 0;
    // The sum is kept in cents as a whole number, so the comparison with the batch trailer is
    // exact.
    qlonglong total = 0;
    for (const QString& r : l) {
        EXPECT_EQ(r.left(3), QStringLiteral("756"));
        switch (r.at(7).toLatin1()) {
        case '1':
            ++lote;
            detalhes = 0;
            total = 0;
            EXPECT_EQ(num(r, 4, 7), lote);
            break;
        case '3': {
            EXPECT_EQ(num(r, 4, 7), lote);
            // The sequence counts records and not items, and starts again at 1 in each batch: the
            // B of a batch's first credit is number 2.
            EXPECT_EQ(num(r, 9, 13), ++detalhes);
            total += valorDoDetalhe(r);
            break;
        }
        case '5':
            EXPECT_EQ(num(r, 4, 7), lote);
            // The trailer's count takes in the batch header and the trailer itself, hence the 2. A
            // batch with a single segment N gives 3.
            EXPECT_EQ(num(r, 18, 23), detalhes + 2) << "batch " << lote;
            EXPECT_EQ(num(r, 24, 41), total) << "batch " << lote;
            break;
        // The file header and file trailer carry the fixed batch numbers 0000 and 9999, so they
        // are left out of the running batch number.
        default:
            break;
        }
    }
    EXPECT_EQ(num(l.last(), 18, 23), 8);
    // The file trailer counts the file's lines, with the file header and itself among them: 34
    // here.
    EXPECT_EQ(num(l.last(), 24, 29), l.size());

    const QString hoje = d8(QDate::currentDate());
    const QString pag = d8(pagamento_);
    const QString venc = pag;
    // One digit for the kind of registration and fourteen for the number make the 15 positions.
    // The J-52 writes the same number in 15 places after that digit, so it has one zero more.
    const QString empresa = QStringLiteral("204552513000166");
    // The parts are 5, 1, 12 and 2 characters long and fill positions 53 to 72, in the file header
    // and in the batch headers alike.
    const QString conta = QStringLiteral("03003") + QStringLiteral("0") + QStringLiteral("000007654321") + QStringLiteral("5 ");
    // The time of day at 152 to 157 is compared with itself, because the moment of writing is not
    // known. The entry is there to keep the table without gaps; the pattern check after it makes
    // sure that six digits were written.
    confere(l[0], {{1, 3, QStringLiteral("756")}, {4, 7, QStringLiteral("0000")}, {8, 8, QStringLiteral("0")}, {9, 17, b(9)},
                   {18, 32, empresa}, {33, 52, x(QStringLiteral("554433"), 20)}, {53, 72, conta},
                   {73, 102, x(QStringLiteral("KORVO ALIMENTOS LTDA"), 30)}, {103, 132, x(QStringLiteral("SICOOB"), 30)},
                   {133, 142, b(10)}, {143, 143, QStringLiteral("1")}, {144, 151, hoje}, {152, 157, l[0].mid(151, 6)},
                   {158, 163, QStringLiteral("000001")}, {164, 166, QStringLiteral("087")}, {167, 171, QStringLiteral("01600")},
                   {172, 240, b(69)}}, "file header");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}$")).match(l[0].mid(151, 6)).hasMatch());

    // The batch header writes its texts in capitals without accents.
    const std::vector<CampoEsperado> loteComum{
        {17, 17, b(1)}, {18, 32, empresa}, {33, 52, x(QStringLiteral("000554433"), 20)}, {53, 72, conta},
        {73, 102, x(QStringLiteral("KORVO ALIMENTOS LTDA"), 30)}, {103, 142, b(40)},
        {143, 172, x(QStringLiteral("AVENIDA PAULISTA, 1000"), 30)}, {173, 192, b(20)}, {193, 212, x(QStringLiteral("SAO PAULO"), 20)},
        {213, 217, QStringLiteral("01310")}, {218, 220, QStringLiteral("100")}, {221, 222, QStringLiteral("SP")}};
    // confere wants the fields in order and without gaps, so the table is put together in three
    // steps: positions 1 to 16 from the arguments, the part shared by the batches up to 222, then
    // 223 to 240. The field at 223 is 01 for the credits and blank in the other headers checked.
    auto headerLote = [&](const QString& linha, const char* lote, const char* servico, const char* mod, const char* versao, const QString& forma,
                          const char* nome) {
        std::vector<CampoEsperado> c{{1, 3, QStringLiteral("756")}, {4, 7, QString::fromLatin1(lote)}, {8, 8, QStringLiteral("1")},
                                     {9, 9, QStringLiteral("C")}, {10, 11, QString::fromLatin1(servico)}, {12, 13, QString::fromLatin1(mod)},
                                     {14, 16, QString::fromLatin1(versao)}};
        c.insert(c.end(), loteComum.begin(), loteComum.end());
        c.push_back({223, 224, forma});
        c.push_back({225, 240, b(16)});
        confere(linha, c, nome);
    };
    headerLote(l[1], "0001", "20", "01", "045", QStringLiteral("01"), "credit batch header");
    headerLote(l[11], "0003", "20", "30", "040", b(2), "boleto batch header");
    headerLote(l[19], "0005", "22", "11", "012", b(2), "bill batch header");
    headerLote(l[30], "0008", "22", "18", "012", b(2), "DARF Simples batch header");

    // A DOC/TED of a title with a rebate and a discount: segments A and B.
    const QString rDoc = referencia(QStringLiteral("RPA-1102"));
    const QString a = detalhe(l, QLatin1Char('A'), rDoc, 74);
    // The credit goes out for 850.00. The rebate and the discount do not show in segment A; they
    // are in the B after it.
    confere(a, {{1, 3, QStringLiteral("756")}, {4, 7, QStringLiteral("0002")}, {8, 8, QStringLiteral("3")}, {9, 13, QStringLiteral("00001")},
                {14, 14, QStringLiteral("A")}, {15, 17, QStringLiteral("000")}, {18, 20, QStringLiteral("018")}, {21, 23, QStringLiteral("033")},
                {24, 28, QStringLiteral("04455")}, {29, 29, QStringLiteral("0")}, {30, 41, QStringLiteral("000001002003")},
                {42, 43, QStringLiteral("0 ")}, {44, 73, x(QStringLiteral("MARIA APARECIDA SOUZA"), 30)}, {74, 93, x(rDoc, 20)},
                {94, 101, pag}, {102, 104, QStringLiteral("BRL")}, {105, 119, z(15)}, {120, 134, n(QStringLiteral("85000"), 15)},
                {135, 154, b(20)}, {155, 177, z(23)}, {178, 217, b(40)}, {218, 219, QStringLiteral("01")}, {220, 224, QStringLiteral("00020")},
                {225, 229, b(5)}, {230, 230, QStringLiteral("0")}, {231, 240, b(10)}}, "segment A");
    // The batch and sequence numbers make each detail line unique, so its index can be found from
    // its text. The B is expected on the very next line.
    const int ia = l.indexOf(a);
    // Neighbouring fields are joined where their values are fixed: 75600023 is the bank, batch
    // 0002 and record type 3. The rebate of 10.00 appears at 151, and at 166 it appears together
    // with the discount of 5.00 as 15.00, because the discount date lies after the payment date.
    confere(l.value(ia + 1), {{1, 8, QStringLiteral("75600023")}, {9, 13, QStringLiteral("00002")}, {14, 14, QStringLiteral("B")},
                {15, 17, b(3)}, {18, 18, QStringLiteral("1")}, {19, 32, QStringLiteral("00012345678909")},
                {33, 62, x(QStringLiteral("RUA DAS ACACIAS, 12"), 30)}, {63, 82, b(20)}, {83, 97, x(QStringLiteral("JARDIM"), 15)},
                {98, 117, x(QStringLiteral("CAMPINAS"), 20)}, {118, 122, QStringLiteral("13010")}, {123, 125, QStringLiteral("000")},
                {126, 127, QStringLiteral("SP")}, {128, 135, venc}, {136, 150, n(QStringLiteral("85000"), 15)},
                {151, 165, n(QStringLiteral("1000"), 15)}, {166, 180, n(QStringLiteral("1500"), 15)}, {181, 210, z(30)},
                {211, 225, b(15)}, {226, 232, z(7)}, {233, 240, b(8)}}, "segment B");
    // A transfer between the group's accounts carries its own reference and no charges.
    const QString t = detalhe(l, QLatin1Char('A'), QStringLiteral("T1"), 74);
    EXPECT_EQ(t.mid(43, 30), x(QStringLiteral("KORVO LOGISTICA LTDA"), 30));
    // Positions 151 to 210 of the transfer's B, where the credit above carries its rebate and
    // discount, are zeros throughout.
    EXPECT_EQ(l.value(l.indexOf(t) + 1).mid(150, 60), z(60));

    // A boleto of another bank with its amount: J keeps the barcode read from it, J-52 names the parties.
    const QString rBol = referencia(QStringLiteral("DP-1103"));
    const QString j = detalhe(l, QLatin1Char('J'), rBol, 183);
    // The amounts hang together: charges of 2.50 and a fine of 1.00 make 3.50 at 130, the rebate
    // is the 3.00 at 115, and the face amount at 100 is the amount paid less the charges plus the
    // rebate, 2310.75 - 3.50 + 3.00 = 2310.25.
    confere(j, {{1, 13, QStringLiteral("7560004300001")}, {14, 17, QStringLiteral("J000")}, {18, 61, codigoBarras(QStringLiteral("DP-1103"))},
                {62, 91, x(QStringLiteral("EMBALAGENS PARANA LTDA"), 30)}, {92, 99, venc}, {100, 114, n(QStringLiteral("231025"), 15)},
                {115, 129, n(QStringLiteral("300"), 15)}, {130, 144, n(QStringLiteral("350"), 15)}, {145, 152, pag},
                {153, 167, n(QStringLiteral("231075"), 15)}, {168, 182, z(15)}, {183, 202, x(rBol, 20)}, {203, 222, b(20)},
                {223, 224, QStringLiteral("09")}, {225, 240, b(16)}}, "segment J");
    confere(l.value(l.indexOf(j) + 1), {{1, 13, QStringLiteral("7560004300002")}, {14, 19, QStringLiteral("J 0052")},
                {20, 35, QStringLiteral("2004552513000166")}, {36, 75, x(QStringLiteral("KORVO ALIMENTOS LTDA"), 40)},
                {76, 91, QStringLiteral("2045678901000175")}, {92, 131, x(QStringLiteral("EMBALAGENS PARANA LTDA"), 40)},
                {132, 147, QStringLiteral("2") + z(15)}, {148, 240, b(93)}}, "segment J-52");
    // A boleto without amount: the boleto's own barcode with the amount paid in it, the factor
    // from its due date and the check digit recomputed.
    const QString semValor = detalhe(l, QLatin1Char('J'), referencia(QStringLiteral("DP-1109")), 183).mid(17, 44);
    const QString impresso = codigoBarras(QStringLiteral("DP-1109"));
    // Makes sure of the starting point: the stored barcode has ten zeros for its amount. Were the
    // demo row given an amount, the checks below would no longer test the case they are meant for.
    EXPECT_EQ(impresso.mid(9, 10), z(10));
    // Leaves out index 4, the check digit, and indexes 9 to 18, the amount; bank, currency, factor
    // and free field must be those of the stored barcode.
    EXPECT_EQ(semValor.left(4) + semValor.mid(5, 4) + semValor.mid(19), impresso.left(4) + impresso.mid(5, 4) + impresso.mid(19));
    EXPECT_EQ(semValor.mid(9, 10), n(QStringLiteral("47530"), 10));
    // The digit covers the amount as well, so the one stored with a zero amount cannot simply be
    // kept once 475.30 is written in.
    EXPECT_TRUE(ValidaDigitoCodigoBarras(semValor));

    // A bill with a barcode, and an FGTS bill followed by its W.
    const QString rConta = referencia(QStringLiteral("CONTA-1104"));
    confere(detalhe(l, QLatin1Char('O'), rConta, 123),
            {{1, 13, QStringLiteral("7560005300001")}, {14, 17, QStringLiteral("O000")}, {18, 61, codigoBarras(QStringLiteral("CONTA-1104"))},
             {62, 91, x(QStringLiteral("COMPANHIA ENERGETICA ESTADUAL"), 30)}, {92, 99, venc}, {100, 107, venc},
             {108, 122, n(QStringLiteral("38912"), 15)}, {123, 142, x(rConta, 20)}, {143, 162, x(QStringLiteral("000123456789"), 20)},
             {163, 240, b(78)}}, "segment O");
    const QString fgts = detalhe(l, QLatin1Char('O'), referencia(QStringLiteral("FGTS-1111")), 123);
    // The W is the third detail of batch 5: the other bill's O is the first and the FGTS bill's
    // own O the second.
    confere(l.value(l.indexOf(fgts) + 1), {{1, 13, QStringLiteral("7560005300003")}, {14, 16, QStringLiteral("W11")}, {17, 176, b(160)},
                {177, 178, QStringLiteral("01")}, {179, 187, QStringLiteral("001234567")}, {188, 189, QStringLiteral("05")},
                {190, 240, b(51)}}, "segment W");

    // Taxes without a barcode: segment N with the block of each tax.
    auto n1 = [&](const QString& ref, const char* lote, const char* bruto) {
        // Positions 1 to 116 are common to the three taxes; the caller adds 117 to 240. The entry
        // at index 8 is the code at 111, which the GPS and the DARF Simples replace by that index,
        // so a field added before it would shift their change onto the wrong entry.
        return std::vector<CampoEsperado>{
            {1, 3, QStringLiteral("756")}, {4, 7, QString::fromLatin1(lote)}, {8, 17, QStringLiteral("300001N000")}, {18, 37, x(ref, 20)},
            {38, 57, b(20)}, {58, 87, x(QStringLiteral("KORVO ALIMENTOS LTDA"), 30)}, {88, 95, pag}, {96, 110, n(QString::fromLatin1(bruto), 15)},
            {111, 116, x(QStringLiteral("0561"), 6)}};
    };
    const QString rDarf = referencia(QStringLiteral("DARF-1105"));
    auto darf = n1(rDarf, "0006", "123456");
    // The field at 117 is made of 01, the company's fourteen digits and the modality of the tax:
    // 16 here, 17 for the GPS and 18 for the DARF Simples. The fine of 12.34 set at the start
    // comes back at 175.
    darf.insert(darf.end(), {{117, 134, QStringLiteral("010455251300016616")}, {135, 142, QStringLiteral("00002024")},
                             {143, 159, QStringLiteral("12345678901234567")}, {160, 174, n(QStringLiteral("123456"), 15)},
                             {175, 189, n(QStringLiteral("1234"), 15)}, {190, 204, n(QStringLiteral("100"), 15)}, {205, 212, venc},
                             {213, 240, b(28)}});
    confere(detalhe(l, QLatin1Char('N'), rDarf, 18), darf, "segment N, DARF");
    const QString rGps = referencia(QStringLiteral("GPS-1106"));
    auto gps = n1(rGps, "0007", "98765");
    gps[8].valor = x(QStringLiteral("2100"), 6);
    gps.insert(gps.end(), {{117, 134, QStringLiteral("010455251300016617")}, {135, 140, QStringLiteral("052024")},
                           {141, 155, n(QStringLiteral("98765"), 15)}, {156, 185, z(30)}, {186, 240, b(55)}});
    confere(detalhe(l, QLatin1Char('N'), rGps, 18), gps, "segment N, GPS");
    const QString rDas = referencia(QStringLiteral("DAS-1110"));
    auto das = n1(rDas, "0008", "150000");
    das[8].valor = x(QStringLiteral("6106"), 6);
    das.insert(das.end(), {{117, 134, QStringLiteral("010455251300016618")}, {135, 142, QStringLiteral("30042024")},
                           {143, 157, n(QStringLiteral("10000000"), 15)}, {158, 164, QStringLiteral("0000150")},
                           {165, 179, n(QStringLiteral("150000"), 15)}, {180, 209, z(30)}, {210, 240, b(31)}});
    confere(detalhe(l, QLatin1Char('N'), rDas, 18), das, "segment N, DARF Simples");

    // Trailers.
    confere(l[l.size() - 2], {{1, 8, QStringLiteral("75600085")}, {9, 17, b(9)}, {18, 23, QStringLiteral("000003")},
                {24, 41, n(QStringLiteral("150000"), 18)}, {42, 65, z(24)}, {66, 240, b(175)}}, "batch trailer");
    confere(l.last(), {{1, 8, QStringLiteral("75699999")}, {9, 17, b(9)}, {18, 23, QStringLiteral("000008")},
                {24, 29, n(QString::number(l.size()), 6)}, {30, 35, z(6)}, {36, 240, b(205)}}, "file trailer");
}

// What may not be parted is the item: its segments stay together, and a new batch is opened when
// the next item would not fit in full. The bills show it: one O leaves room for one record, the
// FGTS bill needs two, so it moves on and that room stays empty.
TEST_F(Cnab240Test, AModalityBeyondTheBatchLimitGoesOnInConsecutiveBatches)
{
    // Two detail records a batch: the two credits of one modality go in two batches, the boleto
    // and its J-52 fill one, the FGTS bill (O and W) does not follow the other bill into its
    // batch. Every batch has its header, sequence, count and total; the batches after a split
    // move up, and the file trailer counts them all.
    ASSERT_TRUE(executa(11, 2));
    EXPECT_EQ(dialogos_.texts(), QStringList{QStringLiteral("Arquivo ") + arquivo() + QStringLiteral(" gerado !")});
    const QStringList l = linhas();
    QString forma;
    for (const QString& r : l)
        forma += r.at(7) == QLatin1Char('3') ? r.at(13) : r.at(7);
    // Two splits, one among the credits and one among the bills, turn 8 batches into 10. Each adds
    // a header and a trailer, which takes the file from 34 records to 38.
    EXPECT_EQ(forma.toStdString(), "01AB51AB51AB51JJ51JJ51O51OW51N51N51N59");
    int lote = 0, detalhes = 0;
    qlonglong total = 0, totalArquivo = 0;
    QString modalidade;
    for (const QString& r : l) {
        switch (r.at(7).toLatin1()) {
        case '1':
            EXPECT_EQ(num(r, 4, 7), ++lote);
            detalhes = 0;
            total = 0;
            break;
        case '3': {
            EXPECT_EQ(num(r, 4, 7), lote);
            EXPECT_EQ(num(r, 9, 13), ++detalhes);
            EXPECT_LE(detalhes, 2);
            total += valorDoDetalhe(r);
            break;
        }
        case '5':
            EXPECT_EQ(num(r, 4, 7), lote);
            EXPECT_EQ(num(r, 18, 23), detalhes + 2) << "batch " << lote;
            EXPECT_EQ(num(r, 24, 41), total) << "batch " << lote;
            totalArquivo += total;
            break;
        default:
            break;
        }
    }
    EXPECT_EQ(num(l.last(), 18, 23), 10);
    EXPECT_EQ(num(l.last(), 24, 29), l.size());
    // The two batches of one modality carry its service type and modality in their headers.
    ASSERT_EQ(l[5].at(7), QLatin1Char('1'));
    // The lines are the headers of the second and third batch, as the shape above places them.
    // Confirming the record type first keeps the comparison from passing on details that happen to
    // agree.
    ASSERT_EQ(l[9].at(7), QLatin1Char('1'));
    // Index 9 with length 4 is positions 10 to 13, the service type and the modality.
    EXPECT_EQ(l[5].mid(9, 4), l[9].mid(9, 4));
    EXPECT_NE(l[1].mid(9, 4), l[5].mid(9, 4));
}

TEST_F(Cnab240Test, RecordsKeptPastTheMemoryBoundAreWrittenAsBuilt)
{
    // The records each item's check built are the file's whether they stay in memory, go past
    // the bound into the temporary file (and come back out of the items' order, batch by batch,
    // across batch splits), or are built again where no temporary file can be had.
    sql(QStringLiteral("CREATE TEMP TABLE pagamento_antes AS SELECT * FROM korvo_fin.pagamento_eletronico;"
                       "CREATE TEMP TABLE parametro_antes AS SELECT * FROM korvo_fin.parametro_pagamento_eletronico"));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // Runs payment 11 once with the given memory bound and batch limit and returns the file's
    // bytes, with everything put back so that the next call starts from the same state. A null
    // temporarios leaves the folder for temporary files as it is.
    const auto escreve = [&](qsizetype limite, int limiteLote, const char* temporarios) {
        if (temporarios)
            qputenv("TMPDIR", temporarios);
        {
            // The inner block ends the window, the writer and the dialog scope before the file is
            // read and the tables are put back.
            host::TF_Enviar_Pagamento_Banco janela;
            janela.abrePagamento(11, QStringLiteral("ex_gera_pagamento_eletronico_cnab240"), dir_.path() + QLatin1Char('/'));
            host::TF_Enviar_Pagamento_Banco_Senha senha;
            host::TF_Enviar_Pagamento_Banco* p = &janela;
            ScopedDialogs escopo(&dialogos_);
            cnab240::EscritorCnab240 escritor;
            escritor.limiteConstruidos = limite;
            escritor.limiteRegistrosLote = limiteLote;
            try {
                executaRemessa(p, &senha, escritor);
            } catch (const Abort&) {
                // A failure that does not leave the function: the environment and the tables are
                // still restored, so a refused run does not spoil the ones after it.
                ADD_FAILURE() << dialogos_.texts().join(QLatin1Char('|')).toStdString();
            }
        }
        if (temporarios)
            qputenv("TMPDIR", tmpdir);
        QFile f(arquivo());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray b = f.readAll();
        f.close();
        // Later runs write to the same path. With the file gone, a run that writes nothing cannot
        // pass on the bytes of the one before.
        QFile::remove(arquivo());
        // The next run finds the payment unsent and the account's numbering as before; the file
        // header's time of day is its own.
        sql(QStringLiteral("UPDATE korvo_fin.pagamento_eletronico p SET situacao = a.situacao, nome_arquivo = a.nome_arquivo"
                           "  FROM pagamento_antes a WHERE p.sequencial_pagamento = a.sequencial_pagamento;"
                           "UPDATE korvo_fin.parametro_pagamento_eletronico p SET sequencial_paga_eletronico = a.sequencial_paga_eletronico"
                           "  FROM parametro_antes a WHERE p.sequencial_conta_corrente = a.sequencial_conta_corrente"));
        // Positions 152 to 157 change from one run to the next and would break the byte
        // comparison. The guard keeps a missing or cut file from being written past its end.
        if (b.size() >= 157)
            b.replace(151, 6, "HHMMSS");
        return b;
    };
    for (const int limiteLote : {cnab240::EscritorCnab240::kMaximoRegistrosLote, 2}) {
        SCOPED_TRACE(limiteLote);
        const QByteArray emMemoria = escreve(cnab240::EscritorCnab240::kMaximoConstruidos, limiteLote, nullptr);
        // A record takes 242 bytes, 240 and its CR LF, so the file has more than ten of them.
        // Without this, runs that all came out empty would compare as equal.
        ASSERT_GT(emMemoria.size(), 10 * 242);
        // A bound of 1 is smaller than any record, so none fits within it; the next call asks the
        // same of a run whose temporary folder does not exist.
        EXPECT_EQ(escreve(1, limiteLote, nullptr), emMemoria);
        EXPECT_EQ(escreve(1, limiteLote, "/nenhuma/pasta"), emMemoria);
        // This bound has the size of three records, far less than the file, so records from both
        // sides of it have to meet in one file.
        EXPECT_EQ(escreve(3 * 240, limiteLote, nullptr), emMemoria);
    }
}

TEST_F(Cnab240Test, ItemsTheLayoutCannotCarryAreLoggedAndNothingIsWritten)
{
    // PIX, an uncovered tax, an empty service type, a DARF Simples without gross revenue, and the
    // layout's own checks of a credit and a boleto.
    auto modalidade = [](const char* numero, const char* set) {
        // Both arguments are put in by one arg() call, so a percent sign inside the first is not
        // taken for a placeholder. The closing semicolon lets several statements be joined into
        // one text.
        return QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade m SET %2 FROM korvo_fin.titulo_pagar t"
                              " WHERE t.sequencial_titulo_pagar = m.sequencial_titulo_pagar AND t.numero_titulo = '%1';")
            .arg(QString::fromLatin1(numero), QString::fromLatin1(set));
    };
    sql(modalidade("GPS-1106", "modalidade_pagamento = '45'") + modalidade("DARF-1105", "modalidade_pagamento = '21'")
        + modalidade("CONTA-1104", "finalidade_doc = NULL") + modalidade("DAS-1110", "valor_receita_bruta_acumulada = 0")
        + modalidade("DP-1103", "campo_livre = '1234', fator_vencimento = NULL")
        + QStringLiteral("UPDATE korvo_fin.titulo_pagar SET numero_titulo = 'NF-1101' WHERE numero_titulo = '1101-1/1';"));
    EXPECT_FALSE(executa());

    EXPECT_EQ(dialogos_.texts(), QStringList{QStringLiteral("Envio do arquivo cancelado !")});
    // The log follows the order of the items; sorting puts it in the alphabetical order of the
    // list below.
    problemas_.sort();
    // The check does not stop at the first problem: six titles give eight rows, three of them for
    // DP-1103, whose short free field and missing factor trip separate rules.
    const QStringList esperado{
        QStringLiteral("CONTA-1104|Finalidade do documento (tipo de serviço) não preenchida!"),
        QStringLiteral("DARF-1105|A modalidade de pagamento 21 não pode ser enviada neste arquivo!"),
        QStringLiteral("DAS-1110|DARF Simples sem o valor da receita bruta acumulada!"),
        QStringLiteral("DP-1103|A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"),
        QStringLiteral("DP-1103|O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"),
        QStringLiteral("DP-1103|O segmento J sairia sem o código de barras completo do boleto (posições 18 a 61): "
                       "informe o código de barras ou a linha digitável na modalidade de pagamento!"),
        QStringLiteral("GPS-1106|A modalidade de pagamento 45 não pode ser enviada neste arquivo!"),
        QStringLiteral("NF-1101|Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"),
    };
    EXPECT_EQ(problemas_, esperado);
    // One bad item is enough to hold back the whole payment: no file is left, and the status is
    // still null, so the payment counts as unsent.
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COALESCE(situacao, '-') FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = 11")),
              QStringLiteral("-"));
}

TEST_F(Cnab240Test, BankRegisterWithoutLayoutVersionIsLoggedForEveryItem)
{
    sql(QStringLiteral("UPDATE korvo_fin.banco SET densidade_gravacao_pagfor = NULL WHERE codigo_banco = 756"));
    EXPECT_FALSE(executa());
    const QString msg = QStringLiteral("Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão preenchidos corretamente"
                                       " no Cadastro do Banco 756");
    // The items come from two tables. The count covers the titles, and the 1 added is the
    // transfer, which is kept in item_pagamento_transferencia.
    EXPECT_EQ(problemas_.size(), valor(QStringLiteral("SELECT count(*) FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = 11")).toInt() + 1);
    // The part before the bar is the item's own and differs from row to row, so just the end is
    // compared.
    for (const QString& p : problemas_)
        EXPECT_TRUE(p.endsWith(QLatin1Char('|') + msg)) << p.toStdString();
}

// The file carries the items as they were validated: a change another station commits while the
// run is between its check and its writing does not reach the batches.
TEST_F(Cnab240Test, BatchesAreWrittenFromTheItemsAsValidated)
{
    // The hook is called at each stage of the run and acts on one, which comes after the items
    // were checked and before the batches are written. The change goes through conn_, a connection
    // of its own, as another station's would.
    const GanchoRemessa antes = setGanchoRemessa([this](EtapaRemessa e) {
        if (e != EtapaRemessa::NomeLivre)
            return;
        sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade m SET razao_social_favorecido = 'NOME TROCADO'"
                           "  FROM korvo_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = m.sequencial_titulo_pagar;"
                           "UPDATE korvo_mat.fornecedor SET razao_social = 'NOME TROCADO';"));
    });
    const bool terminou = executa();
    // Put back before the assertion on the result, which would leave the test at once: the hook
    // captures this fixture and must not outlive it.
    setGanchoRemessa(antes);
    ASSERT_TRUE(terminou);
    const QStringList l = linhas();
    QString forma;
    for (const QString& r : l)
        forma += r.at(7) == QLatin1Char('3') ? r.at(13) : r.at(7);
    EXPECT_EQ(forma.toStdString(), "01AB51ABAB51JJ51JJ51OOW51N51N51N59");
    for (const QString& r : l)
        EXPECT_FALSE(r.contains(QStringLiteral("NOME TROCADO"))) << r.toStdString();
    // Asks for the old name as well, since a blank name field would also pass the check that the
    // new one is absent.
    EXPECT_EQ(detalhe(l, QLatin1Char('A'), referencia(QStringLiteral("RPA-1102")), 74).mid(43, 30),
              x(QStringLiteral("MARIA APARECIDA SOUZA"), 30));
}

// The batches come from the items read, in the order the batches' statement gives them: by the
// purpose's number (5 before 10 before 20, whatever their texts), then by the modality, a batch
// once however its rows are spread; the statement itself is not run.
TEST_F(Cnab240Test, BatchesFromTheItemsAreTheBatchesStatementsOwn)
{
    const QString titulos = QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade SET finalidade_doc = %1"
                                           " WHERE modalidade_pagamento = '%2' AND id_titulo_pagar_modalidade IN"
                                           " (SELECT id_titulo_pagar_modalidade FROM korvo_fin.item_pagamento_eletronico WHERE sequencial_pagamento = 11)");
    const QString transferencia = QStringLiteral("UPDATE korvo_fin.item_pagamento_transferencia SET finalidade_doc = %1, modalidade_pagamento = '%2'"
                                                 " WHERE sequencial_pagamento = 11");
    // The cases build on each other, as the database is not reset between them. The demo has a 01
    // credit in one batch and a 03 credit with the transfer in the next. In the second case the
    // transfer gets purpose 10 and a batch of its own, giving 9; in the third it joins the 01
    // credit under purpose 5, giving 8 again.
    const struct {
        const char* caso;
        QString mudanca;
        size_t lotes;
    } casos[] = {
        {"the demo payment", QString(), 8},
        {"purposes of one and two digits", titulos.arg(5).arg(QStringLiteral("01")) + u';' + transferencia.arg(10).arg(QStringLiteral("03")), 9},
        {"the last row in the first batch", transferencia.arg(5).arg(QStringLiteral("01")), 8},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        if (!k.mudanca.isEmpty())
            sql(k.mudanca);
        // A new window for each case, because the check on Q_Lote needs a query that no earlier
        // case has opened.
        host::TF_Enviar_Pagamento_Banco janela;
        janela.abrePagamento(11, QStringLiteral("ex_gera_pagamento_eletronico_cnab240"), dir_.path() + QLatin1Char('/'));
        host::TF_Enviar_Pagamento_Banco_Senha senha;
        host::TF_Enviar_Pagamento_Banco* p = &janela;
        const PoliticaRemessa politica;
        ContextoRemessa c(p, &senha, politica);
        c.abreItens();
        c.lotesDosItens = true;
        const std::vector<ContextoRemessa::Lote> dosItens = c.lotes();
        // Has to stand before the second call to lotes(), which does run the statement.
        EXPECT_FALSE(janela.Q_Lote.Active());
        c.lotesDosItens = false;
        const std::vector<ContextoRemessa::Lote> doComando = c.lotes();
        ASSERT_EQ(doComando.size(), k.lotes);
        // Fatal, because the loop indexes both lists with the length of one.
        ASSERT_EQ(dosItens.size(), doComando.size());
        for (size_t i = 0; i < doComando.size(); ++i) {
            EXPECT_EQ(dosItens[i].numero, doComando[i].numero) << i;
            EXPECT_EQ(dosItens[i].finalidade, doComando[i].finalidade) << i;
            EXPECT_EQ(dosItens[i].modalidade, doComando[i].modalidade) << i;
        }
    }
}

// The file trailer counts the file's records in six digits: a payment that would need more is
// refused before anything is written, its batches split as the writing would split them.
TEST_F(Cnab240Test, APaymentBeyondTheFileTrailersRecordCountIsRefusedBeforeWriting)
{
    // The demo payment takes 34 records; 38 when a batch holds two details.
    struct Caso { int limiteLote; qint64 registros; };
    for (const Caso& c : {Caso{0, 34}, Caso{2, 38}}) {
        SCOPED_TRACE(c.limiteLote);
        // The rows and dialogs of the previous round would otherwise still be there and mix with
        // this round's.
        problemas_.clear();
        dialogos_ = ScriptedDialogs();
        // One record fewer than needed, 33 and then 37, is the closest limit that must refuse. The
        // second round shows that the count includes the headers and trailers that splitting adds.
        EXPECT_FALSE(executa(11, c.limiteLote, c.registros - 1));
        // The message concerns the whole payment and no title, so the part before the bar is
        // empty.
        EXPECT_EQ(problemas_, QStringList{QStringLiteral("|O pagamento tem %1 registros; o leiaute do banco aceita no máximo %2.")
                                              .arg(c.registros).arg(c.registros - 1)});
        EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    }
    // The limit itself is allowed: 34 records pass under a limit of 34.
    ASSERT_TRUE(executa(11, 0, 34)) << problemas_.join(QLatin1Char('\n')).toStdString();
    const QStringList l = linhas();
    ASSERT_EQ(l.size(), 34);
    EXPECT_EQ(num(l.last(), 24, 29), 34);
}

// Every letter goes in the capitals the bank reads, folded before it is cut to its field.
TEST_F(Cnab240Test, PayeeNamesAreWrittenInCapitalAsciiWhateverLettersTheyHold)
{
    auto nome = [this](const char* numero, const char16_t* favorecido) {
        sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade m SET razao_social_favorecido = '%2' FROM korvo_fin.titulo_pagar t"
                           " WHERE t.sequencial_titulo_pagar = m.sequencial_titulo_pagar AND t.numero_titulo = '%1'")
                .arg(QString::fromLatin1(numero), QString::fromUtf16(favorecido)));
    };
    // The letters of Windows-1252 in three names; the second would pass 30 characters were it cut first.
    nome("1101-1/1", u"ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝ");
    nome("RPA-1102", u"Þßàáâãäåæçèéêëìíîïðñòóôõöøùúûüý");
    nome("DP-1103", u"þÿŠšŒœŽžŸƒªºµ");
    nome("DP-1109", u"Müller");
    ASSERT_TRUE(executa()) << problemas_.join(QLatin1Char('\n')).toStdString();
    QStringList l = linhas();
    // Index 43 with length 30 is positions 44 to 73. The 29 letters fill it exactly, since one of
    // them becomes two, AE.
    EXPECT_EQ(detalhe(l, QLatin1Char('A'), referencia(QStringLiteral("1101-1/1")), 74).mid(43, 30),
              QStringLiteral("AAAAAAAECEEEEIIIIDNOOOOOOUUUUY"));
    // The 31 letters grow to 34, because three of them become two each, and the last four are cut
    // off.
    EXPECT_EQ(detalhe(l, QLatin1Char('A'), referencia(QStringLiteral("RPA-1102")), 74).mid(43, 30),
              QStringLiteral("THSSAAAAAAAECEEEEIIIIDNOOOOOOU"));
    EXPECT_EQ(detalhe(l, QLatin1Char('J'), referencia(QStringLiteral("DP-1103")), 183).mid(61, 30), x(QStringLiteral("THYSSOEOEZZYFAOU"), 30));
    const QString muller = detalhe(l, QLatin1Char('J'), referencia(QStringLiteral("DP-1109")), 183).mid(61, 30);
    EXPECT_EQ(muller, x(QStringLiteral("MULLER"), 30));

    // The three spellings of one name give the same bytes.
    QFile::remove(arquivo());
    // Makes the payment unsent again. With the file removed as well, the second run can take the
    // same name.
    sql(QStringLiteral("UPDATE korvo_fin.pagamento_eletronico SET nome_arquivo = NULL, situacao = NULL WHERE sequencial_pagamento = 11"));
    nome("1101-1/1", u"MÜLLER");
    nome("RPA-1102", u"MULLER");
    dialogos_ = ScriptedDialogs();
    ASSERT_TRUE(executa()) << problemas_.join(QLatin1Char('\n')).toStdString();
    l = linhas();
    // The name from a segment J of the first file is compared with those of two segments A of the
    // second, which works because both fields are 30 wide and padded alike.
    EXPECT_EQ(detalhe(l, QLatin1Char('A'), referencia(QStringLiteral("1101-1/1")), 74).mid(43, 30), muller);
    EXPECT_EQ(detalhe(l, QLatin1Char('A'), referencia(QStringLiteral("RPA-1102")), 74).mid(43, 30), muller);
}

// A credit kept without its clearing chamber goes with the one its form of payment fixes.
TEST_F(Cnab240Test, ACreditWithoutChamberCarriesTheOneItsFormFixes)
{
    auto modalidade = [](const char* numero, const char* set) {
        return QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade m SET %2 FROM korvo_fin.titulo_pagar t"
                              " WHERE t.sequencial_titulo_pagar = m.sequencial_titulo_pagar AND t.numero_titulo = '%1';")
            .arg(QString::fromLatin1(numero), QString::fromLatin1(set));
    };
    // Null and a blank both count as no chamber. The second title also moves to modality 41, so
    // two forms with different chambers are seen in one file.
    sql(modalidade("RPA-1102", "codigo_compensacao = NULL") + modalidade("1101-1/1", "modalidade_pagamento = '41', codigo_compensacao = ' '"));
    ASSERT_TRUE(executa()) << problemas_.join(QLatin1Char('\n')).toStdString();
    const QStringList l = linhas();
    EXPECT_EQ(detalhe(l, QLatin1Char('A'), referencia(QStringLiteral("RPA-1102")), 74).mid(17, 3), QStringLiteral("700"));
    EXPECT_EQ(detalhe(l, QLatin1Char('A'), referencia(QStringLiteral("1101-1/1")), 74).mid(17, 3), QStringLiteral("018"));
}

// A bill kept without a payment date of its own (its page has none) is paid on the payment's date;
// its due date stays its own.
TEST_F(Cnab240Test, ABillWithoutPaymentDateIsPaidOnThePaymentsDate)
{
    // The due date is set five days ahead while the payment is tomorrow, so the two fields must
    // differ and a mix-up of them would show.
    sql(QStringLiteral("UPDATE korvo_fin.titulo_pagar_modalidade m SET data_pagamento_boleto = NULL,"
                       " data_vencimento_boleto = current_date + 5 FROM korvo_fin.titulo_pagar t"
                       " WHERE t.sequencial_titulo_pagar = m.sequencial_titulo_pagar AND t.numero_titulo = 'CONTA-1104'"));
    ASSERT_TRUE(executa()) << problemas_.join(QLatin1Char('\n')).toStdString();
    const QString o = detalhe(linhas(), QLatin1Char('O'), referencia(QStringLiteral("CONTA-1104")), 123);
    EXPECT_EQ(o.mid(91, 8), d8(QDate::currentDate().addDays(5)));
    EXPECT_EQ(o.mid(99, 8), d8(pagamento_));
}

TEST_F(Cnab240Test, PaymentWithoutBatchesHoldsTheFileTrailerAlone)
{
    sql(QStringLiteral("INSERT INTO korvo_fin.pagamento_eletronico (sequencial_pagamento, codigo_empresa, sequencial_conta_corrente, data_pagamento, numero_pagamento)"
                       " VALUES (50, 1, 11, current_date + 3, 7)"));
    ASSERT_TRUE(executa(50));
    const QStringList l = linhas();
    // The single record means that the file header is left out as well when the payment has no
    // items.
    ASSERT_EQ(l.size(), 1);
    // After the nine blanks come 0 batches, 1 record, which is the trailer itself, and a count of
    // zero.
    EXPECT_EQ(l[0].left(35), QStringLiteral("75699999         000000000001000000"));
}

// ---------------------------------------------------------------- without database

// Half a million credits take a million details: more than the file trailer's six digits can count.
TEST(Cnab240Registros, TheFileCountHoldsItsHeadersTrailersAndTheBatchesSplitsMake)
{
    cnab240::ContagemArquivo240 milhao(cnab240::EscritorCnab240::kMaximoRegistrosLote);
    for (int i = 0; i < 500000; ++i)
        milhao.item(QStringLiteral("01|20"), 2);
    // 49.999 credits a batch: 11 batches.
    EXPECT_EQ(milhao.registros(), 2 + 2 * 11 + 1000000);
    EXPECT_GT(milhao.registros(), cnab240::kMaximoRegistrosArquivo);

    // Two batches, one of them split when a third item of two would pass four details.
    cnab240::ContagemArquivo240 c(4);
    for (int i = 0; i < 3; ++i)
        c.item(QStringLiteral("01|20"), 2);
    c.item(QStringLiteral("11|22"), 1);
    // Two items fill the first batch of four, the third opens a second, and the other key opens a
    // third. With 7 details and the file's own two records that makes 15.
    EXPECT_EQ(c.registros(), 2 + 2 * 3 + 7);
}

TEST(Cnab240Registros, EveryComposedRecordCoversEachPositionOnce)
{
    cnab240::EscritorCnab240 w;
    std::vector<Registro> registros{w.headerArquivo(), w.headerLote(), w.trailerLote(), w.trailerArquivo(), w.segmentoA(), w.segmentoB(),
                                    w.segmentoJ(), w.segmentoJ52(), w.segmentoO(), w.segmentoW(), w.segmentoNComum()};
    // The modalities the layout covers. Their segments are checked as routed, so the block a
    // modality adds to a segment N is covered too.
    for (const char* mod : {"01", "03", "05", "41", "43", "30", "31", "11", "16", "17", "18"}) {
        const auto segmentos = w.roteamento(QString::fromLatin1(mod));
        EXPECT_FALSE(segmentos.empty()) << mod;
        for (const cnab240::Segmento& s : segmentos)
            registros.push_back(s.registro);
    }
    // An empty routing is how the writer says that the layout does not carry a modality; the run
    // then logs the item as one that cannot be sent.
    for (const char* mod : {"02", "21", "44", "45", "47", "99"})
        EXPECT_TRUE(w.roteamento(QString::fromLatin1(mod)).empty()) << mod;
    for (const Registro& r : registros)
        EXPECT_NO_THROW(r.verifica()) << r.nome().toStdString();

    // A bank's difference replaces whole fields and keeps the cover; one that splits a base
    // field leaves a gap that the check names.
    EXPECT_NO_THROW(w.segmentoA().com({Campo(1, 3, 3, '9', "001"), Campo(218, 229, 12, 'X')}).verifica());
    EXPECT_NO_THROW(w.segmentoNComum().com({Campo(18, 37, 20, 'X', "1")}).com(w.blocoN(QStringLiteral("16"))).verifica());
    // Positions 30 to 40 begin inside the field 18 to 32 and end inside 33 to 52. Both go, and
    // what the new field does not reach stays empty.
    EXPECT_THROW(w.headerArquivo().com({Campo(30, 40, 11, 'X')}).verifica(), Error);
}

TEST(Cnab240Compensacao, TheStoredChamberOrTheOneTheFormFixes)
{
    struct Caso {
        const char* armazenada;
        const char* modalidade;
        const char* esperada;
    };
    // A stored chamber wins even over the one the form would fix, as 810 does with 41. Blanks
    // count as nothing stored, and 01 and 30 have no chamber to fall back on.
    const Caso casos[] = {
        {"018", "03", "018"}, {"810", "41", "810"}, {"", "03", "700"}, {"  ", "41", "018"}, {"", "43", "018"},
        {"", "44", "018"},    {"", "45", "009"},    {"", "47", "009"},  {"", "01", ""},     {"", "30", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(cnab240::camaraCompensacao(QString::fromLatin1(c.armazenada), QString::fromLatin1(c.modalidade)).trimmed(),
                  QString::fromLatin1(c.esperada))
            << c.armazenada << "/" << c.modalidade;
}

TEST(Cnab240CodigoBarras, FactorFollowsTheRolloverAndTheDigitIsRecomputed)
{
    struct Caso {
        QDate vencimento;
        const char* fator;
    };
    // The factor goes up by one a day to 9999 and then starts again at 1000, not at 0. The second
    // round has 9000 values, so it runs from 22 February 2025 to 13 October 2049 and starts over
    // the day after.
    const Caso casos[] = {
        {QDate(2024, 5, 15), "9717"},
        {QDate(2025, 2, 21), "9999"},
        {QDate(2025, 2, 22), "1000"},
        {QDate(2025, 2, 23), "1001"},
        {QDate(2049, 10, 13), "9999"},
        {QDate(2049, 10, 14), "1000"},
    };
    for (const Caso& c : casos) {
        cnab240::DadosCodigoBarras d;
        d.Banco = QStringLiteral("1");
        d.Digito = QStringLiteral("7");   // read off a boleto with amount; ignored without one
        d.Fator = QStringLiteral("1234");
        d.CampoLivre = QStringLiteral("0000001234567800012345617");
        d.Vencimento = c.vencimento;
        // With no document amount set, the gross amount goes into the barcode, and with it the
        // factor is taken from the due date. The 1234 given as factor above must not appear.
        d.ValorBruto = 12.34;
        const QString cb = cnab240::codigoBarrasBoleto(d);
        SCOPED_TRACE(c.vencimento.toString().toStdString());
        // The parts are bank 3, currency 1, check digit 1, factor 4, amount 10 and free field 25.
        // The bank given as 1 is filled up to 001, which with the currency 9 gives the 0019
        // expected below.
        ASSERT_EQ(cb.size(), 44);
        EXPECT_EQ(cb.mid(5, 4), QString::fromLatin1(c.fator));
        EXPECT_EQ(cb.left(4), QStringLiteral("0019"));
        EXPECT_EQ(cb.mid(9, 10), QStringLiteral("0000001234"));
        EXPECT_TRUE(ValidaDigitoCodigoBarras(cb)) << cb.toStdString();
    }
    // With an amount the digit and the factor read from the boleto stay.
    cnab240::DadosCodigoBarras d;
    d.Banco = QStringLiteral("237");
    d.Digito = QStringLiteral("7");
    d.Fator = QStringLiteral("1234");
    // 0.29 times 100 is a little under 29 in a double, so cutting instead of rounding would write
    // 28.
    d.ValorDocumento = 0.29;
    d.CampoLivre = QStringLiteral("abc");
    d.Vencimento = QDate(2030, 1, 1);
    // The free field is put in capitals and filled with blanks to 25, which keeps the length at
    // 44. The due date in 2030 has no effect here.
    EXPECT_EQ(cnab240::codigoBarrasBoleto(d), QStringLiteral("2379712340000000029ABC") + QString(22, QLatin1Char(' ')));
}

TEST(Cnab240Valores, SurchargesAndReductionsOfATitle)
{
    const QDate pagamento(2030, 5, 13), hoje(2030, 5, 10);
    struct Caso {
        const char* nome;
        cnab240::DadosValores d;
        double acrescimos, reducoes;
    };
    // The surcharges are 1 + 2 + 3 + 4 = 10 in each case built on this title. The reductions start
    // from the rebate of 5, and the cases differ in whether the discount of 10 or the daily 0.50
    // is added.
    auto titulo = [] {
        cnab240::DadosValores d;
        d.Titulo = true;
        d.ValorBruto = 200;
        d.Despesas = 1;
        d.TaxaBoleto = 2;
        d.ValorMora = 3;
        d.Multa = 4;
        d.Abatimento = 5;
        d.Desconto = 10;
        d.DescontoDiario = 0.5;
        return d;
    };
    std::vector<Caso> casos;
    {
        cnab240::DadosValores d = titulo();
        d.Titulo = false;
        casos.push_back({"transfer", d, 0, 0});
    }
    // Amounts without their dates are not granted: neither the discount nor the daily discount
    // counts, and the rebate remains.
    casos.push_back({"no discount dates", titulo(), 10, 5});
    {
        cnab240::DadosValores d = titulo();
        d.DataDesconto1 = pagamento;
        // The last day of the discount still counts: 5 + 10 = 15. The case keeps a copy of d, so
        // the changes made to it afterwards do not reach this one.
        casos.push_back({"discount on the payment date", d, 10, 15});
        d.TipoDesconto = QStringLiteral("P");
        // With type P the 10 is a percentage of the gross amount: 10% of 200 is 20, and the rebate
        // makes it 25.
        casos.push_back({"discount in percent", d, 10, 25});
        d.DataDesconto1 = pagamento.addDays(-1);
        casos.push_back({"discount date passed", d, 10, 5});
    }
    {
        cnab240::DadosValores d = titulo();
        d.DataVencimentoOriginal = QDate(2030, 5, 20);
        // The days run from today, 10 May, to the due date, 20 May: 10 days at 0.50. Counted from
        // the payment date they would be 7.
        casos.push_back({"daily discount up to the due date", d, 10, 5 + 0.5 * 10});
        d.DataVencimentoOriginal = QDate(2030, 5, 12);
        casos.push_back({"due before the payment date", d, 10, 5});
    }
    for (const Caso& c : casos) {
        const cnab240::ValoresItem v = cnab240::calculaValores(c.d, pagamento, hoje);
        EXPECT_DOUBLE_EQ(v.Acrescimos, c.acrescimos) << c.nome;
        EXPECT_DOUBLE_EQ(v.Reducoes, c.reducoes) << c.nome;
        // The face amount is worked back from the amount paid. Without discount dates it is 200 -
        // 10 + 5 = 195.
        EXPECT_DOUBLE_EQ(v.Face(), c.d.ValorBruto - c.acrescimos + c.reducoes) << c.nome;
    }
}

TEST(Cnab240Texto, UpperCasingTouchesOnlyPlainLettersAndNumbersReadWithTheComma)
{
    EXPECT_EQ(MaiusculasSemAcentos(QStringLiteral("São Paulo")), QStringLiteral("SAO PAULO"));
    // Blanks around the digits are accepted and the comma is the decimal sign, so 12.5 with a
    // point is among the texts refused below.
    for (const char* t : {"123", "12345", "123456", "1,5", " 42 "})
        EXPECT_TRUE(cnab240::lidoComoNumero(QString::fromLatin1(t))) << t;
    for (const char* t : {"", "NF1", "12.5", "1-2", "A"})
        EXPECT_FALSE(cnab240::lidoComoNumero(QString::fromLatin1(t))) << t;
}

// The date of the fields is the "ddmmyyyy" of the general formatter, null and far years too.
TEST(Cnab240Texto, DatesAsTheGeneralMaskWritesThem)
{
    // The years are chosen for where a hand-made date text could part from the mask: fewer than
    // four digits, more than four, before year 1, and no date at all.
    for (const QDateTime& d : {QDateTime(), QDateTime(QDate(2024, 3, 9), QTime(23, 59)), QDateTime(QDate(1, 12, 31), QTime(0, 0)),
                               QDateTime(QDate(999, 1, 2), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(0, 0)),
                               QDateTime(QDate(12345, 6, 7), QTime(0, 0)), QDateTime(QDate(-44, 3, 15), QTime(0, 0))})
        EXPECT_EQ(cnab240::dataTexto(d), FormatDateTime(QStringLiteral("ddmmyyyy"), d)) << d.toString().toStdString();
    // A fixed text besides the comparison, which would also hold if both functions were wrong in
    // the same way. The year 999 is filled up to four digits.
    EXPECT_EQ(cnab240::dataTexto(QDateTime(QDate(999, 1, 2), QTime(0, 0))), QStringLiteral("02010999"));
}

} // namespace
