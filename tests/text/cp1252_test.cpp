/*
 * Checks the conversion between QString and Windows-1252 bytes in both directions, first over all
 * 256 bytes and then on chosen pairs, and the records built on it. One UTF-16 unit must always
 * give one byte, so that columns in a fixed-width record do not shift.
 */
#include "platform/text/cp1252.h"

#include <QSet>
#include "printers.h"

#include <gtest/gtest.h>

using namespace korvo;

namespace {

TEST(Cp1252, EveryByteReadsAndWritesBackUnchanged)
{
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(char(b));
    // The bytes Windows-1252 leaves unassigned, such as 0x81, are included and must also come back
    // unchanged.
    const QString texto = fromCp1252(todos);
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(toCp1252(texto), todos);
    // Every byte is a character of its own.
    EXPECT_EQ(QSet<QChar>(texto.begin(), texto.end()).size(), 256);
}

TEST(Cp1252, TheWindowsRangeAndLatin1)
{
    struct {
        char16_t caractere;
        uchar byte;
    } casos[] = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x2026, 0x85}, {0x0160, 0x8A}, {0x0152, 0x8C},
        {0x017D, 0x8E}, {0x2018, 0x91}, {0x201D, 0x94}, {0x2013, 0x96}, {0x2014, 0x97}, {0x2122, 0x99},
        {0x0161, 0x9A}, {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}, {0x00A0, 0xA0}, {0x00C7, 0xC7},
        {0x00E3, 0xE3}, {0x00FF, 0xFF}, {u'A', 0x41}, {u'\r', 0x0D},
    };
    for (const auto& c : casos) {
        const QString s(QChar(c.caractere));
        // Each pair is tried both ways, so an error in one direction cannot hide behind a matching
        // one in the other.
        EXPECT_EQ(toCp1252(s), QByteArray(1, char(c.byte))) << int(c.caractere);
        EXPECT_EQ(fromCp1252(QByteArray(1, char(c.byte))), s) << int(c.byte);
    }
}

TEST(Cp1252, OutsideTheCodePageBecomesAQuestionMarkWithoutWidening)
{
    // U+0080 and U+0099 are C1 controls that Windows-1252 puts other characters in place of.
    const QString texto = QString::fromUtf16(u"a\u0080b\u0099c\u0101d\u4E2De\U0001F600f");
    // The emoji is a surrogate pair, two units, and so gives two question marks: twelve units in,
    // twelve bytes out.
    const QByteArray bytes = toCp1252(texto);
    EXPECT_EQ(bytes.size(), texto.size());
    EXPECT_EQ(bytes, QByteArray("a?b?c?d?e??f"));
}

TEST(Cp1252, RecordsEndWithCrLf)
{
    EXPECT_EQ(cp1252Records({QString::fromUtf16(u"JOSÉ"), QStringLiteral("2")}), QByteArray("JOS\xC9\r\n2\r\n"));
    // The line end closes each record, the last one too. No records give no bytes, while one empty
    // record still gives its CR LF.
    EXPECT_EQ(cp1252Records({}), QByteArray());
    EXPECT_EQ(cp1252Records({QString()}), QByteArray("\r\n"));
}

} // namespace
