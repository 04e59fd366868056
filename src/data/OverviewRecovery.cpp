/*
 * Stores unsaved overview edits as one compact JSON object and reads them back. encode writes a
 * format marker, a version and every field of the snapshot. decode checks each of them and raises
 * a DatorkaError naming the first damaged field. write creates the private folder first and then
 * replaces the file's contents; read wraps any decode failure in a message naming the file. read
 * and remove both do nothing when the file is absent.
 */
#include "data/OverviewRecovery.h"

#include "data/DataFile.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace OverviewRecoveryTexts;

namespace {
// decode rejects any document whose format or version differs from these, so changing either makes
// files kept earlier unreadable as recovery files.
const QString kFormat = QStringLiteral("datorka-overview-recovery");
constexpr int kVersion = 1;

// Returns a member that must be a JSON string; a missing or non-string member raises kDamaged
// naming the key. An empty string is accepted.
QString text(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        throw DatorkaError(formatMessage(kDamaged, { QString::fromLatin1(key) }));
    return v.toString();
}

QJsonArray array(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isArray())
        throw DatorkaError(formatMessage(kDamaged, { QString::fromLatin1(key) }));
    return v.toArray();
}
} // namespace

// Members are initialised in declaration order, so FFolder is already set when FFile is built.
// With folder "/s" and no fileName, the file is "/s/" followed by kFileName.
OverviewRecovery::OverviewRecovery(FileAccess& files, QString folder, const QString& fileName)
    : FFiles(files)
    , FFolder(std::move(folder))
    , FFile(FFolder + u'/' + (fileName.isEmpty() ? kFileName : fileName))
{
}

QString OverviewRecovery::packageFileName(const QString& packageName)
{
    // Only 0-9 and a-f come out of toHex, so the name can hold no separator or dot. Example: "Ab"
    // has UTF-8 bytes 41 62, so the name is the prefix, then "4162.json".
    return kPackageFilePrefix + QString::fromLatin1(packageName.toUtf8().toHex()) + QStringLiteral(".json");
}

bool OverviewRecovery::exists() const
{
    return FFiles.exists(FFile);
}

