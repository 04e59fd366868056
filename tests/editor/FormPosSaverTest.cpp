/*
 * Tests the binary encoding of a window's placement (name, four bounds, maximised flag) and
 * TFormPosSaver, which restores a form's geometry from a registry value when Loaded runs and
 * writes it back when the saver is deleted. The free-function tests check that encoding and
 * decoding round-trip, that decoding tolerates other writers' layouts, and which message damaged
 * bytes raise. The fixture builds a form at a designed rectangle and attaches a saver over an
 * in-memory registry and a scripted prompter. RegistryPath and RegistryName are set before Loaded,
 * because restoring reads them.
 */
#include "editor/FormPosSaver.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "support/ScriptedPrompter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Every fixture test shares this key path and value name; the scale test derives a second value
// name by appending "Scale" to kValue.
const QString kPath = QStringLiteral("\\Software\\Velmora\\Datorka");
const QString kValue = QStringLiteral("DialogPos");

// Spaces are stripped before fromHex, so byte tables can be written in spaced groups; "0A 0B"
// gives two bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The bytes of a stored place, for placements written by hand; the expected bytes come
// from the value's description (tag, payload little-endian), not from the writer.
struct EncodeCase {
    const char* what;
    FormPlacement placement;
    QByteArray bytes;
};

TEST(FormPlacement, IsWrittenByteForByte)
{
    const QString longName(300, u'F');
    // The 300-character name is too long to write inline, so the expected bytes are built from a
    // fixed prefix, the name as Latin-1 and a fixed tail.
    QByteArray longBytes = hex("0C 2C 01 00 00") + longName.toLatin1() + hex("02 00 02 00 02 00 02 00 08");
    const EncodeCase cases[] = {
        { "the example", { QStringLiteral("EventForm"), 100, 200, 417, 307, false },
            hex("06 09 45 76 65 6E 74 46 6F 72 6D 02 64 03 C8 00 03 A1 01 03 33 01 08") },
        { "partly off the screen to the left, maximised", { QStringLiteral("EventForm"), -8, -8, 1296, 1010, true },
            hex("06 09 45 76 65 6E 74 46 6F 72 6D 02 F8 02 F8 03 10 05 03 F2 03 09") },
        { "far beyond 32767", { QStringLiteral("F"), 40000, -40000, 5, 6, false },
            hex("06 01 46 04 40 9C 00 00 04 C0 63 FF FF 02 05 02 06 08") },
        { "a name longer than 255 characters", { longName, 0, 0, 0, 0, false }, longBytes },
        { "a name with a Czech letter", { QStringLiteral("Okno1č"), 1, 2, 3, 4, false },
            hex("14 07 00 00 00 4F 6B 6E 6F 31 C4 8D 02 01 02 02 02 03 02 04 08") },
    };
    // Each case is checked both ways: the writer must produce exactly the listed bytes, and
    // reading those bytes must give back the placement.
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EncodeFormPlacement(c.placement).toHex(' '), c.bytes.toHex(' '));
        const FormPlacement back = DecodeFormPlacement(c.bytes);
        EXPECT_EQ(back.name, c.placement.name);
        // The bounds are compared as one QRect, so a failure prints all four values together.
        EXPECT_EQ(QRect(back.left, back.top, back.width, back.height),
            QRect(c.placement.left, c.placement.top, c.placement.width, c.placement.height));
        EXPECT_EQ(back.maximised, c.placement.maximised);
    }
}

// Decoding must accept layouts that EncodeFormPlacement never produces itself.
TEST(FormPlacement, ReadsWhatOlderAndOtherWritersLeft)
{
    // A wide-string name (tag 0x12), integers in wider tags than needed, no flag byte.
    const FormPlacement wide
        = DecodeFormPlacement(hex("12 02 00 00 00 41 00 42 00 04 64 00 00 00 03 C8 00 02 0A 04 14 00 00 00"));
    EXPECT_EQ(wide.name, QStringLiteral("AB"));
    EXPECT_EQ(QRect(wide.left, wide.top, wide.width, wide.height), QRect(100, 200, 10, 20));
    EXPECT_FALSE(wide.maximised);
    // A last byte that is no flag counts as "not maximised".
    EXPECT_FALSE(DecodeFormPlacement(hex("06 01 41 02 01 02 02 02 03 02 04 07")).maximised);
    // This value differs from the previous line's only in its last byte, so that byte alone
    // decides the flag.
    EXPECT_TRUE(DecodeFormPlacement(hex("06 01 41 02 01 02 02 02 03 02 04 09")).maximised);
}

