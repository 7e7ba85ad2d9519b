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

ArquivoRetorno::ArquivoRetorno(const QString& caminho, const FormatoRetorno& formato)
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
    // Line ends after the last record close it; they hold no record.
    while (lidos > 0 && (dados_[lidos - 1] == '\n' || dados_[lidos - 1] == '\r'))
        --lidos;
    dados_.resize(lidos);
    confere(caminho, formato);
}

void ArquivoRetorno::confere(const QString& caminho, const FormatoRetorno& formato)
{
    reabre();
    int linha = 0;
    QByteArrayView ultima;
    while (!Eof()) {
        ultima = proxima();
        ++linha;
        if (ultima.size() != formato.tamanho)
            throw Error(QStringLiteral("O arquivo de retorno está danificado: a linha %1 tem %2 caracteres, e os registros "
                                       "deste banco têm %3. Nenhum registro foi lido.\n%4")
                            .arg(linha).arg(ultima.size()).arg(formato.tamanho).arg(caminho));
    }
    if (linha > 0 && ultima.at(formato.posicaoTipo - 1) != '9')
        throw Error(QStringLiteral("O arquivo de retorno está incompleto: termina na linha %1 sem o registro final (trailer) "
                                   "do arquivo. Nenhum registro foi lido.\n%2")
                        .arg(linha).arg(caminho));
    linhas_ = linha;
    reabre();
}

QByteArrayView ArquivoRetorno::proxima()
{
    const qsizetype n = qsizetype(dados_.size());
    if (pos_ >= n)
        return {};
    const char* d = dados_.data();
    // The line ends at its first CR or LF: both searched with the library's scan.
    const char* lf = static_cast<const char*>(std::memchr(d + pos_, '\n', size_t(n - pos_)));
    const char* limite = lf ? lf : d + n;
    const char* cr = static_cast<const char*>(std::memchr(d + pos_, '\r', size_t(limite - (d + pos_))));
    qsizetype fim = (cr ? cr : limite) - d;
    QByteArrayView linha(d + pos_, fim - pos_);
    if (fim < n) {
        if (d[fim] == '\r' && fim + 1 < n && d[fim + 1] == '\n')
            ++fim;
        ++fim;
    }
    pos_ = fim;
    return linha;
}

int ArquivoRetorno::contaLinhas()
{
    pos_ = qsizetype(dados_.size());
    return linhas_;
}

void ArquivoRetorno::reabre() { pos_ = 0; }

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

bool falhaDosDados(const std::exception& e)
{
    const auto* erro = dynamic_cast<const DbError*>(&e);
    return erro && erro->sqlstate().startsWith(QLatin1String("22"));
}

// --- Localizador ---

QString Localizador::sqlPagamento(const QString& tag)
{
    return QStringLiteral("SELECT %1row_number() OVER () AS rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade\n"
                          "  FROM korvo_fin.item_pagamento_eletronico\n"
                          " WHERE sequencial_item_pagamento = :sequencial\n"
                          "   AND (retorno <> 'O' OR retorno IS NULL)")
        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' '));
}

QString Localizador::sqlTransferencia(const QString& tag)
{
    return QStringLiteral("SELECT %1row_number() OVER () AS rownum, id_item_pagamento_transf\n"
                          "  FROM korvo_fin.item_pagamento_transferencia\n"
                          " WHERE id_item_pagamento_transf = :sequencial\n"
                          "   AND (retorno <> 'O' OR retorno IS NULL)")
        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' '));
}

// The keys of a file run mostly in unbroken sequences: each run is read as one stretch of the key's
// index, where a key asked alone costs a descent of its own. Whole keys only, as "=" finds them.
// Each run is its own descent (the subquery kept apart): read as a plain join, the planner, blind
// to how few rows a run holds, may scan the whole history once for every run.
QString Localizador::sqlPagamentos(const QString& tag)
{
    return QStringLiteral("SELECT %1CAST(i.sequencial_item_pagamento AS bigint) AS chave, i.sequencial_titulo_pagar, i.id_titulo_pagar_modalidade\n"
                          "  FROM unnest(CAST(:inicios AS numeric[]), CAST(:fins AS numeric[])) AS faixa (inicio, fim)\n"
                          " CROSS JOIN LATERAL (SELECT x.sequencial_item_pagamento, x.sequencial_titulo_pagar, x.id_titulo_pagar_modalidade, x.retorno\n"
                          "                       FROM korvo_fin.item_pagamento_eletronico x\n"
                          "                      WHERE x.sequencial_item_pagamento BETWEEN faixa.inicio AND faixa.fim\n"
                          "                     OFFSET 0) i\n"
                          " WHERE i.sequencial_item_pagamento = trunc(i.sequencial_item_pagamento)\n"
                          "   AND (i.retorno <> 'O' OR i.retorno IS NULL)")
        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' '));
}

