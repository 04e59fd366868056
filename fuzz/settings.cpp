// Settings files: any bytes either parse into keys and typed values that write back to
// the same tree, or give the damage message.
#include "platform/Error.h"
#include "platform/Registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const RegistryRoot::Tree tree
            = RegistryRoot::parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        const QByteArray again = RegistryRoot::serialize(tree);
        if (RegistryRoot::serialize(RegistryRoot::parse(again)) != again)
            std::abort();
    } catch (const DatorkaError&) {
    }
    return 0;
}
