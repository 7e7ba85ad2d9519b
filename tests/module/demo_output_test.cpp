// The main job as a user runs it: every demo file loaded, korvo-host writing the remittance of each
// demo payment, and the files read back as a bank reads them: plain ASCII in CR LF records, every
// boleto's barcode with its check digit, the factor of its due date and its amount, every bill's
// barcode with its digit, and each CNAB 240 layout paying what the company settles.
#include "platform/text/checkdigits.h"
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace korvo;

struct Boleto {
    QString onde;       // file and line, for the messages
    QString codigo;     // the 44 digits
    QDate vencimento;   // invalid when the record carries none
    qint64 valor = -1;  // the amount the record gives the boleto, in cents; -1: none
};

QDate data(const QString& t, const char* formato) { return QDate::fromString(t, QString::fromLatin1(formato)); }

// The 44 digits of a boleto's typed line.
QString codigoDaLinha(const QString& l)
{
    return l.left(4) + l.mid(32, 1) + l.mid(33, 14) + l.mid(4, 5) + l.mid(10, 10) + l.mid(21, 10);
}

// A bill's barcode (first digit 8): its digit at 4 by the modulo its third digit asks.
bool contaValida(const QString& cb)
{
    if (cb.size() != 44 || cb.at(0) != QLatin1Char('8'))
        return false;
    const int modulo = (cb.at(2) == QLatin1Char('6') || cb.at(2) == QLatin1Char('7')) ? 10 : 11;
    return DigitoModulo(cb.left(3) + cb.mid(4), modulo) == cb.mid(3, 1).toInt();
}

class DemoOutput : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        info() = test::freshDemoDatabase();
        dir() = std::make_unique<QTemporaryDir>();
        QProcess p;
        const QString build = qEnvironmentVariable("KORVO_BUILD_DIR");
        p.setProgram(QDir(build.isEmpty() ? test::artifactDir(QStringLiteral(".")) : build).filePath(QStringLiteral("korvo-host")));
        p.setArguments({QStringLiteral("--db"), info(), QStringLiteral("demo"), QStringLiteral("--out"), dir()->path(), QStringLiteral("--yes")});
        p.start();
        p.closeWriteChannel();
        p.waitForFinished(120000);
        saida() = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
        status() = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    static QString& info() { static QString s; return s; }
    static std::unique_ptr<QTemporaryDir>& dir() { static std::unique_ptr<QTemporaryDir> d; return d; }
    static QString& saida() { static QString s; return s; }
    static int& status() { static int s = -1; return s; }

    // The remittance files written, by name.
    static QStringList arquivos()
    {
        return QDir(dir()->path()).entryList({QStringLiteral("PG*.REM"), QStringLiteral("PG*.TXT")}, QDir::Files, QDir::Name);
    }
    static QStringList linhas(const QString& nome)
    {
        QFile f(QDir(dir()->path()).filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }
    static QString valor(const QString& sql)
    {
        PGconn* c = test::connect(info());
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        const QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        PQfinish(c);
        return v;
    }
};

TEST_F(DemoOutput, EveryPaymentButTheProblemOneIsWrittenAndRecorded)
{
    ASSERT_EQ(status(), 0) << saida().toStdString();
    EXPECT_TRUE(saida().contains(QStringLiteral("demo: 13 arquivo(s) gravado(s), 1 pagamento(s) recusado(s) pelas suas inconsistências,"
                                                " 0 remessa(s) sem arquivo")))
        << saida().toStdString();
    EXPECT_TRUE(saida().contains(QStringLiteral("   recusado pelas suas inconsistências: ")
                                 + QDir(dir()->path()).filePath(QStringLiteral("Inconsistencias_Pagamento_12.pdf"))))
        << saida().toStdString();
    // The problem payment shows both of its problems, the item of no road among them.
    EXPECT_TRUE(saida().contains(QStringLiteral("Título já está liquidado!"))) << saida().toStdString();
    EXPECT_TRUE(saida().contains(QStringLiteral("A modalidade de pagamento 45 não pode ser enviada neste arquivo!"))) << saida().toStdString();
    EXPECT_EQ(arquivos().size(), 13);
}

