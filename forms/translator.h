#pragma once
// A window's translator: the texts of its components in the three window languages, switched
// when the data module's language dispatcher changes language.
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

namespace korvo {

class TsiLang : public QObject {
    Q_OBJECT
public:
    // Follows the module's dispatcher when the data module exists, from its current language on.
    explicit TsiLang(QObject* parent = nullptr);

    // The texts of one property (text, toolTip, windowTitle, title ...) of an object, by language:
    // 1 Portuguese, 2 Spanish, 3 English. An empty text keeps the Portuguese one.
    void add(QObject* target, const char* property, const QString& pt, const QString& es = {}, const QString& en = {});
    // Languages outside 1 to 3 select Portuguese.
    void setLanguage(int language);
    int language() const { return language_; }

private:
    struct Entry {
        QPointer<QObject> target;
        QByteArray property;
        QString texts[3];
    };
    void apply(const Entry& e) const;
    std::vector<Entry> entries_;
    int language_ = 1;
};

} // namespace korvo
