// Data files as the occurrence engine reads them for display: any bytes end in lines
// or in a kept failure message, never in a crash or an allocation sized by the input.
#include "data/OccurrenceEngine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parsed = OccurrenceEngine::parseFile(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return parsed ? 0 : 1;
}
