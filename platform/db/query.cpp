#include "platform/db/query.h"

#include "platform/db/falha_servidor.h"
#include "platform/db/somente_leitura.h"
#include "platform/db/sqllex.h"

#include <libpq-fe.h>

#include <QDate>
#include <QHash>
#include <QTime>
#include <QTimeZone>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>
#include <mutex>
#include <condition_variable>
#include <system_error>

namespace korvo::db {

// ---------------------------------------------------------------- parameter parsing

ParsedSql parseParameters(const QString& in)
{
    ParsedSql out;
    QString& s = out.sql;
    s.reserve(in.size() + 8);
    QStringList lower;
    const int n = int(in.size());
    int i = 0;
    while (i < n) {
        const sql::Token t = sql::token(in, i);
        if (t.tipo != sql::Tipo::Outro || in[i] != QLatin1Char(':')) {
            // Literals, quoted names, comments and dollar quotes travel whole, as the server reads them.
            s += QStringView(in).mid(t.inicio, t.fim - t.inicio);
            i = t.fim;
            continue;
        }
        if (i + 1 < n && in[i + 1] == QLatin1Char(':')) {
            s += QStringLiteral("::");   // a cast, not a parameter
            i += 2;
        } else if (i + 1 < n && sql::inicioDeNome(in[i + 1])) {
            int j = i + 1;
            while (j < n && sql::parteDeNome(in[j]) && in[j] != QLatin1Char('$'))
                ++j;
            const QString name = in.mid(i + 1, j - i - 1);
            const QString key = name.toLower();
            int idx = int(lower.indexOf(key));
            if (idx < 0) {
                idx = int(lower.size());
                lower << key;
                out.names << name;
            }
            out.refs.push_back(idx);
            s += QLatin1Char('$') + QString::number(idx + 1);
            i = j;
        } else {
            s += in[i++];
        }
    }
    return out;
}

// ---------------------------------------------------------------- values

namespace {
// The digits of v at the end of buf, with its sign: where they start.
char16_t* inteiroEm(qlonglong v, char16_t (&buf)[24])
{
    char16_t* p = buf + 24;
    qulonglong u = v < 0 ? 0 - qulonglong(v) : qulonglong(v);
    do {
        *--p = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0)
        *--p = u'-';
    return p;
}

// QString::number(v) for base 10, without its general conversion: codes and keys are read as text.
QString inteiroTexto(qlonglong v)
{
    char16_t buf[24];
    const char16_t* p = inteiroEm(v, buf);
    return QString(reinterpret_cast<const QChar*>(p), buf + 24 - p);
}

// A double AsString writes as a whole number: codes and keys.
bool inteiroExato(double d)
{
    return std::trunc(d) == d && std::fabs(d) < 9007199254740992.0 && !(d == 0 && std::signbit(d));
}

QString shortestDouble(double v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    QString t = QString::fromLatin1(buf, int(res.ptr - buf));
    if (t.contains(QLatin1Char('e')) || t.contains(QLatin1Char('E'))) {
        // No exponent in field text: write it out in full.
        auto r2 = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        t = QString::fromLatin1(buf, int(r2.ptr - buf));
    }
    return t;
}

const QDateTime kDelphiEpoch(QDate(1899, 12, 30), QTime(0, 0));

double parseNumber(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    if (t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble(ok);
}

QDateTime parseDateTime(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                          "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}
} // namespace

QString ValueRef::AsString() const
{
    if (IsNull())
        return {};
    switch (type_) {
    case FieldType::Float: {
        if (v_->typeId() == QMetaType::LongLong)
            return inteiroTexto(v_->toLongLong());
        if (v_->typeId() == QMetaType::Double) {
            // Codes and keys are whole numbers: their shortest text is their digits.
            const double d = *static_cast<const double*>(v_->constData());
            if (inteiroExato(d))
                return inteiroTexto(qlonglong(d));
        }
        QString t = v_->typeId() == QMetaType::QString ? v_->toString() : shortestDouble(v_->toDouble());
        t.replace(QLatin1Char('.'), QLatin1Char(','));
        return t;
    }
    case FieldType::Integer:
        return inteiroTexto(v_->toLongLong());
    case FieldType::DateTime:
    case FieldType::Date: {
        const QDateTime d = v_->toDateTime();
        if (d.time() == QTime(0, 0))
            return d.date().toString(QStringLiteral("dd/MM/yyyy"));
        return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case FieldType::Boolean:
        return v_->toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        if (v_->metaType() == QMetaType::fromType<QString>())
            return *static_cast<const QString*>(v_->constData());
        if (v_->typeId() == QMetaType::Double) {
            QString t = shortestDouble(v_->toDouble());
            t.replace(QLatin1Char('.'), QLatin1Char(','));
            return t;
        }
        return v_->toString();
    }
}

bool ValueRef::TextoDireto(QStringView& texto, char16_t (&lugar)[24]) const
{
    const auto inteiro = [&](qlonglong v) {
        const char16_t* p = inteiroEm(v, lugar);
        texto = QStringView(p, lugar + 24 - p);
        return true;
    };
    if (IsNull()) {
        texto = {};
        return true;
    }
    switch (type_) {
    case FieldType::Float:
        if (v_->typeId() == QMetaType::LongLong)
            return inteiro(*static_cast<const qlonglong*>(v_->constData()));
        if (v_->typeId() == QMetaType::Double && inteiroExato(*static_cast<const double*>(v_->constData())))
            return inteiro(qlonglong(*static_cast<const double*>(v_->constData())));
        return false;
    case FieldType::Integer:
        return inteiro(v_->toLongLong());
    case FieldType::DateTime:
    case FieldType::Date:
    case FieldType::Boolean:
        return false;
    default:
        if (v_->typeId() == QMetaType::QString) {
            texto = *static_cast<const QString*>(v_->constData());
            return true;
        }
        return false;
    }
}

qlonglong ValueRef::AsInteger() const
{
    if (IsNull())
        return 0;
    switch (type_) {
    case FieldType::Integer:
        return v_->toLongLong();
    case FieldType::Float:
        if (v_->typeId() == QMetaType::LongLong)
            return v_->toLongLong();
        return qlonglong(std::trunc(v_->toDouble()));
    case FieldType::Boolean:
        return v_->toBool() ? 1 : 0;
    default: {
        bool ok = false;
        const qlonglong r = v_->toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid integer value").arg(v_->toString()));
        return r;
    }
    }
}

double ValueRef::AsFloat() const
{
    if (IsNull())
        return 0;
    switch (type_) {
    case FieldType::Integer:
        return double(v_->toLongLong());
    case FieldType::Float:
        return v_->toDouble();
    case FieldType::DateTime:
    case FieldType::Date:
        return kDelphiEpoch.msecsTo(v_->toDateTime()) / 86400000.0;
    case FieldType::Boolean:
        return v_->toBool() ? 1 : 0;
    default: {
        bool ok = false;
        const double r = parseNumber(v_->toString(), &ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(v_->toString()));
        return r;
    }
    }
}

QDateTime ValueRef::AsDateTime() const
{
    if (IsNull())
        return {};
    if (type_ == FieldType::DateTime || type_ == FieldType::Date)
        return v_->toDateTime();
    if (type_ == FieldType::Float || type_ == FieldType::Integer)
        return kDelphiEpoch.addMSecs(qint64(std::llround(v_->toDouble() * 86400000.0)));
    const QDateTime d = parseDateTime(v_->toString());
    if (!d.isValid())
        throw Error(QStringLiteral("'%1' is not a valid date").arg(v_->toString()));
    return d;
}

bool ValueRef::AsBoolean() const
{
    if (IsNull())
        return false;
    if (type_ == FieldType::Boolean)
        return v_->toBool();
    if (type_ == FieldType::Integer || type_ == FieldType::Float)
        return v_->toDouble() != 0;
    const QString t = v_->toString().trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1") || t == QLatin1String("s");
}

QByteArray ValueRef::AsBlob() const
{
    if (IsNull())
        return {};
    if (v_->typeId() == QMetaType::QByteArray)
        return v_->toByteArray();
    return v_->toString().toUtf8();
}

// ---------------------------------------------------------------- params

void Param::setAsString(const QString& s)
{
    bound_ = true;
    array_ = false;
    type_ = FieldType::String;
    value_ = s.isEmpty() ? QVariant() : QVariant(s);
}
void Param::setAsInteger(qlonglong v) { bound_ = true; array_ = false; type_ = FieldType::Integer; value_ = v; }
void Param::setAsFloat(double v) { bound_ = true; array_ = false; type_ = FieldType::Float; value_ = v; }
void Param::setAsDateTime(const QDateTime& v)
{
    bound_ = true;
    array_ = false;
    type_ = FieldType::DateTime;
    value_ = v.isValid() ? QVariant(v) : QVariant();
}
void Param::setAsDate(const QDate& v) { setAsDateTime(v.isValid() ? QDateTime(v, QTime(0, 0)) : QDateTime()); }
void Param::setAsBoolean(bool v) { bound_ = true; array_ = false; type_ = FieldType::Boolean; value_ = v; }
void Param::setAsBlob(const QByteArray& v) { bound_ = true; array_ = false; type_ = FieldType::Blob; value_ = v; }
void Param::Clear() { bound_ = true; array_ = false; value_ = QVariant(); }

void Param::setArrayText(QString text)
{
    bound_ = true;
    array_ = true;
    type_ = FieldType::String;
    value_ = QVariant(std::move(text));
}

void Param::setAsArray(const QList<qlonglong>& v)
{
    QStringList items;
    items.reserve(v.size());
    for (qlonglong k : v)
        items << QString::number(k);
    setArrayText(QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}'));
}

void Param::setAsArray(const QList<double>& v)
{
    QStringList items;
    items.reserve(v.size());
    for (double k : v) {
        if (!std::isfinite(k))
            throw Error(QStringLiteral("Parameter '%1': a key is not a finite number").arg(name_));
        items << shortestDouble(k);
    }
    setArrayText(QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}'));
}

void Param::setAsArray(const QStringList& v)
{
    // Every element quoted, so that commas, braces, blanks and the word NULL stay text.
    QStringList items;
    items.reserve(v.size());
    for (QString k : v) {
        k.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        items << QLatin1Char('"') + k + QLatin1Char('"');
    }
    setArrayText(QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}'));
}

void Param::setValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) { Clear(); return; }
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::Short:
        setAsInteger(v.toLongLong()); break;
    case QMetaType::Double: case QMetaType::Float:
        setAsFloat(v.toDouble()); break;
    case QMetaType::QDateTime:
        setAsDateTime(v.toDateTime()); break;
    case QMetaType::QDate:
        setAsDate(v.toDate()); break;
    case QMetaType::Bool:
        setAsBoolean(v.toBool()); break;
    case QMetaType::QByteArray:
        setAsBlob(v.toByteArray()); break;
    default:
        setAsString(v.toString());
    }
}

// ---------------------------------------------------------------- query

// An answer being read: what its results said so far.
struct Query::Leitura : RespostaEmCurso {
    explicit Leitura(Query& q) : query(q) {}
    void terminaLeitura() noexcept override { query.terminaLeitura(); }
    using RespostaEmCurso::registra;
    Query& query;
    Database* db = nullptr;
    PGconn* c = nullptr;
    bool tx = false;
    bool wantRows = false;
    std::optional<SomenteLeitura> somente;
    std::optional<FalhaServidor> falha;
    QStringList nomes;
    std::vector<FieldType> tipos;
    std::vector<int> tamanhos, casas, digitos;
    bool descrito = false, concluido = false, fim = false;
    int afetadas = 0;

