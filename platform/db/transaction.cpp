#include "platform/db/transaction.h"

namespace korvo::db {

void runInTransaction(Database& db, const std::function<void()>& work)
{
    if (!db.InTransaction())
        db.StartTransaction();
    try {
        work();
        if (db.InTransaction())
            db.Commit();
    } catch (...) {
        try {
            db.Rollback();
        } catch (...) {
            // The first failure is the one to report.
        }
        throw;
    }
}

void saveCachedUpdates(DataSet& ds, const std::function<void()>& beforeCommit)
{
    try {
        runInTransaction(ds.database(), [&] {
            ds.Post();
            ds.ApplyUpdates();
            if (beforeCommit)
                beforeCommit();
        });
    } catch (...) {
        if (ds.Active() && !ds.editing() && !ds.IsEmpty()) {
            try {
                ds.Edit();
            } catch (...) {
            }
        }
        throw;
    }
    ds.CommitUpdates();
}

void deleteCachedRecord(DataSet& ds, const std::function<void()>& beforeCommit)
{
    const int at = ds.RecNo();
    try {
        runInTransaction(ds.database(), [&] {
            ds.Delete();
            ds.ApplyUpdates();
            if (beforeCommit)
                beforeCommit();
        });
    } catch (...) {
        ds.CancelUpdates();
        // Back on the record the user meant to delete.
        if (at > 0 && at <= ds.RecordCount())
            ds.setRecNo(at);
        throw;
    }
    ds.CommitUpdates();
}

} // namespace korvo::db
