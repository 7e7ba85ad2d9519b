#pragma once
#include "platform/db/database.h"
#include "platform/db/memoria.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct pg_result;

namespace korvo::db {

enum class FieldType { Unknown, String, Integer, Float, DateTime, Date, Boolean, Blob };

// A value read where it lies (a cell of a result, a Value) with Value's conversions; it lives no
// longer than what it reads.
class ValueRef {
public:
    ValueRef(const QVariant& v, FieldType t) : v_(&v), type_(t) {}
    bool IsNull() const { return v_->isNull(); }   // an invalid variant is null too
    // Text as a Brazilian workstation shows it: decimal comma, dd/mm/yyyy[ hh:nn:ss], null empty.
    QString AsString() const;
    // AsString's text where it takes no text of its own: a text's characters where they lie, or a
    // whole number's digits written into `lugar`; false for a value whose text AsString builds (a
    // date, a fraction, a flag). For a reader of many cells that only looks at their text.
    bool TextoDireto(QStringView& texto, char16_t (&lugar)[24]) const;
    qlonglong AsInteger() const;   // null 0; a text that is no number throws
    double AsFloat() const;        // null 0; a text that is no number throws
    QDateTime AsDateTime() const;  // null gives an invalid date-time
    bool AsBoolean() const;
    QByteArray AsBlob() const;
    const QVariant& variant() const { return *v_; }
    FieldType type() const { return type_; }

private:
    const QVariant* v_;
    FieldType type_;
};

// One value with the conversions the windows and writers read it by.
class Value {
public:
    Value() = default;
    Value(QVariant v, FieldType t) : v_(std::move(v)), type_(t) {}
    operator ValueRef() const { return ValueRef(v_, type_); }
    bool IsNull() const { return v_.isNull(); }
    // Text as a Brazilian workstation shows it: decimal comma, dd/mm/yyyy[ hh:nn:ss], null empty.
    QString AsString() const { return ValueRef(*this).AsString(); }
    qlonglong AsInteger() const { return ValueRef(*this).AsInteger(); }     // null 0; a text that is no number throws
    double AsFloat() const { return ValueRef(*this).AsFloat(); }            // null 0; a text that is no number throws
    QDateTime AsDateTime() const { return ValueRef(*this).AsDateTime(); }   // null gives an invalid date-time
    bool AsBoolean() const { return ValueRef(*this).AsBoolean(); }
    QByteArray AsBlob() const { return ValueRef(*this).AsBlob(); }
    const QVariant& variant() const { return v_; }
    FieldType type() const { return type_; }

private:
    QVariant v_;
    FieldType type_ = FieldType::Unknown;
};

// A field of the current row.
class Field : public Value {
public:
    Field() = default;
    Field(QString name, Value v) : Value(std::move(v)), name_(std::move(name)) {}
    const QString& FieldName() const { return name_; }

private:
    QString name_;
};

// The cells of a result, each converted by its column's type when first read, a block of rows of one
// column at a time: a column nobody reads costs no more than its text as the server sent it, kept
// row by row as it arrives (libpq's whole result is never held). Rows added after the fetch (a
// record being inserted) hold cells of their own.
class Celulas {
public:
    Celulas();
    explicit Celulas(std::vector<FieldType> types);   // rows come through recebe, then recebidas
    Celulas(Celulas&& o) noexcept;
    Celulas& operator=(Celulas&& o) noexcept;
    Celulas(const Celulas&) = delete;
    Celulas& operator=(const Celulas&) = delete;
    ~Celulas();

    // Row `row` of a result, copied: the result may go at once.
    void recebe(const pg_result* result, int row) { acrescenta(copia(result, row)); }
    // The same in two steps, so that a thread reading the answer may copy rows while another reads
    // those already taken: the copy's room is the copier's alone until the rows are taken.
    quintptr copia(const pg_result* result, int row);
    void acrescenta(quintptr linha) { linhas_.push_back(linha); }
    int recebidasAte() const { return int(linhas_.size()); }
    // The first `linhas` rows received may be read while more are coming: whole blocks only, since
    // a block is converted once.
    void mostra(int linhas);
    // Every row came: the cells may be read from here.
    void recebidas();
    static constexpr int linhasPorBloco() { return kBlock; }

