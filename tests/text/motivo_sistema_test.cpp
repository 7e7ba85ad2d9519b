/*
 * Checks the Portuguese reason given for a failed file operation. Each table case makes QFile
 * really fail on a path built for it, mostly inside a temporary folder, then hands the file object
 * and the errno left by that open to MotivoArquivo. MotivoSistema is then asked about bare error
 * codes, with no file involved.
 */
#include "platform/text/motivo_sistema.h"

#include "printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

using namespace korvo;

namespace {

// What the system refuses of a file is told in Portuguese, whatever the machine's language.
TEST(MotivoArquivo, TheSystemsRefusalsOfAFileReadInPortuguese)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile f(dir.filePath(QStringLiteral("arquivo")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The link a points to b and b points back to a, so opening either never reaches a file. The
    // first link is made while b does not exist yet, which a symbolic link allows.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("b")), dir.filePath(QStringLiteral("a"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))));
    struct Caso {
        const char* nome;
        QString caminho;
        QIODevice::OpenMode modo;
        QString motivo;
    };
    const Caso casos[] = {
        {"missing", dir.filePath(QStringLiteral("nao/existe.txt")), QIODevice::ReadOnly, QStringLiteral("arquivo ou pasta inexistente")},
        {"a folder read", dir.path(), QIODevice::ReadOnly, QStringLiteral("é uma pasta, não um arquivo")},
        {"a folder written", dir.path(), QIODevice::WriteOnly, QStringLiteral("é uma pasta, não um arquivo")},
        {"under a file", dir.filePath(QStringLiteral("arquivo/x")), QIODevice::WriteOnly, QStringLiteral("uma parte do caminho não é uma pasta")},
        {"exists", dir.filePath(QStringLiteral("arquivo")), QIODevice::WriteOnly | QIODevice::NewOnly, QStringLiteral("o arquivo já existe")},
        {"a loop of links", dir.filePath(QStringLiteral("a")), QIODevice::ReadOnly, QStringLiteral("links simbólicos demais no caminho")},
        {"no name", QString(), QIODevice::ReadOnly, QStringLiteral("nenhum arquivo foi informado")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile f(c.caminho);
        // Cleared so that a code left by an earlier case cannot pass for this one's. The value is
        // read right after the failed open, before other calls can overwrite it.
        errno = 0;
        ASSERT_FALSE(f.open(c.modo));
        EXPECT_EQ(MotivoArquivo(f, errno), c.motivo);
    }
    EXPECT_EQ(MotivoSistema(EFBIG), QStringLiteral("o arquivo passou do tamanho máximo permitido"));
    EXPECT_EQ(MotivoSistema(ENOSPC), QStringLiteral("não há espaço livre no disco"));
    // A code without a text of its own still gives a message, with the number in it.
    EXPECT_EQ(MotivoSistema(123456), QStringLiteral("erro 123456 do sistema operacional"));
}

} // namespace
