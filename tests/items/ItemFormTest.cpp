/*
 * Items are turned into bytes by CLootHandler::GeneratePacket and back by GetItemFromPacket, and
 * the bytes are compared with golden files. The items belong to CMemManager, so its byte total
 * shows whether a refused form left something behind. Writing a helmet draws its model name from
 * PYX::Rand, so such tests set the seed first and then check how many numbers were used. The
 * reader loads a helmet's model by the name in the form and chooses a weapon's model by words in
 * the item name.
 */
#include "CAccessory.h"
#include "CArmor.h"
#include "CHelmet.h"
#include "CModelInstance.h"
#include "CModelResource.h"
#include "CWeapon.h"
#include "FileSystem.h"
#include "ItemTestSupport.h"
#include "TestRenderer.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Objects made by CMemManager have to go back to it; a plain delete would bypass the manager and
// its byte count.
struct tItemDeleter {
    void operator()(IItem* item) const { CMemManager::GetInstance()->DeleteObject(item); }
};
typedef std::unique_ptr<IItem, tItemDeleter> tItemPtr;

// The deleter takes an IItem pointer, so T has to derive from IItem. The item is freed when the
// returned pointer goes out of scope.
template <typename T>
std::unique_ptr<T, tItemDeleter> Make()
{
    T* item = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(item, 1);
    return std::unique_ptr<T, tItemDeleter>(item);
}

std::vector<unsigned char> ReadFixture(const char* name)
{
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(PYX::ReadWholeFile((std::string(MURKHAVEN_FIXTURES) + "/items/" + name).c_str(), bytes)) << name;
    return bytes;
}

class ItemFormTest : public ItemTest {
protected:
    void TearDown() override
    {
        // The bucket gives up its models before the base class takes down what ItemTest has set
        // up.
        m_Bucket.Destroy();
        ItemTest::TearDown();
    }

    // The form of item written at position 0 into a roomy buffer.
    std::vector<unsigned char> Write(IItem* item)
    {
        char buffer[512] = {};
        // The position goes in as the place to write and comes back as the place after the form,
        // so from 0 it ends up as the length.
        short position = 0;
        EXPECT_TRUE(CLootHandler::GetInstance()->GeneratePacket(buffer, sizeof buffer, item, position));
        return std::vector<unsigned char>(buffer, buffer + position);
    }

    tItemPtr Read(const std::vector<unsigned char>& form, size_t& consumed)
    {
        return tItemPtr(CLootHandler::GetInstance()->GetItemFromPacket(reinterpret_cast<const char*>(form.data()),
                                                                       form.size(), consumed));
    }

    // Null, with nothing allocated.
    void ExpectRefused(const std::vector<unsigned char>& form)
    {
        const unsigned before = CMemManager::GetInstance()->GetTotalBytes();
        // An arbitrary mark: a refused form must leave consumed as it was, so a caller cannot
        // advance by it.
        size_t consumed = 12345;
        tItemPtr item = Read(form, consumed);
        EXPECT_EQ(item, nullptr);
        EXPECT_EQ(consumed, 12345u);
        EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), before);
    }

    // The tests compare this pointer with the model of an item that was read, which works only
    // because a file loaded twice gives the same IModel.
    const IModel* ModelOf(const char* file)
    {
        return static_cast<const CModelResource*>(m_Bucket.LoadResource(file, RESOURCE_MODEL))->GetModel();
    }

    CResourceBucket m_Bucket;
};

// With prefix 45 and suffix 53 the name becomes "Fiery Sabre of Smiting". No suffix strength is
// set, yet the form carries a chance of 2 to 6 for this suffix.
std::unique_ptr<CWeapon, tItemDeleter> Sabre()
{
    auto sabre = Make<CWeapon>();
    sabre->SetProperties(2, "Sabre", 5, 11, 1.25f);
    sabre->SetPrefix(45, true);
    sabre->SetPrefixStrength(13);
    sabre->SetSuffix(53, true);
    sabre->SetItemLevel(3.0f);
    return sabre;
}