    int rows() const { return fetched_ + (width_ ? int(extra_.size() / width_) : 0); }
    size_t width() const { return width_; }
    const QVariant& at(int row, int col) const
    {
        if (row >= fetched_)
            return extra_[size_t(row - fetched_) * width_ + col];
        const Bloco* b = blocks_[size_t(row >> kBits) * width_ + size_t(col)];
        if (!b)
            b = convert(row >> kBits, col);
        return b->valores()[b->indice[row & (kBlock - 1)]];
    }
    // A cell to change in place: its own, shared with no other row.
    QVariant& ref(int row, int col);
    // Every cell converted from here on is its row's own, as a dataset that edits them in place needs;
    // otherwise rows whose text is the text above share one value.
    void celulasProprias() { proprias_ = true; }
    void appendRow() { extra_.resize(extra_.size() + width_); }
    void popRow() { extra_.resize(extra_.size() - width_); }
    void clear();

private:
    // Small blocks: editing one row reads all its columns, and a clerk's ticks spread over a long list
    // must not convert the whole of it.
    static constexpr int kBits = 4, kBlock = 1 << kBits;
    // A block of one column's converted cells: its distinct values, and each row's place among them
    // (a column of one code down the whole result keeps one value a block).
    struct alignas(QVariant) Bloco {
        quint8 indice[kBlock];
        quint32 n;
        QVariant* valores() { return reinterpret_cast<QVariant*>(this + 1); }
        const QVariant* valores() const { return reinterpret_cast<const QVariant*>(this + 1); }
        // In room of the cells' own, the values moved in; its values go with destroi, its room with the cells.
        static Bloco* cria(Pedacos& lugar, QVariant* valores, int n, const quint8* indice);
        static void destroi(Bloco* b);
    };
    const Bloco* convert(int block, int col) const;
    void soltaBlocos();
    struct Bruto;
    Bruto bruto(int row, int col) const;
    void soltaTexto() const;
    // The fetched rows' text, until every block of every column is converted. A row is its cells'
    // ends (2 bytes each, or 4 in a row of 32 KiB of text or more; a null's top bit set), then
    // their bytes; linhas_ holds where each row lies, its low bit set for the 4-byte ends.
    mutable Pedacos texto_;
    mutable std::vector<quintptr> linhas_;
    std::vector<std::pair<const char*, int>> recebendo_;   // the row being copied, null as -1
    mutable size_t pendentes_ = 0;   // blocks not converted yet
    int fetched_ = 0;                // rows that may be read
    bool completas_ = false;         // every row of the result came
    size_t width_ = 0;
    std::vector<FieldType> types_;
    mutable std::vector<Bloco*> blocks_;   // block by block of kBlock rows, a column each; owned
    mutable Pedacos lugarBlocos_;          // where they lie: converting costs no allocation of its own
    bool proprias_ = false;
    struct Datas;
    mutable std::vector<std::unique_ptr<Datas>> datas_;        // a date column's values built so far
    std::vector<QVariant> extra_;
};

// A column a reader asks for by one name row after row (a field of a record, a check of every
// item): found by its name once in each result a query opens, and by its place from then on.
class Coluna {
public:
    explicit Coluna(QString nome) : nome_(std::move(nome)) {}
    const QString& nome() const { return nome_; }

private:
    friend class Query;
    QString nome_;
    mutable quint64 resultado_ = 0;   // the result (of whichever query) its place was found in
    mutable int indice_ = -1;
};

// A named parameter. An empty text binds as NULL, as the original server treated ''.
class Param {
public:
    explicit Param(QString name = {}) : name_(std::move(name)) {}
    const QString& Name() const { return name_; }
    void setAsString(const QString& s);
    void setAsInteger(qlonglong v);
    void setAsFloat(double v);
    void setAsDateTime(const QDateTime& v);
    void setAsDate(const QDate& v);
    void setAsBoolean(bool v);
    void setAsBlob(const QByteArray& v);
    // A list of keys as one PostgreSQL array, written in the SQL as "= ANY(:chaves::numeric[])" (or
    // "::text[]"). An empty list is an empty array, never NULL: it matches no row.
    void setAsArray(const QList<qlonglong>& v);
    void setAsArray(const QList<double>& v);
    void setAsArray(const QStringList& v);
    void setValue(const QVariant& v);  // by the variant's own type
    void Clear();
    bool IsNull() const { return value_.isNull(); }
    const QVariant& value() const { return value_; }
    FieldType type() const { return type_; }
    bool bound() const { return bound_; }
    // Bound through setAsArray: value() is the array's text ("{1,2,3}"), sent with no type of its own.
    bool isArray() const { return array_; }

private:
    void setArrayText(QString text);
    QString name_;
    QVariant value_;
    FieldType type_ = FieldType::Unknown;
    bool bound_ = false;
    bool array_ = false;
};

// A statement with ":name" parameters on a database. Inside an explicit transaction every
// statement runs under its own savepoint, so a failure leaves the transaction usable.
class Query : public DataSetLink {
public:
    // Without a database the query runs on whichever "Data_Base" is registered when it runs, as
    // the host's component resolves its database name at open: a query built before the data
    // module (the search dialogs at load) still runs on the connection the module adopted.
    Query();
    explicit Query(Database& db);
    ~Query() override;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // SQL text, line by line.
    QStringList& SQL() { return sql_; }
    void Add(const QString& line);
    void Clear();
    void setSQL(const QString& text);
    QString text() const { return sql_.join(QLatin1Char('\n')); }

