/*
 * Binds Qt input widgets to fields of a dataset through a FieldBinding, which receives the data
 * source's events and calls the control's onRefresh to show the field or onWrite to store typed
 * text. Text controls ask for edit at the first change, mark themselves modified and store the
 * text on focus loss or on UpdateRecord; clicks and list choices are stored at once. While a
 * control asks for edit, its own flag (settingText_ or setting_) makes refresh return early, so
 * the state change cannot overwrite the user's input. The binding's writing flag does the same for
 * the field change that its own store causes.
 */
#include "platform/db/dbwidgets.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

namespace korvo::db {

namespace {
// True just while refuse gives the focus back to an edit, so code that runs inside that setFocus
// call can tell it from a move by the user.
bool takingFocusBack_ = false;
} // namespace

bool takingFocusBack()
{
    return takingFocusBack_;
}

// Finds the name the user sees for a control: the text of a label whose buddy is the control or
// one of its parents below the window. The nearest widget with a non-empty label wins; without one
// the field's DisplayLabel is used.
QString captionOf(QWidget* control, const DataField& f)
{
    // The label may name the row the control sits in (a code with its search button and name).
    for (QWidget* named = control; named && !named->isWindow(); named = named->parentWidget()) {
        for (QLabel* l : named->window()->findChildren<QLabel*>()) {
            if (l->buddy() != named)
                continue;
            QString t = l->text();
            // A doubled ampersand is a literal one and a single one marks the shortcut, so the
            // pairs are parked as \x01 while the single ones are removed. "R&&D &code:" becomes
            // "R&D code:" here and "R&D code" once the colon is cut.
            t.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
            t = t.trimmed();
            if (t.endsWith(QLatin1Char(':')))
                t.chop(1);
            if (!t.trimmed().isEmpty())
                return t.trimmed();
        }
    }
    return f.DisplayLabel;
}

// ---------------------------------------------------------------- binding

FieldBinding::~FieldBinding()
{
    if (src_)
        src_->removeLink(this);
}

// Leaves the old source before joining the new one, so events of a source no longer used cannot
// reach the control. The refresh also runs for a null source, which lets the control clear itself.
void FieldBinding::setDataSource(DataSource* src)
{
    if (src_)
        src_->removeLink(this);
    src_ = src;
    if (src_)
        src_->addLink(this);
    refresh();
}

void FieldBinding::setDataField(const QString& name)
{
    name_ = name;
    refresh();
}

// Looks the field up by name on every call, so no field pointer is kept across a close or a change
// of dataset. Null means no source, no dataset, a closed dataset, no name or no such field;
// callers must test for it.
DataField* FieldBinding::field() const
{
    if (!src_ || !src_->dataSet() || !src_->dataSet()->Active() || name_.isEmpty())
        return nullptr;
    return src_->dataSet()->FindField(name_);
}

bool FieldBinding::canModify() const
{
    const DataField* f = field();
    // The control, the field and the dataset can each forbid changes. A field that was found
    // proves that src_ and its dataset are there, so neither is tested again.
    return !ReadOnly && f && !f->ReadOnly && src_->dataSet()->CanModify();
}

bool FieldBinding::edit()
{
    return canModify() && src_->edit();
}

// Runs set on the bound field with writing raised, so that the FieldChange it causes does not
// refresh the control in the middle of its own store. The flag is lowered on an exception too,
// otherwise the control would ignore later field changes. False means there was no field and
// nothing was stored.
bool FieldBinding::writeField(const std::function<void(DataField&)>& set)
{
    DataField* f = field();
    if (!f)
        return false;
    writing = true;
    try {
        set(*f);
    } catch (...) {
        writing = false;
        throw;
    }
    writing = false;
    return true;
}

void FieldBinding::dataEvent(DataEvent event, DataField* f)
{
    switch (event) {
    case DataEvent::FieldChange:
        // A change to another field of the record is ignored. The other events may have replaced
        // the whole record or its state, so the default branch refreshes without looking at f.
        if (!writing && f && f == field())
            refresh();
        break;
    case DataEvent::UpdateRecord:
        if (onWrite)
            onWrite();
        break;
    default:
        refresh();
        break;
    }
}

// ---------------------------------------------------------------- line edits

LineEditLink::LineEditLink(QLineEdit* edit, DataSource* src, const QString& field) : QObject(edit), edit_(edit)
{
    // The callbacks are set before the field and the source, because setDataSource refreshes at
    // once and that first refresh must reach the edit.
    binding_.onRefresh = [this] { refresh(); };
    // A post or a move over a text that is no value stops once the user was told.
    binding_.onWrite = [this] {
        binding_.refused = false;
        try {
            write();
        } catch (const ConversionError& c) {
            refuse(c);
            // The user has already seen the message from refuse, so the Post or move is stopped
            // with an Abort, which reportControlError drops silently.
            throw Abort();
        }
    };
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, [this] { edited(); });
    binding_.setDataField(field);
    binding_.setDataSource(src);
}