TEST_F(DemoOutput, FilesArePlainAsciiRecordsEndedByCrLf)
{
    ASSERT_FALSE(arquivos().isEmpty()) << saida().toStdString();
    for (const QString& nome : arquivos()) {
        QFile f(QDir(dir()->path()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ASSERT_TRUE(bytes.endsWith("\r\n")) << nome.toStdString();
        int linha = 1;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes.at(i));
            if (b == '\r') {
                ASSERT_TRUE(i + 1 < bytes.size() && bytes.at(i + 1) == '\n') << nome.toStdString() << " line " << linha;
                ++i;
                ++linha;
                continue;
            }
            ASSERT_TRUE(b >= 0x20 && b <= 0x7E) << nome.toStdString() << " line " << linha << ": byte " << int(b);
        }
    }
}

TEST_F(DemoOutput, BoletosCarryTheirCheckDigitDueDateFactorAndAmount)
{
    std::vector<Boleto> boletos;
    std::map<char, int> porLeiaute;
    int contas = 0;
    for (const QString& nome : arquivos()) {
        const QStringList ls = linhas(nome);
        ASSERT_FALSE(ls.isEmpty()) << nome.toStdString();
        for (int k = 0; k < ls.size(); ++k) {
            const QString& r = ls[k];
            const QString onde = nome + QLatin1Char(':') + QString::number(k + 1);
            auto junta = [&](char leiaute, const QString& cb, const QDate& venc, qint64 valor) {
                boletos.push_back({onde, cb, venc, valor});
                ++porLeiaute[leiaute];
            };
            if (r.size() == 240 && r.at(7) == QLatin1Char('3')) {
                const QChar seg = r.at(13);
                const bool hsbc = r.startsWith(QLatin1String("399"));
                if (seg == QLatin1Char('J') && r.mid(17, 2) != QLatin1String("52") && r.mid(17, 44) != QString(44, QLatin1Char('0')))
                    junta('C', r.mid(17, 44), data(r.mid(91, 8), "ddMMyyyy"), (hsbc ? r.mid(101, 13) : r.mid(99, 15)).toLongLong());
                if (seg == QLatin1Char('O') && r.at(17) == QLatin1Char('8')) {
                    // Itaú writes the bill's typed line: four blocks of eleven digits and their digit.
                    if (r.startsWith(QLatin1String("341"))) {
                        const QString l = r.mid(17, 48);
                        QString cb;
                        for (int b = 0; b < 4; ++b)
                            cb += l.mid(12 * b, 11);
                        EXPECT_TRUE(contaValida(cb)) << onde.toStdString();
                        for (int b = 0; b < 4; ++b)
                            EXPECT_EQ(DigitoModulo(l.mid(12 * b, 11), cb.at(2) == QLatin1Char('6') ? 10 : 11), l.mid(12 * b + 11, 1).toInt())
                                << onde.toStdString() << " block " << b + 1;
                    } else {
                        EXPECT_TRUE(contaValida(r.mid(17, 44))) << onde.toStdString() << " " << r.mid(17, 44).toStdString();
                    }
                    ++contas;
                }
            } else if (r.size() == 400 && r.at(0) == QLatin1Char('1') && (r.mid(139, 3) == QLatin1String("COB") || r.mid(139, 3) == QLatin1String("CAB"))) {
                junta('S', r.mid(303, 44), data(r.mid(120, 6), "ddMMyy").addYears(100), r.mid(126, 13).toLongLong());
            } else if (r.size() == 500 && r.at(0) == QLatin1Char('1') && r.mid(263, 2) == QLatin1String("31")) {
                junta('P', r.mid(95, 3) + QLatin1Char('9') + r.mid(398, 1) + r.mid(190, 4) + r.mid(194, 10) + r.mid(373, 25),
                      data(r.mid(165, 8), "yyyyMMdd"), r.mid(194, 10).toLongLong());
            } else if (r.size() == 320 && r.at(0) == QLatin1Char('2') && r.at(127) == QLatin1Char('9') && r.mid(234, 2) == QLatin1String("14")
                       && r.mid(236, 5).trimmed().isEmpty()) {
                junta('U', r.mid(124, 44), data(r.mid(241, 6), "ddMMyy").addYears(100), r.mid(133, 10).toLongLong());
            } else if (r.startsWith(QLatin1String("PAY")) && r.mid(448, 50) != QString(50, QLatin1Char('0'))) {
                // Citibank writes the typed line alone: the due date and face amount are the title's.
                const QString linha = r.mid(451, 47);
                EXPECT_TRUE(ValidaLinhaDigitavel(linha)) << onde.toStdString() << " " << linha.toStdString();
                const QString item = QString::number(r.mid(25, 15).toLongLong());
                const QString venc = valor(QStringLiteral("SELECT to_char(t.data_vencimento_original, 'DD/MM/YYYY') || '|' || (m.valor_documento * 100)::bigint"
                                                          " FROM korvo_fin.item_pagamento_eletronico i JOIN korvo_fin.titulo_pagar t USING (sequencial_titulo_pagar)"
                                                          " LEFT JOIN korvo_fin.titulo_pagar_modalidade m USING (id_titulo_pagar_modalidade)"
                                                          " WHERE i.sequencial_item_pagamento = %1 AND i.sequencial_pagamento IN (4, 1602)").arg(item));
                junta('T', codigoDaLinha(linha), data(venc.section(QLatin1Char('|'), 0, 0), "dd/MM/yyyy"),
                      venc.section(QLatin1Char('|'), 1, 1).toLongLong());
            }
        }
    }

    // Every layout that pays boletos wrote some: CNAB 240, Safra, PAGFOR, Unibanco, Citibank.
    for (char l : {'C', 'S', 'P', 'U', 'T'})
        EXPECT_GT(porLeiaute[l], 0) << "layout " << l;
    EXPECT_GE(porLeiaute['C'], 20);
    EXPECT_GE(contas, 8);
    for (const Boleto& b : boletos) {
        SCOPED_TRACE(b.onde.toStdString() + " " + b.codigo.toStdString());
        ASSERT_EQ(b.codigo.size(), 44);
        EXPECT_TRUE(ValidaDigitoCodigoBarras(b.codigo));
        ASSERT_TRUE(b.vencimento.isValid());
        EXPECT_EQ(b.codigo.mid(5, 4).toInt(), FatorVencimento(b.vencimento));
        EXPECT_EQ(b.codigo.mid(9, 10).toLongLong(), b.valor);
    }
}