    Param& ParamByName(const QString& name);  // throws when the SQL has no such parameter
    Param* FindParam(const QString& name);
    const std::vector<Param>& Params();
    int ParamCount();

    void Open();
    void ExecSQL();
    void Close();
    bool Active() const { return active_; }
    int RowsAffected() const { return rowsAffected_; }

    // Navigation over the fetched rows.
    bool Eof() const
    {
        if (lendo())
            garante(row_);
        return !active_ || row_ >= visiveis();
    }
    bool Bof() const { return row_ <= 0; }
    bool IsEmpty() const
    {
        if (lendo())
            garante(0);
        return visiveis() == 0;
    }
    void First() { row_ = 0; }
    void Next()
    {
        if (lendo())
            garante(row_);
        if (row_ < visiveis())
            ++row_;
    }
    void Prior() { if (row_ > 0) --row_; }
    void Last() { row_ = rowCount() > 0 ? rowCount() - 1 : 0; }
    int RecNo() const { return row_ + 1; }
    void setRecNo(int recno) { row_ = recno - 1; }
    int RecordCount() const { return rowCount(); }

    int FieldCount() const { return static_cast<int>(names_.size()); }
    // By a hash of the name computed when the result arrives: a caller reading many rows may
    // still keep the index rather than the name.
    QString FieldName(int i) const { return names_.at(i); }
    FieldType fieldType(int i) const { return types_.at(i); }
    int FieldIndex(const QString& name) const;        // -1 when absent, case ignored
    int FieldIndex(QLatin1StringView name) const;
    int FieldIndex(const Coluna& c) const
    {
        if (c.resultado_ != resultado_ || resultado_ == 0) {
            c.indice_ = FieldIndex(c.nome_);
            c.resultado_ = resultado_;
        }
        return c.indice_;
    }
    Field FieldByName(const QString& name) const;     // throws when absent
    Field FindField(const QString& name) const;       // null field when absent
    Field FieldAt(int i) const;
    // The current row's value of column i (0 <= i < FieldCount()) where it lies, null past the rows:
    // for a reader of many cells, without a Field's copies of its name and value.
    ValueRef ValueAt(int i) const;
    ValueRef ValueByName(const QString& name) const;      // throws when absent
    ValueRef ValueByName(QLatin1StringView name) const;
    ValueRef ValueByName(const Coluna& c) const;           // throws when absent
    bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }

