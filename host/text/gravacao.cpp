#include "host/text/gravacao.h"

#include "platform/db/errors.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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

} // namespace korvo
