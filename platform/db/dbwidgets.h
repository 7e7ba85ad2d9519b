#pragma once
// Data-aware controls: each shows one field of the current record of a data source, puts the
// dataset into edit when the user types, and writes the typed text into the field when it
// loses the focus or when the dataset posts.
#include "platform/db/datasource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>
#include <vector>

class QRadioButton;

namespace korvo::db {

// One control's binding to one field of a data source.
class FieldBinding : public DataLink {
public:
    FieldBinding() = default;
    ~FieldBinding() override;
    FieldBinding(const FieldBinding&) = delete;
    FieldBinding& operator=(const FieldBinding&) = delete;

    void setDataSource(DataSource* src);
    DataSource* dataSource() const { return src_; }
    void setDataField(const QString& name);
    const QString& dataField() const { return name_; }

    DataField* field() const;         // null while closed or unknown
    // The control's own read-only switch, kept whatever the record does; the field's and the
    // dataset's come on top of it.
    bool ReadOnly = false;
    // Whether the user may change the field through the control.
    bool canModify() const;
    // Puts the dataset into edit; false when that is refused.
    bool edit();

    // What the control does when the record changes, and when it must write its text.
    std::function<void()> onRefresh;
    std::function<void()> onWrite;
    bool writing = false;             // the control's own write is under way
    // The control's last write was refused as no value of the field: the user was told, the
    // control shows the field's value again and has taken the focus back. Whatever runs when the
    // user leaves the control does not run then.
    bool refused = false;
    // Runs set on the bound field with writing raised, so the field's change event does not
    // refresh the control mid-write; false when there is no field. Errors pass on.
    bool writeField(const std::function<void(DataField&)>& set);

    void dataEvent(DataEvent event, DataField* f) override;
    void refresh() { if (onRefresh) onRefresh(); }

private:
    QPointer<DataSource> src_;
    QString name_;
};

// Binds a line edit of any kind to a field. The codec turns the field into text and text into
// the field, so that an edit with its own number reading can plug in; by default the field's
// display text is shown without the focus and its plain text with it, and typed text is stored
// through setAsString (decimal comma, dd/mm/yyyy, empty as null).
class LineEditLink : public QObject {
    Q_OBJECT
public:
    struct Codec {
        std::function<QString(const DataField&, bool focused)> toText;
        std::function<void(DataField&, const QString&)> fromText;
    };
    LineEditLink(QLineEdit* edit, DataSource* src = nullptr, const QString& field = {});
    ~LineEditLink() override;
    void setDataSource(DataSource* src) { binding_.setDataSource(src); }
    void setDataField(const QString& name) { binding_.setDataField(name); }
    FieldBinding& binding() { return binding_; }
    void setCodec(Codec c) { codec_ = std::move(c); binding_.refresh(); }
    bool modified() const { return modified_; }
    // Writes the typed text into the field now; throws what the field refuses.
    void write();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refresh();
    void edited();
    // A text that is no value of the field: told once, the field's value offered back, the focus kept.
    void refuse(const ConversionError& e);
    QLineEdit* edit_;
    FieldBinding binding_;
    Codec codec_;
    bool modified_ = false;
    bool settingText_ = false;
};

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    DBEdit(DataSource* src, const QString& field, QWidget* parent = nullptr);
    void setDataSource(DataSource* src) { link_->setDataSource(src); }
    void setDataField(const QString& name) { link_->setDataField(name); }
    LineEditLink& link() { return *link_; }

private:
    LineEditLink* link_;
};

// A date typed as dd/mm/yyyy; an empty mask is null.
class DBDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    DBDateEdit(DataSource* src, const QString& field, QWidget* parent = nullptr);
    void setDataSource(DataSource* src) { link_->setDataSource(src); }
    void setDataField(const QString& name) { link_->setDataField(name); }
    LineEditLink& link() { return *link_; }

private:
    LineEditLink* link_;
};

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    DBMemo(DataSource* src, const QString& field, QWidget* parent = nullptr);
    void setDataSource(DataSource* src) { binding_.setDataSource(src); }
    void setDataField(const QString& name) { binding_.setDataField(name); }
    FieldBinding& binding() { return binding_; }
    void write();

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void refresh();
    FieldBinding binding_;
    bool modified_ = false;
    bool settingText_ = false;
};

// Checked when the field holds ValueChecked (a boolean field: true).
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    DBCheckBox(DataSource* src, const QString& field, QWidget* parent = nullptr);
    void setDataSource(DataSource* src) { binding_.setDataSource(src); }
    void setDataField(const QString& name) { binding_.setDataField(name); }
    FieldBinding& binding() { return binding_; }
    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");

private:
    void refresh();
    void toggledByUser(bool on);
    FieldBinding binding_;
    bool setting_ = false;
};

// The field's text among the items; choosing an item writes its text.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);
    DBComboBox(DataSource* src, const QString& field, QWidget* parent = nullptr);
    void setDataSource(DataSource* src) { binding_.setDataSource(src); }
    void setDataField(const QString& name) { binding_.setDataField(name); }
    FieldBinding& binding() { return binding_; }
    void write();

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void refresh();
    void chosen(int index);
    FieldBinding binding_;
    bool setting_ = false;
    bool modified_ = false;
};

// Shows ListField of the row of the list dataset whose KeyField equals the field; choosing a
// row writes its key.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    void setDataSource(DataSource* src) { binding_.setDataSource(src); }
    void setDataField(const QString& name) { binding_.setDataField(name); }
    FieldBinding& binding() { return binding_; }
    void setListSource(DataSource* list, const QString& keyField, const QString& listField);
    void reloadList();

private:
    void refresh();
    void chosen(int index);
    FieldBinding binding_;
    QPointer<DataSource> list_;
    QString keyField_, listField_;
    bool setting_ = false;
};

// The field's display text, read-only.
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);
    DBText(DataSource* src, const QString& field, QWidget* parent = nullptr);
    void setDataSource(DataSource* src) { binding_.setDataSource(src); }
    void setDataField(const QString& name) { binding_.setDataField(name); }

private:
    void refresh();
    FieldBinding binding_;
};

// Radio buttons in a titled box, one per stored value: choosing one writes its value (as text,
// through setAsString); the field's value checks the button of that value, none for any other.
// Bound to nothing, the group keeps the user's choice itself.
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);
    DBRadioGroup(DataSource* src, const QString& field, QWidget* parent = nullptr);
    void setDataSource(DataSource* src) { binding_.setDataSource(src); }
    void setDataField(const QString& name) { binding_.setDataField(name); }
    FieldBinding& binding() { return binding_; }
    // The buttons' captions and the values they store, in the same order, laid out in `columns`.
    void setItems(const QStringList& captions, const QStringList& values, int columns = 1);
    // The checked button, -1 with none.
    int ItemIndex() const;
    QRadioButton* button(int i) const { return buttons_.at(i); }
    int count() const { return int(buttons_.size()); }

private:
    void refresh();
    void chosen(int index);
    FieldBinding binding_;
    QStringList values_;
    std::vector<QRadioButton*> buttons_;
    bool setting_ = false;
};

// The binding of a data-aware control (any line edit with a LineEditLink included); null for
// any other widget.
FieldBinding* bindingOf(QWidget* w);

// The field's name in a control's messages: the caption of the label that names the control (its
// buddy), else the field's display label.
QString captionOf(QWidget* control, const DataField& f);

// True while a control that refused its text takes the focus back: the focus passes through
// another control on the way, whose exit is none of the user's.
bool takingFocusBack();

} // namespace korvo::db