    // Navigation and cells over some of the fetched rows only, in the order given (a batch of a
    // result read once); every row again at the next open or with selecionaTodas.
    void selecionaLinhas(std::vector<int> linhas)
    {
        if (lendo())
            completa();
        selecao_ = std::move(linhas);
        selecionada_ = true;
        row_ = 0;
    }
    void selecionaTodas()
    {
        selecao_.clear();
        selecionada_ = false;
        row_ = 0;
    }
    // The current row's place among all the rows of the result, whatever rows are selected.
    int linhaNoResultado() const { return selecionada_ && row_ >= 0 && size_t(row_) < selecao_.size() ? selecao_[size_t(row_)] : row_; }
    // Which result the rows are of: another for every statement opened, 0 while closed.
    quint64 resultado() const { return resultado_; }

    // Raw access for the dataset layer.
    int rowCount() const
    {
        if (lendo())
            completa();
        return visiveis();
    }
    const QVariant& cell(int row, int col) const
    {
        if (lendo())
            completa();
        return celula(row, col);
    }
    const QStringList& fieldNames() const { return names_; }
    const std::vector<FieldType>& fieldTypes() const { return types_; }
    // Declared length of a character column (0 for other types).
    int fieldSize(int i) const { return sizes_.at(i); }
    // Declared decimal places of a numeric column; -1 when the column declares none.
    int fieldScale(int i) const { return scales_.at(i); }
    // Declared digits of a numeric column in all; -1 when the column declares none.
    int fieldPrecision(int i) const { return precisions_.at(i); }
    // Hands the fetched cells over to a dataset, leaving the query open with none.
    Celulas takeCells()
    {
        if (lendo())
            completa();
        row_ = 0;
        rowCount_ = 0;
        selecionaTodas();
        return std::exchange(cells_, {});
    }

    Database& database() { return db_ ? *db_ : Database::dataBase(); }

    // Every run reads only (platform/db/somente_leitura.h): for a text that holds what a user typed.
    void setSomenteLeitura(bool v) { somenteLeitura_ = v; }
    bool somenteLeitura() const { return somenteLeitura_; }

    // Rows readable as they arrive, a block at a time, while the server still sends the rest: a
    // reader going once through a long result does its work beside the server's. Whatever needs
    // the whole result (the count, a row further on, the cells, another statement on the
    // connection, through whichever Database holds it) reads the rest first; a failure of the rest is raised where the rows are read
    // next, and none of them stays. Not for a query that may only read.
    void setLeituraProgressiva(bool v) { leituraProgressiva_ = v; }
    // The rest of a result being read, read now; a failure is kept for the next reading of the rows.
    void terminaLeitura() noexcept;

    // One row of an answer as libpq holds it: a cell's text as the server sent it (empty for a
    // null), and its value as the query's cells would convert it.
    class LinhaBruta {
    public:
        bool nulo(int coluna) const;
        QByteArrayView texto(int coluna) const;
        QVariant valor(int coluna) const;

    private:
        friend class Query;
        LinhaBruta(const pg_result* r, const std::vector<FieldType>& tipos) : r_(r), tipos_(tipos) {}
        const pg_result* r_;
        const std::vector<FieldType>& tipos_;
        int linha_ = 0;
    };
    // Runs the statement as Open does, but its answer comes whole and each row goes to `linha`
    // where libpq holds it, none kept; the query is left closed. For a block of look-ups read once:
    // rows copied into the cells and converted there, one libpq result a row, would cost several
    // times the rows themselves. A failure of the statement raises as Open's does, before any row.
    void percorre(const std::function<void(const LinhaBruta&)>& linha);

