#pragma once
#include "platform/db/query.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace korvo::db {

class DataSet;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateKind { Modify, Insert, Delete };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// What a dataset tells the data sources bound to it.
enum class DataEvent {
    FieldChange,     // one field of the current record changed (field given)
    RecordChange,    // the current record's values changed as a whole (post, cancel, row replaced)
    DataSetChange,   // rows came, went or moved (open, insert, delete, refresh, sort)
    Scroll,          // another record became current
    StateChange,     // browse, edit, insert, inactive
    UpdateRecord,    // bound controls write what the user typed into their fields, now
};

class DataSetObserver {
public:
    virtual ~DataSetObserver() = default;
    virtual void dataSetEvent(DataEvent event, class DataField* field) = 0;
};

// A text given to a field that is no value of the field's type. The message names the field (its
// display label, or the caption the control shows) and what the field takes.
class ConversionError : public Error {
public:
    // inteiros above 0: a number of more digits before the point than the field holds.
    ConversionError(const QString& field, FieldType type, int inteiros = 0);
    FieldType type() const { return type_; }
    int inteiros() const { return inteiros_; }

private:
    FieldType type_;
    int inteiros_;
};

// A field object of a dataset: the current record's value, its old value, and the settings
// that controls and grids read (label, width, format, visibility, read-only, required).
class DataField {
public:
    DataField(DataSet& ds, int index, QString name, FieldType type, int size, int scale = -1, int precision = -1);

    const QString& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }
    int Scale() const { return scale_; }           // declared decimal places; -1 when none
    int Precision() const { return precision_; }   // declared digits in all; -1 when none
    int Index() const { return index_; }
    DataSet& dataSet() const { return ds_; }

    QString DisplayLabel;   // the field name until set
    int DisplayWidth = 0;   // in characters; 0: from the size or the type
    bool Visible = true;
    bool ReadOnly = false;
    bool Required = false;
    QString DisplayFormat;  // number mask ("##,###,##0.00") or date mask ("dd/mm/yyyy hh:nn")
    // DisplayFormat, or the money format of a column of two decimal places when the window set none.
    QString effectiveDisplayFormat() const;
    QString EditMask;       // kept for the controls that honour one

    // Runs after a value was stored in the field (the record's own change, not a scroll).
    std::function<void(DataField&)> OnChange;
    // Runs before a value is stored; throwing refuses the value.
    std::function<void(DataField&, const QVariant& value)> OnValidate;

    // The current record's value (the edit buffer while editing or inserting).
    QVariant Value() const;
    db::Value AsValue() const { return db::Value(Value(), type_); }
    bool IsNull() const;
    QString AsString() const { return AsValue().AsString(); }
    qlonglong AsInteger() const { return AsValue().AsInteger(); }
    double AsFloat() const { return AsValue().AsFloat(); }
    QDateTime AsDateTime() const { return AsValue().AsDateTime(); }
    bool AsBoolean() const { return AsValue().AsBoolean(); }
    QByteArray AsBlob() const { return AsValue().AsBlob(); }
    // The text a control shows when it does not have the focus: the display format applied.
    QString DisplayText() const;

    // Setters need the dataset in edit or insert; values are converted to the field's type.
    void setValue(const QVariant& v);
    void setAsString(const QString& s);   // empty is null; numbers take the decimal comma, dates dd/mm/yyyy
    void setAsInteger(qlonglong v) { setValue(v); }
    void setAsFloat(double v) { setValue(v); }
    void setAsDateTime(const QDateTime& v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }
    void setAsBoolean(bool v) { setValue(v); }
    void setAsBlob(const QByteArray& v) { setValue(v); }
    void Clear() { setValue(QVariant()); }

    // The value as fetched (or as last committed to the cache); null for a record being inserted.
    QVariant OldValue() const;
    // The value of the record as it stands, edits included.
    QVariant NewValue() const { return Value(); }
    // Whether the value was set in the current edit or insert (blob changes count here).
    bool Modified() const;

    // The value converted to the field's type, as setValue stores it.
    QVariant convert(const QVariant& v) const;

private:
    double cabe(double d) const;
    DataSet& ds_;
    int index_;
    QString name_;
    FieldType type_;
    int size_;
    int scale_;
    int precision_;
};

