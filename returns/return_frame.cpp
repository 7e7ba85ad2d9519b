#include "returns/return_frame.h"

#include "host/dialogs.h"
#include "platform/db/database.h"
#include "platform/text/banktext.h"
#include "platform/text/cp1252.h"
#include "platform/text/motivo_sistema.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvo::returns {

namespace {

// What a path names when it is no regular file, for the message that refuses it.
QString tipoEspecial(mode_t modo)
{
    if (S_ISDIR(modo))
        return QStringLiteral("uma pasta");
    if (S_ISFIFO(modo))
        return QStringLiteral("um pipe (FIFO)");
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return QStringLiteral("um dispositivo");
    if (S_ISSOCK(modo))
        return QStringLiteral("um socket");
    return QStringLiteral("um arquivo especial");
}

} // namespace

namespace {

// The first byte below 0x20 from p on, or fim: a line's end, or a control character within it.
inline const char* primeiroControle(const char* p, const char* fim)
{
#if defined(__SSE2__)
    const __m128i limite = _mm_set1_epi8(0x1F);
    for (; fim - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (const int m = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, limite), v)))
            return p + __builtin_ctz(unsigned(m));
    }
#endif
    for (; p < fim; ++p)
        if (uchar(*p) < 0x20)
            return p;
    return fim;
}

// The end of the line that starts at p: its first CR or LF, or fim. A control character within a
// line is the fields' to judge: in a text it is read as it stands, in a number it is damage.
inline const char* fimDaLinha(const char* p, const char* fim)
{
    const char* c = primeiroControle(p, fim);
    while (c < fim && *c != '\r' && *c != '\n')
        c = primeiroControle(c + 1, fim);
    return c;
}

// Whether the bytes hold a character of UTF-8 of more than one byte: a lead byte followed by
// its continuation bytes. In the Windows-1252 text of a bank such pairs ("Ã©") do not occur.
bool temUtf8(QByteArrayView b)
{
    for (qsizetype i = 0; i < b.size(); ++i) {
        const uchar c = uchar(b[i]);
        const int seguintes = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
        if (seguintes == 0 || i + seguintes >= b.size())
            continue;
        bool ok = true;
        for (int k = 1; k <= seguintes && ok; ++k)
            ok = (uchar(b[i + k]) & 0xC0) == 0x80;
        if (ok)
            return true;
    }
    return false;
}

// What a bank's software leaves after the trailer: line ends, blanks, a DOS end-of-file byte.
bool sobraDoFim(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '\x1A'; }

} // namespace

qsizetype primeiroControleDe(QByteArrayView campo)
{
    const char* c = primeiroControle(campo.data(), campo.data() + campo.size());
    return c < campo.data() + campo.size() ? c - campo.data() : -1;
}

namespace {
[[noreturn]] void recusaControleEm(const QString& caminho, int linha, int codigo, int posicao, int inicio, int tamanho)
{
    recusaArquivo(caminho, QStringLiteral("a linha %1 tem um caractere de controle (código %2) na posição %3, na chave do item "
                                          "(posições %4 a %5)")
                               .arg(linha).arg(codigo).arg(posicao).arg(inicio).arg(inicio + tamanho - 1));
}
} // namespace

void recusaControle(const QString& caminho, int linha, QByteArrayView registro, int inicio, int tamanho)
{
    if (const qsizetype k = primeiroControleDe(corte(registro, inicio, tamanho)); k >= 0)
        recusaControleEm(caminho, linha, uchar(registro[inicio - 1 + k]), inicio + int(k), inicio, tamanho);
}

void recusaControle(const QString& caminho, int linha, const QString& registro, int inicio, int tamanho)
{
    const qsizetype ini = qMin<qsizetype>(inicio - 1, registro.size());
    const QStringView campo = QStringView(registro).mid(ini, qMin<qsizetype>(tamanho, registro.size() - ini));
    for (qsizetype k = 0; k < campo.size(); ++k)
        if (campo.at(k).unicode() < 0x20)
            recusaControleEm(caminho, linha, campo.at(k).unicode(), inicio + int(k), inicio, tamanho);
}

void recusaArquivo(const QString& caminho, const QString& motivo)
{
    throw Error(QStringLiteral("O arquivo de retorno está danificado: %1. Nenhum registro foi lido.\n%2").arg(motivo, caminho));
}

void recusaCampo(const QString& caminho, int linha, int inicio, int tamanho, const QString& valor, Natureza natureza)
{
    const char* oque = natureza == Natureza::Numero ? "um valor numérico válido"
                     : natureza == Natureza::Data   ? "uma data válida"
                                                    : "um valor inteiro válido";
    const QString posicoes = tamanho == 1 ? QStringLiteral("posição %1").arg(inicio)
                                          : QStringLiteral("posições %1 a %2").arg(inicio).arg(inicio + tamanho - 1);
    throw ConvertError(QStringLiteral("O arquivo de retorno está danificado: na linha %1, %2, '%3' não é %4. "
                                      "Nenhum registro foi lido.\n%5")
                           .arg(linha).arg(posicoes, valor, QString::fromUtf8(oque), caminho));
}