    void closeFromDatabase() override { Close(); }

private:
    void prepare();
    void run(bool wantRows);
    struct Leitura;
    void le(Leitura& l, int ate);
    bool recebeResultado(Leitura& l, pg_result* r, std::vector<quintptr>* lote);
    void leAoLado(Leitura& l);   // the reading thread's
    void esperaLeitor(int ate);
    void conclui(Leitura& l);
    void descreve(Leitura& l);   // the answer's columns become the query's
    void mostraBlocos();
    bool lendo() const { return leitura_ != nullptr || falhaPendente_ != nullptr; }
    int visiveis() const { return selecionada_ ? int(selecao_.size()) : rowCount_; }
    const QVariant& celula(int row, int col) const { return cells_.at(selecionada_ ? selecao_[size_t(row)] : row, col); }
    // Reading on is no change a caller of these sees: they are const as the rows are.
    void garante(int row) const;   // the block holding row read, when the result has it
    void completa() const;         // every row read
    void avanca(int ate);
    void termina();
    void indexNames();
    Database* db_ = nullptr;
    Database* openOn_ = nullptr;   // where the open result is registered
    QStringList sql_;
    QString parsedFor_;
    QString pgSql_;
    std::vector<Param> params_;
    std::vector<int> order_;       // $n -> index into params_
    bool active_ = false;
    bool somenteLeitura_ = false;
    bool leituraProgressiva_ = false;
    const std::function<void(const LinhaBruta&)>* percorre_ = nullptr;   // while percorre runs
    std::unique_ptr<Leitura> leitura_;     // the answer still coming, while rows are read
    std::exception_ptr falhaPendente_;     // how the rest of it failed, raised at the next reading
    int row_ = 0;
    int rowsAffected_ = 0;
    QStringList names_;
    // Which result names_ are of: unique among every result of every query, 0 while closed.
    quint64 resultado_ = 0;
    std::vector<FieldType> types_;
    std::vector<int> sizes_;
    std::vector<int> scales_;
    std::vector<int> precisions_;
    std::vector<int> slots_;       // open addressing over names_ by their case-folded hash; -1 free
    std::vector<size_t> hashes_;   // each name's hash
    // Names asked lately, by the address of their text: a caller asking by the same string again
    // (a literal in a loop) gets its index after one comparison with the copy kept.
    struct Recent {
        const void* address = nullptr;
        QString name;       // a copy of its own
        int index = -1;
    };
    mutable std::vector<Recent> recent_;
    static constexpr size_t kRecentWays = 4;
    Recent* recent(const void* address) const;   // the places of an address
    int remember(Recent* places, const void* address, QString name, int index) const;
    int lookUp(const QString& name) const;
    Celulas cells_;
    int rowCount_ = 0;
    std::vector<int> selecao_;
    bool selecionada_ = false;
};

// A column's text as libpq gives it, converted by the column's type. Dates and timestamps are read
// at the fixed places of the server's ISO output (anything else through the general parser);
// timestamps with a zone keep the wall time the server wrote. A numeric without fraction beyond
// the 53 bits a double holds exactly is kept whole.
QVariant convertCell(const char* raw, int len, FieldType type);
// The server type of a column as a field type; numeric (1700) is Float.
FieldType fieldTypeOf(unsigned oid);
// The hash FieldIndex finds a name by: equal for names equal but for case.
size_t foldedHash(QStringView name);

// ":name" parameters of a statement rewritten to $n. String literals, quoted identifiers,
// comments and the "::" cast are left alone; a name that appears twice is one parameter.
struct ParsedSql {
    QString sql;
    QStringList names;        // distinct, in first-appearance order (as written)
    std::vector<int> refs;    // $k refers to names[refs[k-1]]  (kept for completeness)
};
ParsedSql parseParameters(const QString& sql);

// The display format a field shows with when its window sets none: a numeric column of two decimal
// places is money, "1.520,40"; anything else its plain text (empty mask).
QString mascaraPadrao(FieldType type, int scale);

} // namespace korvo::db