// The discounted and the late boleto of each CNAB 240 bank's demo payment: the face amount as the
// title's value, the reductions or surcharges where the layout keeps them, and the amount the
// company settles as the amount paid, which the batch totals.
TEST_F(DemoOutput, Cnab240LayoutsPayWhatTheCompanySettles)
{
    struct Banco {
        const char* codigo;
        int pagamento;
        int face, pago, tamanho;          // positions of the face amount and the amount paid, their width
        int reducoes, acrescimos, largura; // 0: the layout leaves them out
        int total, larguraTotal;          // the batch trailer's total
    };
    const Banco bancos[] = {
        {"001", 3, 100, 153, 15, 115, 130, 15, 24, 18},  {"399", 5, 102, 155, 13, 117, 132, 13, 27, 15},
        {"356", 7, 100, 153, 15, 115, 130, 15, 24, 18},  {"033", 9, 100, 153, 15, 0, 0, 15, 24, 18},
        {"237", 10, 100, 153, 15, 115, 130, 15, 24, 18}, {"756", 11, 100, 153, 15, 115, 130, 15, 24, 18},
    };
    struct Caso {
        int k;
        qint64 face, pago, reducoes, acrescimos;
    };
    const Caso casos[] = {{1, 120000, 114000, 6000, 0}, {2, 80000, 82000, 0, 2000}};

    QStringList todos;
    for (const QString& nome : arquivos())
        todos += linhas(nome);
    for (const Banco& b : bancos) {
        SCOPED_TRACE(b.codigo);
        auto num = [](const QString& r, int de, int n) { return r.mid(de - 1, n).toLongLong(); };
        for (const Caso& c : casos) {
            const QString chave = QString::number(18000 + b.pagamento * 10 + c.k);
            QString j;
            for (const QString& r : todos)
                if (r.startsWith(QLatin1String(b.codigo)) && r.size() == 240 && r.at(7) == QLatin1Char('3') && r.at(13) == QLatin1Char('J')
                    && r.mid(182, 20).contains(chave))
                    j = r;
            ASSERT_FALSE(j.isEmpty()) << "no J of item " << chave.toStdString();
            EXPECT_EQ(num(j, b.face, b.tamanho), c.face) << chave.toStdString();
            EXPECT_EQ(num(j, b.pago, b.tamanho), c.pago) << chave.toStdString();
            if (b.reducoes) {
                EXPECT_EQ(num(j, b.reducoes, b.largura), c.reducoes) << chave.toStdString();
                EXPECT_EQ(num(j, b.acrescimos, b.largura), c.acrescimos) << chave.toStdString();
            }
        }
        // Batches of boletos alone total the amounts their records pay.
        qint64 soma = 0;
        bool soBoletos = true;
        int lotes = 0;
        for (const QString& r : todos) {
            if (!r.startsWith(QLatin1String(b.codigo)) || r.size() != 240)
                continue;
            if (r.at(7) == QLatin1Char('1')) {
                soma = 0;
                soBoletos = true;
            } else if (r.at(7) == QLatin1Char('3')) {
                if (r.at(13) != QLatin1Char('J'))
                    soBoletos = false;
                else if (r.mid(17, 2) != QLatin1String("52"))
                    soma += num(r, b.pago, b.tamanho);
            } else if (r.at(7) == QLatin1Char('5') && soBoletos && soma > 0) {
                EXPECT_EQ(num(r, b.total, b.larguraTotal), soma) << "batch " << r.mid(3, 4).toStdString();
                ++lotes;
            }
        }
        EXPECT_GE(lotes, 1);
    }
}

