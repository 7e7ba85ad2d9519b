#include "platform/text/terminal.h"

#include <gtest/gtest.h>

using namespace korvo;

namespace {

// A control character in a listing's cell is written as an escape, and the cell's text goes out in
// UTF-8.
TEST(Terminal, ControlsAreEscapedAndTheRestIsUtf8)
{
    struct Caso {
        QString texto;
        QByteArray escrito;
    } casos[] = {
        {QStringLiteral("A\tB\r\nC"), "A\\tB\\r\\nC"},
        {QStringLiteral("C:\\dir"), "C:\\\\dir"},
        {QString(QChar(0)) + QStringLiteral("x\u0001\u001b\u007f\u009b"), "\\0x\\x01\\x1b\\x7f\\x9b"},
        {QStringLiteral("JOSÉ \u00a0€"), "JOS\xc3\x89 \xc2\xa0\xe2\x82\xac"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(escapaControles(c.texto).toUtf8(), c.escrito) << qPrintable(c.texto);
}

// Escaped where it lies, a cell's text comes out as the escaping of its text would write it: every
// Latin-1 character alone, doubled and amid plain text, and a text of wider characters, each added
// after what the line already holds.
TEST(Terminal, CellsEscapedWhereTheyLieMatchTheirTextsEscaping)
{
    for (int u = 0; u < 256; ++u) {
        const QByteArray c(1, char(u));
        for (const QByteArray& t : {c, c + c, "ab" + c + "cd\\e", QByteArray("plain text") + c}) {
            QByteArray linha("x\t");
            acrescentaEscapado(linha, QLatin1StringView(t));
            EXPECT_EQ(linha, "x\t" + escapaControles(QString::fromLatin1(t)).toUtf8()) << u;
        }
    }
    const QString largo = QStringLiteral("Ω\tação\\ \u009b €");
    QByteArray linha("x");
    acrescentaEscapado(linha, QStringView(largo));
    EXPECT_EQ(linha, "x" + escapaControles(largo).toUtf8());
}

} // namespace