ArquivoRetorno::ArquivoRetorno(const QString& caminho, const FormatoRetorno& formato) : caminho_(caminho), formato_(formato)
{
    auto falhaAbrir = [&](const QString& causa) {
        return Error(QStringLiteral("Erro de E/S: não foi possível abrir o arquivo \"%1\" (%2)").arg(caminho, causa));
    };
    if (caminho.isEmpty())
        throw falhaAbrir(QStringLiteral("nome de arquivo vazio"));
    // Opened without waiting, then asked what it is: a FIFO with no writer would hold the open for
    // ever, and a device such as /dev/zero never ends.
    const QByteArray nome = QFile::encodeName(caminho);
    const int fd = ::open(nome.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int erro = errno;
        throw falhaAbrir(MotivoSistema(erro));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int erro = errno;
        ::close(fd);
        throw falhaAbrir(MotivoSistema(erro));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw Error(QStringLiteral("O caminho \"%1\" não é um arquivo comum, é %2: informe o arquivo de retorno do banco.")
                        .arg(caminho, tipoEspecial(st.st_mode)));
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw falhaAbrir(MotivoArquivo(f, errno));
    }
    // Read whole into room of its own: as much as the file holds, and whatever a file that grows
    // while read gives beyond it.
    size_t lidos = 0;
    dados_.resize(size_t(qMax<qint64>(0, st.st_size)) + 65536);
    for (;;) {
        if (lidos == dados_.size())
            dados_.resize(dados_.size() + dados_.size() / 2);
        errno = 0;
        const qint64 n = f.read(dados_.data() + lidos, qint64(dados_.size() - lidos));
        if (n <= 0)
            break;
        lidos += size_t(n);
    }
    if (f.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Erro de E/S: não foi possível ler o arquivo \"%1\" (%2)")
                        .arg(caminho, MotivoArquivo(f, errno)));
    // What follows the trailer holds no record. The trailer's own trailing blanks go with it: a
    // record may come cut of them.
    while (lidos > 0 && sobraDoFim(dados_[lidos - 1]))
        --lidos;
    dados_.resize(lidos);
    if (lidos == 0)
        throw Error(QStringLiteral("O arquivo de retorno está vazio. Nenhum registro foi lido.\n%1").arg(caminho));
    confere();
}

void ArquivoRetorno::confere()
{
    const FormatoRetorno& formato = formato_;
    const qsizetype tamanho = formato.tamanho;
    const char* const d = dados_.data();
    const char* const fim = d + dados_.size();
    int linha = 0;
    char tipo = ' ';
    for (const char* p = d; p < fim;) {
        const char* c = fimDaLinha(p, fim);
        ++linha;
        const QByteArrayView l(p, c - p);
        const char* seguinte = c;
        if (seguinte < fim && *seguinte == '\r')
            while (seguinte < fim && *seguinte == '\r')
                ++seguinte;
        if (seguinte < fim && *seguinte == '\n')
            ++seguinte;
        const bool ultima = seguinte >= fim;
        // A line off its record's length holds the record when what it lacks or has in excess are
        // blanks: cut of them, it ends in a character that is no blank; past the record's end it
        // holds only blanks. A character of two bytes shifts every field after it.
        const bool extremo = formato.extremosLivres && (linha == 1 || ultima);
        if (l.size() != tamanho && !extremo) {
            const bool inteira = l.size() > tamanho ? soEspacos(l.sliced(tamanho)) : !l.isEmpty() && l.back() != ' ';
            if (!inteira || temUtf8(l))
                recusaArquivo(caminho_, QStringLiteral("a linha %1 tem %2 caracteres, e os registros deste banco têm %3")
                                            .arg(linha).arg(l.size()).arg(tamanho));
        }
        tipo = l.size() >= formato.posicaoTipo ? l[formato.posicaoTipo - 1] : ' ';
        if (linha == 1 && tipo != '0')
            recusaArquivo(caminho_, QStringLiteral("o arquivo não começa pelo registro de cabeçalho (header): a linha 1 tem '%1' "
                                                   "na posição %2, onde o cabeçalho tem '0'")
                                        .arg(fromCp1252(QByteArrayView(&tipo, 1))).arg(formato.posicaoTipo));
        if (linha > 1 && tipo == '0')
            recusaArquivo(caminho_, QStringLiteral("a linha %1 é um segundo registro de cabeçalho (header): o arquivo tem "
                                                   "outro arquivo dentro dele")
                                        .arg(linha));
        if (!ultima && tipo == '9')
            recusaArquivo(caminho_, QStringLiteral("a linha %1 é um registro final (trailer) do arquivo, e há registros depois dela")
                                        .arg(linha));
        p = seguinte;
    }
    if (tipo != '9')
        throw Error(QStringLiteral("O arquivo de retorno está incompleto: termina na linha %1 sem o registro final (trailer) "
                                   "do arquivo. Nenhum registro foi lido.\n%2")
                        .arg(linha).arg(caminho_));
    linhas_ = linha;
    reabre();
}