    // A progressive reading goes on in a thread of its own once its first block came: libpq's
    // parsing and the copy of the rows run beside the reader's work on the rows already taken.
    // The thread alone touches the connection and the rows' room until it ends; the rows it
    // copied wait in chegadas until the query takes them.
    std::thread leitor;
    std::mutex m;
    std::condition_variable cv;
    std::vector<quintptr> chegadas;
    int tomadas = 0;                 // rows the query took from chegadas
    bool acabou = false;             // the thread is done: the whole answer was read
    bool esperando = false;          // the query waits, until alvo rows came (-1: all of them)
    int alvo = -1;
    std::atomic<bool> parar{false};  // the query was closed: the rest is read and dropped
    std::exception_ptr erro;         // what stopped the thread, other than the server's failure
    ~Leitura() override
    {
        if (leitor.joinable()) {
            parar = true;
            leitor.join();
        }
    }
};

Query::Query() = default;
Query::Query(Database& db) : db_(&db) {}

Query::~Query()
{
    Close();
}

void Query::Add(const QString& line)
{
    sql_ << line;
}

void Query::Clear()
{
    Close();
    sql_.clear();
}

void Query::setSQL(const QString& text)
{
    Close();
    sql_ = text.split(QLatin1Char('\n'));
}

void Query::prepare()
{
    const QString t = text();
    if (t == parsedFor_ && !pgSql_.isNull())
        return;
    const ParsedSql p = parseParameters(t);
    std::vector<Param> fresh;
    for (const QString& name : p.names) {
        Param np(name);
        for (const Param& old : params_)
            if (old.Name().compare(name, Qt::CaseInsensitive) == 0 && old.bound())
                np = old;
        fresh.push_back(np);
    }
    params_ = std::move(fresh);
    pgSql_ = p.sql;
    parsedFor_ = t;
}

Param* Query::FindParam(const QString& name)
{
    prepare();
    for (Param& p : params_)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param& Query::ParamByName(const QString& name)
{
    Param* p = FindParam(name);
    if (!p)
        throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

const std::vector<Param>& Query::Params()
{
    prepare();
    return params_;
}

int Query::ParamCount()
{
    prepare();
    return int(params_.size());
}

void Query::Open()
{
    if (active_)
        return;
    run(true);
}

void Query::percorre(const std::function<void(const LinhaBruta&)>& linha)
{
    percorre_ = &linha;
    try {
        run(true);
    } catch (...) {
        percorre_ = nullptr;
        throw;
    }
    percorre_ = nullptr;
    Close();
}

bool Query::LinhaBruta::nulo(int coluna) const { return PQgetisnull(r_, linha_, coluna) != 0; }

QByteArrayView Query::LinhaBruta::texto(int coluna) const
{
    return QByteArrayView(PQgetvalue(r_, linha_, coluna), PQgetlength(r_, linha_, coluna));
}

QVariant Query::LinhaBruta::valor(int coluna) const
{
    if (nulo(coluna))
        return QVariant();
    const QByteArrayView t = texto(coluna);
    return convertCell(t.data(), int(t.size()), tipos_.at(size_t(coluna)));
}

void Query::ExecSQL()
{
    Close();
    run(false);
}

void Query::Close()
{
    if (leitura_) {
        // The rest of the answer is let go: the connection takes the next statement.
        const std::unique_ptr<Leitura> l = std::move(leitura_);
        l->solta();
        if (l->leitor.joinable()) {
            l->parar = true;   // the thread reads the rest and drops it
            l->leitor.join();
        }
        std::optional<FalhaServidor> falha = l->falha;
        while (PGresult* r = PQgetResult(l->c)) {
            const auto st = PQresultStatus(r);
            if (!falha && st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)
                falha = falhaDe(l->c, r);
            PQclear(r);
        }
        // As a failed statement leaves it: a conflict with another session is the transaction's.
        if (l->tx && !(falha && falha->concorrencia())) {
            try {
                l->db->execRaw(falha ? QStringLiteral("ROLLBACK TO SAVEPOINT korvo_stmt") : QStringLiteral("RELEASE SAVEPOINT korvo_stmt"));
            } catch (...) {
            }
        }
    }
    falhaPendente_ = nullptr;
    if (active_ && openOn_)
        openOn_->unregisterDataSet(this);
    openOn_ = nullptr;
    active_ = false;
    cells_.clear();
    rowCount_ = 0;
    selecionaTodas();
    names_.clear();
    types_.clear();
    sizes_.clear();
    scales_.clear();
    precisions_.clear();
    slots_.clear();
    hashes_.clear();
    recent_.clear();
    resultado_ = 0;
    row_ = 0;
}

FieldType fieldTypeOf(unsigned oid)
{
    switch (oid) {
    case 16: return FieldType::Boolean;
    case 20: case 21: case 23: case 26: return FieldType::Integer;
    case 700: case 701: case 1700: return FieldType::Float;
    case 1082: return FieldType::Date;
    case 1114: case 1184: return FieldType::DateTime;
    case 17: return FieldType::Blob;
    default: return FieldType::String;
    }
}

namespace {

bool digitsAt(const char* p, int n)
{
    for (int k = 0; k < n; ++k)
        if (p[k] < '0' || p[k] > '9')
            return false;
    return true;
}

int numberAt(const char* p, int n)
{
    int v = 0;
    for (int k = 0; k < n; ++k)
        v = v * 10 + (p[k] - '0');
    return v;
}

// "YYYY-MM-DD" at the start, with " BC" after the whole value for years before Christ; the
// length of the date part, 0 when it is not one.
int isoDate(const char* raw, int len, QDate* d)
{
    int y = 0;
    if (len >= 10 && digitsAt(raw, 4) && raw[4] == '-' && digitsAt(raw + 5, 2) && raw[7] == '-' && digitsAt(raw + 8, 2))
        y = numberAt(raw, 4);
    else
        return 0;
    if (len >= 3 && std::memcmp(raw + len - 3, " BC", 3) == 0)
        y = -y;    // the calendar has no year 0: 1 BC is year -1
    *d = QDate(y, numberAt(raw + 5, 2), numberAt(raw + 8, 2));
    return 10;
}

// "HH:MM:SS[.f...]" at p: the time to the millisecond (further digits cut off).
bool isoTime(const char* p, int n, QTime* t)
{
    if (n < 8 || !digitsAt(p, 2) || p[2] != ':' || !digitsAt(p + 3, 2) || p[5] != ':' || !digitsAt(p + 6, 2))
        return false;
    int ms = 0;
    if (n > 8 && p[8] == '.') {
        int k = 9, scale = 100;
        for (; k < n && p[k] >= '0' && p[k] <= '9'; ++k, scale /= 10)
            ms += (p[k] - '0') * scale;
        if (k == 9)
            return false;
    }
    *t = QTime(numberAt(p, 2), numberAt(p + 3, 2), numberAt(p + 6, 2), ms);
    return t->isValid();
}

// A decimal of at most 15 significant digits and 22 places, as the double from_chars would give:
// both the digits and the power of ten are exact doubles, so one division rounds once, correctly.
bool decimalCurto(const char* p, const char* end, double* out)
{
    bool negativo = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negativo = *p == '-';
        ++p;
    }
    static constexpr double kPotencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    qint64 m = 0;
    int digitos = 0, casas = -1;
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            m = m * 10 + (*p - '0');
            if (m != 0 && ++digitos > 15)
                return false;
            if (casas >= 0 && ++casas > 22)
                return false;
        } else if (*p == '.' && casas < 0) {
            casas = 0;
        } else {
            return false;
        }
    }
    double v = double(m);
    if (casas > 0)
        v /= kPotencias[casas];
    *out = negativo ? -v : v;
    return true;
}

// A lone sign or point is no number: left to the general parser.
bool temDigito(const char* p, const char* end)
{
    for (; p < end; ++p)
        if (*p >= '0' && *p <= '9')
            return true;
    return false;
}

QVariant numeric(const char* raw, int len, FieldType t)
{
    const char* end = raw + len;
    if (t == FieldType::Float) {
        // A whole number the double cannot hold exactly stays whole (a key, say).
        if (len > 15 && std::memchr(raw, '.', len) == nullptr) {
            qlonglong v = 0;
            const auto r = std::from_chars(raw, end, v);
            if (r.ec == std::errc() && r.ptr == end) {
                if (v > (qlonglong(1) << 53) || v < -(qlonglong(1) << 53))
                    return QVariant(v);
            } else if (r.ptr == end || r.ec == std::errc::result_out_of_range) {
                return QVariant(QString::fromLatin1(raw, len));
            }
        }
        double v = 0;
        if (raw[0] != '+' && temDigito(raw, end) && decimalCurto(raw, end, &v))
            return QVariant(v);
        const auto r = std::from_chars(raw, end, v);
        if (r.ec != std::errc())
            v = QByteArray(raw, len).toDouble();
        return QVariant(v);
    }
    qlonglong v = 0;
    if (std::from_chars(raw, end, v).ec != std::errc())
        v = 0;
    return QVariant(v);
}

} // namespace

