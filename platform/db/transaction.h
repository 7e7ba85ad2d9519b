#pragma once
// The editing windows' way of saving: start a transaction when none is open, post, apply,
// commit; on failure roll back and let the error go on.
#include "platform/db/dataset.h"

#include <functional>

namespace korvo::db {

// Starts a transaction when none is open, runs work and commits whatever transaction is then
// open on the connection (one the caller started included). On failure an open transaction is
// rolled back and the error goes on.
void runInTransaction(Database& db, const std::function<void()>& work);

// Posts the record, applies the cached updates, runs beforeCommit (still inside the
// transaction, so its failure undoes the save) and commits; the cache is then cleared. On
// failure the transaction is rolled back, the change log stays as it was and, when the
// record had been posted, it goes back into edit with the user's values; the error goes on.
void saveCachedUpdates(DataSet& ds, const std::function<void()>& beforeCommit = {});

// Deletes the current record, applies, runs beforeCommit and commits; the cache is then
// cleared. On failure the transaction is rolled back, every cached update is discarded and
// the error goes on.
void deleteCachedRecord(DataSet& ds, const std::function<void()>& beforeCommit = {});

} // namespace korvo::db