QByteArrayView ArquivoRetorno::proxima()
{
    const qsizetype n = qsizetype(dados_.size());
    if (pos_ >= n)
        return {};
    const char* d = dados_.data();
    const char* c = fimDaLinha(d + pos_, d + n);
    qsizetype fim = c - d;
    QByteArrayView linha(d + pos_, fim - pos_);
    while (fim < n && d[fim] == '\r')
        ++fim;
    if (fim < n && d[fim] == '\n')
        ++fim;
    pos_ = fim;
    ++linha_;
    // Past the record's end there are only blanks.
    if (linha.size() > formato_.tamanho)
        linha.truncate(formato_.tamanho);
    return linha;
}

int ArquivoRetorno::contaLinhas()
{
    pos_ = qsizetype(dados_.size());
    return linhas_;
}

void ArquivoRetorno::reabre()
{
    pos_ = 0;
    linha_ = 0;
}

QString ArquivoRetorno::leLinha()
{
    const QByteArrayView v = proxima();
    return fromCp1252(QByteArray::fromRawData(v.data(), v.size()));
}

std::optional<qint64> chaveInteira(QStringView t)
{
    bool negativo = false;
    if (!t.isEmpty() && (t.front() == QLatin1Char('+') || t.front() == QLatin1Char('-'))) {
        negativo = t.front() == QLatin1Char('-');
        t = t.mid(1);
    }
    while (t.size() > 1 && t.front() == QLatin1Char('0'))
        t = t.mid(1);
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
    }
    return negativo ? -v : v;
}

QString Copy(const QString& texto, int inicio, int tamanho)
{
    if (inicio < 1)
        inicio = 1;
    if (tamanho <= 0 || inicio > texto.size())
        return {};
    return texto.mid(inicio - 1, tamanho);
}

QString campo(const QString& linha, int inicio, int tamanho)
{
    return Copy(linha, inicio, tamanho).trimmed();
}

qlonglong centavos(const QString& texto)
{
    const QString t = texto.trimmed();
    bool ok = SoDigitos(t);
    const qlonglong v = ok ? t.toLongLong(&ok) : 0;
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(texto));
    return v;
}