QVariant convertCell(const char* raw, int len, FieldType t)
{
    switch (t) {
    case FieldType::Boolean: return QVariant(len > 0 && raw[0] == 't');
    case FieldType::Integer:
    case FieldType::Float: return numeric(raw, len, t);
    case FieldType::Date: {
        QDate d;
        if (isoDate(raw, len, &d) && d.isValid())
            return QVariant(QDateTime(d, QTime(0, 0)));
        return QVariant(QDateTime());
    }
    case FieldType::DateTime: {
        // timestamptz carries an offset; the workstation reads the wall time the server wrote.
        QDate d;
        QTime tm;
        if (isoDate(raw, len, &d) && len >= 19 && raw[10] == ' ' && isoTime(raw + 11, len - 11, &tm) && d.isValid())
            return QVariant(QDateTime(d, tm));
        return QVariant(QDateTime());
    }
    case FieldType::Blob: {
        // The text ends at len, not at a NUL: a copy of its own ends at both.
        const QByteArray texto(raw, len);
        size_t n = 0;
        unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(texto.constData()), &n);
        QByteArray a(reinterpret_cast<const char*>(b), int(n));
        PQfreemem(b);
        return QVariant(a);
    }
    default: return QVariant(QString::fromUtf8(raw, len));
    }
}

