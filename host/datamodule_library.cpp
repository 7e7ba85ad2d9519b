#include "host/datamodule_library.h"

#include "platform/db/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>

namespace korvo {

TsiLangDispatcher::TsiLangDispatcher(QObject* parent)
    : QObject(parent), langNames_{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}
{
}

void TsiLangDispatcher::setActiveLanguage(int language)
{
    if (language < 1 || language > langNames_.size())
        language = 1;
    if (language == active_)
        return;
    active_ = language;
    emit ActiveLanguageChanged(active_);
}

void TcxLocalizer::LoadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(QStringLiteral("Não foi possível ler o arquivo %1").arg(path));
    languages_.clear();
    index_ = -1;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            languages_.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || languages_.empty())
            continue;
        QString text = line.mid(eq + 1).trimmed();
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        languages_.back().texts.insert(line.left(eq).trimmed(), text);
    }
}

QString TcxLocalizer::LanguageName(int index) const
{
    if (index < 0 || index >= LanguageCount())
        return {};
    return languages_[index].name;
}

void TcxLocalizer::setLanguageIndex(int index)
{
    index_ = languages_.empty() ? -1 : std::clamp(index, 0, LanguageCount() - 1);
}

QString TcxLocalizer::Translate(const QString& id, const QString& deflt) const
{
    if (!active_ || index_ < 0)
        return deflt;
    const auto& texts = languages_[index_].texts;
    const auto it = texts.constFind(id);
    return it == texts.constEnd() ? deflt : it.value();
}

QString executableFolder()
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.canonicalFilePath()).absolutePath();
}

QStringList TDataModule_Library::designTimeParams()
{
    // The server and the administrative account belong to the installation, never to the code.
    return {
        QStringLiteral("SERVER NAME=") + qEnvironmentVariable("KORVO_SERVER_NAME"),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + qEnvironmentVariable("KORVO_ADMIN_USER"),
        QStringLiteral("PASSWORD=") + qEnvironmentVariable("KORVO_ADMIN_PASSWORD"),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

namespace {
QString conninfoValue(const QString& v)
{
    QString out = v;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString paramOf(const QStringList& params, const QString& name)
{
    for (const QString& line : params) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}
} // namespace

QString TDataModule_Library::ownConnInfo(const QStringList& params)
{
    // KORVO_DB, when set, names the whole connection; otherwise what is not given here comes
    // from the standard PostgreSQL environment.
    const QString whole = qEnvironmentVariable("KORVO_DB");
    if (!whole.isEmpty())
        return whole;
    QStringList parts;
    const std::pair<const char*, const char*> keys[] = {
        {"SERVER NAME", "host"}, {"USER NAME", "user"}, {"PASSWORD", "password"}};
    for (const auto& [param, key] : keys) {
        const QString v = paramOf(params, QLatin1String(param));
        if (!v.isEmpty())
            parts << QLatin1String(key) + QLatin1Char('=') + conninfoValue(v);
    }
    return parts.join(QLatin1Char(' '));
}

TDataModule_Library::TDataModule_Library(db::Database& database, QObject* parent) : QObject(parent), Database1(database)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1.params() = designTimeParams();
    Database1.setConnInfo(ownConnInfo(Database1.params()));
    Database1.afterConnect = [this](db::Database& d) { Database1AfterConnect(d); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // Lets go of an adopted connection without closing it; the host's parameters (a password among
    // them) go with the data module.
    Database1.afterConnect = nullptr;
    Database1.close();
    Database1.params().clear();
    Database1.setConnInfo({});
}

void TDataModule_Library::DataModuleCreate()
{
    LoadLocalizer(executableFolder());
}

void TDataModule_Library::LoadLocalizer(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("traducaodevexpress.ini"));
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer.LoadFromFile(path);
    cxLocalizer.setLanguageIndex(1);
    cxLocalizer.setActive(true);
}

void TDataModule_Library::Database1AfterConnect(db::Database& sender)
{
    // PostgreSQL enables a role by the login's membership in it; SET ROLE takes no password,
    // so the role password of the original installation has no counterpart here.
    db::Query q(sender);
    q.setSQL(QStringLiteral("SET ROLE korvo_user"));
    q.ExecSQL();
    q.setSQL(QStringLiteral("SELECT korvo.set_nls_parameters()"));
    q.ExecSQL();
    bool ok = false;
    double empresa = sender.param(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    if (!ok)
        empresa = 1;
    q.setSQL(QStringLiteral("SELECT pkg_korvo.set_empresa(:empresa)"));
    q.ParamByName(QStringLiteral("empresa")).setAsFloat(empresa);
    q.ExecSQL();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    db::Query q(Database1);
    q.setSQL(QStringLiteral("SELECT pkg_korvo.set_empresa(:empresa)"));
    q.ParamByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    q.ExecSQL();
}

} // namespace korvo
