// Data files as the occurrence engine reads them for display: any bytes end in lines
// or in a kept failure message, never in a crash or an allocation sized by the input.
#include "FuzzSupport.h"
#include "data/OccurrenceEngine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parsed = OccurrenceEngine::parseFile(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    // The parse always gives a result: its lines, or what failed.
    FUZZ_CHECK(parsed != nullptr);
    // libFuzzer reserves every other return value.
    return 0;
}