size_t foldedHash(QStringView name)
{
    size_t h = 1469598103934665603ull;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const char16_t f = u < 128 ? char16_t(u >= 'A' && u <= 'Z' ? u + 32 : u) : c.toCaseFolded().unicode();
        h = (h ^ f) * 1099511628211ull;
    }
    return h;
}

namespace {

// Dates and timestamps repeat down a column (a due date, the payment's day), and a local date-time
// costs a time-zone look-up to build: each column keeps the ones it built.
class DateCache {
public:
    const QVariant& get(const char* raw, int len, FieldType t)
    {
        if (len > 32)
            return fresh(raw, len, t);
        const QByteArray key = QByteArray::fromRawData(raw, len);
        auto it = map_.constFind(key);
        if (it != map_.constEnd())
            return it.value();
        if (map_.size() >= 4096)
            return fresh(raw, len, t);
        return map_.insert(QByteArray(raw, len), convertCell(raw, len, t)).value();
    }

private:
    const QVariant& fresh(const char* raw, int len, FieldType t)
    {
        last_ = convertCell(raw, len, t);
        return last_;
    }
    QHash<QByteArray, QVariant> map_;
    QVariant last_;
};

} // namespace

// ---------------------------------------------------------------- cells

struct Celulas::Datas {
    DateCache cache;
};

struct Celulas::Bruto {
    const char* texto;
    int tamanho;
    bool nulo;
};

namespace {
constexpr size_t kTextoCurto = 0x8000;   // a row's text below it has 2-byte ends

template <typename Fim>
inline void limitesDe(const char* ends, size_t col, uint32_t* inicio, uint32_t* fim, bool* nulo)
{
    constexpr Fim kNulo = Fim(Fim(1) << (sizeof(Fim) * 8 - 1));
    Fim f, i = 0;
    std::memcpy(&f, ends + col * sizeof(Fim), sizeof(Fim));
    if (col)
        std::memcpy(&i, ends + (col - 1) * sizeof(Fim), sizeof(Fim));
    *inicio = i & Fim(~kNulo);
    *fim = f & Fim(~kNulo);
    *nulo = (f & kNulo) != 0;
}
} // namespace

Celulas::Celulas() = default;
Celulas::~Celulas() { clear(); }
Celulas::Celulas(Celulas&& o) noexcept { *this = std::move(o); }

Celulas::Celulas(std::vector<FieldType> types) : width_(types.size()), types_(std::move(types))
{
    recebendo_.resize(width_);
}

