#pragma once
#include "platform/Registry.h"
#include "platform/SystemPaths.h"
#include "shell/DataLocations.h"

#include <memory>
#include <optional>

class Prompter;

// The program's settings, held by the main window from its creation to its
// destruction: the settings store (the per-user and the machine-wide root), the
// window's own values in it, the start-with-the-system entry, and the owner of the
// three data locations. Nothing else in the program opens the store for these values.
class ShellSettings {
public:
    ShellSettings(
        std::unique_ptr<Registry> store, Prompter& prompter, SystemPaths system, Autostart autostart = Autostart());

    Registry& store() { return *FStore; }
    const Registry& store() const { return *FStore; }
    DataLocations& locations() { return FLocations; }
    const DataLocations& locations() const { return FLocations; }

    // The per-user program key exists; without it the window keeps its designed place.
    bool programKeyOpens() const;
    // An integer of the per-user program key; a value stored as text does not count.
    std::optional<int> readInteger(const QString& name) const;
    // The place and the always-on-top state at exit. Errors are ignored, and a settings
    // file that could not be read is not written over by this automatic save.
    void writeWindowSettings(int left, int top, bool stayOnTop);
    // "StartMinimized": a stored integer or a numeric text; written as the text "1"/"0".
    bool readStartMinimized() const;
    // Raises DatorkaError when it cannot be stored.
    void writeStartMinimized(bool on);
    // "AheadDays": how many days after today the tray and the day's notification list
    // too, an integer 0..30; missing or another type: 0.
    int readAheadDays() const;
    // The stored value itself; nothing while it was never stored.
    std::optional<int> storedAheadDays() const;
    // Raises DatorkaError when it cannot be stored.
    void writeAheadDays(int days);
    bool autoStartExists() const;
    // Writes or removes the start-with-the-system entry; raises DatorkaError with the
    // reason when that fails.
    void setAutoStart(bool on, const QString& executable);

private:
    std::unique_ptr<Registry> FStore;
    Autostart FAutostart;
    DataLocations FLocations;
};