LineEditLink::~LineEditLink()
{
    // The edit may be half gone already: nothing is shown any more.
    binding_.onRefresh = nullptr;
    binding_.onWrite = nullptr;
}

// Shows the field in its plain form while the edit has the focus and in its display format
// otherwise, unless a codec supplies the text. Typed text not yet stored is discarded, so callers
// that must keep it test modified_ first.
void LineEditLink::refresh()
{
    if (settingText_)
        return;
    const DataField* f = binding_.field();
    const bool focused = edit_->hasFocus();
    QString text;
    if (f)
        text = codec_.toText ? codec_.toText(*f, focused) : (focused ? f->AsString() : f->DisplayText());
    settingText_ = true;
    edit_->setText(text);
    edit_->setReadOnly(!binding_.canModify());
    // A text column limits the typing to its size: with Size 40 the edit takes 40 characters. A
    // size of 0 sets no limit.
    if (f && f->DataType() == FieldType::String && f->Size() > 0)
        edit_->setMaxLength(f->Size());
    settingText_ = false;
    modified_ = false;
}

// Asks for edit at the first keystroke; later ones find modified_ set and return early. When edit
// is refused, the stored value replaces what was typed.
void LineEditLink::edited()
{
    if (settingText_ || modified_) {
        modified_ = modified_ || !settingText_;
        return;
    }
    // The dataset's change of state must not wipe what the user just typed.
    const QString typed = edit_->text();
    const int pos = edit_->cursorPosition();
    settingText_ = true;
    const bool ok = binding_.edit();
    settingText_ = false;
    if (!ok) {
        refresh();
        return;
    }
    settingText_ = true;
    edit_->setText(typed);
    // setText moves the cursor to the end, so the position is restored for a user typing in the
    // middle of the text.
    edit_->setCursorPosition(pos);
    settingText_ = false;
    modified_ = true;
}

// Stores the typed text if there is any. modified_ falls only after a successful store, so after
// an exception or with no field the text still counts as unsaved.
void LineEditLink::write()
{
    if (!modified_)
        return;
    const bool written = binding_.writeField([this](DataField& f) {
        if (codec_.fromText)
            codec_.fromText(f, edit_->text());
        else
            f.setAsString(edit_->text());
    });
    if (!written)
        return;
    modified_ = false;
}

// Handles a text that does not convert: puts the stored value back, returns the focus to the edit,
// selects its text and reports the error.
void LineEditLink::refuse(const ConversionError& e)
{
    binding_.refused = true;
    modified_ = false;
    refresh();
    // setFocus delivers its events before it returns, so the flag covers just this one move. The
    // FocusIn it causes refreshes the edit again, now with the text for editing.
    if (edit_->isVisible() && edit_->isEnabled() && !edit_->hasFocus()) {
        takingFocusBack_ = true;
        edit_->setFocus(Qt::OtherFocusReason);
        takingFocusBack_ = false;
    }
    edit_->selectAll();
    const DataField* f = binding_.field();
    // The error is rebuilt with the caption found on the window, so the message names the field as
    // the user sees it. The type and the digit limit are carried over.
    reportControlError(std::make_exception_ptr(f ? ConversionError(captionOf(edit_, *f), e.type(), e.inteiros()) : e));
}

