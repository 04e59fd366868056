#pragma once
#include "platform/DataLocations.h"

#include <QString>

// Where the overview stores its two data files. An implementation asks the user when
// no path is defined yet and fails with its own message when the user declines.
class DataFileLocations {
public:
    virtual ~DataFileLocations() = default;
    virtual QString GetPublicDataFile() = 0;
    virtual QString GetPrivateDataFile() = 0;
};

// The program's locations (settings, questions) seen through that interface.
class StoredDataFileLocations final : public DataFileLocations {
public:
    explicit StoredDataFileLocations(DataLocations& locations)
        : FLocations(locations)
    {
    }
    QString GetPublicDataFile() override { return FLocations.GetPublicDataFile(); }
    QString GetPrivateDataFile() override { return FLocations.GetPrivateDataFile(); }

private:
    DataLocations& FLocations;
};
