#include "platform/text/gravacao.h"

#include "platform/db/errors.h"
#include "platform/text/motivo_sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace korvo {

namespace {


// What the writer hands over goes to the file whole: a write the file takes only in part (the
// file-size limit reached in the middle of it) is not a failure to Qt, so the rest is written
// again until the file refuses it and says why. The first refusal is kept and ends the writing.
class GravacaoCompleta : public QIODevice {
public:
    explicit GravacaoCompleta(QFileDevice& destino) : destino_(destino) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    QString falha;   // the reason of the first refusal

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* dados, qint64 tamanho) override
    {
        if (!falha.isEmpty())
            return -1;
        for (qint64 feito = 0; feito < tamanho;) {
            errno = 0;
            const qint64 n = destino_.write(dados + feito, tamanho - feito);
            if (n <= 0) {
                falha = MotivoArquivo(destino_, errno);
                return -1;
            }
            feito += n;
        }
        return tamanho;
    }

private:
    QFileDevice& destino_;
};

} // namespace

void gravaArquivoInteiro(const QString& caminho, const std::function<void(QIODevice&)>& escreve)
{
    struct stat st;
    if (::lstat(QFile::encodeName(caminho).constData(), &st) == 0 && S_ISLNK(st.st_mode))
        throw Error(QStringLiteral("O arquivo \"%1\" não foi gravado: já existe com esse nome um link simbólico.").arg(caminho));
    QSaveFile arquivo(caminho);
    errno = 0;
    if (!arquivo.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(caminho, MotivoArquivo(arquivo, errno)));
    const auto falha = [&](const QString& motivo) {
        arquivo.cancelWriting();
        return Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, motivo));
    };
    {
        GravacaoCompleta completa(arquivo);
        escreve(completa);
        if (!completa.falha.isEmpty())
            throw falha(completa.falha);
    }
    // The commit does not see a failure of the flush it makes itself (a small file is written only
    // there): the buffer goes out here, then the bytes to the disk, each checked. What fails leaves
    // the temporary file, which QSaveFile removes, and never the name.
    errno = 0;
    if (!arquivo.flush() || arquivo.error() != QFileDevice::NoError)
        throw falha(MotivoArquivo(arquivo, errno));
    if (::fsync(arquivo.handle()) != 0 && errno != EINVAL && errno != EROFS)
        throw falha(MotivoSistema(errno));
    errno = 0;
    if (!arquivo.commit())
        throw falha(MotivoArquivo(arquivo, errno));
}

namespace {

// A PDF as Qt's engine ends it: "startxref", the offset of the cross-reference, "%%EOF" and a line
// break. A file cut short or missing a piece in the middle lacks the end or has its table elsewhere.
bool pdfInteiro(const QByteArray& b)
{
    if (!b.startsWith("%PDF-") || !b.endsWith("%%EOF\n"))
        return false;
    const qsizetype marca = b.lastIndexOf("startxref");
    if (marca < 0)
        return false;
    bool ok = false;
    const qsizetype fim = b.indexOf("%%EOF", marca);
    const qlonglong posicao = b.mid(marca + 9, fim - marca - 9).trimmed().toLongLong(&ok);
    return ok && posicao > 0 && posicao < b.size() && b.mid(posicao, 4) == "xref";
}

} // namespace

bool imprimeInteiro(QPrinter& impressora, const std::function<bool()>& imprime)
{
    const QString destino = impressora.outputFileName();
    if (impressora.outputFormat() != QPrinter::PdfFormat || destino.isEmpty())
        return imprime();
    // The printer writes its file by itself and says nothing of a write that failed.
    errno = 0;
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": não foi possível criar uma pasta temporária (%2)")
                        .arg(destino, MotivoSistema(errno)));
    const QString temporario = pasta.filePath(QStringLiteral("impressao.pdf"));
    struct Devolve {
        QPrinter& p;
        QString nome;
        ~Devolve() { p.setOutputFileName(nome); }
    } devolve{impressora, destino};
    impressora.setOutputFileName(temporario);
    if (!imprime())
        return false;
    QFile lido(temporario);
    errno = 0;
    if (!lido.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(destino, MotivoArquivo(lido, errno)));
    const QByteArray bytes = lido.readAll();
    if (!pdfInteiro(bytes))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": a impressão em PDF ficou incompleta na pasta temporária \"%2\".")
                        .arg(destino, pasta.path()));
    gravaArquivoInteiro(destino, [&](QIODevice& arquivo) { arquivo.write(bytes); });
    return true;
}

namespace {

QString motivoSistema()
{
    return MotivoSistema(errno);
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
