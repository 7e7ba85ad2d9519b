#pragma once
// A bench's figures beside their floors, each floor measured in the same run: the same work done by
// the plainest client there is (the COPY of a writer's own statement, libpq's receive of a window's
// statement, cat of a return file). A target is the figure's ratio to its floor: a machine busy with
// other work slows the floor as it slows the program, and the ratio is what the program adds. A
// target that was an absolute figure keeps its meaning: its ratio is that figure over the floor
// this machine gave when the ratio was set. The absolute goal is shown beside it and judges nothing.
#include "platform/db/query.h"

#include <libpq-fe.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QString>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace korvo::bench {

// A statement's ":name" parameters written in as literals, for a client that binds none. Only the
// bench's own values go in.
inline QString comValores(QString sql, const std::vector<db::Param>& params)
{
    for (const db::Param& p : params) {
        QString literal;
        const QVariant& v = p.value();
        if (p.IsNull())
            literal = QStringLiteral("NULL");
        else if (p.type() == db::FieldType::Date)
            literal = QLatin1Char('\'') + v.toDate().toString(Qt::ISODate) + QLatin1Char('\'');
        else if (p.type() == db::FieldType::DateTime)
            literal = QLatin1Char('\'') + v.toDateTime().toString(Qt::ISODate) + QLatin1Char('\'');
        else if (!p.isArray() && (p.type() == db::FieldType::Integer || p.type() == db::FieldType::Float))
            literal = v.toString();
        else
            literal = QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        sql.replace(QRegularExpression(QStringLiteral("(?<!:):%1\\b").arg(QRegularExpression::escape(p.Name())),
                                       QRegularExpression::CaseInsensitiveOption),
                    literal);
    }
    return sql;
}

// A query's statement as it last ran, its values written in.
inline QString comoRodou(db::Query& q) { return comValores(q.text(), q.Params()); }

// Milliseconds of one call.
template <class F>
double cronometra(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

namespace detalhe {

inline void confere(PGresult* r, ExecStatusType esperado, const char* oque)
{
    const bool ok = PQresultStatus(r) == esperado;
    const QByteArray erro = ok ? QByteArray() : QByteArray(PQresultErrorMessage(r));
    PQclear(r);
    if (!ok)
        throw std::runtime_error(std::string(oque) + ": " + erro.constData());
}

template <class F>
double melhor(int vezes, F&& f)
{
    double m = -1;
    for (int i = 0; i < vezes; ++i) {
        const double ms = cronometra(f);
        if (m < 0 || ms < m)
            m = ms;
    }
    return m;
}

} // namespace detalhe

// The rows of a statement as libpq receives them, nothing converted: the best of `vezes`, in ms. On
// the connection given, a window's own where its session's tables and settings count. Throws when
// the statement fails.
inline double recebe(PGconn* c, const QString& sql, int vezes = 3)
{
    const QByteArray texto = sql.toUtf8();
    return detalhe::melhor(vezes, [&] { detalhe::confere(PQexec(c, texto.constData()), PGRES_TUPLES_OK, "floor statement"); });
}

// Statements sent as one text, their last answer received: the best of `vezes`, in ms. Throws when
// one fails.
inline double executa(PGconn* c, const QString& sql, int vezes = 3)
{
    const QByteArray texto = sql.toUtf8();
    return detalhe::melhor(vezes, [&] {
        PGresult* r = PQexec(c, texto.constData());
        detalhe::confere(r, PQresultStatus(r) == PGRES_TUPLES_OK ? PGRES_TUPLES_OK : PGRES_COMMAND_OK, "floor statements");
    });
}

// The same statement's COPY to the client, as libpq receives it (each row's text taken and let go):
// the best of `vezes`, in ms. Throws when it fails.
inline double copia(PGconn* c, const QString& sql, int vezes = 3)
{
    const QByteArray texto = "COPY (" + sql.toUtf8() + ") TO STDOUT";
    return detalhe::melhor(vezes, [&] {
        detalhe::confere(PQexec(c, texto.constData()), PGRES_COPY_OUT, "floor COPY");
        char* linha = nullptr;
        int n;
        while ((n = PQgetCopyData(c, &linha, 0)) > 0)
            PQfreemem(linha);
        if (n == -2)
            throw std::runtime_error(std::string("floor COPY: ") + PQerrorMessage(c));
        detalhe::confere(PQgetResult(c), PGRES_COMMAND_OK, "floor COPY");
        while (PGresult* r = PQgetResult(c))
            PQclear(r);
    });
}

// The targets of a bench, each figure a line of its own beside its floor: their ratio, the target
// ratio and the absolute goal the figure had, " MISSED" at the end of a line whose ratio is over.
// status() is 1 when one was, or when the bench found a wrong result.
class Metas {
public:
    explicit Metas(const char* bench) : bench_(bench) {}

    // The figure within `razao` times its floor (no target when razao is 0); absolutoMs, when
    // given, is shown beside it.
    bool ate(const QString& figura, double ms, const QString& piso, double pisoMs, double razao, double absolutoMs = 0)
    {
        const double vezes = pisoMs > 0 ? ms / pisoMs : 0;
        const bool ok = razao <= 0 || (pisoMs > 0 && vezes <= razao);
        QString linha = QStringLiteral("%1: %2 %3; floor, %4: %5; %6 times the floor")
                            .arg(QLatin1String(bench_), figura, texto(ms), piso, texto(pisoMs), QString::number(vezes, 'f', 2));
        linha += razao > 0 ? QStringLiteral(" (target <= %1)").arg(razao) : QStringLiteral(" (no target)");
        if (absolutoMs > 0)
            linha += QStringLiteral("; absolute goal < %1 (%2)").arg(texto(absolutoMs), ms < absolutoMs ? QStringLiteral("within")
                                                                                                        : QStringLiteral("over"));
        imprime(linha, ok);
        return ok;
    }

    // The figure at least `razao` times another of the same run (a peer that must take longer).
    bool pelomenos(const QString& figura, double ms, const QString& outra, double outraMs, double razao)
    {
        const double vezes = outraMs > 0 ? ms / outraMs : 0;
        const bool ok = vezes >= razao;
        imprime(QStringLiteral("%1: %2 %3, %4 times %5 %6 (target >= %7)")
                    .arg(QLatin1String(bench_), figura, texto(ms), QString::number(vezes, 'f', 2), outra, texto(outraMs))
                    .arg(razao),
                ok);
        return ok;
    }

    // A wrong result, which the bench has told: the bench fails.
    void falha() { perdeu_ = true; }
    int status() const { return perdeu_ ? 1 : 0; }

    // Milliseconds as a figure reads best: seconds from ten of them, tenths below a hundred.
    static QString texto(double ms)
    {
        if (ms >= 10000)
            return QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 2);
        return QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 100 ? 1 : 0);
    }

private:
    void imprime(const QString& linha, bool ok)
    {
        std::printf("%s%s\n", qPrintable(linha), ok ? "" : "  MISSED");
        std::fflush(stdout);
        perdeu_ = perdeu_ || !ok;
    }
    const char* bench_;
    bool perdeu_ = false;
};

} // namespace korvo::bench
