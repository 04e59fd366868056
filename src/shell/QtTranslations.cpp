#include "shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace QtTranslations {

QString SystemFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QList<QTranslator*> Install(QCoreApplication& app, Regional::Language language, const QString& folder)
{
    // Qt's Slovak catalogue lacks texts the Czech one has (the message-box buttons among
    // them); a Slovak reader is better served by those in Czech than in English. The
    // catalogue installed last is asked first.
    QStringList suffixes { QStringLiteral("_cs") };
    if (language == Regional::Slovak)
        suffixes.append(QStringLiteral("_sk"));
    QList<QTranslator*> installed;
    for (const QString& suffix : suffixes) {
        for (const QString& catalogue : { QStringLiteral("qtbase"), QStringLiteral("qt_help") }) {
            auto* translator = new QTranslator(&app);
            if (translator->load(catalogue + suffix, folder) && QCoreApplication::installTranslator(translator))
                installed.append(translator);
            else
                delete translator;
        }
    }
    return installed;
}

} // namespace QtTranslations