std::unique_ptr<CArmor, tItemDeleter> ChainMail()
{
    auto armor = Make<CArmor>();
    armor->SetProperties(15, "Chain Mail", 9);
    armor->SetSuffix(62, true);
    armor->SetSuffixStrength(12);
    armor->SetItemLevel(2.5f);
    return armor;
}

TEST_F(ItemFormTest, EachFamilyWritesItsGoldenFormAndReadsBackEqual)
{
    auto sabre = Sabre();
    auto armor = ChainMail();
    auto amulet = Make<CAccessory>();
    amulet->SetProperties(20, "Amulet");
    amulet->SetSuffix(75, true);
    amulet->SetSuffixStrength(40);
    amulet->SetItemLevel(4.2f);
    auto cap = Make<CHelmet>();
    cap->SetProperties(26, "Cap");
    cap->SetSuffix(81, true);
    cap->SetSuffixStrength(6);
    cap->SetItemLevel(1.5f);

    EXPECT_EQ(Write(sabre.get()), ReadFixture("weapon_fiery_sabre_of_smiting.bin"));
    EXPECT_EQ(Write(armor.get()), ReadFixture("armor_chain_mail_of_ice.bin"));
    EXPECT_EQ(Write(amulet.get()), ReadFixture("accessory_amulet_of_life.bin"));
    // The model name in the form depends on the random numbers, so the golden file fits this seed
    // only.
    PYX::Srand(7);
    // Kept for the reading below, since writing the cap again would draw another model.
    const std::vector<unsigned char> capForm = Write(cap.get());
    EXPECT_EQ(capForm, ReadFixture("helmet_cap_of_fire_seed7.bin"));
    // Two draws: rand() % 1000 was not 0, then rand() % 8 + 1 chose Helmet7.
    EXPECT_EQ(PYX::Rand(), Draws(7, 3)[2]);

    size_t consumed = 0;
    const std::vector<unsigned char> sabreForm = ReadFixture("weapon_fiery_sabre_of_smiting.bin");
    tItemPtr item = Read(sabreForm, consumed);
    // The class is chosen by the type in the form: 2 must give a CWeapon.
    const CWeapon* weapon = dynamic_cast<const CWeapon*>(item.get());
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(consumed, sabreForm.size());
    EXPECT_STREQ(weapon->GetName(), "Fiery Sabre of Smiting");
    EXPECT_EQ(weapon->GetType(), 2);
    EXPECT_FLOAT_EQ(weapon->GetItemLevel(), 3.0f);
    EXPECT_EQ(weapon->GetMinDamage(), 5);
    EXPECT_EQ(weapon->GetMaxDamage(), 11);
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeed(), 1.25f);
    EXPECT_EQ(weapon->GetPrefix(), 45);
    EXPECT_EQ(weapon->GetPrefixStrength(), 13);
    EXPECT_EQ(weapon->GetSuffix(), 53);
    EXPECT_EQ(weapon->GetMinChanceSuffix(), 2);
    EXPECT_EQ(weapon->GetMaxChanceSuffix(), 6);

    const std::vector<unsigned char> amuletForm = ReadFixture("accessory_amulet_of_life.bin");
    // The assignment destroys the sabre, so weapon must not be used from here on.
    item = Read(amuletForm, consumed);
    const CAccessory* accessory = dynamic_cast<const CAccessory*>(item.get());
    ASSERT_NE(accessory, nullptr);
    EXPECT_STREQ(accessory->GetName(), "Amulet of Life");
    // Compared exactly: the float travels as its four bytes, so even 4.2 must come back without
    // rounding.
    EXPECT_EQ(accessory->GetItemLevel(), 4.2f);
    EXPECT_EQ(accessory->GetSuffix(), 75);
    EXPECT_EQ(accessory->GetSuffixMod(), 40);

    item = Read(capForm, consumed);
    CHelmet* helmet = dynamic_cast<CHelmet*>(item.get());
    ASSERT_NE(helmet, nullptr);
    EXPECT_EQ(consumed, capForm.size());
    EXPECT_STREQ(helmet->GetName(), "Cap of Fire");
    EXPECT_EQ(helmet->GetType(), 26);
    EXPECT_FLOAT_EQ(helmet->GetItemLevel(), 1.5f);
    EXPECT_EQ(helmet->GetSuffix(), 81);
    EXPECT_EQ(helmet->GetSuffixMod(), 6);
    ASSERT_NE(helmet->GetModelInstance(), nullptr);
    EXPECT_EQ(helmet->GetModelInstance()->GetModel(), ModelOf("Helmet7.mdl.bin"));
}

