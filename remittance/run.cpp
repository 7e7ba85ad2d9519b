#include "remittance/run.h"

#include "host/dbroutines.h"
#include "host/dialogs.h"
#include "platform/text/cp1252.h"
#include "platform/text/motivo_sistema.h"
#include "platform/text/numfmt.h"
#include "remittance/check.h"
#include "remittance/problem_report.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvo::remittance {

TArquivoRemessa ArquivoRemessa;
double QtdeTitulosRemessa = 0;
int ErroArquivoRemessa = 0;

namespace {
QString g_chave;
bool g_emExecucao = false;

GanchoRemessa& gancho()
{
    static GanchoRemessa g;
    return g;
}

void etapa(EtapaRemessa e)
{
    if (gancho())
        gancho()(e);
}

const QLatin1String kPrefixoSobra(".korvo-remessa-");
const QLatin1String kSufixoSobra(".tmp");

QByteArray nativo(const QString& caminho)
{
    return QFile::encodeName(caminho);
}

QString pastaDe(const QString& caminho)
{
    const qsizetype barra = caminho.lastIndexOf(QLatin1Char('/'));
    if (barra < 0)
        return QStringLiteral(".");
    return barra == 0 ? QStringLiteral("/") : caminho.left(barra);
}

// The folder entry made durable too: a crash right after must not lose the file's name.
void sincronizaPasta(const QString& pasta)
{
    const int d = ::open(nativo(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

// rename without replacing; link + unlink where the file system lacks it.
int renomeiaSemSubstituir(const QByteArray& de, const QByteArray& para)
{
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    if (::link(de.constData(), para.constData()) != 0)
        return errno;
    ::unlink(de.constData());
    return 0;
}

void gravaTudo(int fd, const char* dados, qsizetype tamanho, const QString& caminho)
{
    while (tamanho > 0) {
        const ssize_t n = ::write(fd, dados, size_t(tamanho));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw Error(QStringLiteral("Erro de gravação no arquivo %1: %2").arg(caminho, MotivoSistema(errno)));
        }
        dados += n;
        tamanho -= n;
    }
}

// A new, empty, locked file under a temporary name in the folder; never a link, never truncating.
int criaTemporario(const QString& pasta, QString& caminho)
{
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        caminho = QDir(pasta).filePath(kPrefixoSobra + QUuid::createUuid().toString(QUuid::Id128).left(16) + kSufixoSobra);
        const QByteArray n = nativo(caminho);
        const int fd = ::open(n.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            throw Error(QStringLiteral("Não foi possível criar o arquivo em %1: %2").arg(pasta, MotivoSistema(errno)));
        }
        // Another run's clean-up may have taken the name between the create and the lock.
        struct stat meu, la;
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &meu) == 0 && ::lstat(n.constData(), &la) == 0
            && meu.st_dev == la.st_dev && meu.st_ino == la.st_ino)
            return fd;
        ::close(fd);
    }
    throw Error(QStringLiteral("Não foi possível criar um arquivo temporário em %1.").arg(pasta));
}

} // namespace

GanchoRemessa setGanchoRemessa(GanchoRemessa g)
{
    GanchoRemessa antes = std::move(gancho());
    gancho() = std::move(g);
    return antes;
}

const QString& chaveExecucaoRemessa() { return g_chave; }

// ---------------------------------------------------------------- file

TArquivoRemessa::~TArquivoRemessa() { close(); }

void TArquivoRemessa::assign(const QString& caminho)
{
    close();
    caminho_ = caminho;
    gravado_.clear();
}

void TArquivoRemessa::rewrite()
{
    close();
    bloco_.clear();
    registros_ = 0;
    gravados_ = 0;
    seusNumeros_.clear();
    fd_ = criaTemporario(pastaDe(caminho_), gravado_);
}

void TArquivoRemessa::grava(const QString& registro) { grava(registro, QString()); }

namespace {

// One write a block rather than one a record: a run writes tens of thousands of records.
constexpr qsizetype kBloco = qsizetype(1) << 16;

} // namespace

void TArquivoRemessa::grava(const QString& registro, const QString& seuNumero)
{
    preparaBloco();
    appendCp1252(bloco_, registro);
    registrado(seuNumero);
}

void TArquivoRemessa::grava(const Registro& registro, const QString& seuNumero)
{
    preparaBloco();
    registro.monta(bloco_);
    registrado(seuNumero);
}

void TArquivoRemessa::grava(QByteArrayView registro, const QString& seuNumero)
{
    preparaBloco();
    bloco_.append(registro);
    registrado(seuNumero);
}

void TArquivoRemessa::preparaBloco()
{
    if (!aberto())
        throw Error(QStringLiteral("O arquivo de remessa não está aberto para gravação."));
    if (bloco_.capacity() < kBloco)
        bloco_.reserve(kBloco + 1024);
}

void TArquivoRemessa::registrado(const QString& seuNumero)
{
    bloco_.append("\r\n", 2);
    ++registros_;
    seusNumeros_.append(seuNumero);
    if (bloco_.size() >= kBloco || gancho())
        descarrega();
    etapa(EtapaRemessa::RegistroGravado);
}

void TArquivoRemessa::descarrega()
{
    try {
        gravaTudo(fd_, bloco_.constData(), bloco_.size(), caminho_);
    } catch (...) {
        bloco_.clear();   // a failed write ends the run: nothing of the block counts as written
        throw;
    }
    // The disk starts on the block while the next ones are built, so that the sync at the end
    // waits for the last blocks only. Advice: where it is refused, the sync does it all.
    ::sync_file_range(fd_, gravados_, bloco_.size(), SYNC_FILE_RANGE_WRITE);
    gravados_ += bloco_.size();
    bloco_.resize(0);
}

void TArquivoRemessa::termina()
{
    if (!aberto())
        throw Error(QStringLiteral("O arquivo de remessa não está aberto para gravação."));
    descarrega();
    if (sincronia_.joinable())
        sincronia_.join();
    erroSincronia_ = 0;
    try {
        sincronia_ = std::thread([this, fd = fd_] {
            if (::fsync(fd) != 0)
                erroSincronia_ = errno;
        });
    } catch (const std::system_error&) {
        // No thread to be had: the sync is waited for here.
        if (::fsync(fd_) != 0)
            erroSincronia_ = errno;
    }
}

