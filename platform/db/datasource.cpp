/*
 * Stands between one dataset and the controls bound to it. Events from the dataset enter through
 * dataSetEvent, which calls the registered links directly and then emits Qt signals for other
 * listeners. In the other direction a control asks edit to put the dataset into edit before it
 * changes a field. Errors that must not leave a Qt event handler go to reportControlError, which
 * drops an Abort and passes the rest to the installed handler, or to qWarning when there is none.
 */
#include "platform/db/datasource.h"

#include <QDebug>
#include <algorithm>

namespace korvo::db {

namespace {
std::function<void(std::exception_ptr)>& controlErrorHandler()
{
    static std::function<void(std::exception_ptr)> h;
    return h;
}
} // namespace

void setControlErrorHandler(std::function<void(std::exception_ptr)> handler)
{
    controlErrorHandler() = std::move(handler);
}

void reportControlError(std::exception_ptr e)
{
    try {
        // Rethrowing is how the type behind an exception_ptr is found; an Abort ends here without
        // a message.
        std::rethrow_exception(e);
    } catch (const Abort&) {
        return;
    } catch (...) {
    }
    if (controlErrorHandler()) {
        controlErrorHandler()(e);
        return;
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        qWarning("%s", ex.what());
    } catch (...) {
        qWarning("unknown error in a data control");
    }
}

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(DataSet* ds, QObject* parent) : QObject(parent)
{
    setDataSet(ds);
}

DataSource::~DataSource()
{
    if (ds_)
        ds_->removeObserver(this);
}

void DataSource::setDataSet(DataSet* ds)
{
    if (ds_ == ds)
        return;
    if (ds_)
        ds_->removeObserver(this);
    ds_ = ds;
    if (ds_)
        ds_->addObserver(this);
    // Sent for a null dataset too, so that bound controls empty themselves instead of keeping the
    // old record's values.
    dataSetEvent(DataEvent::DataSetChange, nullptr);
    dataSetEvent(DataEvent::StateChange, nullptr);
}

bool DataSource::edit()
{
    if (!ds_ || !ds_->Active())
        return false;
    if (ds_->editing())
        return true;
    if (!AutoEdit || !ds_->CanModify())
        return false;
    try {
        ds_->Edit();
    } catch (...) {
        reportControlError(std::current_exception());
        return false;
    }
    return ds_->editing();
}

void DataSource::addLink(DataLink* l)
{
    if (std::find(links_.begin(), links_.end(), l) == links_.end())
        links_.push_back(l);
}

void DataSource::removeLink(DataLink* l)
{
    links_.erase(std::remove(links_.begin(), links_.end(), l), links_.end());
}

void DataSource::dataSetEvent(DataEvent e, DataField* f)
{
    // Links hear first, directly: an UpdateRecord failure must reach the Post that asked for it.
    const auto copy = links_;
    // A link's handler may remove links, even destroy them, so the loop walks a copy and calls a
    // link only while it is still registered.
    for (DataLink* l : copy)
        if (std::find(links_.begin(), links_.end(), l) != links_.end())
            l->dataEvent(e, f);
    switch (e) {
    case DataEvent::FieldChange: emit dataChanged(f); break;
    case DataEvent::RecordChange: emit dataChanged(nullptr); break;
    case DataEvent::DataSetChange: emit dataSetChanged(); emit dataChanged(nullptr); break;
    case DataEvent::Scroll: emit scrolled(); emit dataChanged(nullptr); break;
    case DataEvent::StateChange: emit stateChanged(); break;
    case DataEvent::UpdateRecord: break;
    }
}

} // namespace korvo::db