TEST_F(ItemFormTest, AnArmourWrittenAtPosition5AdvancesBy33AndReadsBackEqual)
{
    auto armor = ChainMail();
    char buffer[64] = {};
    short position = 5;
    ASSERT_TRUE(CLootHandler::GetInstance()->GeneratePacket(buffer, sizeof buffer, armor.get(), position));
    // The 33 bytes are 4 for the level, 1 for the type, 2 for the name length, 17 for "Chain Mail
    // of Ice" and 9 for the suffix, its strength and the armour class.
    EXPECT_EQ(position, 5 + 33);
    size_t consumed = 0;
    tItemPtr item(CLootHandler::GetInstance()->GetItemFromPacket(buffer + 5, sizeof buffer - 5, consumed));
    const CArmor* copy = dynamic_cast<const CArmor*>(item.get());
    ASSERT_NE(copy, nullptr);
    // The reader is given 59 bytes but must report only those that belong to the item.
    EXPECT_EQ(consumed, 33u);
    EXPECT_STREQ(copy->GetName(), "Chain Mail of Ice");
    EXPECT_FLOAT_EQ(copy->GetItemLevel(), 2.5f);
    EXPECT_EQ(copy->GetArmorClass(), 9);
    EXPECT_EQ(copy->GetSuffix(), 62);
    EXPECT_EQ(copy->GetSuffixMod(), 12);
}

TEST_F(ItemFormTest, TheWriterDrawsAHelmetModelAnewForEveryForm)
{
    auto helm = Make<CHelmet>();
    helm->SetProperties(26, "Helm");
    // A first number divisible by 1000 selects legoHat, so a seed with that property is searched
    // for.
    const unsigned lego = FindSeed(1, [](const std::vector<int>& d) { return d[0] % 1000 == 0; });
    PYX::Srand(lego);
    std::vector<unsigned char> form = Write(helm.get());
    // The length 8 takes in the closing zero after the seven letters, which is part of the form.
    EXPECT_EQ(std::string(form.end() - 8, form.end()), std::string("legoHat", 8));
    // For legoHat no second number is drawn, so the next value is the one at index 1.
    EXPECT_EQ(PYX::Rand(), Draws(lego, 2)[1]);

    // Two forms in a row that name different models.
    const unsigned seed = FindSeed(4, [](const std::vector<int>& d) {
        return d[0] % 1000 != 0 && d[2] % 1000 != 0 && d[1] % 8 == 2 && d[3] % 8 == 5;
    });
    PYX::Srand(seed);
    form = Write(helm.get());
    EXPECT_EQ(std::string(form.end() - 8, form.end()), std::string("Helmet3", 8));
    form = Write(helm.get());
    EXPECT_EQ(std::string(form.end() - 8, form.end()), std::string("Helmet6", 8));
}