void TArquivoRemessa::aguardaDisco()
{
    if (sincronia_.joinable())
        sincronia_.join();
    if (erroSincronia_ != 0)
        throw Error(QStringLiteral("Erro de gravação no arquivo %1: %2").arg(caminho_, MotivoSistema(erroSincronia_)));
}

bool TArquivoRemessa::nomeia(const QString& destino)
{
    if (!aberto() || gravado_.isEmpty() || !bloco_.isEmpty())
        throw Error(QStringLiteral("O arquivo de remessa não foi gravado."));
    aguardaDisco();
    if (pastaDe(destino) != pastaDe(gravado_)) {
        // Another folder: the records are copied into a temporary file there first.
        QString outro;
        const int fd = criaTemporario(pastaDe(destino), outro);
        try {
            QByteArray tudo(qsizetype(1) << 16, Qt::Uninitialized);
            for (off_t pos = 0;;) {
                const ssize_t n = ::pread(fd_, tudo.data(), size_t(tudo.size()), pos);
                if (n < 0)
                    throw Error(QStringLiteral("Erro de leitura do arquivo %1: %2").arg(gravado_, MotivoSistema(errno)));
                if (n == 0)
                    break;
                gravaTudo(fd, tudo.constData(), n, destino);
                pos += n;
            }
            if (::fsync(fd) != 0)
                throw Error(QStringLiteral("Erro de gravação no arquivo %1: %2").arg(destino, MotivoSistema(errno)));
        } catch (...) {
            ::unlink(nativo(outro).constData());
            ::close(fd);
            throw;
        }
        ::unlink(nativo(gravado_).constData());
        ::close(fd_);
        fd_ = fd;
        gravado_ = outro;
    }
    const int erro = renomeiaSemSubstituir(nativo(gravado_), nativo(destino));
    if (erro == EEXIST)
        return false;
    if (erro != 0)
        throw Error(QStringLiteral("Não foi possível dar ao arquivo o nome %1: %2").arg(destino, MotivoSistema(erro)));
    caminho_ = destino;
    gravado_ = destino;
    sincronizaPasta(pastaDe(destino));
    return true;
}

void TArquivoRemessa::close()
{
    if (sincronia_.joinable())
        sincronia_.join();
    erroSincronia_ = 0;
    bloco_.clear();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool TArquivoRemessa::remove()
{
    // Only what this run created: the temporary while it is one, the named file once named.
    const bool temArquivo = !gravado_.isEmpty();
    const bool ok = !temArquivo || ::unlink(nativo(gravado_).constData()) == 0 || errno == ENOENT;
    close();
    if (ok)
        gravado_.clear();
    return ok;
}

void limpaSobrasRemessa(const QString& pasta)
{
    const QStringList sobras = QDir(pasta).entryList({kPrefixoSobra + QLatin1Char('*') + kSufixoSobra},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& nome : sobras) {
        const QByteArray n = nativo(QDir(pasta).filePath(nome));
        const int fd = ::open(n.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A live run keeps its file locked; a crashed one let go of it.
        struct stat st, la;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(n.constData(), &la) == 0 && la.st_dev == st.st_dev && la.st_ino == st.st_ino)
            ::unlink(n.constData());
        ::close(fd);
    }
}

QString motivoPastaInvalida(const QString& pasta)
{
    if (!pasta.startsWith(QLatin1Char('/')))
        return QStringLiteral("não é um caminho completo desta estação (deve começar por \"/\")");
    struct stat st;
    const QByteArray n = nativo(pasta);
    if (::stat(n.constData(), &st) != 0)
        return MotivoSistema(errno);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("não é uma pasta");
    if (::access(n.constData(), W_OK | X_OK) != 0)
        return QStringLiteral("sem permissão de gravação (%1)").arg(MotivoSistema(errno));
    return {};
}

bool caminhoOcupado(const QString& caminho)
{
    struct stat st;
    return ::lstat(nativo(caminho).constData(), &st) == 0 || errno != ENOENT;
}

// ---------------------------------------------------------------- shared routines

QString zeros_esquerda(TF_Enviar_Pagamento_Banco_Senha*, const QString& texto, int n)
{
    return texto.size() >= n ? texto : QString(n - texto.size(), QLatin1Char('0')) + texto;
}

QString espacos_direita(TF_Enviar_Pagamento_Banco_Senha*, const QString& texto, int n)
{
    return texto.size() >= n ? texto : texto + QString(n - texto.size(), QLatin1Char(' '));
}

void grava_log_remessa_pagfor(TF_Enviar_Pagamento_Banco_Senha*, const QString& mensagem, double titulo, double fornecedor)
{
    // Outside a transaction every statement commits by itself, so the row outlives the run.
    db::Query q(db::Database::dataBase());
    q.Add(QStringLiteral("INSERT INTO KORVO_FIN.LOG_REMESSA_PAGFOR(CHAVE_EXECUCAO, SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO) "));
    q.Add(QStringLiteral(" VALUES (:CHAVE, :SEQUENCIAL, :CODIGO, :MENSAGEM) "));
    q.ParamByName(QStringLiteral("CHAVE")).setAsString(g_chave);
    q.ParamByName(QStringLiteral("SEQUENCIAL")).setAsFloat(titulo);
    q.ParamByName(QStringLiteral("CODIGO")).setAsFloat(fornecedor);
    q.ParamByName(QStringLiteral("MENSAGEM")).setAsString(mensagem);
    q.ExecSQL();
}

void valida_arquivo_remessa(TF_Enviar_Pagamento_Banco*& janela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    db::Query& p = janela->Q_Pagamento;
    const auto banco = numeroDe(p.FieldByName(QStringLiteral("codigo_banco")));
    ContadoresRemessa c;
    c.QtdeTitulosRemessa = QtdeTitulosRemessa;
    c.QtdeRegistrosDetalhe = senha->QtdeRegistrosDetalhe;
    c.QtdeRegistrosComplementares = senha->QtdeRegistrosComplementares;
    c.ValorGravado = senha->ValorGravado;
    c.ValorTotalPagar = senha->ValorTotalPagar;
    c.SeusNumeros = ArquivoRemessa.seusNumeros();
    // The records as written, wherever they are until the file is named.
    const QString caminho = ArquivoRemessa.gravado().isEmpty() ? ArquivoRemessa.caminho() : ArquivoRemessa.gravado();
    const QStringList msgs = verificaArquivoRemessa(caminho, banco ? int(*banco) : 0,
                                                    p.FieldByName(QStringLiteral("LEIAUTE_PAGFOR")).AsString(), c);
    for (const QString& m : msgs) {
        ErroArquivoRemessa = 1;
        dialogs().information(m);
    }
}

std::optional<double> numeroDe(db::ValueRef v)
{
    if (v.IsNull())
        return std::nullopt;
    switch (v.type()) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        if (v.variant().typeId() == QMetaType::Double)
            return *static_cast<const double*>(v.variant().constData());
        return v.variant().toDouble();
    case db::FieldType::Boolean:
        return v.variant().toBool() ? 1.0 : 0.0;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
    case db::FieldType::Blob:
        return std::nullopt;
    default:
        break;
    }
    QString t = v.variant().toString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double d = t.toDouble(&ok);
    if (!ok) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        d = t.toDouble(&ok);
    }
    return ok ? std::optional<double>(d) : std::nullopt;
}

