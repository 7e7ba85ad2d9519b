#pragma once
// The test fixture of the ledger's database tests: one database per test program's suite, with
// the ledger's registers, and a fresh connection per test.
#include "ledger_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvo::test::ledger {

class LivroTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        info_ = test::freshDatabase();
        PGconn* c = test::connect(info_);
        test::exec(c, QString::fromUtf8(kCadastros));
        PQfinish(c);
    }
    void SetUp() override
    {
        c_ = test::connect(info_);
        db_ = std::make_unique<Livro>(c_);
    }
    void TearDown() override
    {
        db_.reset();
        PQfinish(c_);
    }

    Livro& db() { return *db_; }
    QString v(const QString& sql) { return db_->valor(sql); }
    double n(const QString& sql) { return db_->numero(sql); }
    void exec(const QString& sql) { db_->exec(sql); }

    static inline QString info_;
    PGconn* c_ = nullptr;
    std::unique_ptr<Livro> db_;
};

} // namespace korvo::test::ledger