TEST_F(ItemFormTest, GeneratePacketWritesNothingWhenTheFormCannotBeWritten)
{
    auto armor = ChainMail();
    auto odd = Make<CWeapon>();
    // Type 14 belongs to no family that can be written, even though the object is a weapon.
    odd->SetProperties(14, "Odd", 1, 1, 3.0f);
    auto helm = Make<CHelmet>();
    helm->SetProperties(26, "Helm");
    CLootHandler* handler = CLootHandler::GetInstance();
    // The armour needs 33 bytes, so capacity 33 at position 0 and 38 at position 5 just suffice,
    // and one byte less fails. The helm needs 24: 7 for the head, 4 for "Helm", 5 for the suffix
    // and 8 for the model name. Both kinds of model name have seven letters, so the size does not
    // depend on the draw.
    const struct {
        bool nullBuffer;
        IItem* item;
        size_t capacity;
        short position;
        bool written;
    } cases[] = {
        {false, armor.get(), 33, 0, true},  {false, armor.get(), 32, 0, false}, {false, armor.get(), 38, 5, true},
        {false, armor.get(), 37, 5, false}, {false, armor.get(), 10, 20, false}, {false, armor.get(), 64, -1, false},
        {true, armor.get(), 64, 0, false},  {false, nullptr, 64, 0, false},     {false, odd.get(), 64, 0, false},
        {false, helm.get(), 23, 0, false},  {false, helm.get(), 24, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.capacity) + " " + std::to_string(c.position));
        char buffer[64];
        // A fixed pattern fills the buffer, so a single byte written before the refusal would be
        // noticed.
        std::memset(buffer, 0x5A, sizeof buffer);
        short position = c.position;
        PYX::Srand(3);
        EXPECT_EQ(handler->GeneratePacket(c.nullBuffer ? nullptr : buffer, c.capacity, c.item, position), c.written);
        if (c.written)
            continue;
        EXPECT_EQ(position, c.position);
        for (char byte : buffer)
            ASSERT_EQ(byte, 0x5A);
        // The next number is still the first of the seed, so a refusal must come before a model is
        // drawn, also for the helm with 23 bytes.
        EXPECT_EQ(PYX::Rand(), Draws(3, 1)[0]);
    }
}

// The start of a form: the level 3.0 as a float with its low byte first, the type, and the name
// length n, low byte first. The length is given apart from the name so that a test can make the
// two disagree.
std::vector<unsigned char> Head(uint8_t type, uint16_t n, const std::string& name)
{
    std::vector<unsigned char> form = {0, 0, 0x40, 0x40, type, static_cast<unsigned char>(n & 0xFF),
                                       static_cast<unsigned char>(n >> 8)};
    form.insert(form.end(), name.begin(), name.end());
    return form;
}

// A cap with suffix 81 of strength 6, followed by the model name. Without the closing zero the
// form ends in the middle of that name.
std::vector<unsigned char> HelmetNamed(const std::string& model, bool terminated)
{
    std::vector<unsigned char> form = Head(26, 3, "Cap");
    form.insert(form.end(), {81, 6, 0, 0, 0});
    form.insert(form.end(), model.begin(), model.end());
    if (terminated)
        form.push_back(0);
    return form;
}