// ---------------------------------------------------------------- context

namespace {

// A blank text binds as null, and null equals nothing: a row without modality is in no batch,
// and a blank purpose asks for the rows without one.
QString chaveDoLote(const QString& modalidade, const QString* finalidade)
{
    return QString::number(modalidade.size()) + QLatin1Char(':') + modalidade + (finalidade ? QLatin1Char('=') + *finalidade : QStringLiteral("-"));
}

} // namespace

void ContextoRemessa::problema(const QString& mensagem)
{
    problema(mensagem, numero(colunas.sequencialTitulo).value_or(0), numero(colunas.codigoFornecedor).value_or(0));
}

void ContextoRemessa::problema(const QString& mensagem, double titulo, double fornecedor)
{
    grava_log_remessa_pagfor(senha, mensagem, titulo, fornecedor);
}

void ContextoRemessa::abreItens(const QStringList& linhasExtras, const std::function<void(db::Query&)>& antesDeAbrir)
{
    db::Query& q = F.Q_Arquivo;
    q.Close();
    q.Clear();
    q.setSQL(F.SQL_Arquivo);
    for (const QString& l : linhasExtras)
        q.Add(l);
    q.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO"))
        .setAsFloat(F.Q_Pagamento.FieldByName(QStringLiteral("sequencial_pagamento")).AsFloat());
    q.ParamByName(QStringLiteral("DATA_PAGAMENTO"))
        .setAsDateTime(F.Q_Pagamento.FieldByName(QStringLiteral("data_pagamento")).AsDateTime());
    if (antesDeAbrir)
        antesDeAbrir(q);
    // The validation goes once through the items: it checks each while the server sends the next.
    q.setLeituraProgressiva(true);
    q.Open();
}

void ContextoRemessa::indexaLotes()
{
    db::Query& q = F.Q_Arquivo;
    if (lotesDoResultado_ == q.resultado())
        return;
    linhasDosLotes_.clear();
    paresDosLotes_.clear();
    finalidadeSemModalidade_ = false;
    const int cm = q.FieldIndex(QStringLiteral("modalidade_pagamento")), cf = q.FieldIndex(QStringLiteral("finalidade_doc"));
    // Mostly the rows of a batch come one after another: its list is found again only when
    // the batch changes.
    QString ultimaModalidade, ultimaFinalidade;
    bool ultimaSem = false;
    std::vector<int>* ultimas = nullptr;
    for (int r = 0; r < q.rowCount(); ++r) {
        const db::ValueRef m(q.cell(r, cm), q.fieldType(cm)), f(q.cell(r, cf), q.fieldType(cf));
        if (m.IsNull()) {
            finalidadeSemModalidade_ = finalidadeSemModalidade_ || !f.IsNull();
            continue;
        }
        const QString mod = m.AsString();
        const bool sem = f.IsNull();
        const QString fin = sem ? QString() : f.AsString();
        if (!ultimas || mod != ultimaModalidade || sem != ultimaSem || fin != ultimaFinalidade) {
            const qsizetype antes = linhasDosLotes_.size();
            ultimas = &linhasDosLotes_[chaveDoLote(mod, sem ? nullptr : &fin)];
            if (linhasDosLotes_.size() != antes)
                paresDosLotes_.emplace_back(mod, fin);
            ultimaModalidade = mod;
            ultimaSem = sem;
            ultimaFinalidade = fin;
        }
        ultimas->push_back(r);
    }
    lotesDoResultado_ = q.resultado();
}

void ContextoRemessa::itensDoLote(const QString& modalidade, const QString& finalidade)
{
    db::Query& q = F.Q_Arquivo;
    if (!q.Active() || q.text() != F.SQL_Arquivo)
        abreItens();
    q.selecionaTodas();
    indexaLotes();
    std::vector<int> linhas;
    if (!modalidade.isEmpty()) {
        const bool comFinalidade = !finalidade.trimmed().isEmpty();
        const auto it = linhasDosLotes_.constFind(chaveDoLote(modalidade, comFinalidade ? &finalidade : nullptr));
        if (it != linhasDosLotes_.cend())
            linhas = *it;
    }
    q.selecionaLinhas(std::move(linhas));
}

