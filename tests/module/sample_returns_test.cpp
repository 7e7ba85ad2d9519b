// The sample return files of samples/returns, read back by korvo-host on the demo data once the
// demo has sent its payments: each gives the rows, caption, flag and button its rows.md shows.
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace korvo;

// What rows.md promises for one sample. Column names and rows come from its table with the cells
// trimmed; the state line stays one raw string, to be compared whole. A sample not found leaves
// all three fields empty, which is how the tests notice a missing block.
struct Esperado {
    QStringList colunas;
    QList<QStringList> linhas;
    QString estado;   // Label8 "...", ConfirmacaoAgendamento N, b_processa ...
};

// The block of a sample in rows.md: the table after the line naming the file, then the state line.
Esperado esperado(const QString& arquivo)
{
    QFile f(test::sourcePath(QStringLiteral("samples/returns/rows.md")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList readme = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    Esperado e;
    qsizetype i = 0;
    // The three searches share i and only move forward, so the table and state line taken are the
    // first ones after the line naming the file. Each block must therefore keep that order: name,
    // table, state line.
    while (i < readme.size() && !readme[i].startsWith(QStringLiteral("`samples/returns/") + arquivo + QLatin1Char('`')))
        ++i;
    while (i < readme.size() && !readme[i].startsWith(QLatin1Char('|')))
        ++i;
    // The outer bars give an empty piece at either end: "| a | b |" splits into four, and mid(1,
    // 2) keeps a and b. An empty inner cell stays as an empty string, so later cells keep their
    // column.
    auto celulas = [](const QString& l) {
        QStringList c = l.split(QLatin1Char('|'));
        c = c.mid(1, c.size() - 2);
        for (QString& s : c)
            s = s.trimmed();
        return c;
    };
    if (i < readme.size())
        e.colunas = celulas(readme[i]);
    // Steps over the heading and the dashes under it. When no table was found, i is already past
    // the end and the loop does not run.
    for (i += 2; i < readme.size() && readme[i].startsWith(QLatin1Char('|')); ++i)
        e.linhas << celulas(readme[i]);
    while (i < readme.size() && !readme[i].startsWith(QStringLiteral("Label8 ")))
        ++i;
    if (i < readme.size())
        e.estado = readme[i];
    return e;
}

QString korvoHost()
{
    const QString build = qEnvironmentVariable("KORVO_BUILD_DIR");
    return QDir(build.isEmpty() ? test::artifactDir(QStringLiteral(".")) : build).filePath(QStringLiteral("korvo-host"));
}

// The demo data with its payments sent, as scripts/demo leaves it: the samples answer sent payments.
class SampleReturns : public ::testing::TestWithParam<const char*> {
protected:
    // Runs once before the first sample, so the ten cases share one database.
    static void SetUpTestSuite()
    {
        info() = test::freshDemoDatabase();
        // The directory goes when this function returns; what the demo wrote to the database is
        // what the cases build on.
        const QTemporaryDir remessas;
        QProcess p;
        p.setProgram(korvoHost());
        p.setArguments({QStringLiteral("--db"), info(), QStringLiteral("demo"), QStringLiteral("--out"), remessas.path(),
                        QStringLiteral("--yes")});
        p.start();
        // Gives the child end of file on its standard input, so a read there cannot wait until the
        // timeout.
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
    }
    static QString& info() { static QString s; return s; }
};

TEST_P(SampleReturns, ReadBackIntoTheRowsTheReadmeShows)
{
    const QString nome = QString::fromLatin1(GetParam());
    const Esperado e = esperado(nome + QStringLiteral(".ret"));
    ASSERT_FALSE(e.colunas.isEmpty()) << "no table for " << nome.toStdString() << " in samples/returns/rows.md";
    ASSERT_FALSE(e.linhas.isEmpty());

    QProcess p;
    p.setProgram(korvoHost());
    // The parameter names both the command and the file: "itau" runs ex_processar_retorno_itau on
    // itau.ret.
    p.setArguments({QStringLiteral("--db"), info(), QStringLiteral("ex_processar_retorno_") + nome, QStringLiteral("--file"),
                    test::sourcePath(QStringLiteral("samples/returns/") + nome + QStringLiteral(".ret"))});
    p.start();
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    ASSERT_EQ(p.exitCode(), 0) << saida.toStdString() << p.readAllStandardError().toStdString();

    const QStringList linhas = saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(linhas.isEmpty());
    const QStringList cabecalho = linhas[0].split(QLatin1Char('\t'));
    QList<QStringList> lidas;
    QMap<QString, QString> estado;
    for (const QString& l : linhas.mid(1)) {
        const QStringList c = l.split(QLatin1Char('\t'));
        // Exactly two cells mean a state name and its value; other widths are table rows. A
        // reader's table must therefore not be two columns wide.
        if (c.size() == 2) {
            estado[c[0]] = c[1];
            continue;
        }
        QStringList escolhidas;
        for (const QString& coluna : e.colunas) {
            // Cells are picked by heading, in the order of rows.md, so further columns in the
            // output do not matter. For an unknown heading k is -1: the check reports it and
            // value(-1) gives an empty string.
            const qsizetype k = cabecalho.indexOf(coluna);
            EXPECT_GE(k, 0) << coluna.toStdString();
            escolhidas << c.value(k);
        }
        lidas << escolhidas;
    }
    EXPECT_EQ(lidas, e.linhas) << saida.toStdString();
    // One arg call with three strings fills the places in a single pass, so a "%2" inside the
    // label text would stay as it is.
    EXPECT_EQ(QStringLiteral("Label8 \"%1\", ConfirmacaoAgendamento %2, b_processa %3.")
                  .arg(estado.value(QStringLiteral("Label8")), estado.value(QStringLiteral("ConfirmacaoAgendamento")),
                       estado.value(QStringLiteral("b_processa"))),
              e.estado);
}

// A new sample needs its name here, its block in rows.md and a higher file count in the test
// below.
INSTANTIATE_TEST_SUITE_P(EveryReader, SampleReturns,
                         ::testing::Values("cnab240", "brasil", "bradescocnab240", "real", "santander", "itau", "hsbc",
                                           "bradesco", "unibanco", "safra"),
                         [](const auto& info) { return std::string(info.param); });

// Every file of the folder has its rows in rows.md and is what a bank sends: ASCII records of its
// layout's one length, each ended by CR LF.
TEST(SampleReturnFiles, AreWholeRecordsWithTheirBlockInTheRows)
{
    const QDir pasta(test::sourcePath(QStringLiteral("samples/returns")));
    const QStringList arquivos = pasta.entryList({QStringLiteral("*.ret")}, QDir::Files);
    EXPECT_EQ(arquivos.size(), 10);
    for (const QString& a : arquivos) {
        EXPECT_FALSE(esperado(a).linhas.isEmpty()) << a.toStdString();
        QFile f(pasta.filePath(a));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        const qsizetype largura = a == QLatin1String("safra.ret") ? 400
                                : a == QLatin1String("bradesco.ret") || a == QLatin1String("unibanco.ret") ? 500 : 240;
        // Checked before the loop so that each slice is a full record. With 240 columns the step
        // is 242: the second record starts at 242 and its CR LF is at 482.
        ASSERT_EQ(b.size() % (largura + 2), 0) << a.toStdString();
        for (qsizetype i = 0; i < b.size(); i += largura + 2) {
            EXPECT_EQ(b.mid(i + largura, 2), QByteArray("\r\n")) << a.toStdString() << " record " << i / (largura + 2) + 1;
            // Printable ASCII is 0x20 to 0x7e. A byte from 0x80 up fails whether char is signed,
            // being negative then, or unsigned.
            for (char c : b.mid(i, largura))
                EXPECT_TRUE(c >= 0x20 && c < 0x7f) << a.toStdString() << " record " << i / (largura + 2) + 1;
        }
    }
}

} // namespace
