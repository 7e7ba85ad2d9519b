#pragma once
// The notifier between a dataset and the controls and grids bound to it.
#include "platform/db/dataset.h"

#include <QObject>
#include <exception>
#include <functional>
#include <vector>

namespace korvo::db {

// A control's side of a data source.
class DataLink {
public:
    virtual ~DataLink() = default;
    virtual void dataEvent(DataEvent event, DataField* field) = 0;
};

class DataSource : public QObject, private DataSetObserver {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(DataSet* ds, QObject* parent = nullptr);
    ~DataSource() override;

    void setDataSet(DataSet* ds);
    DataSet* dataSet() const { return ds_; }
    // Typing in a bound control puts the dataset into edit.
    bool AutoEdit = true;

    // Puts the dataset into edit for a control: true when it is (or already was) editing.
    // Refused without AutoEdit, on a closed or read-only dataset, or when the dataset's own
    // handlers refuse (the failure is reported through the control error handler).
    bool edit();
    DataSetState state() const { return ds_ ? ds_->State() : DataSetState::Inactive; }

    void addLink(DataLink* l);
    void removeLink(DataLink* l);

signals:
    void stateChanged();
    // A field of the current record changed (field given), or the record as a whole (null):
    // scroll, post, cancel, open.
    void dataChanged(korvo::db::DataField* field);
    // Rows came, went or moved.
    void dataSetChanged();
    // Another record became current.
    void scrolled();

private:
    void dataSetEvent(DataEvent e, DataField* f) override;
    DataSet* ds_ = nullptr;
    std::vector<DataLink*> links_;
};

// Errors raised while a control handles the user's input (a value that is no number, a
// handler that refuses the edit) cannot leave the event loop; they go here. The silent
// abort is dropped before. The module points this at its error window.
void setControlErrorHandler(std::function<void(std::exception_ptr)> handler);
void reportControlError(std::exception_ptr e);

} // namespace korvo::db
