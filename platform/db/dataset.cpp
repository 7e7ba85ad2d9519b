/*
 * Holds a query's result in memory as a set of records that can be browsed, edited and written
 * back. Cells lie in a store whose row numbers stay fixed while the dataset is open, and order_
 * lists the store rows that are visible, so sorting and deleting change order_ alone. An edit
 * works on buffer_, and Post copies it into the store. From there the change goes to the server at
 * once through UpdateObject, or waits in log_ for ApplyUpdates and then CommitUpdates or
 * CancelUpdates. Handlers and observers run at each step, and an exception from a "Before" handler
 * stops the operation.
 */
#include "platform/db/dataset.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace korvo::db {

// ---------------------------------------------------------------- conversions

namespace {

// A comma decides how dots are read: "1.234,56" becomes 1234.56, while "1.234" has no comma and
// stays 1.234. Inner spaces are dropped, and ok turns false for empty text or text that is no
// number.
double parseNumberText(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.contains(QLatin1Char(','))) {
        // Decimal comma: the dots group thousands.
        t.remove(QLatin1Char('.'));
        // The dots must be gone before the comma becomes one, or the decimal point would be
        // removed with them.
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return t.toDouble(ok);
}

// Tries the formats in order, day before month, so "05/03/2024" is 5 March. Text without a time
// gives midnight, and text that fits no format gives an invalid QDateTime, which the caller must
// test.
QDateTime parseDateText(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy",
                          "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (!d.isValid()) {
            const QDate dd = QDate::fromString(t, QString::fromLatin1(f));
            if (dd.isValid()) d = QDateTime(dd, QTime(0, 0));
        }
        if (d.isValid()) {
            // Qt puts a two-digit year in the 1900s. Years before 1950 move a century on:
            // "31/12/27" becomes 2027, while "31/12/75" stays 1975.
            if (QByteArray(f) == "dd/MM/yy" && d.date().year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

// Returns a negative number, zero or a positive one. Two nulls are equal and a null comes before
// any value, which gives SortBy a consistent order. Text is compared without case.
int compareValues(const QVariant& a, const QVariant& b, FieldType t)
{
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    switch (t) {
    case FieldType::Integer: { const auto x = a.toLongLong(), y = b.toLongLong(); return x < y ? -1 : x > y; }
    case FieldType::Float: { const auto x = a.toDouble(), y = b.toDouble(); return x < y ? -1 : x > y; }
    case FieldType::Date:
    case FieldType::DateTime: { const auto x = a.toDateTime(), y = b.toDateTime(); return x < y ? -1 : x > y; }
    case FieldType::Boolean: return int(a.toBool()) - int(b.toBool());
    default: return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    }
}

// Tells whether the first word after leading blanks and SQL comments is insert, update or delete.
// A statement that begins otherwise, such as a SELECT calling a function or a WITH, gives false,
// and Apply then does not check its row count.
bool isPlainDml(const QString& sql)
{
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        if (sql[i].isSpace()) { ++i; continue; }
        if (sql.mid(i, 2) == QLatin1String("--")) { const int j = sql.indexOf(QLatin1Char('\n'), i); i = j < 0 ? n : j + 1; continue; }
        // An unclosed comment runs to the end of the text, which leaves an empty word and so the
        // answer false.
        if (sql.mid(i, 2) == QLatin1String("/*")) { const int j = sql.indexOf(QLatin1String("*/"), i + 2); i = j < 0 ? n : j + 2; continue; }
        break;
    }
    int j = i;
    while (j < n && sql[j].isLetter()) ++j;
    const QString word = sql.mid(i, j - i).toLower();
    return word == QLatin1String("insert") || word == QLatin1String("update") || word == QLatin1String("delete");
}

// The type of the field picks the setter, not the type the variant happens to hold, so a parameter
// is sent as the type of its column. Null clears the parameter.
void bindTyped(Param& p, const QVariant& v, FieldType t)
{
    if (v.isNull() || !v.isValid()) { p.Clear(); return; }
    switch (t) {
    case FieldType::Integer: p.setAsInteger(v.toLongLong()); break;
    case FieldType::Float: p.setAsFloat(v.toDouble()); break;
    case FieldType::Date:
    case FieldType::DateTime: p.setAsDateTime(v.toDateTime()); break;
    case FieldType::Boolean: p.setAsBoolean(v.toBool()); break;
    case FieldType::Blob: p.setAsBlob(v.toByteArray()); break;
    case FieldType::String: p.setAsString(v.toString()); break;
    default: p.setValue(v); break;
    }
}

} // namespace

// ---------------------------------------------------------------- field

DataField::DataField(DataSet& ds, int index, QString name, FieldType type, int size, int scale, int precision)
    : DisplayLabel(name), ds_(ds), index_(index), name_(std::move(name)), type_(type), size_(size), scale_(scale), precision_(precision)
{
}

// A format set on the field wins; otherwise the mask follows from the type and the scale.
QString DataField::effectiveDisplayFormat() const
{
    return DisplayFormat.isEmpty() ? mascaraPadrao(type_, scale_) : DisplayFormat;
}

// Reads the current record: from the edit buffer while editing, so that unposted input is seen,
// and from the store otherwise. A closed or empty dataset gives an invalid variant, which IsNull
// counts as null.
QVariant DataField::Value() const
{
    if (!ds_.Active() || ds_.order_.empty())
        return {};
    if (ds_.editing())
        return ds_.buffer_[index_];
    return ds_.storedValue(ds_.storeRowOf(ds_.cur_), index_);
}

bool DataField::IsNull() const
{
    const QVariant v = Value();
    return v.isNull() || !v.isValid();
}

QString DataField::DisplayText() const
{
    return formatDisplay(Value(), type_, effectiveDisplayFormat());
}

// A record being inserted has no old value. For others oldValueOf gives the value from before the
// first pending change, not the one from the last Post.
QVariant DataField::OldValue() const
{
    if (!ds_.Active() || ds_.order_.empty())
        return {};
    if (ds_.state_ == DataSetState::Insert)
        return {};
    return ds_.oldValueOf(ds_.storeRowOf(ds_.cur_), index_);
}

bool DataField::Modified() const
{
    return ds_.editing() && ds_.touched_[index_];
}

namespace {
// A positive inteiros selects the message about too many digits before the decimal comma; zero
// leaves the choice to the type.
QString conversionMessage(const QString& field, FieldType type, int inteiros)
{
    if (inteiros > 0)
        return QStringLiteral("Valor inválido em \"%1\": informe um número de até %2 dígitos antes da vírgula").arg(field).arg(inteiros);
    switch (type) {
    case FieldType::Integer:
        return QStringLiteral("Valor inválido em \"%1\": informe um número inteiro como 1234").arg(field);
    case FieldType::Date:
    case FieldType::DateTime:
        return QStringLiteral("Data inválida em \"%1\": informe uma data como 31/12/2027").arg(field);
    case FieldType::Boolean:
        return QStringLiteral("Valor inválido em \"%1\": informe Sim ou Não").arg(field);
    default:
        return QStringLiteral("Valor inválido em \"%1\": informe um número como 1.234,56").arg(field);
    }
}
} // namespace

ConversionError::ConversionError(const QString& field, FieldType type, int inteiros)
    : Error(conversionMessage(field, type, inteiros)), type_(type), inteiros_(inteiros)
{
}

// A number the field can hold: finite (the server's numeric would take NaN and infinities, no
// column may), and of no more digits before the point than a column of declared precision holds.
double DataField::cabe(double d) const
{
    if (!std::isfinite(d))
        throw ConversionError(DisplayLabel, type_);
    if (precision_ > 0) {
        // Precision 10 with scale 2 leaves 8 digits before the point, so the limit is 10^8. The
        // value is rounded to the scale before the test, because rounding can add a digit:
        // 99999999.996 becomes 100000000.00 and is refused. A negative scale counts as zero.
        const int inteiros = precision_ - std::max(scale_, 0);
        const double arredondado = scale_ > 0 ? std::round(d * std::pow(10.0, scale_)) / std::pow(10.0, scale_) : std::round(d);
        if (std::fabs(arredondado) >= std::pow(10.0, inteiros))
            throw ConversionError(DisplayLabel, type_, inteiros);
    }
    // The rounding served the test only; the number is handed back as it came.
    return d;
}

// Brings a value into the field's own type or throws ConversionError with the field's label. It
// changes nothing in the dataset, so setValue, Locate and the Replace methods can call it before
// they store or compare anything.
QVariant DataField::convert(const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    const bool isText = v.typeId() == QMetaType::QString;
    // Empty text means null in every type but Blob, where it goes on to be stored as bytes.
    if (isText && v.toString().isEmpty() && type_ != FieldType::Blob)
        return {};
    switch (type_) {
    case FieldType::Integer: {
        if (isText) {
            bool ok = false;
            const double d = parseNumberText(v.toString(), &ok);
            // Text must be a whole number: "1.234,00" gives 1234, but "1.234" reads as a fraction
            // and is refused. The bound 9.2e18 lies just below the largest qlonglong, so the cast
            // below cannot overflow.
            if (!ok || !std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18)
                throw ConversionError(DisplayLabel, type_);
            return qlonglong(cabe(d));
        }
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
                throw ConversionError(DisplayLabel, type_);
            // A double, unlike text, is rounded to the nearest integer, with halves going away
            // from zero: 2.5 gives 3. The range test has to come first because llround has no
            // defined result outside the range of its type.
            return qlonglong(std::llround(cabe(d)));
        }
        return v.toLongLong();
    }
    case FieldType::Float: {
        if (isText) {
            bool ok = false;
            const double d = parseNumberText(v.toString(), &ok);
            if (!ok)
                throw ConversionError(DisplayLabel, type_);
            // Text such as "nan" or "inf" can parse as a number; cabe is what turns it down.
            return cabe(d);
        }
        return cabe(v.toDouble());
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        QDateTime d;
        if (isText) d = parseDateText(v.toString());
        else if (v.typeId() == QMetaType::QDate) d = QDateTime(v.toDate(), QTime(0, 0));
        else d = v.toDateTime();
        if (!d.isValid())
            throw ConversionError(DisplayLabel, type_);
        // A Date field drops the time of day, so two values of the same day compare equal.
        if (type_ == FieldType::Date) d.setTime(QTime(0, 0));
        return d;
    }
    case FieldType::Boolean: {
        if (isText) {
            const QString t = v.toString().trimmed().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1") || t == QLatin1String("s") || t == QLatin1String("sim"))
                return true;
            if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("0") || t == QLatin1String("n") || t == QLatin1String("não"))
                return false;
            throw ConversionError(DisplayLabel, type_);
        }
        return v.toBool();
    }
    case FieldType::Blob:
        // Bytes are kept as they are; anything else is stored as the UTF-8 form of its text.
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    default:
        // Numbers and dates going into a text field get their text from db::Value, the same
        // conversion recordChanged uses for its comparison.
        if (v.typeId() == QMetaType::Double)
            return db::Value(v, FieldType::Float).AsString();
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            return db::Value(v.toDateTime(), FieldType::DateTime).AsString();
        return v.toString();
    }
}

