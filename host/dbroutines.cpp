/*
 * Helpers that run short statements on the shared connection: lookups by key, settings, the
 * current user and company, server time, sequences, audit rows, value lists and edits to SQL text.
 * The usual path is to build a db::Query, add the SQL, bind the values by name, open or execute
 * it, and read the first row. Table, column and sequence names cannot be bound, so they pass
 * checkIdentifier or checkExpression before they are joined to the text. The query objects are
 * local and end with the call, except in AbreConsulta, which leaves its query with the caller.
 */
#include "host/dbroutines.h"

#include "platform/text/banktext.h"
#include "platform/text/cp1252.h"
#include "platform/db/errors.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace korvo {

// While this is false GravaLogAuditoria writes nothing. It is one flag for the whole process, not
// one per window.
bool LogAuditoriaAtivo = false;

namespace {

// Runs a one-row select and hands back the first column of its first row; null for no row.
QVariant firstValue(db::Query& q)
{
    // Opening happens here, so the caller must have added the SQL and bound every parameter before
    // the call.
    q.Open();
    if (q.IsEmpty() || q.FieldCount() == 0)
        return {};
    const db::Field f = q.FieldAt(0);
    // A null column comes back as an empty QVariant, the same as no row at all; callers cannot
    // tell the two apart.
    return f.IsNull() ? QVariant() : f.variant();
}

// A key compared as text lets the server read it as the key column's own type.
QString keyText(const QVariant& v)
{
    // Dates are written in ISO order, so their reading does not depend on the workstation's
    // locale. The QDateTime format stops at seconds, so milliseconds are dropped from the key.
    // Byte arrays are decoded from code page 1252 first.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return fromCp1252(v.toByteArray());
    default:
        return v.toString();
    }
}

// ParamByName looks a parameter up by its name, so the SQL that mentions these names has to be in
// the query before this runs.
void bindCondition(db::Query& q, const NamedValues& params)
{
    for (const auto& [name, value] : params)
        q.ParamByName(name).setValue(value);
}

// The select shared by the single-value and whole-row lookups.
void buildLookup(db::Query& q, const QString& Tabela, const QString& Campos, const QString& CampoChave,
                 const QString& Condicao)
{
    // The checks come before the first Add, so a refused name or expression throws while the query
    // is still empty. Campos is checked as an expression because it may hold several columns or a
    // concatenation.
    checkIdentifier(Tabela);
    checkExpression(Campos);
    checkIdentifier(CampoChave);
    if (!Condicao.isEmpty())
        checkExpression(Condicao);
    q.Add(QStringLiteral("SELECT ") + Campos + QStringLiteral(" FROM ") + Tabela + QStringLiteral(" WHERE ") + CampoChave +
          QStringLiteral(" = :valor_chave_busca"));
    // The parentheses keep an OR inside the condition from escaping the key test: "a = 1 OR b = 2"
    // becomes "key = :valor_chave_busca AND (a = 1 OR b = 2)". Without them, rows with another key
    // would match through b.
    if (!Condicao.isEmpty())
        q.Add(QStringLiteral("AND (") + Condicao + QStringLiteral(")"));
}

} // namespace

// One optional dot is accepted: "empresa" and "korvo_fis.empresa" pass, while "a.b.c", "1abc", a
// quoted name or an empty text throws. Accented letters are refused too, as the pattern lists
// plain ASCII letters.
void checkIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!re.match(name).hasMatch())
        throw Error(QStringLiteral("Identificador SQL inválido: \"%1\"").arg(name));
}