// The insert, modify and delete statements of a dataset with cached updates. A parameter
// named like a field takes the record's new value, one named OLD_<field> the value as it was
// fetched; any other parameter is an error.
class UpdateSQL {
public:
    UpdateSQL() = default;
    explicit UpdateSQL(Database& db) : db_(&db) {}
    QStringList InsertSQL, ModifySQL, DeleteSQL;
    QStringList& SQL(UpdateKind kind);
    Database& database() const { return db_ ? *db_ : Database::dataBase(); }

    // Runs one statement for one record. A plain INSERT, UPDATE or DELETE must touch exactly
    // one row: none means another user changed or removed it, more means the key is not one.
    void Apply(UpdateKind kind, const DataSet& ds, int storeRow);

private:
    Database* db_ = nullptr;   // null: the "Data_Base" registered when it runs
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;   // a text field matches when it starts with the value
};

// A query's rows in memory, with the states, the field objects, the events and the cached
// updates that the editing windows rely on. The SQL and its parameters are the query's.
class DataSet : public DataSetLink {
public:
    DataSet();
    explicit DataSet(Database& db);
    ~DataSet() override;
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    Query& query() { return q_; }
    QStringList& SQL() { return q_.SQL(); }
    void Add(const QString& line) { q_.Add(line); }
    Param& ParamByName(const QString& name) { return q_.ParamByName(name); }
    Database& database() { return q_.database(); }

    // ---- events, in the order the platform runs them
    using Handler = std::function<void(DataSet&)>;
    Handler BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Handler BeforeInsert, OnNewRecord, AfterInsert;
    Handler BeforeEdit, AfterEdit;
    Handler BeforePost, AfterPost;
    Handler BeforeCancel, AfterCancel;
    Handler BeforeDelete, AfterDelete;
    Handler BeforeScroll, AfterScroll;
    Handler BeforeRefresh, AfterRefresh;

    // ---- opening and state
    void Open();
    void Close();
    void Refresh();                 // runs the query again and keeps the position where it can
    bool Active() const { return state_ != DataSetState::Inactive; }
    DataSetState State() const { return state_; }
    bool editing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    bool ReadOnly = false;
    // Editable: not read-only, and with cached updates or an update object to write through.
    bool CanModify() const;

    // ---- navigation (a pending edit is posted first when the record was modified, else cancelled)
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    int RecNo() const { return cur_ + 1; }   // 1-based; 0 when empty
    void setRecNo(int recno);
    int RecordCount() const { return int(order_.size()); }
    bool IsEmpty() const { return order_.empty(); }
    void CheckBrowseMode();

    // Fields as "A;B", one value each; moves to the first matching record.
    bool Locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    bool Locate(const QString& field, const QVariant& value, LocateOptions options = {})
    {
        return Locate(field, QVariantList{value}, options);
    }

    // ---- editing
    void Edit();
    void Insert();   // before the current record
    void Append();   // after the last
    void Post();
    void Cancel();
    void Delete();
    // Whether a field was set since Edit or Insert.
    bool Modified() const;
    // Whether the current record holds a real change: a blob whose content was set; while
    // editing, a field whose text differs from its old text; while inserting, a field not null.
    // Values typed back to what they were are no change.
    bool recordChanged() const;

    // ---- fields
    int FieldCount() const { return int(fields_.size()); }
    DataField& FieldAt(int i) { return *fields_.at(i); }
    const DataField& FieldAt(int i) const { return *fields_.at(i); }
    DataField& FieldByName(const QString& name);              // throws when absent
    const DataField& FieldByName(const QString& name) const;
    DataField* FindField(const QString& name);
    int FieldIndex(const QString& name) const;                 // -1 when absent
    QStringList FieldNames() const;