quintptr Celulas::copia(const PGresult* r, int row)
{
    const int w = int(width_);
    size_t total = 0;
    for (int c = 0; c < w; ++c) {
        const char* v = PQgetvalue(r, row, c);
        int n = PQgetlength(r, row, c);
        // A null's text is empty: only an empty text asks.
        if (n == 0 && PQgetisnull(r, row, c))
            n = -1;
        else
            total += size_t(n);
        recebendo_[size_t(c)] = {v, n};
    }
    const bool largo = total >= kTextoCurto;
    const size_t porFim = largo ? 4 : 2;
    char* linha = texto_.reserva(porFim * width_ + total);
    char* texto = linha + porFim * width_;
    uint32_t fim = 0;
    for (size_t c = 0; c < width_; ++c) {
        const auto [v, n] = recebendo_[c];
        uint32_t marcado = fim;
        if (n < 0) {
            marcado |= largo ? 0x80000000u : 0x8000u;
        } else {
            std::memcpy(texto + fim, v, size_t(n));
            fim += uint32_t(n);
            marcado = fim;
        }
        if (largo) {
            std::memcpy(linha + 4 * c, &marcado, 4);
        } else {
            const uint16_t m = uint16_t(marcado);
            std::memcpy(linha + 2 * c, &m, 2);
        }
    }
    return reinterpret_cast<quintptr>(linha) | (largo ? 1 : 0);
}

void Celulas::mostra(int linhas)
{
    fetched_ = std::max(fetched_, std::min(linhas, int(linhas_.size())));
    const size_t antes = blocks_.size();
    blocks_.resize((size_t(fetched_) + kBlock - 1) / kBlock * width_);
    datas_.resize(width_);
    pendentes_ += blocks_.size() - antes;
}

void Celulas::recebidas()
{
    recebendo_.clear();
    recebendo_.shrink_to_fit();
    linhas_.shrink_to_fit();
    // A block shown while rows were coming holds them all: a result shown in part is shown in whole blocks.
    mostra(int(linhas_.size()));
    completas_ = true;
    if (pendentes_ == 0)
        soltaTexto();
}

inline Celulas::Bruto Celulas::bruto(int row, int col) const
{
    const quintptr l = linhas_[size_t(row)];
    const bool largo = l & 1;
    const char* linha = reinterpret_cast<const char*>(l & ~quintptr(3));
    uint32_t inicio, fim;
    bool nulo;
    if (largo)
        limitesDe<uint32_t>(linha, size_t(col), &inicio, &fim, &nulo);
    else
        limitesDe<uint16_t>(linha, size_t(col), &inicio, &fim, &nulo);
    return {linha + (largo ? 4 : 2) * width_ + inicio, int(fim - inicio), nulo};
}

void Celulas::soltaTexto() const
{
    texto_.clear();
    linhas_.clear();
    linhas_.shrink_to_fit();
    datas_.clear();
}

Celulas& Celulas::operator=(Celulas&& o) noexcept
{
    if (this == &o)
        return *this;
    clear();
    texto_ = std::move(o.texto_);
    linhas_ = std::move(o.linhas_);
    recebendo_ = std::move(o.recebendo_);
    fetched_ = std::exchange(o.fetched_, 0);
    completas_ = std::exchange(o.completas_, false);
    width_ = std::exchange(o.width_, 0);
    pendentes_ = std::exchange(o.pendentes_, 0);
    types_ = std::move(o.types_);
    blocks_ = std::move(o.blocks_);
    lugarBlocos_ = std::move(o.lugarBlocos_);
    proprias_ = std::exchange(o.proprias_, false);
    datas_ = std::move(o.datas_);
    extra_ = std::move(o.extra_);
    o.linhas_.clear();
    o.recebendo_.clear();
    o.types_.clear();
    o.blocks_.clear();
    o.datas_.clear();
    o.extra_.clear();
    return *this;
}

void Celulas::clear()
{
    texto_.clear();
    linhas_.clear();
    linhas_.shrink_to_fit();
    recebendo_.clear();
    fetched_ = 0;
    completas_ = false;
    width_ = 0;
    pendentes_ = 0;
    types_.clear();
    soltaBlocos();
    proprias_ = false;
    datas_.clear();
    extra_.clear();
}

void Celulas::soltaBlocos()
{
    for (Bloco* b : blocks_)
        if (b)
            Bloco::destroi(b);
    blocks_.clear();
    blocks_.shrink_to_fit();
    lugarBlocos_.clear();
}

Celulas::Bloco* Celulas::Bloco::cria(Pedacos& lugar, QVariant* valores, int n, const quint8* indice)
{
    static_assert(alignof(Bloco) <= 8 && alignof(QVariant) <= 8);
    Bloco* b = new (lugar.reserva(sizeof(Bloco) + size_t(n) * sizeof(QVariant))) Bloco;
    std::memcpy(b->indice, indice, sizeof b->indice);
    b->n = quint32(n);
    for (int i = 0; i < n; ++i)
        new (b->valores() + i) QVariant(std::move(valores[i]));
    return b;
}

void Celulas::Bloco::destroi(Bloco* b)
{
    for (quint32 i = 0; i < b->n; ++i)
        b->valores()[i].~QVariant();
    b->~Bloco();
}

QVariant& Celulas::ref(int row, int col)
{
    if (row >= fetched_)
        return extra_[size_t(row - fetched_) * width_ + col];
    at(row, col);
    Bloco*& b = blocks_[size_t(row >> kBits) * width_ + size_t(col)];
    const int primeira = row & ~(kBlock - 1), linhas = std::min(kBlock, fetched_ - primeira);
    if (int(b->n) < linhas) {
        // Shared values become each row's own before one of them changes.
        QVariant valores[kBlock];
        quint8 indice[kBlock] = {};
        for (int k = 0; k < linhas; ++k) {
            valores[k] = b->valores()[b->indice[k]];
            indice[k] = quint8(k);
        }
        Bloco::destroi(std::exchange(b, nullptr));   // its room stays until the cells go
        b = Bloco::cria(lugarBlocos_, valores, linhas, indice);
    }
    return b->valores()[b->indice[row & (kBlock - 1)]];
}