// Only a record in Edit or Insert can be written to. Conversion and OnValidate run before the
// buffer is touched, so an exception from either leaves the old value. OnChange runs afterwards
// and therefore reads the new value, and observers hear of it last.
void DataField::setValue(const QVariant& v)
{
    if (!ds_.editing())
        throw Error(QStringLiteral("Dataset not in edit or insert mode"));
    const QVariant value = convert(v);
    if (OnValidate)
        OnValidate(*this, value);
    ds_.buffer_[index_] = value;
    ds_.touched_[index_] = true;
    ds_.modified_ = true;
    if (OnChange)
        OnChange(*this);
    ds_.notify(DataEvent::FieldChange, this);
}

// Empty text is stored as null here for every type, Blob included, since convert never gets to see
// the empty string.
void DataField::setAsString(const QString& s)
{
    setValue(s.isEmpty() ? QVariant() : QVariant(s));
}

// ---------------------------------------------------------------- update statements

QStringList& UpdateSQL::SQL(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Insert: return InsertSQL;
    case UpdateKind::Delete: return DeleteSQL;
    default: return ModifySQL;
    }
}

// Runs the statement for one store row, filling its parameters by field name: ID takes the present
// value of field ID and OLD_ID the value from before the change. A typical update sets columns
// from the plain names and finds the row by the OLD_ ones. It alters nothing in the dataset;
// statuses and log are left to the callers.
void UpdateSQL::Apply(UpdateKind kind, const DataSet& ds, int storeRow)
{
    const QString text = SQL(kind).join(QLatin1Char('\n'));
    // Indexed by the numeric value of UpdateKind, so the order of the words must follow the order
    // of that enum.
    static const char* kindName[] = {"modify", "insert", "delete"};
    if (text.trimmed().isEmpty())
        throw Error(QStringLiteral("No %1 statement to apply the cached update").arg(QLatin1String(kindName[int(kind)])));
    Query q(database());
    q.setSQL(text);
    QStringList names;
    for (const Param& p : q.Params())
        names << p.Name();
    for (const QString& name : names) {
        const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        const QString fieldName = old ? name.mid(4) : name;
        const int fi = ds.FieldIndex(fieldName);
        // A parameter that matches no field stops the write before anything is sent, rather than
        // going out as null.
        if (fi < 0)
            throw Error(QStringLiteral("Parameter '%1' of the %2 statement names no field").arg(name, QLatin1String(kindName[int(kind)])));
        // A deleted record's own values are those it had when fetched.
        const QVariant v = (old || kind == UpdateKind::Delete) ? ds.oldValueOf(storeRow, fi) : ds.storedValue(storeRow, fi);
        bindTyped(q.ParamByName(name), v, ds.FieldAt(fi).DataType());
    }
    q.ExecSQL();
    // Exactly one row must be touched. None means the WHERE clause no longer finds the record, for
    // instance because another session changed a column compared with its OLD_ value. The
    // statement has run by the time this is checked, so undoing it is up to the transaction around
    // it.
    if (isPlainDml(text) && q.RowsAffected() != 1) {
        if (q.RowsAffected() == 0)
            throw Error(QStringLiteral("Update failed: the record was changed or removed by another user"));
        throw Error(QStringLiteral("Update failed: the %1 statement touched %2 rows")
                        .arg(QLatin1String(kindName[int(kind)]))
                        .arg(q.RowsAffected()));
    }
}