bool LineEditLink::eventFilter(QObject* o, QEvent* e)
{
    // An edit being destroyed loses its focus after its QLineEdit part is gone: nothing to show.
    if (o == edit_ && qobject_cast<QLineEdit*>(o)) {
        if (e->type() == QEvent::FocusIn) {
            // Gaining the focus swaps the formatted text for the plain one; text still waiting to
            // be stored is left as it is.
            if (!modified_)
                refresh();
        } else if (e->type() == QEvent::FocusOut) {
            const bool popup = static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason;
            binding_.refused = false;
            try {
                write();
            } catch (const ConversionError& c) {
                // A menu opened over the field is no exit: the text waits for the real one.
                if (popup)
                    return QObject::eventFilter(o, e);
                refuse(c);
                // The edit has the focus again: its own handling of the loss would hide its cursor.
                return true;
            } catch (...) {
                // Other failures, such as a handler refusing the value, leave modified_ set, so
                // the typed text stays in the edit and is tried again at the next exit or post.
                reportControlError(std::current_exception());
            }
            if (!modified_)
                refresh();
        }
    }
    return QObject::eventFilter(o, e);
}

// The link is created as a child of the edit, so Qt deletes it along with the edit.
DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), link_(new LineEditLink(this)) {}

DBEdit::DBEdit(DataSource* src, const QString& field, QWidget* parent)
    : QLineEdit(parent), link_(new LineEditLink(this, src, field))
{
}

namespace {
LineEditLink::Codec dateCodec()
{
    LineEditLink::Codec c;
    // The text is the same with and without the focus, since it must fit the input mask in both
    // cases. A time part is not shown.
    c.toText = [](const DataField& f, bool) {
        return f.IsNull() ? QString() : f.AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    };
    c.fromText = [](DataField& f, const QString& text) {
        QString digits = text;
        // An untouched mask still yields its slashes, so the text is reduced to what was typed
        // before it is tested. "//" leaves nothing and clears the field; "12//" leaves "12" and
        // goes to setAsString as a date to convert.
        digits.remove(QLatin1Char('/')).remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
        if (digits.isEmpty())
            f.Clear();
        else
            f.setAsString(text.trimmed());
    };
    return c;
}
} // namespace

DBDateEdit::DBDateEdit(QWidget* parent) : QLineEdit(parent), link_(new LineEditLink(this))
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    link_->setCodec(dateCodec());
}

DBDateEdit::DBDateEdit(DataSource* src, const QString& field, QWidget* parent)
    : QLineEdit(parent), link_(new LineEditLink(this))
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    // The codec is set before the field and the source, so the first value shown from the record
    // already has the form the mask expects.
    link_->setCodec(dateCodec());
    link_->setDataField(field);
    link_->setDataSource(src);
}

// ---------------------------------------------------------------- memo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    binding_.onRefresh = [this] { refresh(); };
    binding_.onWrite = [this] { write(); };
    // textChanged also fires when refresh sets the text, unlike a line edit's textEdited;
    // settingText_ keeps those changes from putting the dataset into edit.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (settingText_ || modified_)
            return;
        const QString typed = toPlainText();
        settingText_ = true;
        const bool ok = binding_.edit();
        settingText_ = false;
        if (!ok) {
            refresh();
            return;
        }
        // The text is put back only if entering edit changed it, because setPlainText would lose
        // the cursor position and the undo history.
        if (toPlainText() != typed) {
            settingText_ = true;
            setPlainText(typed);
            moveCursor(QTextCursor::End);
            settingText_ = false;
        }
        modified_ = true;
    });
}

