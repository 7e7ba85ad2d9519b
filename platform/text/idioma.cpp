/*
 * Installs and removes Qt's Brazilian Portuguese translation. Both operations share the pointer
 * held by instalado, which owns the translator and marks it as installed.
 */
#include "platform/text/idioma.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

namespace korvo {

namespace {
QTranslator*& instalado()
{
    static QTranslator* t = nullptr;
    return t;
}
} // namespace

QString DiretorioTraducoesQt()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool InstalaTraducoesQt()
{
    // Set before the checks, so the locale changes even when the translation cannot be loaded;
    // RemoveTraducoesQt does not restore it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (instalado())
        return true;
    if (!QCoreApplication::instance())
        return false;
    auto* t = new QTranslator;
    if (!t->load(QStringLiteral("qtbase_pt_BR"), DiretorioTraducoesQt())) {
        delete t;
        std::fprintf(stderr, "%s: qtbase_pt_BR.qm não encontrado em %s (pacote qt6-translations-l10n): "
                             "os diálogos padrão ficam em inglês\n",
                     QCoreApplication::applicationName().toLocal8Bit().constData(),
                     DiretorioTraducoesQt().toLocal8Bit().constData());
        return false;
    }
    QCoreApplication::installTranslator(t);
    instalado() = t;
    return true;
}

void RemoveTraducoesQt()
{
    QTranslator* t = instalado();
    // Cleared first, so a second removal does nothing and a later install loads the file afresh.
    instalado() = nullptr;
    if (!t)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(t);
    delete t;
}

} // namespace korvo