// The batches' statement would read every item of the payment again, after them; their pairs of
// purpose and modality are in the rows already read. It orders them by the purpose's number, then
// by the modality's text in the database's collation, which codes of digits of one length follow
// in any collation: rows it could order otherwise, or a purpose without a modality, are left to it.
bool ContextoRemessa::lotesDoResultado(std::vector<Lote>& lotes)
{
    db::Query& q = F.Q_Arquivo;
    if (!lotesDosItens || !q.Active() || q.text() != F.SQL_Arquivo)
        return false;
    q.selecionaTodas();
    indexaLotes();
    if (finalidadeSemModalidade_)
        return false;
    struct Par {
        double numero;
        const QString* finalidade;
        const QString* modalidade;
    };
    std::vector<Par> pares;
    for (const auto& [modalidade, finalidade] : paresDosLotes_) {
        if (finalidade.isNull())
            continue;
        const bool digitos = std::all_of(modalidade.cbegin(), modalidade.cend(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
        if (!digitos || modalidade.size() != paresDosLotes_.front().first.size())
            return false;
        bool ok = false;
        const double numero = finalidade.toDouble(&ok);
        if (!ok)
            return false;
        pares.push_back({numero, &finalidade, &modalidade});
    }
    std::sort(pares.begin(), pares.end(), [](const Par& a, const Par& b) {
        return a.numero != b.numero ? a.numero < b.numero : *a.modalidade < *b.modalidade;
    });
    for (size_t k = 1; k < pares.size(); ++k)
        if (pares[k].numero == pares[k - 1].numero && *pares[k].modalidade == *pares[k - 1].modalidade)
            return false;   // one number written two ways: which the statement would give is its own
    lotes.clear();
    for (const Par& p : pares)
        lotes.push_back({QString::number(lotes.size() + 1), *p.finalidade, *p.modalidade});
    return true;
}

std::vector<ContextoRemessa::Lote> ContextoRemessa::lotes()
{
    std::vector<Lote> lotes;
    if (lotesDoResultado(lotes))
        return lotes;
    db::Query& q = F.Q_Lote;
    q.Close();
    q.ParamByName(QStringLiteral("sequencial_pagamento")).setAsFloat(F.Q_Pagamento.FieldByName(QStringLiteral("sequencial_pagamento")).AsFloat());
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        lotes.push_back({q.FieldByName(QStringLiteral("numero_lote")).AsString(), q.FieldByName(QStringLiteral("finalidade_doc")).AsString(),
                         q.FieldByName(QStringLiteral("modalidade_pagamento")).AsString()});
    return lotes;
}

db::ValueRef ContextoRemessa::valor(const QString& coluna) const { return F.Q_Arquivo.ValueByName(coluna); }
db::ValueRef ContextoRemessa::valor(QLatin1StringView coluna) const { return F.Q_Arquivo.ValueByName(coluna); }

QString ContextoRemessa::referenciaItem() const { return referencia(false); }

QString ContextoRemessa::referenciaEmpresa() const { return referencia(true); }

QString ContextoRemessa::referencia(bool comTipo) const
{
    // Asked of every record an item writes: joined from the cells where they lie, into the one
    // text it gives.
    const auto texto = [](db::ValueRef v, char16_t (&lugar)[24], QString& guarda) {
        QStringView t;
        if (v.TextoDireto(t, lugar))
            return t;
        guarda = v.AsString();
        return QStringView(guarda);
    };
    char16_t lugarTipo[24], lugarNumero[24];
    QString guardaTipo, guardaNumero;
    const QStringView tipo = texto(valor(colunas.tipo), lugarTipo, guardaTipo);
    QStringView numero = texto(valor(colunas.sequencialItem), lugarNumero, guardaNumero);
    QVarLengthArray<QChar, 64> junto;
    if (comTipo) {
        junto.append(tipo.data(), tipo.size());
    } else {
        numero = numero.trimmed();
        if (tipo.trimmed() == QLatin1String("T"))
            junto.append(QLatin1Char('T'));
    }
    junto.append(numero.data(), numero.size());
    return QStringView(junto.constData(), junto.size()).trimmed().toString();
}

bool ContextoRemessa::vazio(db::ValueRef v)
{
    if (v.IsNull())
        return true;
    switch (v.type()) {
    case db::FieldType::Float:
    case db::FieldType::Integer:
    case db::FieldType::DateTime:
    case db::FieldType::Date:
    case db::FieldType::Boolean:
        break;
    default:
        // A text is its own value: looked at where it lies, without copies of it and of its trim.
        if (v.variant().metaType() == QMetaType::fromType<QString>())
            return QStringView(*static_cast<const QString*>(v.variant().constData())).trimmed().isEmpty();
        break;
    }
    return v.AsString().trimmed().isEmpty();
}

namespace {

QString posicoes(const Excedente& e, const Registro& r)
{
    return QStringLiteral("das posições %1 a %2 (%3)").arg(e.De).arg(e.Ate).arg(r.nome());
}

QString cabe(const Excedente& e)
{
    return QStringLiteral(" tem %1 caracteres; o leiaute do banco aceita %2.").arg(e.Tamanho).arg(e.Largura);
}

} // namespace

void ContextoRemessa::validaCampos(const Registro& registro)
{
    const std::vector<Excedente> excedentes = registro.excedentes();
    if (excedentes.empty())
        return;
    QString item = QStringLiteral(" do item ") + referenciaItem();
    if (aparado(QStringLiteral("tipo")) == QLatin1String("D") && !vazio(QStringLiteral("numero_titulo")))
        item += QStringLiteral(" (título ") + aparado(QStringLiteral("numero_titulo")) + QLatin1Char(')');
    bool negativoAcusado = valorAPagarNegativo_;
    for (const Excedente& e : excedentes) {
        if (!e.Negativo)
            problema(QStringLiteral("O campo ") + (e.Rotulo.isEmpty() ? posicoes(e, registro) : e.Rotulo) + item + cabe(e));
        else if (!negativoAcusado) {
            // Once a record: its other amounts are mostly the same one again.
            problema(mensagemValorNegativo(registro, e.De, e.Ate));
            negativoAcusado = true;
        }
    }
}

void ContextoRemessa::validaCamposQuadro(const Registro& registro)
{
    for (const Excedente& e : registro.excedentes()) {
        const QString m = e.Negativo ? mensagemValorNegativo(registro, e.De, e.Ate)
            : QStringLiteral("O campo ")
                + (e.Rotulo.isEmpty() ? posicoes(e, registro) : e.Rotulo + QStringLiteral(" (") + registro.nome() + QLatin1Char(')')) + cabe(e);
        if (!quadroAcusado_.contains(m)) {
            quadroAcusado_.insert(m);
            problema(m, 0, 0);
        }
    }
}

bool ContextoRemessa::validaRegistrosArquivo(qint64 registros, qint64 maximo, bool noMinimo)
{
    if (registros <= maximo || registrosAcusados_)
        return false;
    registrosAcusados_ = true;
    problema(QStringLiteral("O pagamento tem %1%2 registros; o leiaute do banco aceita no máximo %3.")
                 .arg(noMinimo ? QStringLiteral("pelo menos ") : QString()).arg(registros).arg(maximo),
             0, 0);
    return true;
}

void ContextoRemessa::validaValorAPagar()
{
    valorAPagarNegativo_ = false;
    const std::optional<double> valor = numero(colunas.valorBruto);
    qint64 cents = 0;
    try {
        cents = valor ? centavos(*valor) : 0;
    } catch (const Error&) {
        problema(QStringLiteral("Valor a pagar inválido: não pode ser enviado ao banco!"));
        return;
    }
    if (!valor)
        problema(QStringLiteral("Valor a pagar não informado: o banco não aceita um pagamento sem valor!"));
    else if (cents == 0)
        problema(QStringLiteral("Valor a pagar zerado (0,00): o banco não aceita um pagamento sem valor!"));
    else if (cents < 0) {
        valorAPagarNegativo_ = true;
        problema(mensagemNegativo(QStringLiteral("Valor a pagar"), *valor));
    }
}

QString mensagemNegativo(const QString& descricao, double valor)
{
    return descricao + QStringLiteral(" negativo (") + FormatFloat(QStringLiteral("#,##0.00"), valor)
        + QStringLiteral(") não pode ser enviado ao banco!");
}

// ---------------------------------------------------------------- the run

namespace {

// The payment's items as its item statement gives them (a title's item names its title and its
// modality, a transfer its destination account), counted on the item tables' own index; and
// whether they are all that the batches' statement looks at (every item with a modality, every
// transfer).
qint64 contaItens(ContextoRemessa& c)
{
    db::Query q(db::Database::dataBase());
    q.Add(c.politica.Programa);
    q.Add(QStringLiteral("SELECT I.N + X.N AS N, I.TODOS + X.TODOS AS TODOS"));
    q.Add(QStringLiteral("  FROM (SELECT COUNT(*) FILTER (WHERE SEQUENCIAL_TITULO_PAGAR IS NOT NULL) AS N, COUNT(*) AS TODOS"));
    q.Add(QStringLiteral("          FROM KORVO_FIN.ITEM_PAGAMENTO_ELETRONICO"));
    q.Add(QStringLiteral("         WHERE SEQUENCIAL_PAGAMENTO = :P AND ID_TITULO_PAGAR_MODALIDADE IS NOT NULL) I"));
    q.Add(QStringLiteral(" CROSS JOIN (SELECT COUNT(*) FILTER (WHERE SEQUENCIAL_CONTA_DESTINO IS NOT NULL) AS N, COUNT(*) AS TODOS"));
    q.Add(QStringLiteral("               FROM KORVO_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = :P) X"));
    q.ParamByName(QStringLiteral("P")).setAsFloat(c.F.Q_Pagamento.FieldByName(QStringLiteral("sequencial_pagamento")).AsFloat());
    q.Open();
    const qint64 n = q.ValueAt(0).AsInteger();
    c.lotesDosItens = n == q.ValueAt(1).AsInteger();
    return n;
}

void validaItensComuns(ContextoRemessa& c, bool validaCnpjCpf)
{
    if (c.aparado(c.colunas.tipo) != QLatin1String("D"))
        return;
    // Whether the item's title is settled, as its own row joined it.
    if (c.politica.VerificaLiquidado && c.ligado(c.colunas.tituloLiquidado))
        c.problema(QStringLiteral("Título já está liquidado!"));
    if (!validaCnpjCpf)
        return;
    // The supplier's person type as the item's own row joined it, by the row's supplier code.
    const QString tipo = c.texto(c.colunas.tipoPessoa);
    const QString numero = c.texto(QStringLiteral("cgc_fornecedor"));
    if (tipo == QLatin1String("F")) {
        c.S.CheckCPF1.setNumero(numero);
        if (!c.S.CheckCPF1.valido())
            c.problema(QStringLiteral("CPF ") + numero + QStringLiteral(" está inválido!"));
    } else {
        c.S.CheckCGC1.setNumero(numero);
        if (!c.S.CheckCGC1.valido())
            c.problema(QStringLiteral("CNPJ ") + numero + QStringLiteral(" está inválido!"));
    }
}

bool haProblemas()
{
    db::Query q(db::Database::dataBase());
    q.Add(QStringLiteral("SELECT COUNT(*) AS N FROM KORVO_FIN.LOG_REMESSA_PAGFOR WHERE CHAVE_EXECUCAO = :CHAVE"));
    q.ParamByName(QStringLiteral("CHAVE")).setAsString(g_chave);
    q.Open();
    return q.FieldByName(QStringLiteral("N")).AsInteger() > 0;
}

void limpaProblemas()
{
    db::Query q(db::Database::dataBase());
    q.Add(QStringLiteral("DELETE FROM KORVO_FIN.LOG_REMESSA_PAGFOR WHERE CHAVE_EXECUCAO = :CHAVE"));
    q.ParamByName(QStringLiteral("CHAVE")).setAsString(g_chave);
    q.ExecSQL();
}

[[noreturn]] void cancelaComRelatorio(ContextoRemessa& c)
{
    ErroArquivoRemessa = 1;
    {
        TF_Relatorio_Log_Remessa_Pagfor relatorio;
        db::Query& p = c.F.Q_Pagamento;
        relatorio.QRLabel2->caption = QStringLiteral("Empresa: ") + p.FieldByName(QStringLiteral("razao_social_empresa")).AsString();
        relatorio.QRLabel3->caption = QStringLiteral("Data Pagamento: ") + p.FieldByName(QStringLiteral("Data_Pagamento")).AsString();
        relatorio.QRLabel11->caption = QStringLiteral("Número Pagamento: ") + p.FieldByName(QStringLiteral("Sequencial_Pagamento")).AsString();
        relatorio.abre(g_chave);
        QString pdf;
        if (!c.F.Q_Parametro.IsEmpty()) {
            const QString dir = c.F.Q_Parametro.FieldByName(QStringLiteral("diretorio_arquivo_remessa")).AsString().trimmed();
            if (!dir.isEmpty() && QFileInfo(dir).isDir())
                pdf = QDir(dir).filePath(QStringLiteral("Inconsistencias_Pagamento_%1.pdf")
                                             .arg(p.FieldByName(QStringLiteral("Sequencial_Pagamento")).AsString()));
        }
        apresentaRelatorio(relatorio, pdf);
    }
    dialogs().information(QStringLiteral("Envio do arquivo cancelado !"));
    throw Abort();
}

QString juntaCaminho(const QString& diretorio, const QString& arquivo)
{
    if (diretorio.endsWith(QLatin1Char('/')))
        return diretorio + arquivo;
    return diretorio + QLatin1Char('/') + arquivo;
}

const QString kAvisoExiste = QStringLiteral(" já existe no diretório! Por favor, digite outro nome!");
const QString kAvisoSemRegistro = QStringLiteral(
    " já existe no diretório, mas nenhum pagamento eletrônico registra esse nome: é provavelmente o arquivo de"
    " um envio interrompido antes de ser registrado, que não deve ser mandado ao banco. Remova-o ou digite outro nome!");

// A whole file that a run left at its very commit: a plain file of whole records of one width, as
// the writers make them, whose name no payment records.
bool arquivoSemRegistro(const QString& caminho)
{
    struct stat st;
    if (::lstat(nativo(caminho).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (qint64(1) << 26))
        return false;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = f.readAll();
    const qsizetype largura = b.indexOf("\r\n") + 2;
    if (largura < 3 || b.size() % largura != 0)
        return false;
    for (qsizetype fim = largura; fim <= b.size(); fim += largura)
        if (b[fim - 2] != '\r' || b[fim - 1] != '\n')
            return false;
    db::Query q(db::Database::dataBase());
    q.Add(QStringLiteral("SELECT 1 FROM KORVO_FIN.PAGAMENTO_ELETRONICO WHERE NOME_ARQUIVO = :nome LIMIT 1"));
    q.ParamByName(QStringLiteral("nome")).setAsString(QFileInfo(caminho).completeBaseName());
    q.Open();
    return q.IsEmpty();
}

// The user's answer to a taken name: the next path to try; Cancel ends the run.
void perguntaOutroNome(ContextoRemessa& c)
{
    c.S.OpenDialog1.FileName = c.caminho;
    // A new name, not an existing file: the dialog accepts a name that is free and refuses a taken one.
    const auto escolhido = dialogs().newFileName(c.S.OpenDialog1.Title, c.S.OpenDialog1.FileName);
    if (!escolhido || escolhido->trimmed().isEmpty())
        throw Abort();
    c.S.OpenDialog1.FileName = *escolhido;
    c.caminho = *escolhido;
    c.nome = QFileInfo(c.caminho).completeBaseName();
}

// Proposes "PG" + day + month + the payment date's next number and asks until a free name in a
// usable folder is chosen; Cancel ends the run.
void escolheArquivo(ContextoRemessa& c, const QString& diretorio)
{
    db::Query& r = c.F.Q_Remessa;
    r.Close();
    r.ParamByName(QStringLiteral("data")).setAsDateTime(c.F.Q_Pagamento.FieldByName(QStringLiteral("data_pagamento")).AsDateTime());
    r.Open();
    const QDate hoje = QDate::currentDate();
    c.nome = QStringLiteral("PG") + QStringLiteral("%1%2").arg(hoje.day(), 2, 10, QLatin1Char('0')).arg(hoje.month(), 2, 10, QLatin1Char('0'))
        + zeros_esquerda(c.senha, QString::number(r.FieldByName(QStringLiteral("remessa")).AsInteger()), 2);
    c.caminho = juntaCaminho(diretorio, c.nome + c.politica.Extensao);
    for (;;) {
        if (caminhoOcupado(c.caminho)) {
            dialogs().warning(arquivoSemRegistro(c.caminho)
                                  ? QStringLiteral("O arquivo ") + c.caminho + kAvisoSemRegistro
                                  : QStringLiteral("O arquivo ") + c.caminho + kAvisoExiste);
        } else {
            const QString pasta = QFileInfo(c.caminho).path();
            const QString porque = motivoPastaInvalida(pasta);
            if (porque.isEmpty())
                return;
            dialogs().error(QStringLiteral("A pasta \"%1\" do arquivo escolhido não pode receber a remessa: %2.").arg(pasta, porque));
        }
        perguntaOutroNome(c);
    }
}

// The file's name on the payment; again when a taken name made the user choose another.
void registraNome(ContextoRemessa& c)
{
    db::Query q2(db::Database::dataBase());
    q2.Add(c.politica.Programa);
    q2.Add(QStringLiteral("UPDATE KORVO_FIN.PAGAMENTO_ELETRONICO SET NOME_ARQUIVO = :nome_arquivo_puro"));
    q2.Add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :sequencial_pagamento"));
    q2.ParamByName(QStringLiteral("nome_arquivo_puro")).setAsString(c.nome);
    q2.ParamByName(QStringLiteral("sequencial_pagamento"))
        .setAsFloat(c.F.Q_Pagamento.FieldByName(QStringLiteral("sequencial_pagamento")).AsFloat());
    q2.ExecSQL();
}

// The three updates that record the file.
void registraArquivo(ContextoRemessa& c)
{
    db::Database& base = db::Database::dataBase();
    db::Query q1(base);
    q1.Add(c.politica.Programa);
    q1.Add(QStringLiteral("UPDATE KORVO_FIN.PARAMETRO_PAGAMENTO_ELETRONICO"));
    q1.Add(QStringLiteral("   SET SEQUENCIAL_PAGA_ELETRONICO = COALESCE(SEQUENCIAL_PAGA_ELETRONICO, 0) + 1"));
    q1.Add(QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"));
    q1.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        .setAsFloat(c.F.Q_Pagamento.FieldByName(QStringLiteral("sequencial_conta_corrente")).AsFloat());
    q1.ExecSQL();

    registraNome(c);

    const double pagamento = c.F.Q_Pagamento.FieldByName(QStringLiteral("sequencial_pagamento")).AsFloat();
    db::Query q3(base);
    q3.Add(c.politica.Programa);
    q3.Add(QStringLiteral("UPDATE KORVO_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'E'"));
    q3.Add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :sequencial_pagamento"));
    q3.ParamByName(QStringLiteral("sequencial_pagamento")).setAsFloat(pagamento);
    q3.ExecSQL();
}

// The run's transaction, from the payment's lock to the record: begun here unless the caller
// has one open (whose end is the caller's); rolled back unless confirmed.
class TransacaoRemessa {
public:
    TransacaoRemessa() : base_(db::Database::dataBase()), propria_(!base_.InTransaction())
    {
        if (propria_)
            base_.StartTransaction();
    }
    ~TransacaoRemessa()
    {
        if (propria_ && !terminada_) {
            try {
                base_.Rollback();
            } catch (...) {
                // A lost connection has no transaction left to undo.
            }
        }
    }
    void confirma()
    {
        terminada_ = true;
        if (propria_)
            base_.Commit();
    }

private:
    db::Database& base_;
    bool propria_;
    bool terminada_ = false;
};

// Two runs of one payment at once would write two files with the same items: the second is
// refused at once, the payment named. A payment already sent (read under the lock, not from the
// window, which may have been opened before another clerk sent it) is sent again only on the
// clerk's own yes: the bank would pay every item twice.
void travaPagamento(ContextoRemessa& c)
{
    const db::Field chave = c.F.Q_Pagamento.FieldByName(QStringLiteral("sequencial_pagamento"));
    db::Query q;
    q.Add(c.politica.Programa);
    q.Add(QStringLiteral("SELECT SEQUENCIAL_PAGAMENTO, SITUACAO, NOME_ARQUIVO FROM KORVO_FIN.PAGAMENTO_ELETRONICO"));
    q.Add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :sequencial_pagamento FOR UPDATE NOWAIT"));
    q.ParamByName(QStringLiteral("sequencial_pagamento")).setAsFloat(chave.AsFloat());
    try {
        q.Open();
    } catch (const DbError& e) {
        if (e.sqlstate() != QLatin1String("55P03"))
            throw;
        dialogs().error(QStringLiteral("O pagamento eletrônico %1 já está sendo enviado ao banco por outra estação ou janela.\n"
                                       "Aguarde o fim desse envio e confira a situação do pagamento antes de enviá-lo de novo.")
                            .arg(chave.AsString()));
        throw Abort();
    }
    if (q.IsEmpty() || q.FieldByName(QStringLiteral("SITUACAO")).AsString().trimmed() != QLatin1String("E"))
        return;
    const QString arquivo = q.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString().trimmed();
    const QString enviado = arquivo.isEmpty()
        ? QStringLiteral("O pagamento eletrônico %1 já consta como enviado ao banco.").arg(chave.AsString())
        : QStringLiteral("O pagamento eletrônico %1 já foi enviado ao banco no arquivo %2.").arg(chave.AsString(), arquivo);
    if (!dialogs().confirmNoDefault(enviado + QStringLiteral("\nEnviá-lo de novo faz o banco pagar cada item outra vez.\n"
                                                             "Deseja gerar um novo arquivo de remessa deste pagamento?")))
        throw Abort();
}

QString motivoDe(const std::exception& e)
{
    const Error* erro = dynamic_cast<const Error*>(&e);
    return erro ? erro->message() : QString::fromLocal8Bit(e.what());
}

struct UmaExecucao {
    UmaExecucao()
    {
        if (g_emExecucao)
            throw Error(QStringLiteral("Já existe uma remessa em andamento."));
        g_emExecucao = true;
    }
    ~UmaExecucao()
    {
        // Whatever ended the run, what it wrote and did not record goes.
        ArquivoRemessa.remove();
        g_emExecucao = false;
    }
};

} // namespace

void executaRemessa(TF_Enviar_Pagamento_Banco*& janela, TF_Enviar_Pagamento_Banco_Senha* senha, EscritorRemessa& escritor)
{
    if (!janela || !senha)
        throw Error(QStringLiteral("Janela de pagamento eletrônico não informada."));
    UmaExecucao umaSo;
    ContextoRemessa c(janela, senha, escritor.politica());
    const PoliticaRemessa& pol = c.politica;
    ArquivoRemessa.assign(QString());

    TransacaoRemessa transacao;
    travaPagamento(c);
    g_chave = QUuid::createUuid().toString(QUuid::WithoutBraces);
    limpaProblemas();

    // A payment whose file the layout cannot number is refused from its count alone: its items,
    // perhaps a million, are neither read nor checked.
    if (const auto previstos = escritor.registrosPrevistos(contaItens(c));
        previstos && c.validaRegistrosArquivo(previstos->registros, previstos->maximo, previstos->noMinimo)) {
        transacao.confirma();
        cancelaComRelatorio(c);
    }

    // The setting the validation follows, read before the items: a statement after them would
    // wait for all of their rows.
    const bool validaCnpjCpf = pol.ValidaCnpjCpf && numeroDe(db::Value(LeConfiguracao(QStringLiteral("validar_cnpj_cpf")), db::FieldType::Unknown)).value_or(0) == 1;

    // 1-2. The items, the run's flags and the total to reach.
    c.abreItens();
    ErroArquivoRemessa = 0;
    QtdeTitulosRemessa = 0;
    c.S.ValorTotalPagar = 0;
    if (pol.Total == TotalAPagar::ValorTotal && !c.F.Q_Arquivo.IsEmpty()) {
        c.F.Q_Arquivo.First();
        c.S.ValorTotalPagar = c.numero(QStringLiteral("valor_total")).value_or(0);
    }

    // 3. Validation: every row, never stopping early.
    try {
        for (c.F.Q_Arquivo.First(); !c.F.Q_Arquivo.Eof(); c.F.Q_Arquivo.Next()) {
            validaItensComuns(c, validaCnpjCpf);
            c.validaValorAPagar();
            escritor.validaItem(c);
        }
    } catch (...) {
        // Whatever tells the failure finds the connection free.
        c.F.Q_Arquivo.terminaLeitura();
        throw;
    }
    escritor.validaPagamento(c);

    // 4. The run's own log, kept for the report and after it.
    if (haProblemas()) {
        transacao.confirma();
        cancelaComRelatorio(c);
    }

    // 5. Directory: a folder of this workstation that can take the file, or nothing is written.
    const QString diretorio = c.F.Q_Parametro.IsEmpty()
        ? QString() : c.F.Q_Parametro.FieldByName(QStringLiteral("diretorio_arquivo_remessa")).AsString().trimmed();
    if (diretorio.isEmpty()) {
        dialogs().error(QStringLiteral("É necessário parametrizar o diretório do arquivo de remessa!"));
        throw Abort();
    }
    if (const QString porque = motivoPastaInvalida(diretorio); !porque.isEmpty()) {
        dialogs().error(QStringLiteral("O diretório do arquivo de remessa \"%1\" (diretorio_arquivo_remessa da conta) não pode ser usado: %2.")
                            .arg(diretorio, porque));
        throw Abort();
    }
    limpaSobrasRemessa(diretorio);

    const bool vazio = c.F.Q_Arquivo.IsEmpty();
    if (pol.VazioSemArquivo && vazio && !pol.NomeAntesDoVazio)
        return;

    // 6. Name and file.
    escolheArquivo(c, diretorio);
    if (pol.VazioSemArquivo && vazio)
        return;
    etapa(EtapaRemessa::NomeLivre);
    ArquivoRemessa.assign(c.caminho);

    // 7. Records, whole on disk. Whatever stops the writing is told with its cause and leaves no file.
    try {
        ArquivoRemessa.rewrite();
        // Most layouts write one or two records an item, and the frame's few.
        ArquivoRemessa.reservaRegistros(2 * qsizetype(c.F.Q_Arquivo.RecordCount()) + 8);
        c.S.ValorGravado = 0;
        c.F.Q_Arquivo.First();
        escritor.gravaRegistros(c);
        ArquivoRemessa.termina();
        etapa(EtapaRemessa::ArquivoGravado);
    } catch (const Abort&) {
        throw;
    } catch (const DbError& e) {
        dialogs().error(QStringLiteral("Erro do banco de dados ao gerar o arquivo ") + c.caminho + QStringLiteral(":\n") + e.message()
                        + QStringLiteral("\nO arquivo não foi gerado."));
        throw Abort();
    } catch (const std::exception& e) {
        dialogs().error(QStringLiteral("Erro ao gravar o arquivo ") + c.caminho + QStringLiteral(":\n") + motivoDe(e)
                        + QStringLiteral("\nO arquivo não foi gerado."));
        throw Abort();
    }

    // 8. Check, while the records go to disk. A file that fails it is not given the remittance's
    // name. The items are let go first: every record is written, and their rows are most of what
    // the run holds.
    c.F.Q_Arquivo.Close();
    valida_arquivo_remessa(janela, senha);
    if (ErroArquivoRemessa != 0)
        return;
    try {
        ArquivoRemessa.aguardaDisco();
    } catch (const std::exception& e) {
        dialogs().error(QStringLiteral("Erro ao gravar o arquivo ") + c.caminho + QStringLiteral(":\n") + motivoDe(e)
                        + QStringLiteral("\nO arquivo não foi gerado."));
        throw Abort();
    }

    // 9. Recorded, then named without replacing anything (another run may have taken the name
    // meanwhile) right before the commit: a run that dies at the commit leaves a whole file that
    // no payment records, which the next run recognises. A file whose record did not commit is removed.
    try {
        registraArquivo(c);
    } catch (const std::exception& e) {
        dialogs().error(QStringLiteral("O envio do arquivo ") + c.caminho + QStringLiteral(" não pôde ser registrado no banco de dados:\n")
                        + motivoDe(e) + QStringLiteral("\nO arquivo não foi gerado."));
        throw Abort();
    }
    try {
        while (!ArquivoRemessa.nomeia(c.caminho)) {
            dialogs().warning(QStringLiteral("O arquivo ") + c.caminho + kAvisoExiste);
            perguntaOutroNome(c);
            registraNome(c);
        }
    } catch (const Abort&) {
        throw;
    } catch (const std::exception& e) {
        dialogs().error(motivoDe(e) + QStringLiteral("\nO arquivo não foi gerado."));
        throw Abort();
    }
    try {
        etapa(EtapaRemessa::AntesDoCommit);
        transacao.confirma();
    } catch (const std::exception& e) {
        const QString arquivo = ArquivoRemessa.caminho();
        const bool removido = ArquivoRemessa.remove();
        dialogs().error(QStringLiteral("O envio do arquivo ") + arquivo + QStringLiteral(" não pôde ser registrado no banco de dados:\n")
                        + motivoDe(e)
                        + (removido ? QStringLiteral("\nO arquivo foi removido; nada foi enviado.")
                                    : QStringLiteral("\nRemova o arquivo antes de enviar de novo: ") + MotivoSistema(errno)));
        throw Abort();
    }
    ArquivoRemessa.close();
    ArquivoRemessa.assign(QString());
    dialogs().information(QStringLiteral("Arquivo ") + c.caminho + pol.SufixoSucesso);
}

} // namespace korvo::remittance