const Celulas::Bloco* Celulas::convert(int block, int col) const
{
    const int first = block * kBlock, n = std::min(kBlock, fetched_ - first);
    const FieldType t = types_[col];
    DateCache* cache = nullptr;
    if (t == FieldType::Date || t == FieldType::DateTime) {
        if (!datas_[col])
            datas_[col] = std::make_unique<Datas>();
        cache = &datas_[col]->cache;
    }
    // A value as the row above wrote it is the value above (a code, a name, the batch's date): not
    // converted again, and one value for both unless each row must own its cells. So are nulls.
    QVariant valores[kBlock];
    quint8 indice[kBlock] = {};
    int distintos = 0, acima = -1, nulo = -1;
    const char* brutoAcima = nullptr;
    int tamanhoAcima = -1;
    for (int k = 0; k < n; ++k) {
        const Bruto b = bruto(first + k, col);
        int lugar;
        if (b.nulo) {
            if (proprias_ || nulo < 0)
                nulo = distintos++;
            lugar = nulo;
            acima = -1;
        } else if (acima >= 0 && b.tamanho == tamanhoAcima && std::memcmp(b.texto, brutoAcima, size_t(b.tamanho)) == 0) {
            lugar = acima;
            if (proprias_) {
                lugar = distintos++;
                valores[lugar] = valores[acima];
            }
        } else {
            lugar = distintos++;
            valores[lugar] = cache ? cache->get(b.texto, b.tamanho, t) : convertCell(b.texto, b.tamanho, t);
            brutoAcima = b.texto;
            tamanhoAcima = b.tamanho;
        }
        indice[k] = quint8(lugar);
        acima = b.nulo ? -1 : lugar;
    }
    Bloco* out = Bloco::cria(lugarBlocos_, valores, distintos, indice);
    blocks_[size_t(block) * width_ + size_t(col)] = out;
    if (--pendentes_ == 0 && completas_)
        soltaTexto();
    return out;
}

namespace {
struct LiberaResultado {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Resultado = std::unique_ptr<PGresult, LiberaResultado>;

// What is left of a statement's answer, read and let go: the connection takes the next one.
void descarta(PGconn* c)
{
    while (PGresult* r = PQgetResult(c))
        PQclear(r);
}
} // namespace

void Query::run(bool wantRows)
{
    Close();
    prepare();
    const int np = int(params_.size());
    std::vector<QByteArray> storage(np);
    std::vector<const char*> values(np, nullptr);
    std::vector<int> lengths(np, 0), formats(np, 0);
    std::vector<Oid> oids(np, 0);
    for (int k = 0; k < np; ++k) {
        const Param& p = params_[k];
        if (!p.bound())
            throw Error(QStringLiteral("No value for parameter '%1'").arg(p.Name()));
        if (p.IsNull())
            continue;
        const QVariant& v = p.value();
        switch (p.type()) {
        case FieldType::Integer: storage[k] = QByteArray::number(v.toLongLong()); oids[k] = 20; break;
        case FieldType::Float:
            // The server's numeric takes "NaN" and "Infinity": such a value must never reach a column.
            if (!std::isfinite(v.toDouble()))
                throw Error(QStringLiteral("O valor do parâmetro %1 não é um número (NaN ou infinito); nada foi enviado ao banco de dados.")
                                .arg(p.Name()));
            storage[k] = shortestDouble(v.toDouble()).toLatin1();
            oids[k] = 1700;
            break;
        case FieldType::DateTime: case FieldType::Date:
            storage[k] = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1(); oids[k] = 1114; break;
        case FieldType::Boolean: storage[k] = v.toBool() ? "t" : "f"; oids[k] = 16; break;
        case FieldType::Blob: storage[k] = v.toByteArray(); oids[k] = 17; formats[k] = 1; break;
        default: storage[k] = v.toString().toUtf8(); break;
        }
        values[k] = storage[k].constData();
        lengths[k] = int(storage[k].size());
    }

    Database& db = database();
    PGconn* c = db.handle();
    auto l = std::make_unique<Leitura>(*this);
    l->db = &db;
    l->c = c;
    l->wantRows = wantRows;
    if (somenteLeitura_)
        l->somente.emplace(db);
    l->tx = db.InTransaction();
    if (l->tx)
        db.execRaw(QStringLiteral("SAVEPOINT korvo_stmt"));
    const QByteArray sql = pgSql_.toUtf8();
    // Row by row: a row is copied into the cells' own compact store as it comes, so that libpq's
    // form of a large result (a pointer and a length per cell) is never held whole.
    if (!PQsendQueryParams(c, sql.constData(), np, oids.data(), values.data(), lengths.data(), formats.data(), 0)) {
        l->falha = falhaDe(c, nullptr);
        l->fim = true;
    } else {
        if (!percorre_)
            PQsetSingleRowMode(c);   // were it refused, the rows would come whole and be read alike
    }
    const bool progressiva = leituraProgressiva_ && wantRows && !somenteLeitura_ && !percorre_;
    try {
        le(*l, progressiva ? Celulas::linhasPorBloco() : -1);
    } catch (...) {
        Close();
        throw;
    }
    if (l->fim) {
        conclui(*l);
        return;
    }
    // The first block came and the rest is on its way: the rows may be read from here.
    descreve(*l);
    mostraBlocos();
    active_ = true;
    row_ = 0;
    openOn_ = &db;
    db.registerDataSet(this);
    l->registra(c);
    leitura_ = std::move(l);
    leitura_->tomadas = cells_.recebidasAte();
    try {
        leitura_->leitor = std::thread([this, lt = leitura_.get()] { leAoLado(*lt); });
    } catch (const std::system_error&) {
        // No thread to be had: the rows are read here, as they are asked for.
    }
}

// The answer's results read until `ate` rows came (every one when negative), the end, or a failure
// (then all of it).
void Query::le(Leitura& l, int ate)
{
    try {
        while (!l.fim && (ate < 0 || l.falha || !l.descrito || cells_.recebidasAte() < ate)) {
            Resultado r{PQgetResult(l.c)};
            if (!r) {
                l.fim = true;
                break;
            }
            if (!recebeResultado(l, r.get(), nullptr))
                break;
        }
    } catch (...) {
        descarta(l.c);
        l.fim = true;
        throw;
    }
}

// One result of the answer: its rows into the cells (or into lote, for the reading thread), what it
// says of the statement into l. False when no result follows it.
bool Query::recebeResultado(Leitura& l, PGresult* r, std::vector<quintptr>* lote)
{
    const auto st = PQresultStatus(r);
    if (l.falha)
        return true;   // the rest of a failed answer
    if (st == PGRES_SINGLE_TUPLE || st == PGRES_TUPLES_OK) {
        if (l.wantRows && !l.descrito) {
            const int nf = PQnfields(r);
            for (int f = 0; f < nf; ++f) {
                l.nomes << QString::fromUtf8(PQfname(r, f)).toUpper();
                const Oid oid = PQftype(r, f);
                const int mod = PQfmod(r, f);
                l.tipos.push_back(fieldTypeOf(oid));
                l.tamanhos.push_back((oid == 1042 || oid == 1043) && mod >= 4 ? mod - 4 : 0);
                l.casas.push_back(oid == 1700 && mod >= 4 ? ((mod - 4) & 0xFFFF) : -1);
                l.digitos.push_back(oid == 1700 && mod >= 4 ? (((mod - 4) >> 16) & 0xFFFF) : -1);
            }
            cells_ = Celulas(l.tipos);
            l.descrito = true;
        }
        const int nt = l.wantRows && !l.parar.load(std::memory_order_relaxed) ? PQntuples(r) : 0;
        if (percorre_) {
            LinhaBruta linha(r, l.tipos);
            for (; linha.linha_ < nt; ++linha.linha_)
                (*percorre_)(linha);
        } else {
            for (int k = 0; k < nt; ++k) {
                if (lote)
                    lote->push_back(cells_.copia(r, k));
                else
                    cells_.recebe(r, k);
            }
        }
    }
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
        l.afetadas = QByteArray(PQcmdTuples(r)).toInt();
        l.concluido = true;
    } else if (st != PGRES_SINGLE_TUPLE) {
        l.falha = falhaDe(l.c, r);
        if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT || st == PGRES_COPY_BOTH) {
            l.fim = true;   // no more results in a copy, as PQexec leaves it
            return false;
        }
    }
    if (!l.wantRows && !l.descrito)
        l.descrito = true;
    return true;
}