DBMemo::DBMemo(DataSource* src, const QString& field, QWidget* parent) : DBMemo(parent)
{
    binding_.setDataField(field);
    binding_.setDataSource(src);
}

void DBMemo::refresh()
{
    if (settingText_)
        return;
    const DataField* f = binding_.field();
    settingText_ = true;
    setPlainText(f ? f->AsString() : QString());
    setReadOnly(!binding_.canModify());
    settingText_ = false;
    modified_ = false;
}

// Exceptions pass through: on UpdateRecord they reach the Post that asked for the text, while
// focusOutEvent catches and reports them. Either way modified_ stays set.
void DBMemo::write()
{
    if (!modified_)
        return;
    if (!binding_.writeField([this](DataField& f) { f.setAsString(toPlainText()); }))
        return;
    modified_ = false;
}

void DBMemo::focusOutEvent(QFocusEvent* e)
{
    try {
        write();
    } catch (...) {
        reportControlError(std::current_exception());
    }
    QPlainTextEdit::focusOutEvent(e);
}

// ---------------------------------------------------------------- check box

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent)
{
    binding_.onRefresh = [this] { refresh(); };
    // clicked comes from the user and not from setChecked, so refresh cannot start a write. The
    // value is stored right away, which is why no onWrite is set.
    connect(this, &QCheckBox::clicked, this, [this](bool on) { toggledByUser(on); });
}

DBCheckBox::DBCheckBox(DataSource* src, const QString& field, QWidget* parent) : DBCheckBox(parent)
{
    binding_.setDataField(field);
    binding_.setDataSource(src);
}

void DBCheckBox::refresh()
{
    if (setting_)
        return;
    const DataField* f = binding_.field();
    bool on = false;
    // Fields that are not Boolean are compared with ValueChecked without regard to case: with
    // ValueChecked "S", a stored "s" ticks the box. Any other text, and null, leaves it clear.
    if (f && !f->IsNull())
        on = f->DataType() == FieldType::Boolean ? f->AsBoolean()
                                                 : f->AsString().compare(ValueChecked, Qt::CaseInsensitive) == 0;
    setChecked(on);
}

void DBCheckBox::toggledByUser(bool on)
{
    setting_ = true;
    const bool ok = binding_.edit();
    setting_ = false;
    DataField* f = binding_.field();
    if (!ok || !f) {
        refresh();
        return;
    }
    setting_ = true;
    try {
        if (f->DataType() == FieldType::Boolean)
            f->setAsBoolean(on);
        else
            f->setAsString(on ? ValueChecked : ValueUnchecked);
    } catch (...) {
        reportControlError(std::current_exception());
    }
    setting_ = false;
    // Shows what the field now holds, so a tick whose store failed goes back to its former state.
    refresh();
}

// ---------------------------------------------------------------- combo boxes

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent)
{
    binding_.onRefresh = [this] { refresh(); };
    binding_.onWrite = [this] { write(); };
    connect(this, &QComboBox::activated, this, [this](int i) { chosen(i); });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        // The line edit's isModified tells typing from text set by the program, since
        // editTextChanged fires for both. Once modified_ is set, further typing needs no new
        // request for edit.
        if (setting_ || modified_ || !isEditable() || !lineEdit() || !lineEdit()->isModified())
            return;
        const QString typed = currentText();
        setting_ = true;
        const bool ok = binding_.edit();
        setting_ = false;
        if (!ok) { refresh(); return; }
        setting_ = true;
        setEditText(typed);
        setting_ = false;
        modified_ = true;
    });
}

DBComboBox::DBComboBox(DataSource* src, const QString& field, QWidget* parent) : DBComboBox(parent)
{
    binding_.setDataField(field);
    binding_.setDataSource(src);
}

