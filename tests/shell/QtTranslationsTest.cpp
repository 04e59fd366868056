#include "shell/QtTranslations.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {
// Installs Qt's catalogues for the test and takes them out again at its end.
struct Installed {
    QList<QTranslator*> translators;
    Installed(Regional::Language language, const QString& folder = QtTranslations::SystemFolder())
        : translators(QtTranslations::Install(*QCoreApplication::instance(), language, folder))
    {
    }
    ~Installed()
    {
        for (QTranslator* t : translators) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

QString tr(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}
} // namespace

// The buttons of every message box and the key names of every menu speak the user's
// language: Slovak for a Slovak user, Czech for everybody else. Qt's Slovak catalogue
// has no message-box buttons: those come in Czech rather than in English.
TEST(QtTranslations, ButtonsAndKeyNamesInCzechOrSlovak)
{
    struct Case {
        Regional::Language language;
        qsizetype catalogues;
        const char* yes;
        const char* cancel;
        const char* dialogYes;
        const char* left;
        const char* space;
    };
    const Case cases[] = {
        { Regional::Czech, 2, "&Ano", "Zrušit", "&Ano", "Vlevo", "Mezerník" },
        { Regional::Slovak, 4, "&Ano", "Zrušit", "Án&o", "Vľavo", "Medzerník" },
    };
    for (const Case& c : cases) {
        const Installed qt(c.language);
        ASSERT_EQ(qt.translators.size(), c.catalogues) << "qt6-translations-l10n is missing";
        EXPECT_EQ(tr("QPlatformTheme", "&Yes").toStdString(), c.yes);
        EXPECT_EQ(tr("QPlatformTheme", "Cancel").toStdString(), c.cancel);
        EXPECT_EQ(tr("QDialogButtonBox", "&Yes").toStdString(), c.dialogYes);
        EXPECT_EQ(QKeySequence(Qt::Key_Left).toString(QKeySequence::NativeText).toStdString(), c.left);
        EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Space).toString(QKeySequence::NativeText).toStdString(),
            std::string("Ctrl+") + c.space);
    }
    // Taken out again, Qt speaks English.
    EXPECT_EQ(tr("QPlatformTheme", "&Yes").toStdString(), "&Yes");
    EXPECT_EQ(QKeySequence(Qt::Key_Left).toString(QKeySequence::NativeText).toStdString(), "Left");
}

TEST(QtTranslations, WithoutTheCataloguesQtStaysEnglish)
{
    QTemporaryDir empty;
    const Installed qt(Regional::Czech, empty.path());
    EXPECT_TRUE(qt.translators.isEmpty());
    EXPECT_EQ(tr("QPlatformTheme", "&Yes").toStdString(), "&Yes");
}
