// The value reader on arbitrary bytes: every value kind, skipping, and the property
// that whatever reads as a string or an integer is written back and read again to the
// same value.
#include "FuzzSupport.h"
#include "platform/Error.h"
#include "platform/ValueStream.h"

#include <cstdint>

// Each value is read by the kind its tag names and written back by ValueWriter; the check compares
// values, not bytes, since the writer may choose another tag for the same value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ValueReader r(bytes);
    try {
        // The loop ends at the end of the bytes or when the reader throws; every thrown error has
        // to carry a message (checked at the catch).
        while (!r.atEnd()) {
            const int tag = r.peekTag();
            switch (tag) {
            case ValueTag::Int8:
            case ValueTag::Int16:
            case ValueTag::Int32: {
                // Int8, Int16 and Int32 all read into one 32-bit value, so the round trip tests
                // that writeInteger picks a width that holds it.
                const std::int32_t v = r.readInteger();
                QByteArray out;
                ValueWriter(out).writeInteger(v);
                ValueReader back(out);
                FUZZ_CHECK(back.readInteger() == v && back.atEnd());
                break;
            }
            case ValueTag::String:
            case ValueTag::LString:
            case ValueTag::WString:
            case ValueTag::Utf8String: {
                const QString s = r.readString();
                QByteArray out;
                ValueWriter(out).writeString(s);
                ValueReader back(out);
                FUZZ_CHECK(back.readString() == s && back.atEnd());
                break;
            }
            // NaN never equals itself, so a NaN read in counts as kept when the value read back is
            // NaN too.
            case ValueTag::Extended: {
                const double v = r.readExtended();
                QByteArray out;
                ValueWriter(out).writeExtended(v);
                ValueReader back(out);
                const double again = back.readExtended();
                FUZZ_CHECK(again == v || (v != v && again != again));
                break;
            }
            // Every other kind is only stepped over, which tests that skipValue moves past each
            // value without reading it.
            default:
                r.skipValue();
                break;
            }
        }
    } catch (const DatorkaError& e) {
        FUZZ_CHECK(!e.message().isEmpty());
    }
    return 0;
}