void DBComboBox::refresh()
{
    if (setting_)
        return;
    const DataField* f = binding_.field();
    const QString text = f ? f->AsString() : QString();
    setting_ = true;
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text));
    setting_ = false;
    modified_ = false;
}

// Stores a picked item at once. The final refresh shows the stored value, so a failed store brings
// the old one back, and any typed text still waiting is given up.
void DBComboBox::chosen(int index)
{
    setting_ = true;
    const bool ok = binding_.edit();
    setting_ = false;
    DataField* f = binding_.field();
    if (!ok || !f) { refresh(); return; }
    binding_.writing = true;
    try {
        f->setAsString(index >= 0 ? itemText(index) : QString());
    } catch (...) {
        reportControlError(std::current_exception());
    }
    binding_.writing = false;
    modified_ = false;
    refresh();
}

void DBComboBox::write()
{
    if (!modified_)
        return;
    if (!binding_.writeField([this](DataField& f) { f.setAsString(currentText()); }))
        return;
    modified_ = false;
}

void DBComboBox::focusOutEvent(QFocusEvent* e)
{
    try {
        write();
    } catch (...) {
        reportControlError(std::current_exception());
    }
    QComboBox::focusOutEvent(e);
}

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent)
{
    binding_.onRefresh = [this] { refresh(); };
    connect(this, &QComboBox::activated, this, [this](int i) { chosen(i); });
}

// Sets the list to choose from, which is separate from the source of the bound field. The old list
// is disconnected first, so its changes no longer refill this box.
void DBLookupComboBox::setListSource(DataSource* list, const QString& keyField, const QString& listField)
{
    if (list_)
        disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    keyField_ = keyField;
    listField_ = listField;
    if (list_)
        connect(list_, &DataSource::dataSetChanged, this, [this] { reloadList(); });
    reloadList();
}

void DBLookupComboBox::reloadList()
{
    setting_ = true;
    clear();
    DataSet* ds = list_ ? list_->dataSet() : nullptr;
    if (ds && ds->Active()) {
        const int key = ds->FieldIndex(keyField_), text = ds->FieldIndex(listField_);
        // Rows are read by position, so the list dataset's current record does not move. The
        // listed text is what the user sees; the key goes into the item's data. If either field is
        // missing the list stays empty.
        if (key >= 0 && text >= 0)
            for (int r = 0; r < ds->RecordCount(); ++r)
                addItem(ds->textAt(r, text), ds->valueAt(r, key));
    }
    setting_ = false;
    // Refilling loses the selection, so the bound field's key is looked up again in the new items.
    refresh();
}

void DBLookupComboBox::refresh()
{
    if (setting_)
        return;
    const DataField* f = binding_.field();
    int index = -1;
    if (f && !f->IsNull()) {
        const QString key = f->Value().toString();
        // Keys are compared as text, so the same number held in two integer types still matches.
        // The first match wins when a key repeats; a null or unlisted key leaves the box blank.
        for (int i = 0; i < count() && index < 0; ++i)
            if (itemData(i).toString() == key)
                index = i;
    }
    setting_ = true;
    setCurrentIndex(index);
    setting_ = false;
}

void DBLookupComboBox::chosen(int index)
{
    setting_ = true;
    const bool ok = binding_.edit();
    setting_ = false;
    DataField* f = binding_.field();
    if (!ok || !f) { refresh(); return; }
    binding_.writing = true;
    try {
        // Stores the key kept with the item, not the text shown; an index below 0 stores null.
        f->setValue(index >= 0 ? itemData(index) : QVariant());
    } catch (...) {
        reportControlError(std::current_exception());
    }
    binding_.writing = false;
    refresh();
}

// ---------------------------------------------------------------- label

DBText::DBText(QWidget* parent) : QLabel(parent)
{
    binding_.onRefresh = [this] { refresh(); };
}

DBText::DBText(DataSource* src, const QString& field, QWidget* parent) : DBText(parent)
{
    binding_.setDataField(field);
    binding_.setDataSource(src);
}