// A column expression or condition written by the program. What is refused is what could end the
// statement early or hide part of it from the reader: ';', comment markers, a '$' (dollar quoting),
// a backslash, a quote left open and parentheses out of balance. Quoted literals and identifiers are
// skipped whole, so "'(' || codigo || ') ' || nome" and "banco = :banco AND (a IS NULL)" pass.
void checkExpression(const QString& expr)
{
    auto fail = [&] { throw Error(QStringLiteral("Expressão SQL inválida: \"%1\"").arg(expr)); };
    if (expr.trimmed().isEmpty())
        fail();
    // Depth counts open parentheses outside quotes. It may not drop below zero on the way, so
    // ")a(" fails at its first character although the totals match, and it must be back at zero at
    // the end.
    int depth = 0;
    const int n = expr.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = expr[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    fail();
                if (expr[j] == c) {
                    // A doubled quote is an escaped quote, not the end of the literal. In
                    // 'd''agua' the scan steps over the pair in the middle and stops at the last
                    // quote; the characters between are not examined.
                    if (j + 1 < n && expr[j + 1] == c) { ++j; continue; }
                    break;
                }
            }
            // Moves to the closing quote; the loop's own increment then goes on to the character
            // after it.
            i = j;
        } else if (c == QLatin1Char(';') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            fail();
        } else if ((c == QLatin1Char('-') && i + 1 < n && expr[i + 1] == QLatin1Char('-')) ||
                   (c == QLatin1Char('/') && i + 1 < n && expr[i + 1] == QLatin1Char('*')) ||
                   (c == QLatin1Char('*') && i + 1 < n && expr[i + 1] == QLatin1Char('/'))) {
            fail();
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth < 0)
                fail();
        }
    }
    if (depth != 0)
        fail();
}

void GravaLogAuditoria(const QString& Observacao, const QString& Acao, const QString& Janela)
{
    const QVariant ativa = LeConfiguracao(QStringLiteral("ativa_log_auditoria"));
    bool numero = false;
    const double valor = ativa.isNull() ? 1 : ativa.toDouble(&numero);
    if (!numero || valor != 0)
        return;
    if (!LogAuditoriaAtivo)
        return;
    // The server reports user names in lower case.
    if (UsuarioAtual().compare(QLatin1String("KORVO"), Qt::CaseInsensitive) == 0)
        return;
    // Its own statement: outside a transaction it commits at once; inside one it runs under its
    // own savepoint, so a failure leaves the caller's work untouched and the row goes with it.
    try {
        // User and time are taken from the server inside the statement, so the workstation's clock
        // and login name play no part in the row. localtimestamp(0) keeps whole seconds.
        db::Query q;
        q.Add(QStringLiteral("INSERT INTO korvo.log_korvo (usuario, data, form, action, observacao)"));
        q.Add(QStringLiteral("VALUES (current_user, localtimestamp(0), :form, :action, :log)"));
        q.ParamByName(QStringLiteral("form")).setAsString(Janela);
        q.ParamByName(QStringLiteral("action")).setAsString(Acao);
        q.ParamByName(QStringLiteral("log")).setAsString(Observacao);
        q.ExecSQL();
    } catch (...) {
        // The audit never fails the caller.
    }
}

bool TemAcesso(const QString&, const QString&)
{
    return true;
}

