/*
 * Turns failures of the system, of a Qt file or of a process into short Portuguese reasons.
 * MotivoArquivo prefers the errno value handed to it and falls back on Qt's own error class,
 * borrowing phrases from MotivoSistema where the meaning matches; MotivoProcesso works from
 * QProcess's error alone. The results are fragments without capital or full stop, ready to follow
 * a colon in a longer message.
 */
#include "platform/text/motivo_sistema.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>

namespace korvo {

QString MotivoSistema(int erro)
{
    // Case values must stay distinct. On Linux EWOULDBLOCK equals EAGAIN and EOPNOTSUPP equals
    // ENOTSUP, so adding either name as a further case would not compile.
    switch (erro) {
    // Zero means that no errno was recorded; without this case the default would report "erro 0".
    case 0: return QStringLiteral("erro não especificado do sistema operacional");
    case ENOENT: return QStringLiteral("arquivo ou pasta inexistente");
    case ENOTDIR: return QStringLiteral("uma parte do caminho não é uma pasta");
    case EISDIR: return QStringLiteral("é uma pasta, não um arquivo");
    case EACCES: return QStringLiteral("permissão negada");
    case EPERM: return QStringLiteral("operação não permitida");
    case EROFS: return QStringLiteral("o sistema de arquivos é somente para leitura");
    case ENOSPC: return QStringLiteral("não há espaço livre no disco");
    case EDQUOT: return QStringLiteral("a cota de disco do usuário foi excedida");
    case EFBIG: return QStringLiteral("o arquivo passou do tamanho máximo permitido");
    case EEXIST: return QStringLiteral("o arquivo já existe");
    case ELOOP: return QStringLiteral("links simbólicos demais no caminho");
    case EMLINK: return QStringLiteral("links demais");
    case ENAMETOOLONG: return QStringLiteral("nome de arquivo longo demais");
    case ENOTEMPTY: return QStringLiteral("a pasta não está vazia");
    case EXDEV: return QStringLiteral("o destino está em outro sistema de arquivos");
    case EIO: return QStringLiteral("erro de entrada e saída do dispositivo");
    case EBUSY: return QStringLiteral("dispositivo ou recurso ocupado");
    case ETXTBSY: return QStringLiteral("o arquivo está em uso por um programa");
    case EMFILE: return QStringLiteral("arquivos abertos demais neste programa");
    case ENFILE: return QStringLiteral("arquivos abertos demais no sistema");
    case ENXIO: return QStringLiteral("dispositivo ou endereço inexistente");
    case ENODEV: return QStringLiteral("dispositivo inexistente");
    case ENOMEM: return QStringLiteral("memória insuficiente");
    case EINVAL: return QStringLiteral("argumento inválido");
    case EINTR: return QStringLiteral("operação interrompida");
    case EAGAIN: return QStringLiteral("recurso temporariamente indisponível");
    case EBADF: return QStringLiteral("arquivo não aberto");
    case EPIPE: return QStringLiteral("o destino fechou a comunicação");
    case ESTALE: return QStringLiteral("o arquivo de rede deixou de estar disponível");
    case ETIMEDOUT: return QStringLiteral("tempo de espera esgotado");
    case ENOTSUP: return QStringLiteral("operação não suportada");
    case ENOEXEC: return QStringLiteral("o arquivo não é um programa executável");
    case ESPIPE: return QStringLiteral("o dispositivo não permite posicionamento");
    case EOVERFLOW: return QStringLiteral("valor grande demais para o sistema");
    case ENOLCK: return QStringLiteral("não há travas de arquivo disponíveis");
    // The number is kept so that an unlisted error can still be looked up: 200 gives "erro 200 do
    // sistema operacional".
    default: return QStringLiteral("erro %1 do sistema operacional").arg(erro);
    }
}

QString MotivoArquivo(const QFileDevice& arquivo, int erro)
{
    // errno is more precise than Qt's classes, so it wins. The caller must therefore set errno to
    // 0 before the operation and pass it right after, as gravaArquivoInteiro does; a value left by
    // an earlier call would be reported as the cause.
    if (erro != 0)
        return MotivoSistema(erro);
    // Tested before the switch, whose OpenError branch would otherwise give the general phrase for
    // a file that could not be opened.
    if (arquivo.fileName().isEmpty() && arquivo.error() == QFileDevice::OpenError)
        return QStringLiteral("nenhum arquivo foi informado");
    switch (arquivo.error()) {
    case QFileDevice::OpenError:
        // Qt refuses a folder by itself, with no errno of the system's.
        if (QFileInfo(arquivo.fileName()).isDir())
            return MotivoSistema(EISDIR);
        return QStringLiteral("o arquivo não pôde ser aberto");
    case QFileDevice::ReadError: return QStringLiteral("erro de leitura");
    case QFileDevice::WriteError: return QStringLiteral("erro de gravação");
    case QFileDevice::ResourceError: return QStringLiteral("recursos do sistema insuficientes (disco cheio ou arquivos abertos demais)");
    // Gives the same words as an EACCES from the system, so the user reads one phrase for a
    // refused permission whichever way it was detected.
    case QFileDevice::PermissionsError: return MotivoSistema(EACCES);
    case QFileDevice::AbortError: return QStringLiteral("operação cancelada");
    case QFileDevice::TimeOutError: return MotivoSistema(ETIMEDOUT);
    case QFileDevice::RemoveError: return QStringLiteral("o arquivo não pôde ser removido");
    case QFileDevice::RenameError: return QStringLiteral("o arquivo não pôde ser renomeado");
    case QFileDevice::PositionError: return QStringLiteral("erro de posicionamento no arquivo");
    case QFileDevice::ResizeError: return QStringLiteral("o tamanho do arquivo não pôde ser mudado");
    case QFileDevice::CopyError: return QStringLiteral("o arquivo não pôde ser copiado");
    case QFileDevice::FatalError: return QStringLiteral("erro grave do sistema de arquivos");
    // Both leave the switch for the general phrase below. As there is no default label, a compiler
    // with switch warnings enabled can point out an enumerator that is not handled.
    case QFileDevice::NoError:
    case QFileDevice::UnspecifiedError:
        break;
    }
    return QStringLiteral("erro não especificado do sistema de arquivos");
}

QString MotivoProcesso(const QProcess& processo)
{
    // A program that ran and ended with a nonzero exit code is no error to QProcess, so that code
    // does not show up here; a caller has to examine it separately.
    switch (processo.error()) {
    case QProcess::FailedToStart: return QStringLiteral("o programa não foi encontrado ou não pode ser executado");
    case QProcess::Crashed: return QStringLiteral("o programa terminou de forma anormal");
    case QProcess::Timedout: return MotivoSistema(ETIMEDOUT);
    case QProcess::WriteError: return QStringLiteral("erro ao enviar os dados ao programa");
    case QProcess::ReadError: return QStringLiteral("erro ao ler a resposta do programa");
    // Also the value QProcess reports before any error has occurred, so a process that did not
    // fail gets the general phrase.
    case QProcess::UnknownError: break;
    }
    return QStringLiteral("erro não especificado ao executar o programa");
}

} // namespace korvo