void DBText::refresh()
{
    const DataField* f = binding_.field();
    setText(f ? f->DisplayText() : QString());
}

// ---------------------------------------------------------------- radio group

DBRadioGroup::DBRadioGroup(QWidget* parent) : QGroupBox(parent)
{
    binding_.onRefresh = [this] { refresh(); };
}

DBRadioGroup::DBRadioGroup(DataSource* src, const QString& field, QWidget* parent) : DBRadioGroup(parent)
{
    binding_.setDataField(field);
    binding_.setDataSource(src);
}

// Builds one button for each caption, paired by position with the value it stores. May be called
// again: the old buttons and layout are deleted first, because a widget accepts a new layout only
// when it has none.
void DBRadioGroup::setItems(const QStringList& captions, const QStringList& values, int columns)
{
    for (QRadioButton* b : buttons_)
        delete b;
    buttons_.clear();
    delete layout();
    values_ = values;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    columns = qMax(1, columns);
    // Rounds up and fills column by column: 5 captions in 2 columns give (5 + 2 - 1) / 2 = 3 rows,
    // so button 3 lands in row 0 of column 1. At least one column is forced above to avoid
    // dividing by zero.
    const int rows = (int(captions.size()) + columns - 1) / columns;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        // Exclusive by hand: a field with no button's value leaves every button clear.
        b->setAutoExclusive(false);
        grid->addWidget(b, i % rows, i / rows);
        connect(b, &QRadioButton::clicked, this, [this, i] { chosen(i); });
        buttons_.push_back(b);
    }
    refresh();
}

int DBRadioGroup::ItemIndex() const
{
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked())
            return int(i);
    return -1;
}

void DBRadioGroup::refresh()
{
    // A group bound to nothing holds the choice itself.
    if (setting_ || !binding_.dataSource())
        return;
    const DataField* f = binding_.field();
    // The match is exact, including case. A null or an unlisted value gives -1, which clears every
    // button.
    const int index = f && !f->IsNull() ? int(values_.indexOf(f->AsString())) : -1;
    setting_ = true;
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setChecked(int(i) == index);
    setting_ = false;
}

void DBRadioGroup::chosen(int index)
{
    if (!binding_.dataSource()) {
        // A click on the checked button would clear it, as the buttons are not exclusive; setting
        // them all by index keeps the clicked one checked.
        for (size_t i = 0; i < buttons_.size(); ++i)
            buttons_[i]->setChecked(int(i) == index);
        return;
    }
    setting_ = true;
    const bool ok = binding_.edit();
    setting_ = false;
    // A button beyond the end of values_ has nothing to store, so the refresh below returns the
    // buttons to the field's value.
    if (ok && index >= 0 && index < values_.size()) {
        try {
            binding_.writeField([&](DataField& f) { f.setAsString(values_[index]); });
        } catch (...) {
            reportControlError(std::current_exception());
        }
    }
    refresh();
}

// ---------------------------------------------------------------- any bound control

FieldBinding* bindingOf(QWidget* w)
{
    if (!w)
        return nullptr;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Line edits are recognised by the link among their direct children, so a plain QLineEdit
        // with a LineEditLink attached is found just like a DBEdit or DBDateEdit.
        if (auto* l = e->findChild<LineEditLink*>(QString(), Qt::FindDirectChildrenOnly))
            return &l->binding();
        return nullptr;
    }
    if (auto* m = qobject_cast<DBMemo*>(w))
        return &m->binding();
    if (auto* c = qobject_cast<DBCheckBox*>(w))
        return &c->binding();
    if (auto* c = qobject_cast<DBComboBox*>(w))
        return &c->binding();
    if (auto* c = qobject_cast<DBLookupComboBox*>(w))
        return &c->binding();
    if (auto* r = qobject_cast<DBRadioGroup*>(w))
        return &r->binding();
    return nullptr;
}

} // namespace korvo::db
