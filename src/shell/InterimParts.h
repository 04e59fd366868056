#pragma once
#include "platform/Prompter.h"
#include "shell/ShellPorts.h"

#include <QSettings>

// Stand-ins used by the program until the day panel, the occurrence engine and the
// typed settings store are wired: a plain clipboard picture with the day's heading,
// no anniversary lines, and the window settings in an ini file.
class InterimPanel final : public DayPanelSource {
public:
    QImage Skin() override;
    QImage Render(const Request& request) override;
};

class NoOccurrences final : public OccurrenceSource {
public:
    void ReloadOccurrences(QDate, const std::function<void()>& updateTrayIcon) override { updateTrayIcon(); }
    QStringList SelectDayEntries(QDate) override { return {}; }
    QStringList WatchedNames() const override { return {}; }
};

class IniShellSettings final : public ShellSettings {
public:
    IniShellSettings();
    bool programKeyOpens() override { return true; }
    std::optional<int> readInteger(const QString& name) override;
    void writeWindowSettings(int left, int top, bool stayOnTop) override;
    bool readStartMinimized() override;
    void writeStartMinimized(bool on) override;
    bool autoStartExists() override;
    void setAutoStart(bool on, const QString& executable) override;

private:
    QSettings FSettings;
};

// Real dialogs.
class DialogPrompter final : public Prompter {
public:
    Answer message(const QString& caption, const QString& text, MessageKind kind,
                   const QList<Answer>& buttons) override;
    std::optional<QString> password(const QString& caption, const QString& prompt) override;
    std::optional<QString> chooseFile(const FileDialogRequest& request) override;
};
