/*
 * Turns a failed PostgreSQL call into a Portuguese sentence for the user and an exception for the
 * caller. falhaDe copies the error fields out of libpq, motivo words them with the help of porque,
 * and lancaFalhaDoServidor throws. Conflicts between sessions are rolled back and thrown as
 * ConcorrenciaError, which repeteUmaVez catches to run the work a second time. falhaDe does not
 * fill limiteMs or decorridoMs, so they must be set before motivo is called for a time limit to be
 * named.
 */
#include "platform/db/falha_servidor.h"

#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <cstdio>

namespace korvo::db {

const QString kMensagemConcorrencia =
    QStringLiteral("Outro usuário estava alterando os mesmos títulos neste mesmo momento. Nada foi gravado; tente novamente.");

bool FalhaServidor::concorrencia() const
{
    // Deadlock, serialization failure and lock not available: conflicts that may be gone on a
    // second try.
    return sqlstate == QLatin1String("40P01") || sqlstate == QLatin1String("40001") || sqlstate == QLatin1String("55P03");
}

namespace {

// The first name the server quoted in its message ("x" of column "x" does not exist).
QString nomeCitado(const QString& primaria, const char* molde = " (%1)")
{
    // Only the first quoted name is taken: column "valor" does not exist gives " (valor)". Without
    // a quoted name the result is empty, so callers can append it unconditionally.
    static const QRegularExpression citado(QStringLiteral("\"([^\"]+)\""));
    const auto m = citado.match(primaria);
    return m.hasMatch() ? QString::fromLatin1(molde).arg(m.captured(1)) : QString();
}

QString segundos(int ms)
{
    if (ms % 1000 == 0)
        return ms == 1000 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(ms / 1000);
    // 1500 becomes "1.500", then "1.5", then "1,5 segundos". Whole seconds have already returned,
    // so stripping the zeros cannot leave a bare decimal point.
    return QStringLiteral("%1 segundos").arg(QString::number(ms / 1000.0, 'f', 3).remove(QRegularExpression(QStringLiteral("0+$"))).replace(QLatin1Char('.'), QLatin1Char(',')));
}

// Class 0A (feature not supported) holds unrelated refusals; the server's wording tells them apart.
QString recursoNaoAceito(const QString& p)
{
    // These tests match the server's English wording; a message in another language falls through
    // to the general sentence at the end.
    if (p.startsWith(QLatin1String("COPY ")))
        return QStringLiteral("ela usa COPY (ler ou gravar arquivos) dentro de uma consulta, o que não é permitido");
    if (p.contains(QLatin1String("non-volatile function")))
        return QStringLiteral("ela tenta alterar dados (INSERT, UPDATE, DELETE) dentro de uma consulta, o que não é permitido");
    if (p.startsWith(QLatin1String("set-returning functions are not allowed")))
        return QStringLiteral("uma função que devolve várias linhas (como generate_series) não pode ser usada nesse lugar");
    if (p.startsWith(QLatin1String("FOR ")) && p.contains(QLatin1String(" is not allowed with ")))
        return QStringLiteral("um bloqueio de linhas (FOR UPDATE, FOR SHARE) não pode ser usado junto de totais, agrupamentos "
                              "ou DISTINCT");
    return QStringLiteral("ela usa um recurso que o servidor não aceita nesse lugar");
}

QString funcaoInexistente(const QString& p)
{
    // The type list is kept, because the name alone may well exist: function soma(text) does not
    // exist gives " (soma(text))". If neither pattern matches, the sentence goes without
    // parentheses.
    static const QRegularExpression funcao(QStringLiteral("^function (.+) does not exist$"));
    static const QRegularExpression operador(QStringLiteral("^operator does not exist: (.+)$"));
    auto m = funcao.match(p);
    if (!m.hasMatch())
        m = operador.match(p);
    return QStringLiteral("ela usa uma função ou um operador que não existe para esses tipos de valor")
           + (m.hasMatch() ? QStringLiteral(" (%1)").arg(m.captured(1)) : QString());
}

QString erroDeSintaxe(const QString& p)
{
    // Here the server quotes no token, so there is nothing for nomeCitado to show.
    if (p.endsWith(QLatin1String("at end of input")))
        return QStringLiteral("há um erro de sintaxe no fim do texto");
    return QStringLiteral("há um erro de sintaxe") + nomeCitado(p, " perto de \"%1\"");
}

// Why the server refused, for the codes it raises itself; empty for one it leaves to the caller.
QString porque(const FalhaServidor& f)
{
    const QString& e = f.sqlstate;
    const QString& p = f.primaria;
    // Each text is a fragment that motivo puts after "recusou a operação:" and closes with a full
    // stop, so it starts in lower case and has no final punctuation.
    static const struct {
        const char* estado;
        const char* texto;
    } exatos[] = {
        {"25006", "ela só pode ler dados e tentou gravar, apagar ou alterar"},
        {"42501", "o usuário não tem permissão para o que ela pede"},
        {"42P02", "ela usa um parâmetro que não existe"},
        {"42803", "ela usa um total (count, sum, max...) onde ele não é permitido, ou uma coluna fora do agrupamento"},
        {"42804", "ela compara ou converte valores de tipos diferentes"},
        {"42846", "ela compara ou converte valores de tipos diferentes"},
        {"42P18", "ela compara ou converte valores de tipos diferentes"},
        {"21000", "uma subconsulta devolveu mais de uma linha onde só cabe uma"},
        {"22012", "ela divide um valor por zero"},
        {"22003", "um valor passa do maior número que o campo aceita"},
        {"22P02", "um valor não pôde ser lido no tipo esperado (número, data ou outro)"},
        {"22007", "uma data ou hora é inválida"},
        {"22008", "uma data ou hora é inválida"},
        {"2201B", "uma expressão regular é inválida"},
        {"22001", "um texto passa do tamanho que o campo aceita"},
        {"25P02", "a transação já tinha falhado antes; nada mais foi feito"},
    };
    for (const auto& x : exatos)
        if (e == QLatin1String(x.estado))
            return QString::fromUtf8(x.texto);
    if (e == QLatin1String("0A000"))
        return recursoNaoAceito(p);
    if (e == QLatin1String("42883"))
        return funcaoInexistente(p);
    if (e == QLatin1String("42601"))
        return erroDeSintaxe(p);
    if (e == QLatin1String("42703"))
        return QStringLiteral("ela usa uma coluna que não existe") + nomeCitado(p);
    if (e == QLatin1String("42P01"))
        return QStringLiteral("ela usa uma tabela que não existe") + nomeCitado(p);
    if (e == QLatin1String("42702") || e == QLatin1String("42725"))
        return QStringLiteral("um nome é ambíguo") + nomeCitado(p);
    // Classes are the first two characters of the code and must come after the exact codes: tested
    // earlier, "42" would swallow 42703 and lose the column's name.
    static const struct {
        const char* classe;
        const char* texto;
    } classes[] = {
        {"42", "ela não é uma instrução válida"},
        {"22", "um valor é inválido"},
        {"57", "o servidor foi encerrado ou a sessão foi terminada durante a operação"},
        {"08", "a conexão com o servidor caiu"},
        {"53", "o servidor está sem recursos (memória, disco ou conexões)"},
        {"54", "ela passa dos limites do servidor (tamanho ou complexidade)"},
        {"55", "um objeto de que ela precisa está em uso ou num estado que não a permite"},
        {"25", "ela não pode ser feita no estado atual da transação"},
        {"XX", "houve um erro interno do servidor"},
    };
    for (const auto& x : classes)
        if (e.startsWith(QLatin1String(x.classe)))
            return QString::fromUtf8(x.texto);
    // Reached by an empty code and by classes not listed, such as 23505 for a duplicate key.
    return {};
}

} // namespace

// The special cases must precede porque, which would word 57014 by its class as a server shutdown.
// For a constraint finito_valor on titulos, mid(7) drops the prefix and the text names VALOR and
// TITULOS.
QString FalhaServidor::motivo() const
{
    if (sqlstate == QLatin1String("57014")) {
        // A cancel and the time bound share the code: the time the statement ran tells them apart.
        if (limiteMs > 0 && decorridoMs >= qint64(limiteMs) * 9 / 10)
            return QStringLiteral("A consulta passou do tempo máximo de %1 e foi interrompida pelo servidor.").arg(segundos(limiteMs));
        if (limiteMs > 0)
            return QStringLiteral("A consulta foi cancelada no servidor antes do fim (por um administrador ou por outra sessão).");
        return QStringLiteral("A operação foi interrompida no servidor antes do fim: passou do tempo máximo do servidor ou foi "
                              "cancelada por um administrador.");
    }
    // Every amount column refuses what is not a number (db/schema/valores_finitos.sql).
    if (sqlstate == QLatin1String("23514") && restricao.startsWith(QLatin1String("finito_")))
        return QStringLiteral("O campo %1 de %2 não aceita um valor que não é um número (NaN) ou que é infinito.")
            .arg(restricao.mid(7).toUpper(), tabela.toUpper());
    const QString r = porque(*this);
    return r.isEmpty() ? primaria : QStringLiteral("O banco de dados recusou a operação: %1.").arg(r);
}

// Either pointer may be null. The texts are copied and r is not cleared, so the result stays the
// caller's to free.
FalhaServidor falhaDe(PGconn* c, const PGresult* r)
{
    FalhaServidor f;
    f.completa = QString::fromUtf8(r ? PQresultErrorMessage(r) : "").trimmed();
    // Without a result, or with one that has no text, the connection's own message is used.
    if (f.completa.isEmpty() && c)
        f.completa = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    const char* primaria = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    f.primaria = primaria ? QString::fromUtf8(primaria).trimmed() : f.completa;
    const char* code = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    // With no code, concorrencia is false and motivo ends up returning primaria.
    f.sqlstate = code ? QString::fromLatin1(code) : QString();
    // The server names a constraint or table only for some errors; a missing one becomes an empty
    // string, which the finito_ test in motivo simply does not match.
    const auto campo = [r](int codigo) {
        const char* v = r ? PQresultErrorField(r, codigo) : nullptr;
        return v ? QString::fromUtf8(v) : QString();
    };
    f.restricao = campo(PG_DIAG_CONSTRAINT_NAME);
    f.tabela = campo(PG_DIAG_TABLE_NAME);
    return f;
}

// Never returns normally. An ordinary failure leaves the transaction as it is, for the caller to
// end.
void lancaFalhaDoServidor(Database& db, const FalhaServidor& f, const QString& sql)
{
    if (!f.concorrencia())
        throw DbError(f.motivo(), f.sqlstate, sql, f.completa);
    // Logged here because ConcorrenciaError is given only the code and the SQL, not the server's
    // full report.
    std::fprintf(stderr, "korvo: %s [SQLSTATE %s]\n  em: %s\n", f.completa.toLocal8Bit().constData(),
                 f.sqlstate.toLatin1().constData(), sql.simplified().toLocal8Bit().constData());
    try {
        // The rollback comes before the throw, so that a retry does not start inside the failed
        // transaction.
        db.Rollback();
    } catch (...) {
        // A lost connection has no transaction left; the message stands.
    }
    throw ConcorrenciaError(f.sqlstate, sql);
}

// The work may run twice, so whatever it changes outside the database must bear repeating.
void repeteUmaVez(Database& db, const std::function<void()>& work)
{
    // Read before the work runs, since a conflict rolls back and the answer could then differ.
    const bool propria = !db.InTransaction();
    try {
        runInTransaction(db, work);
    } catch (const ConcorrenciaError&) {
        // The rollback also undid what the caller had done earlier in its transaction, so
        // repeating only this part would save half; the owner of the transaction must decide.
        if (!propria)
            throw;
        // A second conflict is not caught and goes to the caller.
        runInTransaction(db, work);
    }
}

} // namespace korvo::db