QDate dataObrigatoria(const QString& ddmmaaaa)
{
    const QString t = ddmmaaaa.trimmed();
    QDate d;
    if (t.size() == 8 && SoDigitos(t))
        d = QDate(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    if (!d.isValid())
        throw ConvertError(QStringLiteral("'%1/%2/%3' não é uma data válida")
                               .arg(t.left(2), t.mid(2, 2), t.mid(4)));
    return d;
}

QDate dataOpcional(const QString& ddmmaaaa)
{
    const QString t = ddmmaaaa.trimmed();
    if (t.size() != 8 || !SoDigitos(t))
        return {};
    return QDate(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
}

bool ehInteiro(const QString& texto)
{
    QStringView t(texto);
    if (!t.isEmpty() && (t.front() == QLatin1Char('+') || t.front() == QLatin1Char('-')))
        t = t.mid(1);
    return SoDigitos(t);
}

void recusaRemessa(TF_Processar_Retorno& janela)
{
    janela.b_processa.Enabled = false;
    dialogs().warning(QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!\n%1").arg(janela.Edit2.Text));
    throw Abort();
}

void esvaziaRetorno(host::TabelaRetorno& Q_Retorno)
{
    Q_Retorno.Close();
    Q_Retorno.Open();
    if (!Q_Retorno.IsEmpty())
        Q_Retorno.Delete();
}

// --- The banks ---

namespace bancos {
// FEBRABAN's occurrence codes of a payment taken and not yet made: "BD" the inclusion accepted
// (scheduled for its date), "BE" an alteration accepted (still scheduled; Itaú: scheduled with its
// form changed to OP). Santander also holds a payment for the company's authorisation ("B1").
// Bradesco's 500-character layout has codes of its own: "BD" and "HA" scheduled.
const Banco kFebraban{"FEBRABAN", 1, {}, {"BD", "BE"}};
const Banco kBancoDoBrasil{"Banco do Brasil", 1, {"001"}, {"BD", "BE"}};
const Banco kBradesco240{"Bradesco", 1, {"237"}, {"BD", "BE"}};
const Banco kReal{"Banco Real", 1, {"356"}, {"BD", "BE"}};
// Santander's own code and Banespa's, which the bank kept.
const Banco kSantander{"Santander", 1, {"033", "353"}, {"BD", "BE", "B1"}};
const Banco kItau{"Itaú", 1, {"341"}, {"BD", "BE"}};
const Banco kHsbc{"HSBC", 1, {"399"}, {"BD", "BE"}};
const Banco kBradescoPagfor{"Bradesco", 0, {"237"}, {"BD", "HA"}};
// Its header names the bank where its remittance's does, in "409UNIBANCO" from 67.
const Banco kUnibanco{"Unibanco", 67, {"409"}, {}};
const Banco kSafra{"Safra", 0, {"422"}, {}};
} // namespace bancos

bool Banco::aceita(QByteArrayView codigo) const
{
    if (codigos.empty())
        return codigo.size() == 3 && soDigitosBrutos(codigo);
    for (const QByteArray& c : codigos)
        if (codigo == QByteArrayView(c))
            return true;
    return false;
}

void Banco::confere(const QString& caminho, QByteArrayView cabecalho) const
{
    if (posicao == 0)
        return;
    const QByteArrayView codigo = corte(cabecalho, posicao, 3);
    if (aceita(codigo))
        return;
    const QString onde = QStringLiteral("posições %1 a %2 da linha 1").arg(posicao).arg(posicao + 2);
    if (codigos.empty())
        recusaArquivo(caminho, QStringLiteral("o cabeçalho não traz um código de banco (%1: '%2')").arg(onde, fromCp1252(codigo)));
    QStringList meus;
    for (const QByteArray& c : codigos)
        meus << QString::fromLatin1(c);
    throw Error(QStringLiteral("O arquivo de retorno não é do %1: o seu cabeçalho traz o banco '%2' (%3), e este leitor lê "
                               "os arquivos do banco %4. Nenhum registro foi lido.\n%5")
                    .arg(QString::fromUtf8(nome), fromCp1252(codigo), onde, meus.join(QStringLiteral(" ou ")), caminho));
}

void Respondidos::recusa(int primeira, int linha, const QString& descricao) const
{
    recusaArquivo(caminho_, QStringLiteral("as linhas %1 e %2 respondem pelo mesmo item (%3)").arg(primeira).arg(linha).arg(descricao));
}

void executaLeitura(host::TF_Processar_Retorno*& Form, const std::function<void(host::TF_Processar_Retorno&)>& leitura)
{
    if (!Form)
        throw Error(QStringLiteral("Janela de retorno não informada"));
    host::TF_Processar_Retorno& janela = *Form;
    try {
        leitura(janela);
    } catch (const Abort&) {
        throw;
    } catch (...) {
        janela.Q_Retorno.Cancel();
        esvaziaRetorno(janela.Q_Retorno);
        janela.b_processa.Enabled = false;
        throw;
    }
}

bool falhaDosDados(const std::exception& e)
{
    const auto* erro = dynamic_cast<const DbError*>(&e);
    return erro && erro->sqlstate().startsWith(QLatin1String("22"));
}

// --- Localizador ---

QString Localizador::sqlPagamento(const QString& tag)
{
    return QStringLiteral("SELECT %1row_number() OVER () AS rownum, i.sequencial_titulo_pagar, i.id_titulo_pagar_modalidade\n"
                          "  FROM korvo_fin.item_pagamento_eletronico i\n"
                          "  JOIN korvo_fin.pagamento_eletronico p ON p.sequencial_pagamento = i.sequencial_pagamento\n"
                          " WHERE i.sequencial_item_pagamento = :sequencial\n"
                          "   AND (i.retorno <> 'O' OR i.retorno IS NULL)\n"
                          "   AND p.nome_arquivo IS NOT NULL")
        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' '));
}

QString Localizador::sqlTransferencia(const QString& tag)
{
    return QStringLiteral("SELECT %1row_number() OVER () AS rownum, i.id_item_pagamento_transf\n"
                          "  FROM korvo_fin.item_pagamento_transferencia i\n"
                          "  JOIN korvo_fin.pagamento_eletronico p ON p.sequencial_pagamento = i.sequencial_pagamento\n"
                          " WHERE i.id_item_pagamento_transf = :sequencial\n"
                          "   AND (i.retorno <> 'O' OR i.retorno IS NULL)\n"
                          "   AND p.nome_arquivo IS NOT NULL")
        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' '));
}