    // ---- cached updates
    bool CachedUpdates = false;        // set before Open
    UpdateSQL* UpdateObject = nullptr; // not owned
    bool UpdatesPending() const { return !log_.empty(); }
    // Writes the change log through the update object, in the order the records were first
    // changed, in whatever transaction the caller holds. Nothing of the cache changes here:
    // a failure leaves every change in place for the user to fix and try again.
    void ApplyUpdates();
    // The applied changes become the fetched state: the log empties, old values are the new ones.
    void CommitUpdates();
    // Every cached change undone: inserted records go, deleted ones come back, old values return.
    void CancelUpdates();
    UpdateStatus updateStatus() const;   // of the current record
    // Replaces the current record's values (by field position) and marks them as fetched, without
    // any statement to the server: the browse windows' refresh of one row.
    void ReplaceRecord(const QVariantList& values);
    // The same for the records whose key field holds one of the keys: each takes the values of the
    // record of fresh with its key (fields by name), or leaves when fresh has none. The others stay
    // as they are; the current record stays current where it can. Needs no pending change. With
    // addMissing, a key of fresh that no record holds comes in as fetched, after the current record.
    void ReplaceRecords(const QString& keyField, const QList<qint64>& keys, const DataSet& fresh, bool addMissing = false);
    // One value for a field in every record, as if fetched (a total the list repeats on each row).
    void ReplaceColumn(const QString& field, const QVariant& value);

    // ---- in-memory order (grid title clicks)
    void SortBy(const QString& field, bool ascending);

    // ---- row access without moving (grids); row is 0-based in the current order
    QVariant valueAt(int row, int col) const;
    QString textAt(int row, int col) const;     // display text of that field in that row
    int currentRow() const { return order_.empty() ? -1 : cur_; }

    // ---- observers (data sources, grid models)
    void addObserver(DataSetObserver* o);
    void removeObserver(DataSetObserver* o);
    // Controls write what the user typed (before a post or a scroll).
    void UpdateRecord() { notify(DataEvent::UpdateRecord); }

    void closeFromDatabase() override { Close(); }

private:
    Database* openOn_ = nullptr;   // where the open rows are registered
    void adoptResult();
    friend class DataField;
    friend class UpdateSQL;

    // A store row's values lie in cells_, the fetched rows as the query left them; what else a
    // row has is here.
    struct Row {
        std::vector<QVariant> old;   // as fetched, kept once the row is changed in the cache
        UpdateStatus status = UpdateStatus::Unmodified;
        int deletedAt = -1;          // position it held when deleted, to put it back on cancel
        bool logged = false;
    };

    void fire(const Handler& h) { if (h) h(*this); }
    void notify(DataEvent e, DataField* f = nullptr);
    void requireActive() const;
    void requireBrowse(const char* what) const;
    void moveTo(int row);            // with the scroll events
    void setState(DataSetState s);
    void updateBofEof();
    void buildFields();
    void logChange(int storeRow);
    void unlog(int storeRow);
    void writeThrough(UpdateKind kind, int storeRow);
    int storeRowOf(int row) const { return order_.at(row); }
    const QVariant& storedValue(int storeRow, int col) const { return cells_.at(storeRow, col); }
    QVariant& storedRef(int storeRow, int col) { return cells_.ref(storeRow, col); }
    std::vector<QVariant> curCopy(int storeRow) const
    {
        std::vector<QVariant> out(width_);
        for (size_t c = 0; c < width_; ++c)
            out[c] = storedValue(storeRow, int(c));
        return out;
    }
    void setCur(int storeRow, const std::vector<QVariant>& values)
    {
        for (size_t c = 0; c < width_ && c < values.size(); ++c)
            storedRef(storeRow, int(c)) = values[c];
    }
    void clearCur(int storeRow)
    {
        for (size_t c = 0; c < width_; ++c)
            storedRef(storeRow, int(c)) = QVariant();
    }
    void pushRow(Row row);
    void popRow();
    QVariant oldValueOf(int storeRow, int col) const;

    Query q_;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<std::unique_ptr<DataField>> fields_;
    std::vector<Row> store_;
    Celulas cells_;
    size_t width_ = 0;
    std::vector<int> order_;         // current order of the visible records, as indexes into store_
    std::vector<int> log_;           // store rows in the order of their first change
    int cur_ = 0;
    bool bof_ = true, eof_ = true;
    // The edit buffer of the current record.
    std::vector<QVariant> buffer_;
    std::vector<bool> touched_;
    bool modified_ = false;
    int insertedStore_ = -1;         // store row of the record being inserted
    std::vector<DataSetObserver*> observers_;
};

// A value through a display format: number masks and date masks as the workstation writes
// them; without a mask the field text.
QString formatDisplay(const QVariant& value, FieldType type, const QString& mask);

// The sum of a field over every record in memory, without moving; 0 for a closed dataset.
double SomaCampo(const DataSet& ds, const QString& campo);

} // namespace korvo::db