QByteArray OverviewRecovery::encode(const Kept& kept)
{
    const EntryDocument::Snapshot& d = kept.document;
    QJsonArray rows;
    // Each row is a four-element array in the fixed order Date, Type, Name, Flag; decode reads the
    // cells back by position.
    for (const TEntryRow& r : d.rows)
        rows.append(QJsonArray { r.Date, r.Type, r.Name, r.Flag });
    QJsonArray unread;
    // The raw bytes of unread records are kept as base64, because JSON holds only text.
    for (const UnreadRecord& r : d.unread)
        unread.append(QJsonObject { { QStringLiteral("bytes"), QString::fromLatin1(r.bytes.toBase64()) },
            { QStringLiteral("flag"), r.flag }, { QStringLiteral("file"), r.file } });
    QJsonObject o {
        { QStringLiteral("format"), kFormat },
        { QStringLiteral("version"), kVersion },
        { QStringLiteral("savedAt"), kept.savedAt.toUTC().toString(Qt::ISODateWithMs) },
        { QStringLiteral("headerDate"), d.headerDate },
        { QStringLiteral("locked"), d.locked },
        { QStringLiteral("lockDigest"), d.lockDigest },
        { QStringLiteral("rows"), rows },
        { QStringLiteral("unread"), unread },
        { QStringLiteral("failedLoads"), QJsonArray::fromStringList(d.failedLoads) },
    };
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

OverviewRecovery::Kept OverviewRecovery::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Text that does not parse, or a top level that is not an object, counts as not a recovery
    // file rather than as damaged.
    if (doc.isNull() || !doc.isObject())
        throw DatorkaError(kNotRecovery);
    const QJsonObject o = doc.object();
    // toInt(-1) turns a missing or non-numeric version into -1, which never equals kVersion.
    if (o.value(QStringLiteral("format")).toString() != kFormat
        || o.value(QStringLiteral("version")).toInt(-1) != kVersion)
        throw DatorkaError(kNotRecovery);
    Kept kept;
    kept.savedAt = QDateTime::fromString(text(o, "savedAt"), Qt::ISODateWithMs);
    if (!kept.savedAt.isValid())
        throw DatorkaError(formatMessage(kDamaged, { QStringLiteral("savedAt") }));
    EntryDocument::Snapshot& d = kept.document;
    const QJsonValue header = o.value(QStringLiteral("headerDate"));
    const QJsonValue locked = o.value(QStringLiteral("locked"));
    // headerDate must be a JSON number and locked a bool; neither is converted from any other
    // type.
    if (!header.isDouble() || !locked.isBool())
        throw DatorkaError(formatMessage(kDamaged, { QStringLiteral("headerDate, locked") }));
    d.headerDate = header.toDouble();
    d.locked = locked.toBool();
    d.lockDigest = text(o, "lockDigest");
    for (const QJsonValue& v : array(o, "rows")) {
        const QJsonArray cells = v.toArray();
        // A row must be an array of exactly four strings.
        if (!v.isArray() || cells.size() != 4)
            throw DatorkaError(formatMessage(kDamaged, { QStringLiteral("rows") }));
        for (const QJsonValue& cell : cells)
            if (!cell.isString())
                throw DatorkaError(formatMessage(kDamaged, { QStringLiteral("rows") }));
        TEntryRow row { cells.at(0).toString(), cells.at(1).toString(), cells.at(2).toString(),
            cells.at(3).toString() };
        // A flag other than the public or the private one marks the whole file as damaged.
        if (row.Flag != PublicFlag() && row.Flag != PrivateFlag())
            throw DatorkaError(formatMessage(kDamaged, { QStringLiteral("rows") }));
        d.rows.append(std::move(row));
    }
    for (const QJsonValue& v : array(o, "unread")) {
        if (!v.isObject())
            throw DatorkaError(formatMessage(kDamaged, { QStringLiteral("unread") }));
        const QJsonObject r = v.toObject();
        // AbortOnBase64DecodingErrors makes any invalid character fail the decoding instead of
        // being skipped.
        const auto decoded
            = QByteArray::fromBase64Encoding(text(r, "bytes").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw DatorkaError(formatMessage(kDamaged, { QStringLiteral("unread") }));
        d.unread.append({ *decoded, text(r, "flag"), text(r, "file") });
    }
    for (const QJsonValue& v : array(o, "failedLoads")) {
        if (!v.isString())
            throw DatorkaError(formatMessage(kDamaged, { QStringLiteral("failedLoads") }));
        d.failedLoads.append(v.toString());
    }
    // Every check throws before returning, so a partly read Kept never reaches the caller.
    return kept;
}

void OverviewRecovery::write(const Kept& kept)
{
    QString error;
    if (!FileSystem::makePrivateFolder(FFolder, error))
        throw DatorkaError(formatMessage(kCannotWrite, { FFile, error }));
    try {
        // The new bytes go through the temporary name that TemporaryFileName gives for the target.
        // A FileWriteError becomes a DatorkaError naming the file.
        ReplaceFileContents(FFiles, FFile, encode(kept), [](const QString& target) {
            return ReplaceNames { TemporaryFileName(target), QString(), true };
        });
    } catch (const FileWriteError& e) {
        throw DatorkaError(formatMessage(kCannotWrite, { FFile, e.reason() }));
    }
}

std::optional<OverviewRecovery::Kept> OverviewRecovery::read() const
{
    if (!exists())
        return std::nullopt;
    QByteArray bytes;
    QString error;
    if (!FFiles.readAll(FFile, bytes, error))
        throw DatorkaError(formatMessage(kCannotRead, { FFile, error }));
    try {
        return decode(bytes);
    } catch (const DatorkaError& e) {
        // decode's own message, such as the damaged field, is kept inside kCannotRead, which adds
        // the file name. The file stays in place.
        throw DatorkaError(formatMessage(kCannotRead, { FFile, e.message() }));
    }
}

void OverviewRecovery::remove()
{
    // An absent file is no error, so calling remove twice does nothing the second time.
    if (!exists())
        return;
    QString error;
    if (!FFiles.remove(FFile, error))
        throw DatorkaError(formatMessage(FileAccessTexts::kCannotDeleteFile, { FFile, error }));
}