// ---------------------------------------------------------------- dataset

DataSet::DataSet() = default;
DataSet::DataSet(Database& db) : q_(db) {}

DataSet::~DataSet()
{
    // No handler runs while the dataset goes away.
    BeforeClose = AfterClose = nullptr;
    observers_.clear();
    // Closing also takes this object out of the database's set of open datasets, which would
    // otherwise keep a pointer to it after its end.
    Close();
}

// An observer already on the list is not added again, so it hears each event once.
void DataSet::addObserver(DataSetObserver* o)
{
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end())
        observers_.push_back(o);
}

void DataSet::removeObserver(DataSetObserver* o)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

// Walks a copy because an observer may add or remove observers while it handles the event. The
// second look at the live list skips one removed meanwhile, which may no longer exist; one added
// meanwhile waits for the next event.
void DataSet::notify(DataEvent e, DataField* f)
{
    const auto copy = observers_;
    for (DataSetObserver* o : copy)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end())
            o->dataSetEvent(e, f);
}

void DataSet::requireActive() const
{
    if (state_ == DataSetState::Inactive)
        throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// A change needs somewhere to go, either the cache or an update object. With CachedUpdates alone
// editing works, but ApplyUpdates will throw while changes are waiting and no update object is
// set.
bool DataSet::CanModify() const
{
    return !ReadOnly && (CachedUpdates || UpdateObject != nullptr);
}

// Observers run inside this call, so the callers bring buffer_, order_ and cur_ up to date before
// they change the state.
void DataSet::setState(DataSetState s)
{
    if (state_ == s)
        return;
    state_ = s;
    notify(DataEvent::StateChange);
}

// Pulls cur_ back into the range of order_: with 5 rows, a cursor of 5 becomes 4. It sets the two
// flags only when there are no rows; with rows present the caller sets them.
void DataSet::updateBofEof()
{
    if (order_.empty()) {
        cur_ = 0;
        bof_ = eof_ = true;
    } else if (cur_ >= int(order_.size())) {
        cur_ = int(order_.size()) - 1;
    } else if (cur_ < 0) {
        cur_ = 0;
    }
}

// Makes a field for each column of the result and carries over the settings of an old field with
// the same name and type. The query must still hold its result, since names, types and sizes come
// from it.
void DataSet::buildFields()
{
    const QStringList& names = q_.fieldNames();
    std::vector<std::unique_ptr<DataField>> fresh;
    for (int i = 0; i < names.size(); ++i) {
        auto f = std::make_unique<DataField>(*this, i, names[i], q_.fieldTypes()[i], q_.fieldSize(i), q_.fieldScale(i),
                                             q_.fieldPrecision(i));
        // Settings made on a field survive a reopen of the same statement.
        for (auto& old : fields_)
            if (old && old->FieldName() == names[i] && old->DataType() == f->DataType()) {
                f->DisplayLabel = old->DisplayLabel;
                f->DisplayWidth = old->DisplayWidth;
                f->Visible = old->Visible;
                f->ReadOnly = old->ReadOnly;
                f->Required = old->Required;
                f->DisplayFormat = old->DisplayFormat;
                f->EditMask = old->EditMask;
                f->OnChange = old->OnChange;
                f->OnValidate = old->OnValidate;
            }
        fresh.push_back(std::move(f));
    }
    // A field object that callers may still hold stays alive when it had the same place.
    bool same = fresh.size() == fields_.size();
    for (size_t i = 0; same && i < fresh.size(); ++i)
        same = fields_[i]->FieldName() == fresh[i]->FieldName() && fields_[i]->DataType() == fresh[i]->DataType()
               && fields_[i]->Size() == fresh[i]->Size();
    // With the same columns the old objects stay and the fresh ones are dropped, so pointers from
    // FindField remain valid. With different columns the old objects are destroyed here and such
    // pointers end with them.
    if (!same)
        fields_ = std::move(fresh);
}

// Replaces the whole content with the query's result. Fields and counts are read first because the
// cells are then moved out and the query closed. Row i of the result becomes store row i at
// visible position i, and pending changes are forgotten.
void DataSet::adoptResult()
{
    buildFields();
    const size_t nf = size_t(q_.FieldCount()), nr = size_t(q_.rowCount());
    // The query's cells become the store as they lie.
    cells_ = q_.takeCells();
    cells_.celulasProprias();   // edited in place
    width_ = nf;
    q_.Close();
    store_.clear();
    store_.resize(nr);
    order_.resize(nr);
    for (size_t i = 0; i < nr; ++i)
        order_[i] = int(i);
    log_.clear();
    buffer_.clear();
    touched_.clear();
    insertedStore_ = -1;
}

// store_ and cells_ grow and shrink together, for one row number is used in both.
void DataSet::pushRow(Row row)
{
    store_.push_back(std::move(row));
    cells_.appendRow();
}

// Removes the last store row only, which suits a row just added by Insert, since nothing is added
// behind it while it is being edited.
void DataSet::popRow()
{
    store_.pop_back();
    cells_.popRow();
}

// Does nothing when already open. The state changes only after the query has run and its rows are
// taken over, so a failing statement or BeforeOpen handler leaves the dataset inactive.
void DataSet::Open()
{
    if (Active())
        return;
    fire(BeforeOpen);
    q_.Open();
    adoptResult();
    cur_ = 0;
    bof_ = true;
    eof_ = order_.empty();
    // The database is remembered so that Close unregisters from the very one used here.
    openOn_ = &database();
    openOn_->registerDataSet(this);
    setState(DataSetState::Browse);
    notify(DataEvent::DataSetChange);
    fire(AfterOpen);
    fire(AfterScroll);
}

// Drops an unposted edit and logged changes without writing them; a caller who wants them kept
// must post and apply first. BeforeClose still sees the records, AfterClose finds the dataset
// inactive.
void DataSet::Close()
{
    if (!Active())
        return;
    fire(BeforeClose);
    if (openOn_)
        openOn_->unregisterDataSet(this);
    openOn_ = nullptr;
    q_.Close();
    store_.clear();
    cells_ = {};
    order_.clear();
    log_.clear();
    buffer_.clear();
    touched_.clear();
    insertedStore_ = -1;
    cur_ = 0;
    bof_ = eof_ = true;
    setState(DataSetState::Inactive);
    notify(DataEvent::DataSetChange);
    fire(AfterClose);
}

void DataSet::Refresh()
{
    requireActive();
    CheckBrowseMode();
    if (UpdatesPending())
        throw Error(QStringLiteral("Cannot refresh a dataset with pending cached updates"));
    fire(BeforeRefresh);
    const int keep = cur_;
    // The query was closed once its cells were taken, so this runs the statement again. If it
    // fails, the old rows are still in place, because adoptResult is what replaces them.
    q_.Open();
    adoptResult();
    // The cursor keeps its position, not its record: index 9 in a result that now has 7 rows ends
    // at index 6.
    cur_ = keep;
    updateBofEof();
    bof_ = eof_ = order_.empty();
    notify(DataEvent::DataSetChange);
    fire(AfterRefresh);
}

// Ends an edit before any operation that moves the cursor or reorders rows: a changed record is
// posted, an unchanged one cancelled. modified_ is read after UpdateRecord, so a value set there
// counts. If Post throws, the caller's operation does not take place.
void DataSet::CheckBrowseMode()
{
    requireActive();
    if (!editing())
        return;
    UpdateRecord();
    if (modified_)
        Post();
    else
        Cancel();
}

// Returns how far the cursor really went, negative when going back.
int DataSet::MoveBy(int distance)
{
    requireActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    const int n = int(order_.size());
    int moved = 0;
    if (n == 0) {
        bof_ = eof_ = true;
    } else {
        const int target = std::clamp(cur_ + distance, 0, n - 1);
        moved = target - cur_;
        cur_ = target;
        // The end flag is set only when the move was cut short. Of 10 rows, from index 8, a
        // distance of 5 moves 1 and sets eof_. A step of 1 that just reaches the last row leaves
        // it false, so a loop of Next until the end still visits that row.
        if (distance > 0) { bof_ = false; eof_ = moved < distance; }
        else if (distance < 0) { eof_ = false; bof_ = moved > distance; }
    }
    notify(DataEvent::Scroll);
    fire(AfterScroll);
    return moved;
}

void DataSet::moveTo(int row)
{
    fire(BeforeScroll);
    cur_ = row;
    updateBofEof();
    if (!order_.empty()) bof_ = eof_ = false;
    notify(DataEvent::Scroll);
    fire(AfterScroll);
}

void DataSet::First()
{
    requireActive();
    CheckBrowseMode();
    moveTo(0);
    // moveTo clears both flags when there are rows, so the flag has to be set after it. Scroll
    // handlers have already run by then.
    bof_ = true;
    eof_ = order_.empty();
}

void DataSet::Last()
{
    requireActive();
    CheckBrowseMode();
    moveTo(int(order_.size()) - 1);
    eof_ = true;
    bof_ = order_.empty();
}

void DataSet::Next() { MoveBy(1); }
void DataSet::Prior() { MoveBy(-1); }

// Record numbers count from 1 and are held to the range: of 10 records, 0 goes to the first and 99
// to the last.
void DataSet::setRecNo(int recno)
{
    requireActive();
    CheckBrowseMode();
    if (order_.empty())
        return;
    moveTo(std::clamp(recno - 1, 0, int(order_.size()) - 1));
}

// Searches the visible rows from the top for the first that matches every field; names are
// separated by semicolons and need one value each. An unknown name throws. When nothing matches
// the cursor stays where it is, though an open edit has already been posted or cancelled.
bool DataSet::Locate(const QString& fields, const QVariantList& values, LocateOptions options)
{
    requireActive();
    CheckBrowseMode();
    std::vector<int> cols;
    for (const QString& name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        cols.push_back(FieldByName(name.trimmed()).Index());
    if (cols.size() != size_t(values.size()))
        throw Error(QStringLiteral("Locate needs one value for each field"));
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The wanted values in the fields' own types, so that 10 finds 10,0 and a date its day.
    std::vector<QVariant> wanted;
    for (size_t k = 0; k < cols.size(); ++k) {
        const DataField& f = *fields_[cols[k]];
        if (f.DataType() == FieldType::String || f.DataType() == FieldType::Unknown) { wanted.push_back(values[int(k)]); continue; }
        // A value the field's type cannot hold matches no record, so the answer is false instead
        // of an error.
        try { wanted.push_back(f.convert(values[int(k)])); } catch (const Error&) { return false; }
    }
    for (int r = 0; r < int(order_.size()); ++r) {
        bool all = true;
        for (size_t k = 0; all && k < cols.size(); ++k) {
            const DataField& f = *fields_[cols[k]];
            const QVariant& cell = storedValue(order_[r], cols[k]);
            const QVariant& want = wanted[k];
            if (f.DataType() == FieldType::String || f.DataType() == FieldType::Unknown) {
                const bool wn = want.isNull() || want.toString().isEmpty();
                // A null or empty wanted text matches only a null cell, even with partialKey,
                // where an empty prefix would otherwise fit every text.
                if (cell.isNull() || wn) { all = cell.isNull() && wn; continue; }
                const QString c = cell.toString(), w = want.toString();
                all = options.partialKey ? c.startsWith(w, cs) : c.compare(w, cs) == 0;
            } else {
                const bool cn = cell.isNull() || !cell.isValid(), wn = want.isNull() || !want.isValid();
                all = (cn || wn) ? (cn && wn) : compareValues(cell, want, f.DataType()) == 0;
            }
        }
        if (all) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

// Starts editing the current record, or inserts one when there is none. Nothing happens if an edit
// is already open.
void DataSet::Edit()
{
    requireActive();
    if (editing())
        return;
    if (order_.empty()) {
        Insert();
        return;
    }
    if (!CanModify())
        throw Error(QStringLiteral("Cannot modify a read-only dataset"));
    fire(BeforeEdit);
    // The edit works on a copy, so Cancel only has to drop the buffer and the store keeps the old
    // values until Post.
    buffer_ = curCopy(storeRowOf(cur_));
    touched_.assign(fields_.size(), false);
    modified_ = false;
    setState(DataSetState::Edit);
    notify(DataEvent::RecordChange);
    fire(AfterEdit);
}

// Places a blank record before the current one. Its store row goes at the end of the store while
// its visible position is that of the cursor, so existing store row numbers stay valid. Nothing is
// written until Post.
void DataSet::Insert()
{
    requireActive();
    CheckBrowseMode();
    const int at = order_.empty() ? 0 : cur_;
    if (!CanModify())
        throw Error(QStringLiteral("Cannot modify a read-only dataset"));
    fire(BeforeInsert);
    fire(BeforeScroll);
    Row row;
    row.status = UpdateStatus::Inserted;
    pushRow(std::move(row));
    insertedStore_ = int(store_.size()) - 1;
    order_.insert(order_.begin() + at, insertedStore_);
    cur_ = at;
    bof_ = eof_ = false;
    buffer_.assign(fields_.size(), QVariant());
    touched_.assign(fields_.size(), false);
    modified_ = false;
    setState(DataSetState::Insert);
    notify(DataEvent::DataSetChange);
    try {
        // The handler fills in defaults through the fields, which requires the Insert state to be
        // set already. If it throws, the new row is taken out again and the dataset returns to
        // browsing.
        fire(OnNewRecord);
    } catch (...) {
        order_.erase(order_.begin() + at);
        popRow();
        insertedStore_ = -1;
        updateBofEof();
        setState(DataSetState::Browse);
        notify(DataEvent::DataSetChange);
        throw;
    }
    // Defaults of a new record do not make it modified.
    modified_ = false;
    touched_.assign(fields_.size(), false);
    fire(AfterInsert);
    fire(AfterScroll);
}

void DataSet::Append()
{
    requireActive();
    CheckBrowseMode();
    // Appending is inserting after the last record.
    const int n = int(order_.size());
    if (!CanModify())
        throw Error(QStringLiteral("Cannot modify a read-only dataset"));
    cur_ = n;   // past the end, so Insert puts the record last
    // The edit was closed above, so CheckBrowseMode inside Insert returns at once and never works
    // with this cursor beyond the end. If Insert fails, updateBofEof brings the cursor back to the
    // last row.
    try {
        Insert();
    } catch (...) {
        updateBofEof();
        throw;
    }
}

bool DataSet::Modified() const
{
    return editing() && modified_;
}

// Compares contents instead of asking what was touched, so a value changed and then restored
// counts as unchanged. The comparison is with the old value, so after an earlier cached Post it
// still looks at the record as fetched. Blobs go by touched_ alone, and a new record has changed
// once it holds any value, defaults included.
bool DataSet::recordChanged() const
{
    if (!Active() || order_.empty() || !editing())
        return false;
    const int sr = storeRowOf(cur_);
    for (const auto& f : fields_) {
        const int i = f->Index();
        if (f->DataType() == FieldType::Blob) {
            if (touched_[i])
                return true;
        } else if (state_ == DataSetState::Edit) {
            if (db::Value(buffer_[i], f->DataType()).AsString() != db::Value(oldValueOf(sr, i), f->DataType()).AsString())
                return true;
        } else if (!buffer_[i].isNull() && buffer_[i].isValid()) {
            return true;
        }
    }
    return false;
}

// A row enters the log once, at its first change, and later changes keep that place. ApplyUpdates
// therefore sends one statement for a row however often it was posted.
void DataSet::logChange(int storeRow)
{
    Row& r = store_[storeRow];
    if (!r.logged) {
        r.logged = true;
        log_.push_back(storeRow);
    }
}

void DataSet::unlog(int storeRow)
{
    Row& r = store_[storeRow];
    if (r.logged) {
        r.logged = false;
        log_.erase(std::remove(log_.begin(), log_.end(), storeRow), log_.end());
    }
}

// An inserted row has no old values. An empty r.old means nothing has changed since the row was
// read or last committed, so the present value is also the old one.
QVariant DataSet::oldValueOf(int storeRow, int col) const
{
    const Row& r = store_[storeRow];
    if (r.status == UpdateStatus::Inserted)
        return {};
    if (!r.old.empty())
        return r.old[col];
    return storedValue(storeRow, col);
}

void DataSet::writeThrough(UpdateKind kind, int storeRow)
{
    if (!UpdateObject)
        return;
    UpdateObject->Apply(kind, *this, storeRow);
}

// Moves the buffer into the store, then writes it or logs it. If a handler, a required field or
// the write fails, the dataset stays in its editing state with the buffer whole, so the input can
// be corrected and posted again.
void DataSet::Post()
{
    requireActive();
    if (!editing())
        return;
    UpdateRecord();
    fire(BeforePost);
    // Checked after BeforePost, so that handler can still supply a required value.
    for (const auto& f : fields_)
        if (f->Required && (buffer_[f->Index()].isNull() || !buffer_[f->Index()].isValid()))
            throw Error(QStringLiteral("Field '%1' must have a value").arg(f->DisplayLabel));
    const int sr = storeRowOf(cur_);
    Row& row = store_[sr];
    const bool inserting = state_ == DataSetState::Insert;
    // An edit that changed nothing is neither written nor logged; a new record always is, even
    // when blank.
    if (inserting || modified_) {
        // Keep what the row held, so that a refused write leaves it as it was.
        const std::vector<QVariant> prevCur = curCopy(sr), prevOld = row.old;
        const UpdateStatus prevStatus = row.status;
        // Only the first change saves the old values. A second cached Post finds the status
        // Modified and leaves them, so the OLD_ parameters keep matching what the server holds.
        if (!inserting && row.status == UpdateStatus::Unmodified)
            row.old = prevCur;
        // The store takes the new values before the write because Apply reads them from there.
        setCur(sr, buffer_);
        if (!inserting && row.status == UpdateStatus::Unmodified)
            row.status = UpdateStatus::Modified;
        if (CachedUpdates) {
            logChange(sr);
        } else {
            try {
                writeThrough(inserting ? UpdateKind::Insert : UpdateKind::Modify, sr);
            } catch (...) {
                Row& back = store_[sr];
                setCur(sr, prevCur);
                back.old = prevOld;
                back.status = prevStatus;
                throw;
            }
            // The server now holds the same values, so the row counts as freshly read and the next
            // edit starts from them.
            row.old.clear();
            row.status = UpdateStatus::Unmodified;
        }
    }
    insertedStore_ = -1;
    buffer_.clear();
    touched_.clear();
    modified_ = false;
    setState(DataSetState::Browse);
    notify(DataEvent::RecordChange);
    fire(AfterPost);
}

void DataSet::Cancel()
{
    requireActive();
    if (!editing())
        return;
    fire(BeforeCancel);
    const bool inserting = state_ == DataSetState::Insert;
    if (inserting) {
        // A cancelled new record vanishes, and the cursor falls on the row that followed it, or on
        // the last one if it stood at the end.
        order_.erase(order_.begin() + cur_);
        popRow();
        insertedStore_ = -1;
    }
    buffer_.clear();
    touched_.clear();
    modified_ = false;
    updateBofEof();
    setState(DataSetState::Browse);
    notify(inserting ? DataEvent::DataSetChange : DataEvent::RecordChange);
    fire(AfterCancel);
}

// A record still being inserted is merely cancelled. In the Edit state the unposted buffer is
// thrown away and the record itself deleted.
void DataSet::Delete()
{
    requireActive();
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (order_.empty())
        throw Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!CanModify())
        throw Error(QStringLiteral("Cannot modify a read-only dataset"));
    fire(BeforeDelete);
    fire(BeforeScroll);
    const int sr = storeRowOf(cur_);
    // The server comes first: if it refuses, the exception leaves before anything in memory has
    // changed.
    if (!CachedUpdates)
        writeThrough(UpdateKind::Delete, sr);
    buffer_.clear();
    touched_.clear();
    modified_ = false;
    Row& row = store_[sr];
    if (CachedUpdates) {
        if (row.status == UpdateStatus::Inserted) {
            unlog(sr);           // never reached the server: nothing to write
            row.deletedAt = -1;
        } else {
            // The visible position is kept so that CancelUpdates can put the row back in its
            // place.
            row.deletedAt = cur_;
            logChange(sr);
        }
    }
    row.status = UpdateStatus::Deleted;
    // Only the visible list loses the row. Its store slot stays, since the log and order_ refer to
    // rows by number.
    order_.erase(order_.begin() + cur_);
    updateBofEof();
    if (!order_.empty()) bof_ = eof_ = false;
    setState(DataSetState::Browse);
    notify(DataEvent::DataSetChange);
    fire(AfterDelete);
    fire(AfterScroll);
}

// Sends the logged changes in the order the rows were first changed. Log and statuses stay as they
// are, so after a failure and a rollback the same changes can be applied again. CommitUpdates must
// follow once the transaction has been committed, or they would be sent twice.
void DataSet::ApplyUpdates()
{
    requireActive();
    CheckBrowseMode();
    if (log_.empty())
        return;
    if (!UpdateObject)
        throw Error(QStringLiteral("No update object to apply the cached updates"));
    for (int sr : log_) {
        const UpdateStatus s = store_[sr].status;
        const UpdateKind kind = s == UpdateStatus::Inserted ? UpdateKind::Insert
                                : s == UpdateStatus::Deleted ? UpdateKind::Delete
                                                             : UpdateKind::Modify;
        UpdateObject->Apply(kind, *this, sr);
    }
}

// Makes the present values the new starting point and empties the log, without sending anything.
// Deleted rows give up their values but keep their slots.
void DataSet::CommitUpdates()
{
    for (int sr : log_) {
        Row& r = store_[sr];
        r.logged = false;
        r.old.clear();
        if (r.status == UpdateStatus::Deleted) {
            r.deletedAt = -1;
            clearCur(sr);
        } else {
            r.status = UpdateStatus::Unmodified;
        }
    }
    log_.clear();
}

// Returns the records to what they were before the logged changes, discarding an open edit first.
// It changes memory only; statements already sent are for a rollback to undo.
void DataSet::CancelUpdates()
{
    if (!Active())
        return;
    if (editing())
        Cancel();
    const int keepStore = order_.empty() ? -1 : storeRowOf(cur_);
    // Backwards, because each saved position counts from the moment of its deletion. From A, B, C,
    // deleting B and then C saves position 1 both times. Undoing C first gives A, C and then A, B,
    // C; the other way round would give A, C, B.
    for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
        const int sr = *it;
        Row& r = store_[sr];
        r.logged = false;
        switch (r.status) {
        case UpdateStatus::Inserted:
            order_.erase(std::remove(order_.begin(), order_.end(), sr), order_.end());
            r.status = UpdateStatus::Deleted;
            clearCur(sr);
            break;
        case UpdateStatus::Deleted:
            // A row modified before it was deleted gets its earlier values back as well; one
            // deleted unchanged has none saved.
            if (!r.old.empty()) setCur(sr, r.old);
            r.old.clear();
            r.status = UpdateStatus::Unmodified;
            order_.insert(order_.begin() + std::min<int>(r.deletedAt, int(order_.size())), sr);
            r.deletedAt = -1;
            break;
        case UpdateStatus::Modified:
            setCur(sr, r.old);
            r.old.clear();
            r.status = UpdateStatus::Unmodified;
            break;
        default:
            break;
        }
    }
    log_.clear();
    // The cursor follows its record to the new position. If that was an inserted record now gone,
    // the old position is kept and brought into range.
    if (keepStore >= 0) {
        const auto it = std::find(order_.begin(), order_.end(), keepStore);
        if (it != order_.end()) cur_ = int(it - order_.begin());
    }
    updateBofEof();
    notify(DataEvent::DataSetChange);
}

UpdateStatus DataSet::updateStatus() const
{
    if (order_.empty())
        return UpdateStatus::Unmodified;
    return store_[storeRowOf(cur_)].status;
}

// Overwrites the current record with values newly read elsewhere, given in field order, and treats
// it as unmodified: any pending change of it is dropped and nothing is written. Surplus values are
// ignored, and fields without a value keep theirs.
void DataSet::ReplaceRecord(const QVariantList& values)
{
    requireActive();
    if (editing())
        throw Error(QStringLiteral("Cannot replace a record while it is being edited"));
    if (order_.empty())
        return;
    const int sr = storeRowOf(cur_);
    Row& r = store_[sr];
    for (int i = 0; i < int(fields_.size()) && i < values.size(); ++i)
        storedRef(sr, i) = fields_[i]->convert(values[i]);
    unlog(sr);
    r.old.clear();
    r.status = UpdateStatus::Unmodified;
    notify(DataEvent::RecordChange);
}

// Brings the records with the given keys in line with fresh: those found there are overwritten,
// those absent leave the list, and with addMissing those not yet shown are added. Other records
// stay untouched. Keys are compared as integers, and null keys are passed over.
void DataSet::ReplaceRecords(const QString& keyField, const QList<qint64>& keys, const DataSet& fresh, bool addMissing)
{
    requireActive();
    if (editing() || UpdatesPending())
        throw Error(QStringLiteral("Cannot replace records with changes pending"));
    const DataField& key = FieldByName(keyField);
    const int kc = key.Index(), fk = fresh.FieldByName(keyField).Index();
    const FieldType kt = key.DataType(), fkt = fresh.FieldAt(fk).DataType();
    std::vector<qint64> wanted(keys.begin(), keys.end());
    std::sort(wanted.begin(), wanted.end());
    std::vector<std::pair<qint64, int>> found;
    for (int r = 0; r < fresh.RecordCount(); ++r)
        if (const QVariant v = fresh.valueAt(r, fk); !v.isNull())
            found.emplace_back(db::Value(v, fkt).AsInteger(), r);
    std::sort(found.begin(), found.end());
    // Columns are paired by name, so fresh may order them differently. A field it lacks stays -1
    // and keeps its present value.
    std::vector<int> from(fields_.size(), -1);
    for (size_t i = 0; i < fields_.size(); ++i)
        from[i] = fresh.FieldIndex(fields_[i]->FieldName());
    const int keep = order_.empty() ? -1 : storeRowOf(cur_);
    const auto fill = [&](int sr, int freshRow) {
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (from[i] < 0)
                continue;
            const QVariant v = fresh.valueAt(freshRow, from[i]);
            storedRef(sr, int(i)) = fresh.FieldAt(from[i]).DataType() == fields_[i]->DataType() ? v : fields_[i]->convert(v);
        }
    };
    std::vector<bool> held(found.size(), false);
    std::vector<int> kept;
    kept.reserve(order_.size());
    for (const int sr : order_) {
        const QVariant& kv = storedValue(sr, kc);
        const qint64 k = kv.isNull() ? 0 : db::Value(kv, kt).AsInteger();
        if (kv.isNull() || !std::binary_search(wanted.begin(), wanted.end(), k)) {
            kept.push_back(sr);
            continue;
        }
        // The -1 sorts before every real row number, so the search lands on the first entry with
        // this key: (7,-1) comes just before (7,0).
        const auto it = std::lower_bound(found.begin(), found.end(), std::make_pair(k, -1));
        if (it == found.end() || it->first != k) {
            store_[sr].status = UpdateStatus::Deleted;   // gone from the list, with nothing to write
            continue;
        }
        held[size_t(it - found.begin())] = true;
        fill(sr, it->second);
        kept.push_back(sr);
    }
    if (addMissing) {
        const auto current = keep >= 0 ? std::find(kept.begin(), kept.end(), keep) : kept.end();
        // New rows go right after the current record, or at the end if it is gone. Because found
        // is sorted and the place advances with each one, they stand in ascending key order: with
        // the current record at 2, they take 3, 4 and so on.
        size_t at = current == kept.end() ? kept.size() : size_t(current - kept.begin()) + 1;
        for (size_t f = 0; f < found.size(); ++f) {
            if (held[f] || !std::binary_search(wanted.begin(), wanted.end(), found[f].first))
                continue;
            pushRow(Row{});
            const int sr = int(store_.size()) - 1;
            fill(sr, found[f].second);
            kept.insert(kept.begin() + std::ptrdiff_t(at++), sr);
        }
    }
    order_.swap(kept);
    if (keep >= 0) {
        const auto it = std::find(order_.begin(), order_.end(), keep);
        // If the current record is gone the cursor keeps its position, limited to the last row. An
        // empty list gives -1, which updateBofEof turns into 0.
        cur_ = it != order_.end() ? int(it - order_.begin()) : std::min(cur_, int(order_.size()) - 1);
    }
    updateBofEof();
    if (!order_.empty())
        bof_ = eof_ = false;
    notify(DataEvent::DataSetChange);
}

// Puts one value into a field of all visible records without logging it, so this alone causes no
// write to the server. The value is converted once beforehand, and one that does not fit throws
// before any row is changed.
void DataSet::ReplaceColumn(const QString& field, const QVariant& value)
{
    requireActive();
    if (editing())
        throw Error(QStringLiteral("Cannot replace a record while it is being edited"));
    DataField& f = FieldByName(field);
    const QVariant v = f.convert(value);
    for (const int sr : order_)
        storedRef(sr, f.Index()) = v;
    notify(DataEvent::DataSetChange);
}

// Rearranges the visible list only and keeps the cursor on its record. Nulls come first when
// ascending and last when descending.
void DataSet::SortBy(const QString& field, bool ascending)
{
    requireActive();
    CheckBrowseMode();
    const DataField& f = FieldByName(field);
    const int col = f.Index();
    const FieldType t = f.DataType();
    const int keep = order_.empty() ? -1 : storeRowOf(cur_);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int c = compareValues(storedValue(a, col), storedValue(b, col), t);
        // Descending order turns the comparison round instead of reversing the list, so records
        // with equal values keep their relative order both ways.
        return ascending ? c < 0 : c > 0;
    });
    if (keep >= 0)
        cur_ = int(std::find(order_.begin(), order_.end(), keep) - order_.begin());
    notify(DataEvent::DataSetChange);
}

