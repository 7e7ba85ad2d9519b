#pragma once
// What the boleto and duplicata tests share: the program's database bound as "Data_Base", a second
// connection to look at what was committed, and a recording printer with a scripted dialog.
#include "platform/db/database.h"
#include "platform/host/objects/rdprint.h"
#include "support/testdb.h"

#include <libpq-fe.h>

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace korvo::test::prints {

// First column of the first row, as text; "<null>" for null, "<none>" for no row.
inline QString scalar(PGconn* c, const QString& sql)
{
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(msg);
    }
    QString v = PQntuples(r) == 0 ? QStringLiteral("<none>")
                : PQgetisnull(r, 0, 0) ? QStringLiteral("<null>")
                                       : QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}

class PrintsDb : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bindSharedDatabase();
        other_ = connect();
    }
    static void TearDownTestSuite()
    {
        PQfinish(other_);
        other_ = nullptr;
    }
    static PGconn* other_;
};
inline PGconn* PrintsDb::other_ = nullptr;

// A printer that records, and answers its print dialog as told.
struct Gravadora {
    Gravadora()
        : impressora(std::make_unique<print::SaidaGravada>()),
          saida(static_cast<print::SaidaGravada&>(impressora.Saida()))
    {
        impressora.setDialogo([this](print::ImpressoraTexto&) { ++dialogos; return confirma; });
    }
    host::TRDprint impressora;
    print::SaidaGravada& saida;
    bool confirma = true;
    int dialogos = 0;
};

} // namespace korvo::test::prints
