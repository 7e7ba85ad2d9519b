#pragma once
// Another process for fault-injection tests: a second workstation running the same code at the
// same time, or a run under limits this program must not take itself (a file-size limit, a kill).
// The child gets a connection of its own to the test database as "Data_Base", runs its body,
// sends back the text the body returns and ends without running this program's exit handlers.
// Its end is waited for as a clerk's second try would come: after its server session has gone too.
#include "platform/db/database.h"
#include "testdb.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace korvo::test {

class ProcessoFilho {
public:
    // With aguarda, the child waits for libera() before it starts its body.
    explicit ProcessoFilho(std::function<QString()> corpo, bool aguarda = false, const QString& info = conninfo())
        : info_(info)
    {
        int ida[2], volta[2];
        if (::pipe(ida) != 0 || ::pipe(volta) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0)
            throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::close(ida[1]);
            ::close(volta[0]);
            char c;
            if (aguarda && ::read(ida[0], &c, 1) != 1)
                ::_exit(90);
            QString relato;
            try {
                // The parent's connection object is left alone: this one takes the shared name.
                auto* base = new db::Database(QStringLiteral("Data_Base"));
                base->setConnInfo(info + QStringLiteral(" application_name=") + nomeDaSessao(::getpid()));
                base->open();
                relato = corpo();
            } catch (const std::exception& e) {
                relato = QStringLiteral("exceção: ") + QString::fromUtf8(e.what());
            }
            const QByteArray b = relato.toUtf8();
            for (qsizetype feito = 0; feito < b.size();) {
                const ssize_t n = ::write(volta[1], b.constData() + feito, size_t(b.size() - feito));
                if (n <= 0)
                    break;
                feito += n;
            }
            ::_exit(0);
        }
        ::close(ida[0]);
        ::close(volta[1]);
        para_ = ida[1];
        de_ = volta[0];
    }
    ~ProcessoFilho() { espera(); }

    void libera()
    {
        if (para_ >= 0) {
            const char c = 'x';
            (void)::write(para_, &c, 1);
            ::close(para_);
            para_ = -1;
        }
    }
    // Waits for the child's end; its report in relato. The status: the exit code, or 128 + the signal.
    int espera()
    {
        if (pid_ <= 0)
            return status_;
        libera();
        QByteArray b;
        char buf[4096];
        for (ssize_t n; (n = ::read(de_, buf, sizeof buf)) > 0;)
            b.append(buf, n);
        ::close(de_);
        int st = 0;
        const pid_t filho = pid_;
        ::waitpid(pid_, &st, 0);
        pid_ = 0;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        relato = QString::fromUtf8(b);
        esperaFimDaSessao(filho);
        return status_;
    }
    QString relato;

private:
    static QString nomeDaSessao(pid_t pid) { return QStringLiteral("korvo-filho-%1").arg(pid); }

    // A killed child's session lives on until the server notices the closed socket, holding the
    // child's locks meanwhile.
    void esperaFimDaSessao(pid_t filho)
    {
        PGconn* c = PQconnectdb(info_.toUtf8().constData());
        const QByteArray nome = nomeDaSessao(filho).toUtf8();
        const char* valores[] = {nome.constData()};
        for (int tentativa = 0; PQstatus(c) == CONNECTION_OK && tentativa < 600; ++tentativa) {
            PGresult* r = PQexecParams(c, "SELECT count(*) FROM pg_stat_activity WHERE application_name = $1", 1, nullptr,
                                       valores, nullptr, nullptr, 0);
            const bool foi = PQresultStatus(r) != PGRES_TUPLES_OK || QByteArray(PQgetvalue(r, 0, 0)) == "0";
            PQclear(r);
            if (foi)
                break;
            ::usleep(50 * 1000);
        }
        PQfinish(c);
    }

    QString info_;
    pid_t pid_ = 0;
    int para_ = -1, de_ = -1;
    int status_ = -1;
};

} // namespace korvo::test
