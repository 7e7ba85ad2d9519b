#pragma once
// The module's shared data module: the database component "Data_Base", the language dispatcher
// that every window translator follows, and the grid-and-editor localizer.
#include "platform/db/database.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace korvo {

// The window language of the module: 1 Portuguese, 2 Spanish, 3 English. Translators connect to
// ActiveLanguageChanged and switch their texts with it.
class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject* parent = nullptr);

    const QStringList& LangNames() const { return langNames_; }
    int ActiveLanguage() const { return active_; }
    // A number outside the languages present selects the first one.
    void setActiveLanguage(int language);

signals:
    void ActiveLanguageChanged(int language);

private:
    QStringList langNames_;
    int active_ = 1;
};

// Grid and editor texts of the installation, from "traducaodevexpress.ini".
//
// The file is plain text in UTF-8. Each section is one language, named by its header, and the
// languages count from 0 in the order the sections appear; the lines of a section are
// identifier=text (blanks around both trimmed), where the identifier is the one the grid or
// editor asks for. Blank lines and lines beginning with ';' or '#' are ignored; a "\n" inside a
// text stands for a line break.
//
//   [English]
//   GridGroupByBox=Drag a column header here to group by that column
//   [Português]
//   GridGroupByBox=Arraste o título de uma coluna aqui para agrupar por ela
//   GridNoDataInfo=<Sem dados>
class TcxLocalizer {
public:
    // Throws korvo::Error when the file cannot be read.
    void LoadFromFile(const QString& path);
    int LanguageCount() const { return static_cast<int>(languages_.size()); }
    QString LanguageName(int index) const;
    // Cut to the languages present (nothing when there are none).
    void setLanguageIndex(int index);
    int LanguageIndex() const { return index_; }
    void setActive(bool active) { active_ = active; }
    bool Active() const { return active_; }
    // The text of the selected language, or deflt when inactive or not translated there.
    QString Translate(const QString& id, const QString& deflt) const;

private:
    struct Language {
        QString name;
        QHash<QString, QString> texts;
    };
    std::vector<Language> languages_;
    int index_ = -1;
    bool active_ = false;
};

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // Its database component is the process's one "Data_Base" (the ERP's objects run on it too),
    // unless another is given.
    explicit TDataModule_Library(db::Database& database = db::Database::dataBase(), QObject* parent = nullptr);
    ~TDataModule_Library() override;

    TsiLangDispatcher siLangDispatcher_Main;
    // The component outlives the data module, as the ERP's objects that name it may: freeing the
    // data module lets go of its connection and clears its settings.
    db::Database& Database1;
    TcxLocalizer cxLocalizer;

    // Runs on creation; also callable with another folder than the executable's.
    void DataModuleCreate();
    void LoadLocalizer(const QString& folder);
    // Session settings of a connection the component opens by itself.
    void Database1AfterConnect(db::Database& sender);
    void SetEmpresa(double codigo_empresa);

    // The parameters the component carries until the first adoption replaces them.
    static QStringList designTimeParams();
    // libpq connection text for a connection of our own, from those parameters.
    static QString ownConnInfo(const QStringList& params);
};

// Folder of the running executable (the host's, not the library's).
QString executableFolder();

} // namespace korvo
