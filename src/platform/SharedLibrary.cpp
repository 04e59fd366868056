/*
 * Loads a shared library by absolute path with dlopen after reading the whole file and checking
 * its ELF headers, so a file of the wrong kind, for another processor or cut short gets a readable
 * reason before the loader sees it. IncompleteLibraryReason matches the identification bytes to
 * the process's word size and byte order, then checkElf, built for 32- or 64-bit structures,
 * checks that header, segments and section table lie within the file. SharedLibrary keeps one
 * handle: load drops the previous one and sets FError on each failure, resolve looks symbols up,
 * and the destructor closes it.
 */
#include "platform/SharedLibrary.h"
#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <cstring>
#include <type_traits>

#include <dlfcn.h>

#if __has_include(<elf.h>)
#include <elf.h>
#define DATORKA_HAVE_ELF 1
#endif

namespace {

// A library is loaded whole into memory by the check; none of ours comes near this.
constexpr qint64 kMaxLibrarySize = 256 * 1024 * 1024;

#if defined(DATORKA_HAVE_ELF)

QString cutShort()
{
    return SharedLibraryTexts::kCutShort;
}

// Whether [offset, offset + size) lies inside a file of `fileSize` bytes, without overflow.
bool inside(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize)
{
    // Comparing size with fileSize - offset avoids the sum wrapping: fileSize 100, offset 90, size
    // 20 gives 20 > 10, false.
    return offset <= fileSize && size <= fileSize - offset;
}

template <typename T> T at(QByteArrayView bytes, std::uint64_t offset)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    // Copied out because file offsets need not suit T's alignment; callers check bounds first.
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

template <typename Ehdr, typename Phdr, typename Shdr> QString checkElf(QByteArrayView bytes)
{
    const std::uint64_t size = std::uint64_t(bytes.size());
    if (size < sizeof(Ehdr))
        return cutShort();
    const auto header = at<Ehdr>(bytes, 0);
    // Only shared objects pass; executables and relocatable objects are refused.
    if (header.e_type != ET_DYN)
        return SharedLibraryTexts::kNotShared;
#if defined(__x86_64__)
    constexpr unsigned kMachine = EM_X86_64;
#elif defined(__i386__)
    constexpr unsigned kMachine = EM_386;
#elif defined(__aarch64__)
    constexpr unsigned kMachine = EM_AARCH64;
#elif defined(__arm__)
    constexpr unsigned kMachine = EM_ARM;
#else
    constexpr unsigned kMachine = 0;
#endif
    // On other architectures the machine is not checked.
    if (kMachine != 0 && header.e_machine != kMachine)
        return SharedLibraryTexts::kOtherProcessor;

    // Entries are read as Phdr, so their size must match; the 64-bit product of counts cannot
    // overflow.
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(Phdr)
        || !inside(header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(Phdr), size))
        return cutShort();
    bool loadable = false;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        const auto segment = at<Phdr>(bytes, header.e_phoff + std::uint64_t(i) * sizeof(Phdr));
        // Every segment's file bytes must be present.
        if (!inside(segment.p_offset, segment.p_filesz, size))
            return cutShort();
        loadable = loadable || segment.p_type == PT_LOAD;
    }
    if (!loadable)
        return cutShort();

    // The loader does not read the sections, but a copy cut short loses them first.
    if (header.e_shoff == 0)
        return QString();
    if (header.e_shentsize != sizeof(Shdr) || !inside(header.e_shoff, sizeof(Shdr), size))
        return cutShort();
    // With more sections than the header can count, the first one holds their number.
    const std::uint64_t sections
        = header.e_shnum != 0 ? header.e_shnum : std::uint64_t(at<Shdr>(bytes, header.e_shoff).sh_size);
    // Bounding the count by size / sizeof(Shdr) first keeps the product from overflowing when
    // sh_size is huge.
    if (sections > size / sizeof(Shdr) || !inside(header.e_shoff, sections * sizeof(Shdr), size))
        return cutShort();
    for (std::uint64_t i = 0; i < sections; ++i) {
        const auto section = at<Shdr>(bytes, header.e_shoff + i * sizeof(Shdr));
        // SHT_NOBITS sections take no file bytes, so their size is not checked.
        if (section.sh_type != SHT_NOBITS && !inside(section.sh_offset, section.sh_size, size))
            return cutShort();
    }
    return QString();
}

#endif

} // namespace

QString IncompleteLibraryReason(QByteArrayView bytes)
{
#if defined(DATORKA_HAVE_ELF)
    // EI_NIDENT bytes must exist before EI_CLASS and EI_DATA are read.
    if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
        return SharedLibraryTexts::kNoHeader;
    const bool native64 = sizeof(void*) == 8;
    const unsigned char fileClass = static_cast<unsigned char>(bytes[EI_CLASS]);
    const unsigned char encoding = static_cast<unsigned char>(bytes[EI_DATA]);
    const unsigned char nativeEncoding = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB;
    // A library of the other word size or byte order is reported as for another processor.
    if (fileClass != (native64 ? ELFCLASS64 : ELFCLASS32) || encoding != nativeEncoding)
        return SharedLibraryTexts::kOtherProcessor;
    return native64 ? checkElf<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr>(bytes)
                    : checkElf<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr>(bytes);
#else
    (void)bytes;
    return QString();
#endif
}

SharedLibrary::~SharedLibrary()
{
    unload();
}

bool SharedLibrary::load(const QString& path)
{
    // Unloading first means a failed load leaves no library loaded.
    unload();
    FError.clear();
    if (!QDir::isAbsolutePath(path)) {
        // A bare name would send the loader searching.
        FError = SharedLibraryTexts::kNotAbsolute;
        return false;
    }
    QByteArray bytes;
    if (!LocalFileAccess::instance().readAll(path, bytes, FError, kMaxLibrarySize))
        return false;
    FError = IncompleteLibraryReason(bytes);
    if (!FError.isEmpty())
        return false;
    // A path with a slash is opened as it is: no search of any kind.
    FHandle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr) {
        const char* reason = ::dlerror();
        // dlerror may return null; a fixed text stands in then.
        FError = reason ? QString::fromLocal8Bit(reason) : SharedLibraryTexts::kSystemCallFailed;
        return false;
    }
    return true;
}

void* SharedLibrary::resolve(const char* symbol) const
{
    if (FHandle == nullptr)
        return nullptr;
    return ::dlsym(FHandle, symbol);
}

void SharedLibrary::unload()
{
    if (FHandle == nullptr)
        return;
    ::dlclose(FHandle);
    // Cleared so a later unload, as in the destructor, does nothing.
    FHandle = nullptr;
}