// The reading thread: the rest of the answer, its rows handed over a block at a time.
void Query::leAoLado(Leitura& l)
{
    std::vector<quintptr> lote;
    const auto entrega = [&](bool fim) {
        const std::lock_guard<std::mutex> g(l.m);
        l.chegadas.insert(l.chegadas.end(), lote.begin(), lote.end());
        lote.clear();
        l.acabou = fim;
        if (l.esperando && (fim || (l.alvo >= 0 && l.tomadas + int(l.chegadas.size()) >= l.alvo)))
            l.cv.notify_one();
    };
    try {
        while (!l.fim) {
            Resultado r{PQgetResult(l.c)};
            if (!r) {
                l.fim = true;
                break;
            }
            if (!recebeResultado(l, r.get(), &lote))
                break;
            if (lote.size() >= size_t(Celulas::linhasPorBloco()))
                entrega(false);
        }
    } catch (...) {
        descarta(l.c);
        l.fim = true;
        l.erro = std::current_exception();
    }
    try {
        entrega(true);
    } catch (...) {
        // No room for the last rows: the reading fails as a whole, and the query is told at once.
        const std::lock_guard<std::mutex> g(l.m);
        if (!l.erro)
            l.erro = std::current_exception();
        l.acabou = true;
        l.cv.notify_one();
    }
}

// The rows the reading thread copied, taken until `ate` rows came (every one when negative) or
// the answer ended; then the thread is joined and the answer concluded.
void Query::esperaLeitor(int ate)
{
    // Waiting anyway, the query waits for a few blocks at once: the threads would otherwise take
    // turns a block at a time, each turn a sleep and a wake.
    constexpr int kFolga = 16 * Celulas::linhasPorBloco();
    Leitura& l = *leitura_;
    bool acabou = false;
    {
        std::unique_lock<std::mutex> g(l.m);
        const auto chegaram = [&](int alvo) { return l.acabou || (alvo >= 0 && l.tomadas + int(l.chegadas.size()) >= alvo); };
        if (!chegaram(ate)) {
            l.alvo = ate < 0 ? -1 : ate + kFolga;
            l.esperando = true;
            l.cv.wait(g, [&] { return chegaram(l.alvo); });
            l.esperando = false;
        }
        for (const quintptr linha : l.chegadas)
            cells_.acrescenta(linha);
        l.tomadas += int(l.chegadas.size());
        l.chegadas.clear();
        acabou = l.acabou;
    }
    if (!acabou) {
        mostraBlocos();
        return;
    }
    l.leitor.join();
    if (l.erro) {
        const std::exception_ptr e = l.erro;
        Close();
        std::rethrow_exception(e);
    }
    termina();
}

