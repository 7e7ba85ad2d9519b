#include "host/text/gravacao.h"

#include "platform/db/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace korvo {

void gravaArquivoInteiro(const QString& caminho, const std::function<void(QIODevice&)>& escreve)
{
    struct stat st;
    if (::lstat(QFile::encodeName(caminho).constData(), &st) == 0 && S_ISLNK(st.st_mode))
        throw Error(QStringLiteral("O arquivo \"%1\" não foi gravado: já existe com esse nome um link simbólico.").arg(caminho));
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(caminho, arquivo.errorString()));
    escreve(arquivo);
    // A write that failed on the way (a full disk) is remembered and fails the commit; errno then
    // still tells the cause where Qt's own text would not.
    errno = 0;
    if (!arquivo.commit()) {
        const int erro = errno;
        QString motivo = arquivo.errorString();
        if (erro != 0 && (motivo.isEmpty() || motivo == QLatin1String("Unknown error")))
            motivo = QString::fromLocal8Bit(std::strerror(erro));
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, motivo));
    }
}

namespace {

QString motivoSistema()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

void garantePastaPrivada(const QString& caminho)
{
    const QFileInfo info(caminho);
    if (!QDir().mkpath(info.absolutePath()))
        throw Error(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(info.absolutePath()));
    const QByteArray nome = QFile::encodeName(caminho);
    if (::mkdir(nome.constData(), 0700) != 0 && errno != EEXIST)
        throw Error(QStringLiteral("Não foi possível criar a pasta \"%1\": %2").arg(caminho, motivoSistema()));
    struct stat st;
    if (::lstat(nome.constData(), &st) != 0)
        throw Error(QStringLiteral("Não foi possível ler a pasta \"%1\": %2").arg(caminho, motivoSistema()));
    // Somebody else's folder, a link or one others may enter could hold or show what is put there.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        throw Error(QStringLiteral("A pasta \"%1\" não pertence somente a este usuário.").arg(caminho));
}

void gravaArquivoPrivado(const QString& caminho, const QByteArray& bytes)
{
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat st;
    if (::lstat(nome.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw Error(QStringLiteral("O arquivo \"%1\" não foi gravado: já existe uma pasta com esse nome.").arg(caminho));
        if (::unlink(nome.constData()) != 0)
            throw Error(QStringLiteral("Não foi possível substituir o arquivo \"%1\": %2").arg(caminho, motivoSistema()));
    }
    gravaArquivoInteiro(caminho, [&](QIODevice& arquivo) { arquivo.write(bytes); });
    if (::chmod(nome.constData(), 0600) != 0)
        throw Error(QStringLiteral("Não foi possível proteger o arquivo \"%1\": %2").arg(caminho, motivoSistema()));
}

} // namespace korvo
