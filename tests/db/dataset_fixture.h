#pragma once
#include "platform/db/dataset.h"
#include "support/testdb.h"

#include <libpq-fe.h>
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']'; }

// A small table of items, and a second connection that sees only what was committed.
class DataSetTest : public ::testing::Test {
public:
    void SetUp() override
    {
        if (other_)
            PQfinish(other_);
        korvo::test::bindSharedDatabase();
        auto& db = korvo::db::Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
        korvo::test::execSuperuser(QStringLiteral(
            "DROP TABLE IF EXISTS ds_item, ds_log;"
            "CREATE TABLE ds_item (id int PRIMARY KEY, nome varchar(30) NOT NULL, valor numeric(15,2),"
            "  data date, ativo int, obs text);"
            "CREATE TABLE ds_log (n serial, op text, id int);"
            "CREATE OR REPLACE FUNCTION ds_trace() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
            "  INSERT INTO ds_log(op, id) VALUES (left(TG_OP, 1), CASE WHEN TG_OP = 'DELETE' THEN OLD.id ELSE NEW.id END);"
            "  RETURN NULL; END $$;"
            "CREATE TRIGGER ds_trace AFTER INSERT OR UPDATE OR DELETE ON ds_item FOR EACH ROW EXECUTE FUNCTION ds_trace();"
            "INSERT INTO ds_item VALUES (1, 'ALFA', 1234.5, '2026-01-15', 1, 'um'), (2, 'beta', 0.29, NULL, 0, NULL),"
            "  (3, 'GAMA', NULL, '2025-12-31', 1, 'três');"
            "TRUNCATE ds_log;"));
        other_ = korvo::test::connect();
    }
    void TearDown() override
    {
        auto& db = korvo::db::Database::dataBase();
        if (db.InTransaction())
            db.Rollback();
        if (other_)
            PQfinish(other_);
        other_ = nullptr;
    }

    // The dataset over the table, with cached updates and statements keyed on the old id.
    std::unique_ptr<korvo::db::DataSet> openItems(bool cached = true)
    {
        auto ds = std::make_unique<korvo::db::DataSet>();
        ds->Add("select id, nome, valor, data, ativo, obs from ds_item order by id");
        ds->CachedUpdates = cached;
        upd_.InsertSQL = QStringList{"insert into ds_item (id, nome, valor, data, ativo, obs)",
                                     "values (:id, :nome, :valor, :data, :ativo, :obs)"};
        upd_.ModifySQL = QStringList{"update ds_item set id = :id, nome = :nome, valor = :valor, data = :data,",
                                     "  ativo = :ativo, obs = :obs where id = :OLD_ID and nome = :old_nome"};
        upd_.DeleteSQL = QStringList{"delete from ds_item where id = :OLD_ID"};
        ds->UpdateObject = &upd_;
        ds->Open();
        return ds;
    }

    // What the other connection sees: "id:nome" of every row, by id.
    QStringList committedRows() { return column("select id || ':' || nome from ds_item order by id"); }
    QStringList serverLog() { return column("select op || id from ds_log order by n"); }
    QStringList column(const char* sql)
    {
        PGresult* r = PQexec(other_, sql);
        QStringList out;
        for (int i = 0; i < PQntuples(r); ++i)
            out << QString::fromUtf8(PQgetvalue(r, i, 0));
        PQclear(r);
        return out;
    }
    void otherExec(const char* sql) { korvo::test::exec(other_, QString::fromUtf8(sql)); }

    // "id:nome" of every record of the dataset in its order, leaving it on the first.
    static QStringList rows(korvo::db::DataSet& ds)
    {
        QStringList out;
        for (int r = 0; r < ds.RecordCount(); ++r)
            out << ds.valueAt(r, 0).toString() + ":" + ds.valueAt(r, 1).toString();
        return out;
    }

    korvo::db::UpdateSQL upd_;
    PGconn* other_ = nullptr;
};