// The keys of a file run mostly in unbroken sequences: each run is read as one stretch of the key's
// index, where a key asked alone costs a descent of its own. Whole keys only, as "=" finds them.
// Each run is its own descent (the subquery kept apart): read as a plain join, the planner, blind
// to how few rows a run holds, may scan the whole history once for every run. Each item comes
// with its payment, last: a file answers one payment or a few, asked once whether their file was
// written (sqlEnviados), where a join would ask it once for every item.
// The items come as one text, a line each of four words (the key, the title, the modality and the
// payment; an empty word for a null): a row each would cost the client more in libpq than all the
// rest of the look-up.
QString Localizador::sqlPagamentos(const QString& tag)
{
    return QStringLiteral("SELECT %1string_agg(CAST(CAST(i.sequencial_item_pagamento AS bigint) AS text) || ' ' ||\n"
                          "                  coalesce(CAST(i.sequencial_titulo_pagar AS text), '') || ' ' ||\n"
                          "                  coalesce(CAST(i.id_titulo_pagar_modalidade AS text), '') || ' ' ||\n"
                          "                  coalesce(CAST(CAST(i.sequencial_pagamento AS bigint) AS text), ''), E'\\n') AS itens\n"
                          "  FROM unnest(CAST(:inicios AS numeric[]), CAST(:fins AS numeric[])) AS faixa (inicio, fim)\n"
                          " CROSS JOIN LATERAL (SELECT x.sequencial_item_pagamento, x.sequencial_titulo_pagar, x.id_titulo_pagar_modalidade, x.retorno,\n"
                          "                            x.sequencial_pagamento\n"
                          "                       FROM korvo_fin.item_pagamento_eletronico x\n"
                          "                      WHERE x.sequencial_item_pagamento BETWEEN faixa.inicio AND faixa.fim\n"
                          "                     OFFSET 0) i\n"
                          " WHERE i.sequencial_item_pagamento = trunc(i.sequencial_item_pagamento)\n"
                          "   AND (i.retorno <> 'O' OR i.retorno IS NULL)")
        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' '));
}

QString Localizador::sqlTransferencias(const QString& tag)
{
    return QStringLiteral("SELECT %1string_agg(CAST(CAST(i.id_item_pagamento_transf AS bigint) AS text) || ' ' ||\n"
                          "                  CAST(i.id_item_pagamento_transf AS text) || '  ' ||\n"
                          "                  coalesce(CAST(CAST(i.sequencial_pagamento AS bigint) AS text), ''), E'\\n') AS itens\n"
                          "  FROM unnest(CAST(:inicios AS numeric[]), CAST(:fins AS numeric[])) AS faixa (inicio, fim)\n"
                          " CROSS JOIN LATERAL (SELECT x.id_item_pagamento_transf, x.retorno, x.sequencial_pagamento\n"
                          "                       FROM korvo_fin.item_pagamento_transferencia x\n"
                          "                      WHERE x.id_item_pagamento_transf BETWEEN faixa.inicio AND faixa.fim\n"
                          "                     OFFSET 0) i\n"
                          " WHERE i.id_item_pagamento_transf = trunc(i.id_item_pagamento_transf)\n"
                          "   AND (i.retorno <> 'O' OR i.retorno IS NULL)")
        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' '));
}

QString Localizador::sqlEnviados(const QString& tag)
{
    return QStringLiteral("SELECT %1CAST(sequencial_pagamento AS bigint) AS pagamento\n"
                          "  FROM korvo_fin.pagamento_eletronico\n"
                          " WHERE sequencial_pagamento = ANY (CAST(:pagamentos AS numeric[]))\n"
                          "   AND nome_arquivo IS NOT NULL")
        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' '));
}

Localizador::Localizador(const QString& tagPagamento, const QString& tagTransferencia, db::Database& database)
    : pagamento_(database), transferencia_(database), pagamentos_(database), transferencias_(database), enviados_(database)
{
    pagamento_.setSQL(sqlPagamento(tagPagamento));
    transferencia_.setSQL(sqlTransferencia(tagTransferencia));
    pagamentos_.setSQL(sqlPagamentos(tagPagamento));
    transferencias_.setSQL(sqlTransferencias(tagTransferencia));
    enviados_.setSQL(sqlEnviados(tagPagamento));
}

namespace {

QString chaveComoTexto(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (const std::optional<qint64> k = chaveInteiraDe(v))
        return QString::number(*k);
    return v.toString();
}

// The item of a look-up's row: its title (or transfer item) in the second column, its modality in
// the third. valor(coluna) gives a cell's value, from the query's cells or as libpq holds it.
template <class Valor>
ItemRetorno item(const Valor& valor, bool transferencia)
{
    return ItemRetorno{valor(1), transferencia ? QVariant() : valor(2)};
}

} // namespace

QString ItemRetorno::numeroTitulo() const { return chaveComoTexto(titulo); }

std::optional<qint64> chaveInteiraDe(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    const double d = v.toDouble();
    if (d == double(qlonglong(d)))
        return qlonglong(d);
    return std::nullopt;
}