TEST(FormPlacement, DamagedValuesRaiseTheReadersMessage)
{
    const struct {
        const char* bytes;
        const char* message;
    } cases[] = {
        { "06 01 41 02 01 02 02 02 03", "Chyba při čtení dat" }, // ends before the height
        { "06 05 41", "Chyba při čtení dat" }, // name longer than the value
        { "02 01 02 01 02 02 02 03 02 04", "Neplatná hodnota vlastnosti" }, // no name
        { "06 01 41 06 01 41 02 02 02 03 02 04", "Neplatná hodnota vlastnosti" }, // text for the left edge
    };
    // A call that returns normally is reported as a failure. Exceptions other than DatorkaError
    // are not caught and fail the test on their own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        try {
            DecodeFormPlacement(hex(c.bytes));
            ADD_FAILURE() << "no failure";
        } catch (const DatorkaError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// A window like the overview: sizeable, named EventForm, opening at its designed place.
class FormPosSaverTest : public ::testing::Test {
protected:
    // The geometry a form keeps whenever the stored place is not used: nothing stored, another
    // form's name, a damaged value, or a place off every screen.
    static constexpr QRect kDesigned { 150, 120, 401, 273 };

    // The minimum size of 100x100 keeps the form sizeable. With fixedSize the size is pinned to
    // 401x273, so a restore can only move the form.
    std::unique_ptr<QWidget> makeForm(const QString& name = QStringLiteral("EventForm"), bool fixedSize = false)
    {
        auto form = std::make_unique<QWidget>();
        form->setObjectName(name);
        form->setMinimumSize(100, 100);
        form->setGeometry(kDesigned);
        if (fixedSize)
            form->setFixedSize(kDesigned.size());
        return form;
    }
    // Builds a saver on the form and lets it restore, as the form's creation does.
    TFormPosSaver* attach(QWidget& form)
    {
        // The saver takes the form as its owner and uses the registry and prompter by reference,
        // so both must outlive it. Loaded comes last because it reads the path and name set just
        // above.
        auto* saver = new TFormPosSaver(&form, *registry, prompter);
        saver->RegistryPath = kPath;
        saver->RegistryName = kValue;
        saver->Loaded();
        return saver;
    }
    // The key is created first so that writing the value has a key to go into.
    void store(const QByteArray& bytes)
    {
        registry->currentUser().createKey(kPath);
        registry->currentUser().writeBinary(kPath, kValue, bytes);
    }
    // Empty when no value exists, so EXPECT_FALSE(stored()) means the saver has written nothing.
    std::optional<QByteArray> stored() const { return registry->currentUser().readBinary(kPath, kValue); }

    // Every test gets a fresh in-memory registry, so values from one test never reach another.
    std::unique_ptr<Registry> registry = Registry::inMemory();
    ScriptedPrompter prompter;
};

TEST_F(FormPosSaverTest, FirstUseKeepsTheDesignedPlaceAndStoresItAtTheEnd)
{
    auto form = makeForm();
    TFormPosSaver* saver = attach(*form);
    EXPECT_EQ(form->geometry(), kDesigned);
    // Nothing is written on restore; the value only appears once the saver is deleted.
    EXPECT_FALSE(stored());

    delete saver;
    ASSERT_TRUE(stored());
    EXPECT_GE(stored()->size(), 22);
    EXPECT_EQ(*stored(),
        EncodeFormPlacement(
            { QStringLiteral("EventForm"), form->x(), form->y(), form->width(), form->height(), false }));
    // A first use, with nothing stored, must not prompt the user.
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(FormPosSaverTest, APlaceComesBackAtTheNextOpening)
{
    {
        auto form = makeForm();
        TFormPosSaver* saver = attach(*form);
        // The form is moved after the restore, so the geometry written at deletion is the new one,
        // not kDesigned.
        form->setGeometry(-8, 40, 401, 400);
        delete saver;
    }
    EXPECT_EQ(stored()->mid(11, 2), hex("02 F8")); // left -8
    auto again = makeForm();
    attach(*again);
    EXPECT_EQ(again->geometry(), QRect(-8, 40, 401, 400));
}

TEST_F(FormPosSaverTest, WhatIsStoredDecidesWhatIsRestored)
{
    // The stored place without its flag byte; the cases append a flag byte or leave it off.
    const QByteArray place = hex("06 09 45 76 65 6E 74 46 6F 72 6D 02 64 03 C8 00 03 A1 01 03 33 01");
    const struct {
        const char* what;
        QByteArray value;
        const char* formName;
        bool fixedSize;
        QRect expected;
        bool maximised;
    } cases[] = {
        { "the four bounds", place + hex("08"), "EventForm", false, QRect(100, 200, 417, 307), false },
        { "written before the flag existed", place, "EventForm", false, QRect(100, 200, 417, 307), false },
        { "another form's name", hex("06 0A 45 76 65 6E 74 46 6F 72 6D 31") + place.mid(11) + hex("08"), "EventForm",
            false, kDesigned, false },
        { "a fixed border takes the place only", place + hex("08"), "EventForm", true,
            QRect(QPoint(100, 200), kDesigned.size()), false },
        { "maximised: the normal size stays the designed one", place + hex("09"), "EventForm", false, kDesigned, true },
        { "an empty value", QByteArray(), "EventForm", false, kDesigned, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same value and attaches a fresh form, so only that case's bytes
        // decide the result.
        store(c.value);
        // A fixed-size form takes only the stored position; a maximised one keeps kDesigned as its
        // normal geometry.
        auto form = makeForm(QString::fromLatin1(c.formName), c.fixedSize);
        attach(*form);
        EXPECT_EQ(form->isMaximized(), c.maximised);
        EXPECT_EQ(form->geometry(), c.expected);
        EXPECT_TRUE(prompter.shown().isEmpty());
    }
}

TEST_F(FormPosSaverTest, APlaceOffEveryScreenIsIgnored)
{
    // The places are computed from the primary screen's geometry, so the test holds on any display
    // layout.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect cases[] = {
        { screen.right() + 50, 100, 401, 300 }, // a monitor that is gone
        { -1000, -1000, 401, 300 },
    };
    for (const QRect& place : cases) {
        // Each place lies entirely outside the screen, so the saver must keep the designed
        // geometry.
        store(
            EncodeFormPlacement({ QStringLiteral("EventForm"), place.x(), place.y(), place.width(), place.height() }));
        auto form = makeForm();
        attach(*form);
        EXPECT_EQ(form->geometry(), kDesigned);
    }
}

TEST_F(FormPosSaverTest, AtAnotherScaleAPlaceMostlyOffTheScreenIsIgnored)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The scale is stored as a whole percentage; a device pixel ratio of 1.25 gives 125.
    const int scaleNow = qRound(QGuiApplication::primaryScreen()->devicePixelRatio() * 100);
    // With its left edge 100 px inside the right edge and a width of 401, about 101 px, roughly a
    // quarter, remains visible.
    const QRect mostlyOff(screen.right() - 100, 100, 401, 300); // a quarter on the screen
    const struct {
        int storedScale;
        bool used;
    } cases[] = { { scaleNow, true }, { scaleNow * 2, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedScale);
        store(EncodeFormPlacement(
            { QStringLiteral("EventForm"), mostlyOff.x(), mostlyOff.y(), mostlyOff.width(), mostlyOff.height() }));
        // The scale is stored under the value name plus "Scale". At the current scale the place is
        // used; at double the scale the same mostly-off place is dropped.
        registry->currentUser().writeInteger(kPath, kValue + QStringLiteral("Scale"), c.storedScale);
        auto form = makeForm();
        attach(*form);
        EXPECT_EQ(form->geometry(), c.used ? mostlyOff : kDesigned);
    }
    // At the other scale a place mostly on the screen is still used.
    const QRect mostlyOn(screen.right() - 300, 100, 401, 300);
    store(EncodeFormPlacement(
        { QStringLiteral("EventForm"), mostlyOn.x(), mostlyOn.y(), mostlyOn.width(), mostlyOn.height() }));
    auto form = makeForm();
    attach(*form);
    EXPECT_EQ(form->geometry(), mostlyOn);
}

TEST_F(FormPosSaverTest, ADamagedValueIsReportedAndWrittenAnewAtTheEnd)
{
    // The value stops partway through, so the saver reports the reader's message through the
    // prompter instead of throwing.
    store(hex("06 09 45 76 65 6E 74 46 6F 72 6D 02 64 03"));
    prompter.expectMessage(QStringLiteral("Chyba při čtení dat"));
    auto form = makeForm();
    TFormPosSaver* saver = attach(*form);
    // done() confirms that the expected message was actually shown.
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(form->geometry(), kDesigned);
    delete saver;
    // At deletion the damaged value is replaced with the form's current place, which is still
    // kDesigned.
    EXPECT_EQ(DecodeFormPlacement(*stored()).left, kDesigned.x());
}

TEST_F(FormPosSaverTest, AMinimisedFormKeepsThePlaceStoredBefore)
{
    store(EncodeFormPlacement({ QStringLiteral("EventForm"), 10, 20, 401, 300 }));
    const QByteArray before = *stored();
    auto form = makeForm();
    TFormPosSaver* saver = attach(*form);
    // The form is moved and then minimised, and the saver keeps the earlier value rather than
    // storing this geometry.
    form->setGeometry(300, 300, 401, 300);
    form->setWindowState(Qt::WindowMinimized);
    delete saver;
    EXPECT_EQ(*stored(), before);
}

TEST_F(FormPosSaverTest, APathThatCannotBeCreatedIsReportedWithTheSettingsFile)
{
    // A read-only settings file makes creating the path fail. The message names the user's
    // settings file, and the saver reports it without throwing.
    registry->currentUser().setReadOnly(QStringLiteral("read-only"));
    prompter.expectMessage(QStringLiteral("V souboru nastavení „%1“ nelze vytvořit cestu \\Software\\Velmora\\Datorka")
                               .arg(Registry::userSettingsPath()));
    auto form = makeForm();
    delete attach(*form);
    EXPECT_TRUE(prompter.done());

    // A root this platform keeps in no file.
    auto other = makeForm();
    // With the HKEY_USERS root, StorePosition throws instead of prompting, so the test catches the
    // error directly.
    auto* saver = new TFormPosSaver(other.get(), *registry, prompter);
    saver->RegistryRootKey = rkHKEY_USERS;
    saver->RegistryPath = kPath;
    try {
        saver->StorePosition();
        ADD_FAILURE() << "stored";
    } catch (const DatorkaError& e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("Cestu \\Software\\Velmora\\Datorka nelze vytvořit: program ukládá nastavení jen do "
                           "souboru nastavení uživatele a do souboru nastavení počítače."));
    }
    saver->RegistryPath.clear(); // nothing more at destruction
    delete saver;
}

