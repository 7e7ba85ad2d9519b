#include "forms/translator.h"

#include "host/datamodule_library.h"
#include "host/module_entry.h"

namespace korvo {

TsiLang::TsiLang(QObject* parent) : QObject(parent)
{
    if (DataModule_Library) {
        TsiLangDispatcher* d = &DataModule_Library->siLangDispatcher_Main;
        language_ = d->ActiveLanguage();
        connect(d, &TsiLangDispatcher::ActiveLanguageChanged, this, &TsiLang::setLanguage);
    }
}

void TsiLang::add(QObject* target, const char* property, const QString& pt, const QString& es, const QString& en)
{
    Entry e{target, property, {pt, es.isEmpty() ? pt : es, en.isEmpty() ? pt : en}};
    apply(e);
    entries_.push_back(std::move(e));
}

void TsiLang::setLanguage(int language)
{
    language_ = (language >= 1 && language <= 3) ? language : 1;
    for (const Entry& e : entries_)
        apply(e);
}

void TsiLang::apply(const Entry& e) const
{
    if (e.target)
        e.target->setProperty(e.property.constData(), e.texts[language_ - 1]);
}

} // namespace korvo