TEST_F(ItemFormTest, HostileFormsGiveNullWithNothingAllocated)
{
    for (const char* golden : {"weapon_fiery_sabre_of_smiting.bin", "armor_chain_mail_of_ice.bin",
                               "accessory_amulet_of_life.bin", "helmet_cap_of_fire_seed7.bin"}) {
        SCOPED_TRACE(golden);
        const std::vector<unsigned char> form = ReadFixture(golden);
        // Every shorter beginning of a good form, from zero bytes to one byte less than the whole,
        // must be refused.
        for (size_t cut = 0; cut < form.size(); ++cut)
            ExpectRefused(std::vector<unsigned char>(form.begin(), form.begin() + cut));
    }
    std::vector<unsigned char> longName = Head(20, 128, std::string(128, 'n'));
    // The rest of the form is complete, so only the length of 128 can be the reason for the
    // refusal.
    longName.insert(longName.end(), {71, 1, 0, 0, 0});
    ExpectRefused(longName);
    // The length claims 65535 bytes while only 200 follow.
    std::vector<unsigned char> hugeName = Head(20, 0xFFFF, std::string(200, 'n'));
    ExpectRefused(hugeName);
    // These types lie outside or between the families; 2, 15, 20 and 26 are examples of valid
    // ones.
    for (uint8_t type : {0, 1, 13, 14, 18, 19, 24, 25, 29, 255}) {
        SCOPED_TRACE(static_cast<int>(type));
        std::vector<unsigned char> form = Head(type, 3, "Odd");
        // Forty more bytes make sure that the form is refused for its type and not for being too
        // short.
        form.resize(form.size() + 40, 0);
        ExpectRefused(form);
    }
    // A missing zero, a name of 64 letters, or a slash, backslash or space in the name is each
    // enough to refuse the form.
    const struct {
        std::string model;
        bool terminated;
    } badNames[] = {{"Helmet1", false},      {std::string(64, 'h'), true}, {"../Helmet1", true},
                    {"Models/Helmet1", true}, {"Helmet 1", true},          {"Helmet\\1", true},
                    {"", true}};
    for (const auto& bad : badNames) {
        SCOPED_TRACE(bad.model);
        ExpectRefused(HelmetNamed(bad.model, bad.terminated));
    }
    // The longest name that fits is read (and loads nothing).
    size_t consumed = 0;
    const std::vector<unsigned char> longest = HelmetNamed(std::string(63, 'h'), true);
    EXPECT_NE(Read(longest, consumed), nullptr);
    // With its closing zero the name takes 64 bytes, all of which count as consumed.
    EXPECT_EQ(consumed, longest.size());
}

// The weapon textures need a renderer.
class WeaponModelTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        // The renderer has to exist before the base class is set up, and TearDown closes it last,
        // after the models are gone.
        m_pRenderer = OpenTestRenderer(64, 64);
        ItemFormTest::SetUp();
    }
    void TearDown() override
    {
        ItemFormTest::TearDown();
        CloseTestRenderer(m_pRenderer);
    }
    IPainter* m_pRenderer = nullptr;
};

TEST_F(WeaponModelTest, TheReaderChoosesTheWeaponModelByTheFirstKeywordOfTheName)
{
    ASSERT_NE(m_pRenderer, nullptr);
    // The match depends on upper and lower case: "Icy Bo" gives Staff1 but "icy bo" gives nothing.
    // "Mace and Hammer" contains two keywords and must get the model for Mace.
    const struct {
        const char* name;
        const char* model;
    } cases[] = {
        {"Icy Bo", "Staff1.mdl.bin"},          {"Bright Stick", "Staff2.mdl.bin"},
        {"Dark Staff", "Staff2.mdl.bin"},      {"Fiery Sabre of Smiting", "Sword1.mdl.bin"},
        {"Dirk", "Sword2.mdl.bin"},            {"Scimitar of Leeching", "Sword3.mdl.bin"},
        {"Mace", "Mace1.mdl.bin"},             {"Hammer", "Mace2.mdl.bin"},
        {"Club of Stunning", "Mace3.mdl.bin"}, {"Mace and Hammer", "Mace1.mdl.bin"},
        {"icy bo", nullptr},                   {"Pike", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto weapon = Make<CWeapon>();
        // Rows with a staff model are written as type 9 and all others as type 2, so the type fits
        // the kind of weapon.
        weapon->SetProperties(c.model != nullptr && std::strstr(c.model, "Staff") ? 9 : 2, c.name, 1, 2, 3.0f);
        size_t consumed = 0;
        tItemPtr item = Read(Write(weapon.get()), consumed);
        const CWeapon* read = dynamic_cast<const CWeapon*>(item.get());
        ASSERT_NE(read, nullptr);
        if (c.model == nullptr) {
            // A name without a keyword is no reason to refuse the form: the weapon is read and
            // simply has no model.
            EXPECT_EQ(read->GetModelInstance(), nullptr);
            continue;
        }
        ASSERT_NE(read->GetModelInstance(), nullptr);
        EXPECT_EQ(read->GetModelInstance()->GetModel(), ModelOf(c.model));
    }
}

}  // namespace