QString NomeEmpresa(double Empresa)
{
    // Zero or a negative code stands for all companies and is answered without a query. A positive
    // code with no row gives an empty string instead.
    if (Empresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query q;
    q.Add(QStringLiteral("SELECT razao_social FROM korvo_fis.empresa WHERE codigo_empresa = :empresa"));
    q.ParamByName(QStringLiteral("empresa")).setAsFloat(Empresa);
    q.Open();
    if (q.IsEmpty())
        return {};
    return q.FieldAt(0).AsString().toUpper();
}

QImage LogotipoEmpresa()
{
    try {
        db::Query q;
        q.Add(QStringLiteral("SELECT logotipo FROM korvo_fis.empresa WHERE codigo_empresa = pkg_korvo.get_empresa()"));
        q.Open();
        if (q.IsEmpty() || q.FieldAt(0).IsNull())
            return {};
        // fromData returns a null image for bytes it cannot decode, so a damaged logo looks the
        // same to the caller as a missing one.
        return QImage::fromData(q.FieldAt(0).AsBlob());
    } catch (...) {
        return {};
    }
}

QString UsuarioAtual()
{
    db::Query q;
    // The alias is quoted to keep its capitals; PostgreSQL folds unquoted names to lower case.
    q.Add(QStringLiteral("SELECT current_user AS \"USER\""));
    q.Open();
    return q.FieldByName(QStringLiteral("USER")).AsString();
}

qlonglong CodigoUsuarioAtual()
{
    db::Query q;
    // An oid is an unsigned 32-bit number, up to 4294967295, which would not fit a signed 32-bit
    // integer; hence the cast to int8 and the qlonglong result.
    q.Add(QStringLiteral("SELECT oid::int8 AS codigo_user FROM pg_catalog.pg_roles WHERE rolname = current_user"));
    q.Open();
    return q.FieldByName(QStringLiteral("CODIGO_USER")).AsInteger();
}

// Returns an empty QVariant when the server function gives null, so that no company stays distinct
// from a company numbered 0.
QVariant EmpresaAtual()
{
    db::Query q;
    q.Add(QStringLiteral("SELECT pkg_korvo.get_empresa() AS empresa"));
    q.Open();
    const db::Field f = q.FieldByName(QStringLiteral("EMPRESA"));
    return f.IsNull() ? QVariant() : QVariant(f.AsInteger());
}

QDateTime DataHoraServidor()
{
    // The server's instant, not its wall clock in the session's zone (a server on UTC is hours away
    // from a clerk in Brasília or Manaus), cut to whole seconds, and shown in the workstation's zone.
    db::Query q;
    // The floor is needed because a cast to bigint rounds: 100.7 would become 101 with the cast
    // alone, and 100 with the floor. In PostgreSQL now() is the start of the current transaction,
    // so repeated calls inside one transaction give the same instant.
    q.Add(QStringLiteral("SELECT CAST(floor(extract(epoch FROM now())) AS bigint) AS segundos"));
    q.Open();
    return QDateTime::fromSecsSinceEpoch(q.FieldByName(QStringLiteral("SEGUNDOS")).AsInteger());
}

bool RelogiosConferem(const QDateTime& servidor, const QDateTime& local)
{
    // Instants in whole seconds, each cut: exactly an eighth of a day apart still agrees.
    constexpr qint64 tolerancia = 3LL * 60 * 60;
    // Both sides become seconds since the epoch, so differing time zones do not count as a
    // difference. The limit is 10800 seconds in either direction: 10800 apart still agrees, 10801
    // does not.
    const qint64 diferenca = servidor.toSecsSinceEpoch() - local.toSecsSinceEpoch();
    return diferenca <= tolerancia && -diferenca <= tolerancia;
}

// The column name is joined to the SQL and therefore checked; a bad one throws. There is no WHERE
// or ORDER BY, so the table is expected to hold one row. An empty QVariant means no row or a null
// setting.
QVariant LeConfiguracao(const QString& Coluna)
{
    checkIdentifier(Coluna);
    db::Query q;
    q.Add(QStringLiteral("SELECT ") + Coluna + QStringLiteral(" FROM korvo.config_korvo"));
    return firstValue(q);
}

QVariant BuscaValor(const QString& Tabela, const QString& Campo, const QString& CampoChave, const QString& Condicao,
                    const NamedValues& CondicaoParams, const QVariant& Valor)
{
    db::Query q;
    buildLookup(q, Tabela, Campo, CampoChave, Condicao);
    // The key is bound as text through keyText, whereas BuscaRegistro hands over the variant
    // unchanged. Condicao must not use a parameter called valor_chave_busca: bindCondition runs
    // afterwards and would replace the key.
    q.ParamByName(QStringLiteral("valor_chave_busca")).setAsString(keyText(Valor));
    bindCondition(q, CondicaoParams);
    return firstValue(q);
}

std::optional<NamedValues> BuscaRegistro(const QString& Tabela, const QString& Campos, const QString& CampoChave,
                                         const QString& Condicao, const NamedValues& CondicaoParams, const QVariant& Valor)
{
    db::Query q;
    buildLookup(q, Tabela, Campos, CampoChave, Condicao);
    q.ParamByName(QStringLiteral("valor_chave_busca")).setValue(Valor);
    bindCondition(q, CondicaoParams);
    q.Open();
    // No matching row gives nullopt, which differs from a row whose columns are empty. Further
    // matching rows are ignored, and without an ORDER BY the server decides which comes first.
    if (q.IsEmpty())
        return std::nullopt;
    NamedValues row;
    // The pairs keep the order of the selected columns, and their names are those the query
    // reports, so an expression in Campos needs an alias to be found easily by name.
    for (int i = 0; i < q.FieldCount(); ++i)
        row.emplace_back(q.FieldName(i), q.FieldAt(i).AsString());
    return row;
}

// Blanks around the name are trimmed before the check. Every failure inside the try, whether a
// malformed name or an error from the server, reaches the caller as the same message. A double
// holds whole numbers exactly up to 2 to the power 53.
double ProximoSequencial(const QString& Sequencia)
{
    const QString nome = Sequencia.trimmed();
    try {
        checkIdentifier(nome);
        return double(db::Database::dataBase().nextValue(nome));
    } catch (...) {
        throw Error(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

void InsereClausulaIn(int Chave, const QVariant& Valor)
{
    // The kinds the lists were ever filled with; qlonglong is this platform's field integer.
    QString coluna;
    // The variant's type picks the column: 5 and 2.5 go to NUMERO, a date to DATA, text to
    // CARACTER. An empty QVariant or a bool matches no case and throws before a query is built.
    // The column comes from these fixed literals, which is why it is not checked.
    switch (Valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        coluna = QStringLiteral("NUMERO");
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        coluna = QStringLiteral("DATA");
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        coluna = QStringLiteral("CARACTER");
        break;
    default:
        throw Error(QStringLiteral("Tipo de dado inválido!"));
    }
    db::Query q;
    q.Add(QStringLiteral("INSERT INTO korvo.clausula_in ( chave , ") + coluna + QStringLiteral(" ) VALUES ( :chave , :dados )"));
    q.ParamByName(QStringLiteral("chave")).setAsInteger(Chave);
    db::Param& dados = q.ParamByName(QStringLiteral("dados"));
    // This second switch picks the setter and must stay in step with the first. A kind added above
    // but not here would fall to the default and be bound as text, even for NUMERO or DATA.
    switch (Valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UChar:
        dados.setAsInteger(Valor.toLongLong());
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        dados.setAsFloat(Valor.toDouble());
        break;
    case QMetaType::QDate:
        dados.setAsDate(Valor.toDate());
        break;
    case QMetaType::QDateTime:
        dados.setAsDateTime(Valor.toDateTime());
        break;
    case QMetaType::QByteArray:
        dados.setAsString(fromCp1252(Valor.toByteArray()));
        break;
    default:
        dados.setAsString(Valor.toString());
    }
    q.ExecSQL();
}

// Removes every row filed under the key, whichever of the three columns it filled.
// InsereClausulaIn adds one row per call, so a key used again without this step still carries its
// earlier values.
void ExcluiClausulaIn(int Chave)
{
    db::Query q;
    q.Add(QStringLiteral("DELETE FROM korvo.clausula_in WHERE chave = :chave"));
    q.ParamByName(QStringLiteral("chave")).setAsInteger(Chave);
    q.ExecSQL();
}

void SubstituiTextoSQL(db::Query& Consulta, const QString& De, const QString& Para)
{
    // A changed SQL closes the query, so that the next Open runs the new text.
    Consulta.Close();
    // Lines are changed one at a time, so a De that runs across two entries of the list is not
    // found.
    for (QString& linha : Consulta.SQL())
        linha = SubstituiTexto(linha, De, Para);
}

namespace {

// Switched on: the piece's "/*N(R)" opening and the "N(R)*/" that closes its comment. The comment's
// end is found by nesting depth, as the server reads comments, and must carry the whole name: the
// "ATIVO(R)*/" at the end of "/*INATIVO(R) ... INATIVO(R)*/" is no closing mark of ATIVO.
int closingOfSwitchedOff(const QString& text, int open, const QString& closeMark)
{
    int depth = 0;
    const int n = text.size();
    for (int i = open; i + 1 < n; ++i) {
        if (text[i] == QLatin1Char('/') && text[i + 1] == QLatin1Char('*')) {
            ++depth;
            ++i;
        } else if (text[i] == QLatin1Char('*') && text[i + 1] == QLatin1Char('/')) {
            ++i;
            if (--depth == 0) {
                // Here i stands on the final slash, so the mark would begin at i + 1 less its
                // length. If other text stands there, the comment belongs to no piece of this name
                // and -1 is returned.
                const int start = i + 1 - closeMark.size();
                if (start > open && text.mid(start, closeMark.size()) == closeMark)
                    return start;
                return -1;
            }
        }
    }
    return -1;
}

} // namespace

QString AlternaMacrosTexto(const QString& sql, const QStringList& Macros, bool Ativar)
{
    QString text = sql;
    for (const QString& nome : Macros) {
        if (nome.isEmpty())
            continue;
        const QString onOpen = QStringLiteral("/*") + nome + QStringLiteral("(I)*/");
        const QString onClose = QStringLiteral("/*") + nome + QStringLiteral("(F)*/");
        const QString offOpen = QStringLiteral("/*") + nome + QStringLiteral("(R)");
        const QString offClose = nome + QStringLiteral("(R)*/");
        const QString& seekOpen = Ativar ? offOpen : onOpen;
        const QString& seekClose = Ativar ? offClose : onClose;
        const QString& putOpen = Ativar ? onOpen : offOpen;
        const QString& putClose = Ativar ? onClose : offClose;
        int from = 0;
        for (;;) {
            const int open = text.indexOf(seekOpen, from);
            if (open < 0)
                break;
            const int close = Ativar ? closingOfSwitchedOff(text, open, seekClose)
                                     : text.indexOf(seekClose, open + seekOpen.size());
            // An opening without its closing ends the work for this name; pieces already changed
            // stay changed, and the remaining text is left as it is.
            if (close < 0)
                break;
            QString inner = text.mid(open + seekOpen.size(), close - open - seekOpen.size());
            // A doubled colon is a plain colon: a switched-off fragment's parameters vanish.
            if (Ativar)
                inner.replace(QStringLiteral("::"), QStringLiteral(":"));
            else
                inner.replace(QStringLiteral(":"), QStringLiteral("::"));
            const QString piece = putOpen + inner + putClose;
            text = text.left(open) + piece + text.mid(close + seekClose.size());
            // The search goes on behind the piece just written, so its contents are not scanned
            // again for this name.
            from = open + piece.size();
        }
    }
    return text;
}

void AlternaMacrosSQL(db::Query& Consulta, const QStringList& Macros, bool Ativar)
{
    // Works on the whole text rather than line by line, so a piece may begin on one line of the
    // SQL and end on another.
    Consulta.setSQL(AlternaMacrosTexto(Consulta.text(), Macros, Ativar));
}

QString NomeEstacaoTrabalho()
{
    // The ClientName variable is preferred when it holds a usable name. The tests look at the
    // trimmed text, but the value returned keeps its blanks; ParametrosImpressoraCheque trims the
    // station it is given.
    const QString cliente = qEnvironmentVariable("ClientName");
    const QString t = cliente.trimmed();
    const bool usavel = !t.isEmpty() && t != QLatin1String("Console") && t != QLatin1String("MS Sans Serif") &&
                        t.size() >= 4 && !t.contains(QLatin1Char('?')) && !t.contains(QChar(0x00FF));
    if (usavel)
        return cliente.toUpper();
    // The fallback is the host name cut to 15 characters, in capitals like the other result.
    return QSysInfo::machineHostName().left(15).toUpper();
}

TParametrizacaoImpressoraCheque ParametrosImpressoraCheque(const QString& Estacao)
{
    db::Query q;
    q.Add(QStringLiteral("SELECT 1 AS prioridade, marca_impressora, porta_impressao"));
    q.Add(QStringLiteral("  FROM korvo_fin.parametro_impressao_cheque"));
    q.Add(QStringLiteral(" WHERE estacao_trabalho = :estacao_trabalho"));
    q.Add(QStringLiteral("UNION ALL"));
    q.Add(QStringLiteral("SELECT 2 AS prioridade, marca_impressora_cheque AS marca_impressora,"));
    q.Add(QStringLiteral("       porta_impressao_cheque AS porta_impressao"));
    q.Add(QStringLiteral("  FROM korvo.config_korvo"));
    // Sorting by the constant in the first column puts the station's own row before the general
    // setting, and the first row alone is read. A station without a row thus gets the general
    // values; if neither select returns a row, both fields stay empty.
    q.Add(QStringLiteral(" ORDER BY 1, 2, 3"));
    q.ParamByName(QStringLiteral("estacao_trabalho")).setAsString(Estacao.trimmed());
    q.Open();
    TParametrizacaoImpressoraCheque r;
    if (!q.IsEmpty()) {
        r.MarcaImpressora = q.FieldByName(QStringLiteral("MARCA_IMPRESSORA")).AsString();
        r.PortaImpressao = q.FieldByName(QStringLiteral("PORTA_IMPRESSAO")).AsString();
    }
    return r;
}

db::Query* AbreConsulta(std::unique_ptr<db::Query>& Consulta, const QString& SQL)
{
    // Assigning destroys the query held before, so pointers returned by earlier calls with the
    // same holder become invalid. If Open throws, the holder already contains the new, unopened
    // query.
    Consulta = std::make_unique<db::Query>();
    Consulta->setSQL(SQL);
    Consulta->Open();
    return Consulta.get();
}

int EntidadeAtiva(double IdEntidade)
{
    db::Query q;
    q.Add(QStringLiteral("SELECT ativa FROM korvo_ven.entidade WHERE id_entidade = :id_entidade"));
    q.ParamByName(QStringLiteral("id_entidade")).setAsFloat(IdEntidade);
    q.Open();
    // An entity that does not exist gives 0, the same answer as one whose ativa is 0.
    if (q.IsEmpty())
        return 0;
    return int(q.FieldAt(0).AsInteger());
}

int VerificaLiberacaoVencimento(double CodigoEmpresa, double CodigoFornecedor, const QString& NumeroTitulo,
                                const QString& UsuarioLiberado, const QDate& DataVencimento)
{
    db::Query q;
    // The decision is made by the server function; this routine binds the five arguments and hands
    // its number back unchanged.
    q.Add(QStringLiteral("SELECT pkg_titulo_pagar.liberacaovencimentopagar(:codigo_empresa, :codigo_fornecedor,"));
    q.Add(QStringLiteral("       :numero_titulo, :usuario_liberado, :data_vencimento) AS liberacao"));
    q.Add(QStringLiteral("  FROM korvo.dual"));
    q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(CodigoEmpresa);
    q.ParamByName(QStringLiteral("codigo_fornecedor")).setAsFloat(CodigoFornecedor);
    q.ParamByName(QStringLiteral("numero_titulo")).setAsString(NumeroTitulo);
    q.ParamByName(QStringLiteral("usuario_liberado")).setAsString(UsuarioLiberado);
    q.ParamByName(QStringLiteral("data_vencimento")).setAsDate(DataVencimento);
    q.Open();
    return int(q.FieldByName(QStringLiteral("LIBERACAO")).AsInteger());
}

} // namespace korvo
