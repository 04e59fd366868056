#include "platform/SystemPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <glib.h>

namespace {

// The program a desktop session starts from the entry, read as GLib reads it: the key
// file's string value, the field codes expanded (only "%%" can occur), the command line
// split as a shell does.
QString programStartedByGLib(const QString& entryPath)
{
    GKeyFile* file = g_key_file_new();
    GError* error = nullptr;
    QString program;
    if (!g_key_file_load_from_file(file, QFile::encodeName(entryPath).constData(), G_KEY_FILE_NONE, &error)) {
        ADD_FAILURE() << "key file: " << error->message;
    } else if (gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", &error); !exec) {
        ADD_FAILURE() << "Exec: " << error->message;
    } else {
        const QByteArray expanded = QByteArray(exec).replace("%%", "%");
        g_free(exec);
        gchar** argv = nullptr;
        if (!g_shell_parse_argv(expanded.constData(), nullptr, &argv, &error)) {
            ADD_FAILURE() << "command line: " << error->message;
        } else {
            EXPECT_EQ(g_strv_length(argv), 1u);
            program = QString::fromUtf8(argv[0]);
            g_strfreev(argv);
        }
    }
    if (error)
        g_error_free(error);
    g_key_file_free(file);
    return program;
}

// Paths with every character that has a meaning in a key file or a command line start the
// program they name, read by the desktop's own readers and by ours.
TEST(AutostartEntry, ReferenceReadersStartTheProgramItNames)
{
    const QString programs[] = {
        QStringLiteral("/opt/datorka/datorka"),
        QStringLiteral("/home/jana/Moje programy/Datorka/datorka"),
        QStringLiteral("/opt/$HOME/ceny $5/datorka"),
        QStringLiteral("/opt/\"uvozovky\"/datorka"),
        QStringLiteral("/opt/`date`/datorka"),
        QStringLiteral("/opt/a\\b\\\\c\\/datorka"),
        QStringLiteral("/opt/100%/%%u %f/datorka"),
        QStringLiteral("/opt/tab\there/; & | < > ' * ? # ( ) ~/datorka"),
        QStringLiteral("/home/jana/Výročí a svátky/\\$\"`%/datorka"),
    };
    const QString validator = QStringLiteral("desktop-file-validate");
    for (const QString& program : programs) {
        SCOPED_TRACE(program.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        Autostart autostart(dir.filePath(QStringLiteral("autostart/datorka.desktop")));
        autostart.enable(program);

        QProcess validate;
        validate.start(validator, { autostart.entryPath() });
        ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate did not run";
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
        const QByteArray report = validate.readAllStandardOutput() + validate.readAllStandardError();
        EXPECT_FALSE(report.contains("error")) << report.toStdString();

        EXPECT_EQ(programStartedByGLib(autostart.entryPath()), program);
        EXPECT_EQ(autostart.programPath(), program);
    }
}

// Entries written by earlier versions escaped "$" once, which the readers above refuse;
// ours still finds the program in them.
TEST(AutostartEntry, AnEntryOfAnEarlierVersionStillNamesItsProgram)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("datorka.desktop"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Datorka\nExec=\"/opt/a \\$b/100%%/datorka\"\n");
    file.close();
    EXPECT_EQ(Autostart(path).programPath(), QStringLiteral("/opt/a $b/100%/datorka"));
}

} // namespace
