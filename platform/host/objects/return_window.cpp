#include "platform/host/objects/return_window.h"

#include "platform/text/banktext.h"
#include "platform/text/cp1252.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>

#include <stdexcept>

namespace korvo::host {

namespace {

ConvertError naoNumero(const QString& t)
{
    return ConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(t));
}

qlonglong inteiro(const QString& t)
{
    bool ok = false;
    qsizetype i = 0;
    if (!t.isEmpty() && (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')))
        i = 1;
    if (i == t.size())
        throw naoNumero(t);
    for (qsizetype k = i; k < t.size(); ++k)
        if (t.at(k) < QLatin1Char('0') || t.at(k) > QLatin1Char('9'))
            throw naoNumero(t);
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        throw naoNumero(t);
    return v;
}

// "1234,56", "1234,5" or "1234": cents.
qlonglong centavos(const QString& t)
{
    const qsizetype virgula = t.indexOf(QLatin1Char(','));
    if (virgula < 0)
        return inteiro(t) * 100;
    const QString inteira = t.left(virgula), fracao = t.mid(virgula + 1);
    if (fracao.isEmpty() || fracao.size() > 2 || inteira.isEmpty())
        throw naoNumero(t);
    for (QChar c : fracao)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw naoNumero(t);
    const qlonglong u = inteiro(inteira);
    const qlonglong f = fracao.size() == 1 ? fracao.toLongLong() * 10 : fracao.toLongLong();
    const bool negativo = inteira.startsWith(QLatin1Char('-'));
    return u * 100 + (negativo ? -f : f);
}

// Strictly dd/mm/yyyy: two, two and four digits and a date of the calendar.
QDate data(const QString& t)
{
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (t.size() != 10 || !d.isValid())
        throw ConvertError(QStringLiteral("'%1' não é uma data válida").arg(t));
    return d;
}

QString textoCentavos(qlonglong c)
{
    const bool neg = c < 0;
    const qlonglong a = neg ? -c : c;
    QString r = QString::number(a / 100);
    if (a % 100)
        r += QLatin1Char(',') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    if (r.endsWith(QLatin1Char('0')) && r.contains(QLatin1Char(',')))
        r.chop(1);
    return neg ? QLatin1Char('-') + r : r;
}

QString textoDe(const QVariant& v, TipoColuna tipo)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (tipo) {
    case TipoColuna::Numero: return QString::number(v.toLongLong());
    case TipoColuna::Valor: return textoCentavos(v.toLongLong());
    case TipoColuna::Data: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TipoColuna::Texto: break;
    }
    return v.toString();
}

} // namespace

// --- CampoRetorno ---

const ColunaRetorno& CampoRetorno::coluna() const { return t_.colunas_.at(c_); }

QVariant CampoRetorno::value() const
{
    if (t_.inserindo_)
        return t_.valorEm(t_.linhas_, c_);
    if (t_.Eof())
        return {};
    return t_.valorEm(t_.atual_, c_);
}

void CampoRetorno::setAsString(const QString& Texto)
{
    t_.exigeInsercao();
    const ColunaRetorno& col = coluna();
    if (Texto.isEmpty() && col.Tipo != TipoColuna::Texto) {
        t_.gravaNulo(c_);
        return;
    }
    switch (col.Tipo) {
    case TipoColuna::Numero: t_.gravaInteiro(c_, inteiro(Texto)); break;
    case TipoColuna::Valor: t_.gravaInteiro(c_, centavos(Texto)); break;
    case TipoColuna::Data: t_.gravaData(c_, data(Texto)); break;
    case TipoColuna::Texto: t_.gravaTexto(c_, col.Largura > 0 ? QStringView(Texto).left(col.Largura) : QStringView(Texto)); break;
    }
}

void CampoRetorno::setAsInteger(qlonglong Valor)
{
    t_.exigeInsercao();
    switch (coluna().Tipo) {
    case TipoColuna::Numero: t_.gravaInteiro(c_, Valor); break;
    case TipoColuna::Valor: t_.gravaInteiro(c_, Valor * 100); break;
    default: setAsString(QString::number(Valor)); break;
    }
}

void CampoRetorno::setCentavos(qlonglong Centavos)
{
    t_.exigeInsercao();
    if (coluna().Tipo != TipoColuna::Valor)
        throw Error(QStringLiteral("Q_Retorno: %1 não é uma coluna de valor").arg(coluna().Nome));
    t_.gravaInteiro(c_, Centavos);
}

void CampoRetorno::setAsDate(const QDate& Data)
{
    t_.exigeInsercao();
    if (coluna().Tipo != TipoColuna::Data)
        throw Error(QStringLiteral("Q_Retorno: %1 não é uma coluna de data").arg(coluna().Nome));
    if (Data.isValid())
        t_.gravaData(c_, Data);
    else
        t_.gravaNulo(c_);
}

void CampoRetorno::Clear()
{
    t_.exigeInsercao();
    t_.gravaNulo(c_);
}

bool CampoRetorno::IsNull() const
{
    if (t_.inserindo_)
        return t_.nulo(t_.linhas_, c_);
    return t_.Eof() || t_.nulo(t_.atual_, c_);
}
QString CampoRetorno::AsString() const { return textoDe(value(), coluna().Tipo); }
qlonglong CampoRetorno::AsInteger() const
{
    if (IsNull())
        return 0;
    if (coluna().Tipo == TipoColuna::Valor)
        return value().toLongLong() / 100;
    if (coluna().Tipo == TipoColuna::Texto)
        return inteiro(value().toString());
    return value().toLongLong();
}
qlonglong CampoRetorno::AsCentavos() const
{
    if (IsNull())
        return 0;
    return coluna().Tipo == TipoColuna::Valor ? value().toLongLong() : AsInteger() * 100;
}
double CampoRetorno::AsFloat() const { return double(AsCentavos()) / 100.0; }
QDate CampoRetorno::AsDate() const { return coluna().Tipo == TipoColuna::Data ? value().toDate() : QDate(); }

// --- CelulaNova ---

CelulaNova& CelulaNova::operator=(const QVariant& Valor)
{
    t_.gravaValor(c_, Valor);
    return *this;
}
CelulaNova& CelulaNova::operator=(const QString& Texto) { return *this = QVariant(Texto); }
CelulaNova& CelulaNova::operator=(qlonglong Valor) { return *this = QVariant(Valor); }
CelulaNova& CelulaNova::operator=(const QDate& Data) { return *this = QVariant(Data); }

// --- TabelaRetorno ---

TabelaRetorno::TabelaRetorno(std::vector<ColunaRetorno> Colunas)
    : colunas_(std::move(Colunas)), palavras_(qMax<size_t>(1, (colunas_.size() + 63) / 64))
{
}

std::vector<ColunaRetorno> TabelaRetorno::colunasRetorno()
{
    using T = TipoColuna;
    const QVariant zero = qlonglong(0);
    auto texto = [](const char* nome, int largura) {
        return ColunaRetorno{QString::fromLatin1(nome), T::Texto, largura, QString(largura, QLatin1Char(' '))};
    };
    auto numero = [&](const char* nome) { return ColunaRetorno{QString::fromLatin1(nome), T::Numero, 0, zero}; };
    auto valor = [&](const char* nome) { return ColunaRetorno{QString::fromLatin1(nome), T::Valor, 0, zero}; };
    auto data = [](const char* nome) { return ColunaRetorno{QString::fromLatin1(nome), T::Data, 0, QVariant()}; };
    return {
        numero("ID"),
        texto("SITUACAO", 26),
        texto("CGC", 26),
        texto("FORNECEDOR", 26),
        numero("BANCO"),
        texto("AGENCIA", 26),
        texto("DIGITO_AGENCIA", 26),
        numero("CONTA_CORRENTE"),
        texto("DIGITO_CONTA_CORRENTE", 26),
        texto("CAMPO_TOTAL", 51),
        texto("NUMERO_PAGAMENTO", 26),
        valor("VALOR_DOCUMENTO"),
        valor("VALOR_PAGAMENTO"),
        numero("TIPO_DOCUMENTO"),
        numero("FORMA_PAGAMENTO"),
        data("DATA_VENCIMENTO"),
        data("DATA_PAGAMENTO"),
        texto("IR1", 26),
        texto("IR2", 26),
        texto("IR3", 26),
        texto("IR4", 26),
        texto("IR5", 26),
        texto("NUMERO_TITULO", 26),
        texto("TIPO", 1),
        numero("CODIGO_BANCO"),
        numero("ID_TITULO_PAGAR_MODALIDADE"),
        numero("PROCESSAR"),
        numero("AGENDAMENTO"),
    };
}

void TabelaRetorno::exigeAtiva() const
{
    if (!ativa_)
        throw Error(QStringLiteral("Q_Retorno: operação com a tabela fechada"));
}

void TabelaRetorno::Open()
{
    if (ativa_)
        return;
    Close();
    celulas_.resize(colunas_.size());
    nulos_.assign(palavras_, 0);
    apontaNova();
    inserindo_ = true;
    for (size_t c = 0; c < colunas_.size(); ++c)
        gravaValor(int(c), colunas_[c].Modelo);
    inserindo_ = false;
    linhas_ = 1;
    atual_ = 0;
    ativa_ = true;
}

// The room of the rows stays with the window: the next file read into it writes over pages
// already mapped instead of waiting on the kernel for fresh ones.
void TabelaRetorno::Close()
{
    celulas_.clear();
    nulos_.clear();
    latinos_.encolhe(0);
    largos_.encolhe(0);
    linhas_ = 0;
    inserindo_ = false;
    ativa_ = false;
    atual_ = 0;
}

void TabelaRetorno::Delete()
{
    exigeAtiva();
    if (inserindo_) {
        Cancel();
        return;
    }
    if (Eof())
        return;
    // The texts of the row stay where they lie, unreferenced, until the table closes.
    const auto n = std::ptrdiff_t(colunas_.size()), w = std::ptrdiff_t(palavras_);
    celulas_.erase(celulas_.begin() + atual_ * n, celulas_.begin() + (atual_ + 1) * n);
    nulos_.erase(nulos_.begin() + atual_ * w, nulos_.begin() + (atual_ + 1) * w);
    --linhas_;
    if (atual_ > 0 && atual_ >= RecordCount())
        --atual_;
}

void TabelaRetorno::Insert()
{
    exigeAtiva();
    if (inserindo_)
        Post();
    celulas_.resize(size_t(linhas_ + 1) * colunas_.size());
    // Every column null.
    nulos_.resize(size_t(linhas_ + 1) * palavras_, ~quint64(0));
    apontaNova();
    latinosAntes_ = latinos_.size();
    largosAntes_ = largos_.size();
    inserindo_ = true;
}

void TabelaRetorno::Post()
{
    if (!inserindo_)
        return;
    ++linhas_;
    inserindo_ = false;
    atual_ = RecordCount() - 1;
}

void TabelaRetorno::Cancel()
{
    if (inserindo_) {
        celulas_.resize(size_t(linhas_) * colunas_.size());
        nulos_.resize(size_t(linhas_) * palavras_);
        latinos_.encolhe(latinosAntes_);
        largos_.encolhe(largosAntes_);
    }
    inserindo_ = false;
}

void TabelaRetorno::reserva(int Linhas)
{
    const size_t n = size_t(qMax(0, Linhas));
    celulas_.reserve(celulas_.size() + n * colunas_.size());
    nulos_.reserve(nulos_.size() + n * palavras_);
    // A row of the bank readers holds some eighty characters of text.
    latinos_.reserve(latinos_.size() + n * 96);
    // The room may have moved, the row being inserted with it.
    if (inserindo_)
        apontaNova();
}

void TabelaRetorno::exigeInsercao() const
{
    if (!inserindo_)
        throw Error(QStringLiteral("Q_Retorno: o registro não está em edição"));
}

CelulaNova TabelaRetorno::novaCelula(int Coluna)
{
    exigeInsercao();
    return CelulaNova(*this, Coluna);
}

void TabelaRetorno::marcaNulo(int Coluna, bool Nulo)
{
    quint64& w = novosNulos_[size_t(Coluna) / 64];
    const quint64 bit = quint64(1) << (Coluna % 64);
    w = Nulo ? (w | bit) : (w & ~bit);
}

void TabelaRetorno::gravaData(int Coluna, const QDate& Data)
{
    if (!Data.isValid()) {
        gravaNulo(Coluna);
        return;
    }
    nova_[Coluna] = Data.toJulianDay();
    limpaNulo(Coluna);
}

void TabelaRetorno::gravaNulo(int Coluna)
{
    nova_[Coluna] = 0;
    marcaNulo(Coluna, true);
}

namespace {
// The bytes whose Windows-1252 character is the Latin-1 one: all but most of 0x80-0x9F.
struct Latinos {
    bool b[256];
    Latinos()
    {
        for (int i = 0; i < 256; ++i)
            b[i] = cp1252Char(uchar(i)) == char16_t(i);
    }
};
const Latinos& latinos()
{
    static const Latinos l;
    return l;
}
} // namespace

void TabelaRetorno::textosDemais() { throw Error(QStringLiteral("Q_Retorno: textos além do que a tabela guarda")); }

void TabelaRetorno::gravaTexto(int Coluna, QStringView Texto)
{
    const char16_t* u = Texto.utf16();
    const size_t n = size_t(Texto.size());
    // Narrowed while checked: a text with a wide character goes to the wide store instead.
    const size_t inicio = latinos_.size();
    char* d = latinos_.acrescenta(n);
    size_t i = 0;
    for (; i < n && u[i] < 256; ++i)
        d[i] = char(u[i]);
    if (i == n) {
        nova_[Coluna] = slotDeTexto(inicio, n, false);
    } else {
        latinos_.encolhe(inicio);
        const size_t largo = largos_.size();
        largos_.acrescenta(u, n);
        nova_[Coluna] = slotDeTexto(largo, n, true);
    }
    limpaNulo(Coluna);
}

void TabelaRetorno::gravaTextoNaoAscii(int Coluna, QByteArrayView Bytes)
{
    const Latinos& l = latinos();
    for (char b : Bytes)
        if (!l.b[uchar(b)]) {
            gravaTexto(Coluna, fromCp1252(Bytes));
            return;
        }
    gravaLatino(Coluna, Bytes.data(), size_t(Bytes.size()));
}

void TabelaRetorno::gravaValor(int Coluna, const QVariant& Valor)
{
    exigeInsercao();
    if (!Valor.isValid() || Valor.isNull()) {
        gravaNulo(Coluna);
        return;
    }
    switch (colunas_.at(size_t(Coluna)).Tipo) {
    case TipoColuna::Numero:
    case TipoColuna::Valor: gravaInteiro(Coluna, Valor.toLongLong()); break;
    case TipoColuna::Data: gravaData(Coluna, Valor.toDate()); break;
    case TipoColuna::Texto: gravaTexto(Coluna, Valor.toString()); break;
    }
}

bool TabelaRetorno::nuloNovo(int Coluna) const
{
    exigeInsercao();
    return nulo(linhas_, Coluna);
}

qlonglong TabelaRetorno::inteiroNovo(int Coluna) const
{
    exigeInsercao();
    return nulo(linhas_, Coluna) ? 0 : slot(linhas_, Coluna);
}

template <class C>
int TabelaRetorno::acrescentaNovoEm(int Coluna, C* Destino, int Ocupados, int Maximo) const
{
    constexpr bool latino = std::is_same_v<C, char>;
    exigeInsercao();
    if (nulo(linhas_, Coluna))
        return Ocupados;
    const qint64 s = slot(linhas_, Coluna);
    switch (colunas_.at(size_t(Coluna)).Tipo) {
    case TipoColuna::Texto: {
        const size_t inicio = size_t(s & 0xFFFFFFFF);
        const int n = int(qMin<qint64>((s >> 32) & 0x7FFFFFFF, qMax(0, Maximo - Ocupados)));
        if (s & kLargo) {
            if constexpr (latino)
                return -1;
            else
                std::copy_n(largos_.data() + inicio, n, Destino + Ocupados);
        } else {
            const char* l = latinos_.data() + inicio;
            for (int i = 0; i < n; ++i)
                Destino[Ocupados + i] = C(uchar(l[i]));
        }
        return Ocupados + n;
    }
    case TipoColuna::Numero:
    case TipoColuna::Valor: {
        char b[24];
        const auto r = std::to_chars(b, b + sizeof b, s);
        for (const char* p = b; p < r.ptr && Ocupados < Maximo; ++p)
            Destino[Ocupados++] = C(*p);
        return Ocupados;
    }
    default: {
        const QString t = valorEm(linhas_, Coluna).toString();
        for (QChar ch : t) {
            if (latino && ch.unicode() > 0xFF)
                return -1;
            if (Ocupados < Maximo)
                Destino[Ocupados++] = C(ch.unicode());
        }
        return Ocupados;
    }
    }
}

int TabelaRetorno::acrescentaNovo(int Coluna, char16_t* Destino, int Ocupados, int Maximo) const
{
    return acrescentaNovoEm(Coluna, Destino, Ocupados, Maximo);
}

int TabelaRetorno::acrescentaNovo(int Coluna, char* Destino, int Ocupados, int Maximo) const
{
    return acrescentaNovoEm(Coluna, Destino, Ocupados, Maximo);
}

QString TabelaRetorno::textoEm(qint64 s) const
{
    const size_t inicio = size_t(s & 0xFFFFFFFF), n = size_t((s >> 32) & 0x7FFFFFFF);
    if (s & kLargo)
        return QString(reinterpret_cast<const QChar*>(largos_.data() + inicio), qsizetype(n));
    return QString::fromLatin1(latinos_.data() + inicio, qsizetype(n));
}

QVariant TabelaRetorno::valorEm(int Linha, int Coluna) const
{
    if (nulo(Linha, Coluna))
        return {};
    const qint64 s = slot(Linha, Coluna);
    switch (colunas_[size_t(Coluna)].Tipo) {
    case TipoColuna::Numero:
    case TipoColuna::Valor: return QVariant(qlonglong(s));
    case TipoColuna::Data: return QVariant(QDate::fromJulianDay(s));
    case TipoColuna::Texto: break;
    }
    return QVariant(textoEm(s));
}

QVariant TabelaRetorno::celula(int Linha, int Coluna) const
{
    if (Linha < 0 || Linha >= linhas_ || Coluna < 0 || Coluna >= FieldCount())
        throw std::out_of_range("Q_Retorno: célula fora da tabela");
    return valorEm(Linha, Coluna);
}

int TabelaRetorno::FieldIndex(const QString& Nome) const
{
    for (size_t i = 0; i < colunas_.size(); ++i)
        if (colunas_[i].Nome.compare(Nome, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

CampoRetorno TabelaRetorno::FieldByName(const QString& Nome)
{
    const int i = FieldIndex(Nome);
    if (i < 0)
        throw Error(QStringLiteral("Q_Retorno: Field '%1' not found").arg(Nome));
    return CampoRetorno(*this, i);
}

QString TabelaRetorno::texto(int Linha, int Coluna) const
{
    return textoDe(celula(Linha, Coluna), colunas_.at(Coluna).Tipo);
}

TabelaRetorno::VistaTexto TabelaRetorno::vistaTexto(int Linha, int Coluna, char (&Lugar)[32]) const
{
    if (Linha < 0 || Linha >= linhas_ || Coluna < 0 || Coluna >= FieldCount())
        throw std::out_of_range("Q_Retorno: célula fora da tabela");
    if (nulo(Linha, Coluna))
        return {};
    const qint64 s = slot(Linha, Coluna);
    char* const fim = Lugar + sizeof Lugar;
    char* p = Lugar;
    switch (colunas_[size_t(Coluna)].Tipo) {
    case TipoColuna::Numero:
        p = std::to_chars(p, fim, s).ptr;
        break;
    case TipoColuna::Valor: {
        // As textoCentavos writes it: the whole units, then a comma and the cents without a
        // trailing zero, when there are cents.
        const quint64 a = s < 0 ? 0 - quint64(s) : quint64(s);
        if (s < 0)
            *p++ = '-';
        p = std::to_chars(p, fim, a / 100).ptr;
        if (const unsigned c = unsigned(a % 100)) {
            *p++ = ',';
            *p++ = char('0' + c / 10);
            if (c % 10)
                *p++ = char('0' + c % 10);
        }
        break;
    }
    case TipoColuna::Data: {
        int a = 0, m = 0, d = 0;
        const QDate data = QDate::fromJulianDay(s);
        data.getDate(&a, &m, &d);
        if (a < 1 || a > 9999) {
            // Beyond four digits the calendar's own text, plain ASCII.
            const QByteArray t = data.toString(QStringLiteral("dd/MM/yyyy")).toLatin1().left(qsizetype(sizeof Lugar));
            std::memcpy(Lugar, t.constData(), size_t(t.size()));
            return {QLatin1StringView(Lugar, t.size()), {}, false};
        }
        const auto dois = [&p](int v) {
            *p++ = char('0' + v / 10);
            *p++ = char('0' + v % 10);
        };
        dois(d);
        *p++ = '/';
        dois(m);
        *p++ = '/';
        dois(a / 100);
        dois(a % 100);
        break;
    }
    case TipoColuna::Texto: {
        const size_t inicio = size_t(s & 0xFFFFFFFF);
        const qsizetype n = qsizetype((s >> 32) & 0x7FFFFFFF);
        if (s & kLargo)
            return {{}, QStringView(largos_.data() + inicio, n), true};
        return {QLatin1StringView(latinos_.data() + inicio, n), {}, false};
    }
    }
    return {QLatin1StringView(Lugar, p - Lugar), {}, false};
}

// --- TF_Processar_Retorno ---

TF_Processar_Retorno::TF_Processar_Retorno(db::Database& database)
    : Q_Retorno(TabelaRetorno::colunasRetorno()), Q_LocalizaPagamento(database)
{
    Q_LocalizaPagamento.setSQL(sqlLocalizaPagamento());
}

QString TF_Processar_Retorno::sqlLocalizaPagamento()
{
    return QStringLiteral(
        "SELECT sequencial_item_pagamento\n"
        "  FROM korvo_fin.item_pagamento_eletronico\n"
        " WHERE id_titulo_pagar_modalidade = :id_titulo_pagar_modalidade\n"
        " ORDER BY sequencial_item_pagamento");
}

} // namespace korvo::host