// Takes a visible position from 0, not a store row. The row being edited answers from the buffer,
// so a view shows input not yet posted; a position out of range gives an invalid variant.
QVariant DataSet::valueAt(int row, int col) const
{
    if (row < 0 || row >= int(order_.size()) || col < 0 || col >= int(fields_.size()))
        return {};
    if (editing() && row == cur_)
        return buffer_[col];
    return storedValue(order_[row], col);
}

QString DataSet::textAt(int row, int col) const
{
    if (col < 0 || col >= int(fields_.size()))
        return {};
    const DataField& f = *fields_[col];
    return formatDisplay(valueAt(row, col), f.DataType(), f.effectiveDisplayFormat());
}

// Case is ignored and the first match wins, so of two result columns with the same name only the
// first can be reached this way. Returns -1 when there is none.
int DataSet::FieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i]->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The dataset owns the field. The pointer lasts until a reopen or refresh brings different
// columns; an unknown name gives null, where FieldByName throws.
DataField* DataSet::FindField(const QString& name)
{
    const int i = FieldIndex(name);
    return i < 0 ? nullptr : fields_[i].get();
}

DataField& DataSet::FieldByName(const QString& name)
{
    const int i = FieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return *fields_[i];
}

const DataField& DataSet::FieldByName(const QString& name) const
{
    const int i = FieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return *fields_[i];
}

QStringList DataSet::FieldNames() const
{
    QStringList out;
    for (const auto& f : fields_)
        out << f->FieldName();
    return out;
}

// Adds up a column over the visible records without moving the cursor or running any handler, and
// counts the unposted value of a record being edited. Nulls add zero, and a closed dataset or
// unknown field gives 0. The sum runs in long double to limit rounding error over many rows.
double SomaCampo(const DataSet& ds, const QString& campo)
{
    if (!ds.Active())
        return 0;
    const int c = ds.FieldIndex(campo);
    long double soma = 0;
    for (int r = 0; c >= 0 && r < ds.RecordCount(); ++r)
        soma += ds.valueAt(r, c).toDouble();
    return double(soma);
}

} // namespace korvo::db