TEST_F(FormPosSaverTest, SettingsAndOwnerAreChecked)
{
    // Only a form can own the saver; a plain QObject is rejected in the constructor.
    QObject notAForm;
    try {
        TFormPosSaver saver(&notAForm, *registry, prompter);
        ADD_FAILURE() << "accepted";
    } catch (const DatorkaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tento prvek může vlastnit pouze formulář"));
    }
    auto form = makeForm();
    auto* saver = new TFormPosSaver(form.get(), *registry, prompter);
    // RegistryName defaults to the owner form's object name.
    EXPECT_EQ(saver->RegistryName, QStringLiteral("EventForm"));
    const struct {
        QString path;
        QString name;
        const char* restoreMessage;
        const char* storeMessage;
    } cases[] = {
        { QString(), kValue, "Není nastavena cesta k položce ve které je uložena poloha okna",
            "Není nastavena cesta k položce do které má být poloha okna uložena" },
        { kPath, QString(), "Není nastaveno jméno položky ve které je uložena poloha okna",
            "Není nastaveno jméno položky do které má být poloha okna uložena" },
    };
    for (const auto& c : cases) {
        saver->RegistryPath = c.path;
        saver->RegistryName = c.name;
        // Loaded does nothing without both settings.
        saver->Loaded();
        // Both methods are called through member pointers, and each must raise its own message for
        // a missing path or name.
        for (const auto& [run, message] : { std::pair { &TFormPosSaver::RestorePosition, c.restoreMessage },
                 std::pair { &TFormPosSaver::StorePosition, c.storeMessage } }) {
            try {
                (saver->*run)();
                ADD_FAILURE() << message;
            } catch (const DatorkaError& e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(message));
            }
        }
    }
    delete saver;
    // Deleting the saver with its settings incomplete stores nothing and shows no prompt.
    EXPECT_FALSE(stored());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

} // namespace