// The whole answer came: its rows become the query's, or nothing of it does and its failure is raised.
void Query::conclui(Leitura& l)
{
    Database& db = *l.db;
    if (!l.falha && !l.concluido)
        l.falha = falhaDe(l.c, nullptr);
    if (l.falha) {
        Close();
        if (l.tx && !l.falha->concorrencia()) {
            try { db.execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT korvo_stmt")); } catch (...) {}
        }
        if (l.somente)
            l.somente->qualifica(*l.falha);
        l.somente.reset();
        lancaFalhaDoServidor(db, *l.falha, text());
    }
    rowsAffected_ = l.afetadas;
    if (l.wantRows && l.descrito) {
        cells_.recebidas();
        if (!active_)
            descreve(l);
        rowCount_ = cells_.rows();
    } else {
        cells_.clear();
    }
    if (l.tx)
        db.execRaw(QStringLiteral("RELEASE SAVEPOINT korvo_stmt"));
    l.somente.reset();
    if (l.wantRows && !active_) {
        active_ = true;
        row_ = 0;
        openOn_ = &db;
        db.registerDataSet(this);
    }
}

void Query::garante(int row) const
{
    auto* q = const_cast<Query*>(this);
    if (falhaPendente_)
        std::rethrow_exception(std::exchange(q->falhaPendente_, nullptr));
    if (leitura_ && row >= rowCount_)
        q->avanca((row / Celulas::linhasPorBloco() + 1) * Celulas::linhasPorBloco());
}

void Query::completa() const
{
    auto* q = const_cast<Query*>(this);
    if (falhaPendente_)
        std::rethrow_exception(std::exchange(q->falhaPendente_, nullptr));
    if (leitura_)
        q->avanca(-1);
}

void Query::avanca(int ate)
{
    if (leitura_->leitor.joinable()) {
        esperaLeitor(ate);
        return;
    }
    le(*leitura_, ate);
    if (leitura_->fim) {
        termina();
        return;
    }
    mostraBlocos();
}

void Query::descreve(Leitura& l)
{
    names_ = std::move(l.nomes);
    types_ = std::move(l.tipos);
    sizes_ = std::move(l.tamanhos);
    scales_ = std::move(l.casas);
    precisions_ = std::move(l.digitos);
    indexNames();
}

// While more rows are coming, only whole blocks are shown.
void Query::mostraBlocos()
{
    cells_.mostra(cells_.recebidasAte() & ~(Celulas::linhasPorBloco() - 1));
    rowCount_ = cells_.rows();
}

void Query::termina()
{
    if (leitura_->leitor.joinable()) {
        esperaLeitor(-1);   // it comes back here with the thread joined
        return;
    }
    const std::unique_ptr<Leitura> l = std::move(leitura_);
    l->solta();
    if (!l->fim) {
        try {
            le(*l, -1);
        } catch (...) {
            Close();
            throw;
        }
    }
    conclui(*l);
}

void Query::terminaLeitura() noexcept
{
    if (!leitura_)
        return;
    try {
        termina();
    } catch (...) {
        falhaPendente_ = std::current_exception();
    }
}

QString mascaraPadrao(FieldType type, int scale)
{
    return type == FieldType::Float && scale == 2 ? QStringLiteral("#,##0.00") : QString();
}

void Query::indexNames()
{
    static std::atomic<quint64> resultados{0};
    resultado_ = ++resultados;
    recent_.assign(256, Recent{});
    size_t n = 8;
    while (n < size_t(names_.size()) * 2)
        n *= 2;
    slots_.assign(n, -1);
    hashes_.resize(names_.size());
    for (int i = 0; i < names_.size(); ++i) {
        hashes_[i] = foldedHash(names_[i]);
        size_t k = hashes_[i] & (n - 1);
        while (slots_[k] >= 0)
            k = (k + 1) & (n - 1);
        slots_[k] = i;
    }
}

namespace {
// Case-insensitive equality, at once for plain ASCII names (as column names are).
bool sameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    for (qsizetype i = 0, n = a.size(); i < n; ++i) {
        char16_t p = x[i], q = y[i];
        if (p == q)
            continue;
        if (p >= 128 || q >= 128)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (p >= 'A' && p <= 'Z')
            p += 32;
        if (q >= 'A' && q <= 'Z')
            q += 32;
        if (p != q)
            return false;
    }
    return true;
}
} // namespace

// A few places for each address: names of a loop that meet in one place would otherwise push
// each other out at every row.
Query::Recent* Query::recent(const void* address) const
{
    const auto a = reinterpret_cast<quintptr>(address);
    return &recent_[size_t((a * 0x9E3779B97F4A7C15ull) >> 56) & (recent_.size() - kRecentWays)];
}

int Query::remember(Recent* places, const void* address, QString name, int index) const
{
    std::move_backward(places, places + kRecentWays - 1, places + kRecentWays);
    places[0] = Recent{address, std::move(name), index};
    return index;
}

int Query::lookUp(const QString& name) const
{
    const size_t h = foldedHash(name), mask = slots_.size() - 1;
    // The first of equal names wins, as a scan from the left would find it.
    int found = -1;
    for (size_t k = h & mask; slots_[k] >= 0; k = (k + 1) & mask) {
        const int i = slots_[k];
        if (hashes_[i] == h && (found < 0 || i < found) && sameName(names_[i], name))
            found = i;
    }
    return found;
}

int Query::FieldIndex(const QString& name) const
{
    if (slots_.empty())
        return -1;
    Recent* par = recent(name.constData());
    for (size_t k = 0; k < kRecentWays; ++k) {
        const Recent& r = par[k];
        if (r.address == name.constData() && r.name.size() == name.size()
            && std::memcmp(r.name.constData(), name.constData(), size_t(name.size()) * sizeof(QChar)) == 0)
            return r.index;
    }
    return remember(par, name.constData(), QString(name.constData(), name.size()), lookUp(name));
}

int Query::FieldIndex(QLatin1StringView name) const
{
    if (slots_.empty())
        return -1;
    // As for a QString: the address finds the entry, the text confirms it.
    Recent* par = recent(name.data());
    for (size_t k = 0; k < kRecentWays; ++k)
        if (par[k].address == name.data() && par[k].name == name)
            return par[k].index;
    QString nome(name);
    const int i = lookUp(nome);
    return remember(par, name.data(), std::move(nome), i);
}

Field Query::FieldAt(int i) const
{
    if (i < 0 || i >= names_.size())
        throw Error(QStringLiteral("Field index out of range"));
    if (lendo())
        garante(row_);
    if (active_ && row_ >= 0 && row_ < visiveis())
        return Field(names_[i], Value(celula(row_, i), types_[i]));
    return Field(names_[i], Value(QVariant(), types_[i]));
}

ValueRef Query::ValueAt(int i) const
{
    static const QVariant nulo;
    if (lendo())
        garante(row_);
    if (active_ && row_ >= 0 && row_ < visiveis())
        return ValueRef(celula(row_, i), types_[size_t(i)]);
    return ValueRef(nulo, types_[size_t(i)]);
}

namespace {
template <typename Name>
[[noreturn]] void semCampo(const Name& name)
{
    throw Error(QStringLiteral("Field '%1' not found").arg(name));
}
} // namespace

ValueRef Query::ValueByName(const QString& name) const
{
    const int i = FieldIndex(name);
    if (i < 0)
        semCampo(name);
    return ValueAt(i);
}

ValueRef Query::ValueByName(QLatin1StringView name) const
{
    const int i = FieldIndex(name);
    if (i < 0)
        semCampo(name);
    return ValueAt(i);
}

ValueRef Query::ValueByName(const Coluna& c) const
{
    const int i = FieldIndex(c);
    if (i < 0)
        semCampo(c.nome());
    return ValueAt(i);
}

Field Query::FieldByName(const QString& name) const
{
    const int i = FieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return FieldAt(i);
}

Field Query::FindField(const QString& name) const
{
    const int i = FieldIndex(name);
    if (i < 0)
        return Field(name, Value());
    return FieldAt(i);
}

} // namespace korvo::db
