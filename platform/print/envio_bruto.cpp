#include "platform/print/envio_bruto.h"

#include "platform/text/gravacao.h"
#include "platform/text/motivo_sistema.h"
#include "platform/db/errors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace korvo::print {

namespace {

// The runtime folder the session gives this user alone; empty when there is none that is sound.
QString pastaDeExecucao()
{
    const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat st;
    if (!dir.startsWith(QLatin1Char('/')) || ::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        return {};
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        return {};
    return dir;
}

} // namespace

QString DiretorioPrivado()
{
    // A shared folder such as /tmp would let another user take the name first.
    QString base = pastaDeExecucao();
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        throw Error(QStringLiteral("Não há pasta de execução nem pasta de cache deste usuário para os arquivos de impressão."));
    const QString dir = QDir(base).filePath(QStringLiteral("korvo"));
    garantePastaPrivada(dir);
    return dir;
}

void EnviaArquivoBruto(const DestinoBruto& Destino, const QString& Arquivo)
{
    if (Destino.Fila) {
        QStringList argumentos;
        if (!Destino.Destino.isEmpty())
            argumentos << QStringLiteral("-d") << Destino.Destino;
        argumentos << QStringLiteral("-o") << QStringLiteral("raw") << QStringLiteral("--") << Arquivo;
        QProcess lp;
        lp.start(Destino.Programa, argumentos);
        if (!lp.waitForStarted(10000))
            throw Error(QStringLiteral("Não foi possível executar \"%1\": %2").arg(Destino.Programa, MotivoProcesso(lp)));
        lp.closeWriteChannel();
        if (!lp.waitForFinished(60000)) {
            lp.kill();
            lp.waitForFinished(1000);
            throw Error(QStringLiteral("\"%1\" não terminou de receber a impressão.").arg(Destino.Programa));
        }
        if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
            const QString erro = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
            throw Error(QStringLiteral("A impressão não foi aceita pela fila \"%1\": %2")
                            .arg(Destino.Destino, erro.isEmpty() ? QStringLiteral("código %1").arg(lp.exitCode()) : erro));
        }
        return;
    }
    QFile origem(Arquivo);
    errno = 0;
    if (!origem.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler \"%1\": %2").arg(Arquivo, MotivoArquivo(origem, errno)));
    const QByteArray bytes = origem.readAll();
    QFile impressora(Destino.Destino);
    errno = 0;
    if (!impressora.open(QIODevice::WriteOnly) || impressora.write(bytes) != bytes.size() || !impressora.flush())
        throw Error(QStringLiteral("Não foi possível gravar na impressora \"%1\": %2").arg(Destino.Destino, MotivoArquivo(impressora, errno)));
}

} // namespace korvo::print