// A payment the demo sent is not sent again by a second call with --yes: the question is put, --yes
// answers it No, and no file is written nor anything recorded.
TEST_F(DemoOutput, ASentPaymentIsNotSentAgainWithYes)
{
    ASSERT_EQ(status(), 0) << saida().toStdString();
    const QString antes = valor(QStringLiteral("SELECT nome_arquivo || situacao FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = 11"));
    ASSERT_TRUE(antes.endsWith(QLatin1Char('E'))) << antes.toStdString();
    const QStringList arquivosAntes = arquivos();

    QProcess p;
    const QString build = qEnvironmentVariable("KORVO_BUILD_DIR");
    p.setProgram(QDir(build.isEmpty() ? test::artifactDir(QStringLiteral(".")) : build).filePath(QStringLiteral("korvo-host")));
    p.setArguments({QStringLiteral("--db"), info(), QStringLiteral("ex_gera_pagamento_eletronico_cnab240"), QStringLiteral("--pagamento"),
                    QStringLiteral("11"), QStringLiteral("--out"), dir()->path(), QStringLiteral("--yes")});
    p.start();
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString mensagens = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 3) << mensagens.toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("O pagamento eletrônico 11 já foi enviado ao banco no arquivo ") + antes.chopped(1)))
        << mensagens.toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("-> Não (a resposta automática não vale para esta pergunta)"))) << mensagens.toStdString();
    EXPECT_EQ(arquivos(), arquivosAntes);
    EXPECT_EQ(valor(QStringLiteral("SELECT nome_arquivo || situacao FROM korvo_fin.pagamento_eletronico WHERE sequencial_pagamento = 11")), antes);
}

} // namespace