namespace {

// Keys asked in one statement, at most; and the widest gap between two keys of a run (the rows of
// keys not asked that a run reads through are dropped).
constexpr size_t kBloco = 20000;
constexpr quint64 kVao = 8;

// A whole number as the server writes it; false when it is empty (null) or no such number.
bool inteiro(QByteArrayView t, qint64& v)
{
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return !t.isEmpty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}
bool inteiro(const db::Query::LinhaBruta& l, int coluna, qint64& v) { return !l.nulo(coluna) && inteiro(l.texto(coluna), v); }

// The words of a line of the look-ups' text, as many as asked; false when it has fewer.
template <size_t N>
bool palavras(QByteArrayView linha, QByteArrayView (&p)[N])
{
    const char* i = linha.data();
    const char* const fim = i + linha.size();
    // Words of a few digits each: a plain scan, where a library call a word would cost more.
    for (size_t k = 0; k + 1 < N; ++k) {
        const char* e = i;
        while (e < fim && *e != ' ')
            ++e;
        if (e == fim)
            return false;
        p[k] = QByteArrayView(i, e - i);
        i = e + 1;
    }
    p[N - 1] = QByteArrayView(i, fim - i);
    return true;
}

void acrescenta(QByteArray& lista, qint64 v)
{
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, v);
    lista.append(b, r.ptr - b);
}

class Cronometro {
public:
    explicit Cronometro(qint64& total) : total_(total) { t_.start(); }
    ~Cronometro() { total_ += t_.nsecsElapsed(); }

private:
    qint64& total_;
    QElapsedTimer t_;
};

} // namespace

// The records of a file mostly ask in the order of their keys: each search starts where the last
// one ended, and only a key elsewhere costs a binary search.
bool Localizador::Antecipadas::perguntada(qint64 chave) const
{
    const size_t n = perguntadas.size();
    if (cursorPerguntada < n && perguntadas[cursorPerguntada] == chave)
        return true;
    if (cursorPerguntada + 1 < n && perguntadas[cursorPerguntada + 1] == chave) {
        ++cursorPerguntada;
        return true;
    }
    const auto it = std::lower_bound(perguntadas.begin(), perguntadas.end(), chave);
    if (it == perguntadas.end() || *it != chave)
        return false;
    cursorPerguntada = size_t(it - perguntadas.begin());
    return true;
}

const Localizador::Achado* Localizador::Antecipadas::achada(qint64 chave) const
{
    const size_t n = achadas.size();
    if (cursorAchada < n && achadas[cursorAchada].first == chave)
        return &achadas[cursorAchada].second;
    if (cursorAchada + 1 < n && achadas[cursorAchada + 1].first == chave)
        return &achadas[++cursorAchada].second;
    const auto it = std::lower_bound(achadas.begin(), achadas.end(), chave, [](const auto& e, qint64 k) { return e.first < k; });
    if (it == achadas.end() || it->first != chave)
        return nullptr;
    cursorAchada = size_t(it - achadas.begin());
    return &it->second;
}