QString Localizador::sqlTransferencias(const QString& tag)
{
    return QStringLiteral("SELECT %1CAST(i.id_item_pagamento_transf AS bigint) AS chave, i.id_item_pagamento_transf\n"
                          "  FROM unnest(CAST(:inicios AS numeric[]), CAST(:fins AS numeric[])) AS faixa (inicio, fim)\n"
                          " CROSS JOIN LATERAL (SELECT x.id_item_pagamento_transf, x.retorno\n"
                          "                       FROM korvo_fin.item_pagamento_transferencia x\n"
                          "                      WHERE x.id_item_pagamento_transf BETWEEN faixa.inicio AND faixa.fim\n"
                          "                     OFFSET 0) i\n"
                          " WHERE i.id_item_pagamento_transf = trunc(i.id_item_pagamento_transf)\n"
                          "   AND (i.retorno <> 'O' OR i.retorno IS NULL)")
        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' '));
}

Localizador::Localizador(const QString& tagPagamento, const QString& tagTransferencia, db::Database& database)
    : pagamento_(database), transferencia_(database), pagamentos_(database), transferencias_(database)
{
    pagamento_.setSQL(sqlPagamento(tagPagamento));
    transferencia_.setSQL(sqlTransferencia(tagTransferencia));
    pagamentos_.setSQL(sqlPagamentos(tagPagamento));
    transferencias_.setSQL(sqlTransferencias(tagTransferencia));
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

const ItemRetorno* Localizador::Antecipadas::achada(qint64 chave) const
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
            q.percorre([&](const db::Query::LinhaBruta& l) {
                const QByteArrayView t = l.texto(0);
                qint64 chave = 0;
                if (l.nulo(0) || std::from_chars(t.data(), t.data() + t.size(), chave).ptr != t.data() + t.size())
                    return;
                if (std::binary_search(novas.begin() + qsizetype(ini), novas.begin() + qsizetype(fim), chave))
                    achadas.emplace_back(chave, item([&](int coluna) { return l.valor(coluna); }, transferencia));
            });
            perguntadas.insert(perguntadas.end(), novas.begin() + qsizetype(ini), novas.begin() + qsizetype(fim));
        } catch (const std::exception& e) {
            achadas.resize(antes);
            q.Close();
            if (!falhaDosDados(e))
                throw;
        }
    }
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

const ItemRetorno* Localizador::busca(db::Query& q, Antecipadas& a, qint64 chave, bool transferencia)
{
    if (a.perguntada(chave))
        return a.achada(chave);
    std::optional<ItemRetorno> r = buscaTexto(q, a, QString::number(chave), transferencia);
    if (!r)
        return nullptr;
    // Valid until the next look-up, as the record that asked needs it.
    avulso_ = std::move(*r);
    return &avulso_;
}

const ItemRetorno* Localizador::pagamento(qint64 chave) { return busca(pagamento_, antecipadasPagamento_, chave, false); }
const ItemRetorno* Localizador::transferencia(qint64 chave)
{
    return busca(transferencia_, antecipadasTransferencia_, chave, true);
}

std::optional<ItemRetorno> Localizador::pagamento(const QString& chave)
{
    if (const std::optional<qint64> k = chaveInteira(chave)) {
        const ItemRetorno* i = pagamento(*k);
        return i ? std::optional<ItemRetorno>(*i) : std::nullopt;
    }
    return ehInteiro(chave) ? buscaTexto(pagamento_, antecipadasPagamento_, chave, false) : std::nullopt;
}

std::optional<ItemRetorno> Localizador::transferencia(const QString& chave)
{
    if (const std::optional<qint64> k = chaveInteira(chave)) {
        const ItemRetorno* i = transferencia(*k);
        return i ? std::optional<ItemRetorno>(*i) : std::nullopt;
    }
    return ehInteiro(chave) ? buscaTexto(transferencia_, antecipadasTransferencia_, chave, true) : std::nullopt;
}

} // namespace korvo::returns