void Localizador::antecipa(db::Query& q, Antecipadas& a, const std::vector<qint64>& chaves, bool transferencia)
{
    std::vector<qint64> novas(chaves);
    // A file's keys mostly come in order already.
    if (!std::is_sorted(novas.begin(), novas.end()))
        std::sort(novas.begin(), novas.end());
    novas.erase(std::unique(novas.begin(), novas.end()), novas.end());
    // Keys asked before are left out by a merge of the two sorted lists.
    if (!a.perguntadas.empty()) {
        std::vector<qint64> restantes;
        restantes.reserve(novas.size());
        std::set_difference(novas.begin(), novas.end(), a.perguntadas.begin(), a.perguntadas.end(), std::back_inserter(restantes));
        novas.swap(restantes);
    }
    if (novas.empty())
        return;
    // The items found are added after those of earlier calls, in room taken once for every key: a
    // reserve per block would move every item found so far.
    auto& achadas = a.achadas;
    const size_t anteriores = achadas.size();
    achadas.reserve(anteriores + novas.size());
    std::vector<qint64> perguntadas;
    perguntadas.reserve(novas.size());
    // The payment of each item found, and the payments met (a change from the row before).
    std::vector<qint64> pagamentoDe, pagamentos;
    pagamentoDe.reserve(novas.size());
    // A block of runs looks dear to the planner, whose compiling it to machine code would cost more
    // than the descents themselves.
    std::optional<db::SemCompilacao> semCompilacao;
    {
        Cronometro c(nsBanco_);
        semCompilacao.emplace(q.database());
    }
    for (size_t ini = 0; ini < novas.size(); ini += kBloco) {
        const size_t fim = qMin(novas.size(), ini + kBloco);
        QByteArray inicios("{"), fins("{");
        inicios.reserve(qsizetype(fim - ini) * 4 + 2);
        fins.reserve(qsizetype(fim - ini) * 4 + 2);
        for (size_t k = ini; k < fim;) {
            size_t u = k;
            while (u + 1 < fim && quint64(novas[u + 1]) - quint64(novas[u]) <= kVao)
                ++u;
            if (k > ini) {
                inicios += ',';
                fins += ',';
            }
            acrescenta(inicios, novas[k]);
            acrescenta(fins, novas[u]);
            k = u + 1;
        }
        inicios += '}';
        fins += '}';
        const size_t antes = achadas.size();
        try {
            Cronometro c(nsBanco_);
            q.ParamByName(QStringLiteral("inicios")).setAsString(QString::fromLatin1(inicios));
            q.ParamByName(QStringLiteral("fins")).setAsString(QString::fromLatin1(fins));
            // The server mostly answers in the order of the keys: each key is looked for from
            // where the last one was found, and only one out of order costs a binary search.
            size_t cursor = ini;
            auto perguntadaNoBloco = [&](qint64 chave) {
                for (size_t passos = 0; cursor < fim && novas[cursor] < chave && passos < 16; ++passos)
                    ++cursor;
                if (cursor < fim && novas[cursor] == chave)
                    return true;
                const auto it = std::lower_bound(novas.begin() + qsizetype(ini), novas.begin() + qsizetype(fim), chave);
                if (it == novas.begin() + qsizetype(fim) || *it != chave)
                    return false;
                cursor = size_t(it - novas.begin());
                return true;
            };
            auto leItem = [&](QByteArrayView linha) {
                QByteArrayView p[4];   // the key, the title, the modality, the payment
                qint64 chave = 0, pagamento = 0;
                if (!palavras(linha, p) || !inteiro(p[0], chave) || !perguntadaNoBloco(chave))
                    return;
                // An item of no payment never left either.
                if (!inteiro(p[3], pagamento))
                    return;
                if (pagamentos.empty() || pagamentos.back() != pagamento)
                    pagamentos.push_back(pagamento);
                // Whole numbers, the common case, kept as such: the rest as a numeric column's cells.
                Achado achado;
                if (inteiro(p[1], achado.titulo) && (transferencia || p[2].isEmpty() || inteiro(p[2], achado.modalidade))) {
                    achado.temModalidade = !transferencia && !p[2].isEmpty();
                } else {
                    auto valor = [](QByteArrayView t) {
                        return t.isEmpty() ? QVariant() : db::convertCell(t.data(), int(t.size()), db::FieldType::Float);
                    };
                    achado = achadoDe(ItemRetorno{valor(p[1]), transferencia ? QVariant() : valor(p[2])});
                }
                achadas.emplace_back(chave, achado);
                pagamentoDe.push_back(pagamento);
            };
            q.percorre([&](const db::Query::LinhaBruta& l) {
                if (l.nulo(0))
                    return;
                const QByteArrayView t = l.texto(0);
                for (const char *i = t.data(), *fim = i + t.size(); i < fim;) {
                    const char* n = static_cast<const char*>(std::memchr(i, '\n', size_t(fim - i)));
                    const char* e = n ? n : fim;
                    leItem(QByteArrayView(i, e - i));
                    i = e + 1;
                }
            });
            perguntadas.insert(perguntadas.end(), novas.begin() + qsizetype(ini), novas.begin() + qsizetype(fim));
        } catch (const std::exception& e) {
            achadas.resize(antes);
            pagamentoDe.resize(antes - anteriores);
            q.Close();
            if (!falhaDosDados(e))
                throw;
        }
    }
    somenteEnviados(achadas, anteriores, pagamentoDe, pagamentos);
    // The server answers in no promised order: sorted here (at once when it came sorted), then
    // merged with what earlier calls found, none of them asked again here.
    const auto porChave = [](const auto& x, const auto& y) { return x.first < y.first; };
    const auto novasAchadas = achadas.begin() + qsizetype(anteriores);
    if (!std::is_sorted(novasAchadas, achadas.end(), porChave))
        std::stable_sort(novasAchadas, achadas.end(), porChave);
    achadas.erase(std::unique(novasAchadas, achadas.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
                  achadas.end());
    std::inplace_merge(achadas.begin(), achadas.begin() + qsizetype(anteriores), achadas.end(), porChave);
    if (a.perguntadas.empty()) {
        a.perguntadas = std::move(perguntadas);
    } else {
        const size_t meio = a.perguntadas.size();
        a.perguntadas.insert(a.perguntadas.end(), perguntadas.begin(), perguntadas.end());
        std::inplace_merge(a.perguntadas.begin(), a.perguntadas.begin() + qsizetype(meio), a.perguntadas.end());
    }
}

// The items found from index desde on whose payment's file was written: the others answer nothing.
void Localizador::somenteEnviados(db::VetorGrande<std::pair<qint64, Achado>>& achadas, size_t desde,
                                  const std::vector<qint64>& pagamentoDe, std::vector<qint64> pagamentos)
{
    if (pagamentos.empty())
        return;
    std::sort(pagamentos.begin(), pagamentos.end());
    pagamentos.erase(std::unique(pagamentos.begin(), pagamentos.end()), pagamentos.end());
    QByteArray lista("{");
    for (const qint64 p : pagamentos) {
        if (lista.size() > 1)
            lista += ',';
        acrescenta(lista, p);
    }
    lista += '}';
    std::vector<qint64> enviados;
    {
        Cronometro c(nsBanco_);
        enviados_.ParamByName(QStringLiteral("pagamentos")).setAsString(QString::fromLatin1(lista));
        enviados_.percorre([&](const db::Query::LinhaBruta& l) {
            qint64 p = 0;
            if (inteiro(l, 0, p))
                enviados.push_back(p);
        });
    }
    if (enviados.size() == pagamentos.size())
        return;
    std::sort(enviados.begin(), enviados.end());
    size_t fica = desde;
    for (size_t k = desde; k < achadas.size(); ++k)
        if (std::binary_search(enviados.begin(), enviados.end(), pagamentoDe[k - desde]))
            achadas[fica++] = achadas[k];
    achadas.resize(fica);
}

namespace {
std::vector<qint64> inteiras(const QStringList& chaves)
{
    std::vector<qint64> r;
    r.reserve(size_t(chaves.size()));
    for (const QString& c : chaves)
        if (const std::optional<qint64> k = chaveInteira(c))
            r.push_back(*k);
    return r;
}
} // namespace

void Localizador::antecipaPagamentos(const QStringList& chaves) { antecipa(pagamentos_, antecipadasPagamento_, inteiras(chaves), false); }
void Localizador::antecipaTransferencias(const QStringList& chaves)
{
    antecipa(transferencias_, antecipadasTransferencia_, inteiras(chaves), true);
}
void Localizador::antecipaPagamentos(const std::vector<qint64>& chaves) { antecipa(pagamentos_, antecipadasPagamento_, chaves, false); }
void Localizador::antecipaTransferencias(const std::vector<qint64>& chaves)
{
    antecipa(transferencias_, antecipadasTransferencia_, chaves, true);
}

// A key not asked ahead, or beyond 64 bits: its own query.
std::optional<ItemRetorno> Localizador::buscaTexto(db::Query& q, Antecipadas&, const QString& chave, bool transferencia)
{
    try {
        Cronometro c(nsBanco_);
        q.ParamByName(QStringLiteral("sequencial")).setAsString(chave);
        q.Open();
        std::optional<ItemRetorno> r;
        if (!q.Eof())
            r = item([&](int coluna) { return q.cell(0, coluna); }, transferencia);
        q.Close();
        return r;
    } catch (const std::exception& e) {
        q.Close();
        if (!falhaDosDados(e))
            throw;
        return std::nullopt;
    }
}

const Localizador::Achado* Localizador::busca(db::Query& q, Antecipadas& a, qint64 chave, bool transferencia)
{
    if (a.perguntada(chave))
        return a.achada(chave);
    std::optional<ItemRetorno> r = buscaTexto(q, a, QString::number(chave), transferencia);
    if (!r)
        return nullptr;
    // Valid until the next look-up, as the record that asked needs it.
    avulso_ = achadoDe(std::move(*r));
    return &avulso_;
}

Localizador::Achado Localizador::achadoDe(ItemRetorno item)
{
    outros_.push_back(std::move(item));
    Achado a;
    a.outro = int(outros_.size() - 1);
    return a;
}

// The item as the database gave it: a whole number of a numeric column as its conversion makes it.
std::optional<ItemRetorno> Localizador::itemDe(const Achado* a) const
{
    if (!a)
        return std::nullopt;
    if (a->outro >= 0)
        return outro(*a);
    auto numerico = [](qint64 v) {
        char b[24];
        const auto r = std::to_chars(b, b + sizeof b, v);
        return db::convertCell(b, int(r.ptr - b), db::FieldType::Float);
    };
    return ItemRetorno{numerico(a->titulo), a->temModalidade ? numerico(a->modalidade) : QVariant()};
}

const Localizador::Achado* Localizador::pagamento(qint64 chave) { return busca(pagamento_, antecipadasPagamento_, chave, false); }
const Localizador::Achado* Localizador::transferencia(qint64 chave)
{
    return busca(transferencia_, antecipadasTransferencia_, chave, true);
}

std::optional<ItemRetorno> Localizador::pagamento(const QString& chave)
{
    if (const std::optional<qint64> k = chaveInteira(chave))
        return itemDe(pagamento(*k));
    return ehInteiro(chave) ? buscaTexto(pagamento_, antecipadasPagamento_, chave, false) : std::nullopt;
}

std::optional<ItemRetorno> Localizador::transferencia(const QString& chave)
{
    if (const std::optional<qint64> k = chaveInteira(chave))
        return itemDe(transferencia(*k));
    return ehInteiro(chave) ? buscaTexto(transferencia_, antecipadasTransferencia_, chave, true) : std::nullopt;
}

} // namespace korvo::returns
