/*
 * Writes small animation files by hand in three forms, binary, XML and DirectX text, reads them
 * back through an animation set's Create, and checks the tracks, durations and names that come
 * out. The builder functions can state counts and ids that disagree with the data behind them, and
 * the refusal tests rest on that. The readers report trouble differently: a damaged binary or XML
 * file throws CAnimationException, while a damaged text file shows a message box, returns true and
 * leaves the set empty. The closing test reads the sample data in the three forms and expects
 * equal poses.
 */
#include "AnimationTestSupport.h"
#include "CAnimationException.h"
#include "CBinaryWriter.h"
#include "MessageBox.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// --- The binary form --------------------------------------------------------------

struct tTrackSpec {
    // Index of the animated joint; the reader accepts 0 up to the file's joint count minus one.
    uint32_t joint;
    std::vector<CModelAnimation::tKey> keys;
    uint32_t claimedKeys;  // what the file says
};

// Builds the bytes of one binary animation: magic, version, name, a fixed 1.0, duration, joint
// count, track count, then the tracks. Nothing is checked here, so a caller can ask for an
// impossible joint id or count and get a file that says so.
std::vector<unsigned char> BinaryAnimation(float version, const std::string& name, uint32_t joints,
                                           const std::vector<tTrackSpec>& tracks, float duration = 1.0f)
{
    PYX::CBinaryWriter out;
    out.WriteBytes("ANM", 3);
    out.WriteFloat(version);
    out.WriteString(name);
    out.WriteFloat(1.0f);
    out.WriteFloat(duration);
    out.WriteU32(joints);
    out.WriteU32(static_cast<uint32_t>(tracks.size()));
    for (const tTrackSpec& track : tracks) {
        out.WriteString("joint");
        out.WriteU32(track.joint);
        // The claimed count goes into the file instead of keys.size(), so a track can promise more
        // keys than follow it.
        out.WriteU32(track.claimedKeys);
        for (const CModelAnimation::tKey& key : track.keys) {
            const CModelAnimation::tModelAnimationKey& p = key.value;
            // Eleven floats make a key: time, scale, translation, then the rotation with w ahead
            // of x, y and z. They carry no labels, so this order has to match the reader's.
            for (float v : {key.time, p.scale.x, p.scale.y, p.scale.z, p.translation.x, p.translation.y, p.translation.z,
                            p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z})
                out.WriteFloat(v);
        }
    }
    return out.GetData();
}

// Makes a truthful spec, whose claimed count equals the number of keys.
tTrackSpec Track(uint32_t joint, std::vector<CModelAnimation::tKey> keys)
{
    // Taken before the move: braced initialisers run left to right, so a keys.size() in third
    // place would be read from a vector that has already been moved from.
    const uint32_t count = static_cast<uint32_t>(keys.size());
    return tTrackSpec{joint, std::move(keys), count};
}

// Joints 0 and 2 of an intended three, which leaves joint 1 without a track. The last key lies at
// 2.5, past the default stored duration of 1.
const std::vector<tTrackSpec> kTwoTracks = {
    Track(0, {{0.0f, Pose(0.0f)}, {1.0f, Pose(10.0f)}}),
    Track(2, {{0.0f, Pose(1.0f)}, {2.5f, Pose(2.0f)}}),
};

// The file says Walk and the lookup says WALK, so names must match without regard to case. At 0.5,
// halfway between the keys at 0 and 1, the x of joint 0 must be 5, midway from 0 to 10.
TEST(BinaryAnimationFile, ReadsOneAnimationWithItsTracksUnderItsName)
{
    CScratchFolder folder;
    tOwnedSet set = MakeSet(folder.Write("Walk.anm.bin", BinaryAnimation(0.3f, "Walk", 3, kTwoTracks)));
    ASSERT_TRUE(set->Create((folder.Path() + "/Walk.anm.bin").c_str()));
    ASSERT_EQ(set->GetAnimations().size(), 1u);
    const CModelAnimation* walk = Find(*set, "WALK");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetNumJoints(), 3u);
    EXPECT_EQ(walk->GetDuration(), 2.5f);  // a key past the stored duration extends it
    // Joint 1 is inside the count of 3 but has no track, and that reads as null rather than as an
    // empty track.
    EXPECT_EQ(walk->GetJointAnimation(1), nullptr);
    CModelAnimation::tModelAnimationKey pose;
    walk->GetJointAnimation(0)->Evaluate(pose, 0.5f);
    EXPECT_FLOAT_EQ(pose.translation.x, 5.0f);
}

// A file of another kind or version is turned down with a false return and no exception, unlike a
// file that is damaged further on. 0.30000001f rounds to the same float as 0.3f, so it passes an
// exact comparison, while 0.31f does not.
TEST(BinaryAnimationFile, ComparesTheVersionExactly)
{
    CScratchFolder folder;
    const std::string good = folder.Write("a.anm.bin", BinaryAnimation(0.30000001f, "Walk", 3, kTwoTracks));
    const std::string bad = folder.Write("b.anm.bin", BinaryAnimation(0.31f, "Walk", 3, kTwoTracks));
    std::vector<unsigned char> magic = BinaryAnimation(0.3f, "Walk", 3, kTwoTracks);
    // Changes the third magic byte, so ANM becomes ANX and the rest of the file stays valid.
    magic[2] = 'X';
    const std::string badMagic = folder.Write("c.anm.bin", magic);
    tOwnedSet set = MakeSet(good);
    EXPECT_TRUE(set->Create(good.c_str()));
    // Wrong version, wrong magic and a file that does not exist must give the same answer: false,
    // with nothing in the set.
    for (const std::string& path : {bad, badMagic, folder.Path() + "/missing.anm.bin"}) {
        tOwnedSet refused = MakeSet(path);
        EXPECT_FALSE(refused->Create(path.c_str())) << path;
        EXPECT_TRUE(refused->GetAnimations().empty());
    }
}

// Having no tracks is no error: Create returns true, but the named animation is not added to the
// set.
TEST(BinaryAnimationFile, FileWithoutTracksFilesNothing)
{
    CScratchFolder folder;
    const std::string path = folder.Write("a.anm.bin", BinaryAnimation(0.3f, "Walk", 3, {}));
    tOwnedSet set = MakeSet(path);
    EXPECT_TRUE(set->Create(path.c_str()));
    EXPECT_TRUE(set->GetAnimations().empty());
}

// Once magic and version are accepted, any damage must end in CAnimationException, with the file's
// name in its text and nothing left in the set.
TEST(BinaryAnimationFile, RefusesEveryTruncationAndLieWithAnErrorNamingTheFile)
{
    CScratchFolder folder;
    const std::vector<unsigned char> whole = BinaryAnimation(0.3f, "Walk", 3, kTwoTracks);
    std::vector<std::vector<unsigned char>> broken;
    // Cuts the valid file at each length from 11 bytes to one byte short of whole. The shortest
    // piece still holds the three magic bytes and the version float, so these cases get past the
    // checks that merely return false.
    for (size_t length = 11; length < whole.size(); ++length)
        broken.emplace_back(whole.begin(), whole.begin() + static_cast<long>(length));
    broken.push_back(BinaryAnimation(0.3f, "Walk", 3, {Track(3, {{0.0f, Pose(0.0f)}})}));       // joint id = count
    // As a signed number this id is -1, which would slip through a check that only asks for an id
    // below 3.
    broken.push_back(BinaryAnimation(0.3f, "Walk", 3, {Track(0xFFFFFFFFu, {{0.0f, Pose(0.0f)}})}));
    broken.push_back(BinaryAnimation(0.3f, std::string(256, 'n'), 3, kTwoTracks));              // name too long
    // The track ids 0 and 2 are valid under this count, so it is the count itself that has to be
    // refused.
    broken.push_back(BinaryAnimation(0.3f, "Walk", 0x40000000u, kTwoTracks));                     // joint count
    // One key follows, but over two thousand million are claimed; the reader must not trust the
    // number before comparing it with the data.
    broken.push_back(BinaryAnimation(0.3f, "Walk", 3, {tTrackSpec{0, {{0.0f, Pose(0.0f)}}, 0x7FFFFFFFu}}));
    for (size_t i = 0; i < broken.size(); ++i) {
        const std::string path = folder.Write("broken.anm.bin", broken[i]);
        tOwnedSet set = MakeSet(path);
        // A plain try is used so that the message can be looked at. An exception of another type
        // is not caught here and fails the test.
        try {
            set->Create(path.c_str());
            // Reached whenever Create returns, even with false, so a quiet refusal counts as a
            // failure too.
            ADD_FAILURE() << "case " << i << " was read";
        } catch (const CAnimationException& error) {
            EXPECT_NE(std::string(error.what()).find("broken.anm.bin"), std::string::npos) << error.what();
        }
        // A throw halfway through the tracks must not leave a half-read animation behind.
        EXPECT_TRUE(set->GetAnimations().empty()) << i;
    }
}

// --- The XML form -----------------------------------------------------------------

std::string XmlKey(float time, const char* scale, float tx)
{
    // The scale argument is a finished XML fragment; an empty string gives a Key with no Scale
    // element at all.
    return "<Key><Time>" + std::to_string(time) + "</Time>" + scale + "<Translation><X>" + std::to_string(tx) +
           "</X><Y>0</Y><Z>0</Z></Translation><Rotation><W>1</W><X>0</X><Y>0</Y><Z>0</Z></Rotation></Key>";
}

// The number of keys is what the file claims and is independent of the Key elements in the body,
// so tests can make the two disagree.
std::string XmlJoint(int id, int keys, const std::string& body)
{
    return "<Joint><Name>j</Name><ID>" + std::to_string(id) + "</ID><NumberOfKeys>" + std::to_string(keys) +
           "</NumberOfKeys>" + body + "</Joint>";
}

// The head is placed as given, and its order matters: the reader creates the animation on meeting
// TotalModelJoints, using the name it has read so far.
std::string XmlAnimation(const std::string& head, const std::string& joints)
{
    return "<Animation>" + head + joints + "</Animation>";
}

// Puts the animations several elements deep, below Other and AnimationSet, so the reader has to
// find them away from the root.
std::string XmlFile(const std::string& animations)
{
    return "<?xml version=\"1.0\"?><Root><Header><Type>t</Type><Version>1</Version></Header><Other><AnimationSet>" +
           animations + "</AnimationSet></Other></Root>";
}

// The name has leading spaces and a second word, yet the tests find it as Walk: the reader keeps
// just the first word. TotalModelJoints comes last, after the name it needs.
const std::string kHead = "<Name>  Walk extra</Name><Speed>1</Speed><Duration>1</Duration>"
                          "<TotalModelJoints>2</TotalModelJoints>";
// Three different values, none of them a result of chance, let a test see that a later Key
// inherited this exact scale.
const char* const kScaleOne = "<Scale><X>1</X><Y>2</Y><Z>3</Z></Scale>";

// Writes the text and reads it into a new set. The check is EXPECT_TRUE because the fatal ASSERT
// macros cannot be used in a function that returns a value.
tOwnedSet ReadXml(const CScratchFolder& folder, const std::string& text)
{
    const std::string path = folder.Write("set.anim.xml", text);
    tOwnedSet set = MakeSet(path);
    EXPECT_TRUE(set->Create(path.c_str()));
    return set;
}

// The head stores a duration of 1 and the second key sits at 2, so the animation ends up 2 long.
TEST(XmlAnimationFile, ReadsAnimationsFoundAtAnyDepthWithTheirKeys)
{
    CScratchFolder folder;
    const std::string walk = XmlAnimation(kHead, XmlJoint(1, 2, XmlKey(0.0f, kScaleOne, 0.0f) + XmlKey(2.0f, "", 4.0f)));
    tOwnedSet set = ReadXml(folder, XmlFile(walk));
    const CModelAnimation* animation = Find(*set, "walk");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetNumJoints(), 2u);
    EXPECT_EQ(animation->GetDuration(), 2.0f);
    const CModelAnimation::tJointAnimation* track = animation->GetJointAnimation(1);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetNumKeys(), 2u);
    // The second Key has no Scale: it keeps the first one's.
    EXPECT_EQ(track->GetKey(1).value.scale, (tVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(track->GetKey(1).value.translation.x, 4.0f);
}

// The name buffer outlives one Animation element. In the first file it is still empty when the
// joints are met, so the animation is filed under an empty name. In the second file it still holds
// Walk from the animation before, and the Name element that follows comes too late to change that.
TEST(XmlAnimationFile, TotalModelJointsBeforeTheNameTakesTheNameBufferAsItIs)
{
    CScratchFolder folder;
    const std::string early = "<TotalModelJoints>1</TotalModelJoints><Name>Late</Name>";
    tOwnedSet first = ReadXml(folder, XmlFile(XmlAnimation(early, "")));
    ASSERT_EQ(first->GetAnimations().size(), 1u);
    EXPECT_STREQ(first->GetAnimations().begin()->first, "");
    tOwnedSet second = ReadXml(folder, XmlFile(XmlAnimation(kHead, "") + XmlAnimation(early, "")));
    ASSERT_EQ(second->GetAnimations().size(), 1u);  // the second, under "Walk", replaced the first
    // One joint, not the two of kHead, shows that the later animation is the one kept.
    EXPECT_EQ(Find(*second, "Walk")->GetNumJoints(), 1u);
    EXPECT_EQ(Find(*second, "Late"), nullptr);
}

// Walk and WALK are one name to the set, so the second animation takes the first one's place.
TEST(XmlAnimationFile, SameNamedAnimationReplacesTheOldOneWholly)
{
    CScratchFolder folder;
    const std::string second = "<Name>WALK</Name><Duration>3</Duration><TotalModelJoints>5</TotalModelJoints>";
    tOwnedSet set = ReadXml(folder, XmlFile(XmlAnimation(kHead, "") + XmlAnimation(second, "")));
    ASSERT_EQ(set->GetAnimations().size(), 1u);
    const auto& entry = *set->GetAnimations().begin();
    // Both sides are pointers, so this compares addresses, not letters. A key still pointing at
    // the replaced animation's name would dangle once that animation is gone.
    EXPECT_EQ(entry.first, entry.second->GetName());  // the key is the living animation's own name
    EXPECT_STREQ(entry.first, "WALK");
    EXPECT_EQ(entry.second->GetNumJoints(), 5u);
}

// Three keys are written in both files. With a count of 1 only the first is kept; with a count of
// a thousand million the track has the three that were read and no blank ones after them.
TEST(XmlAnimationFile, KeysDisagreeingWithTheirCountKeepOnlyTheKeysRead)
{
    CScratchFolder folder;
    const std::string keys = XmlKey(0.0f, kScaleOne, 1.0f) + XmlKey(1.0f, "", 2.0f) + XmlKey(3.0f, "", 3.0f);
    tOwnedSet fewer = ReadXml(folder, XmlFile(XmlAnimation(kHead, XmlJoint(0, 1, keys))));
    const CModelAnimation* animation = Find(*fewer, "Walk");
    EXPECT_EQ(animation->GetJointAnimation(0)->GetNumKeys(), 1u);
    EXPECT_EQ(animation->GetDuration(), 3.0f);  // dropped keys still extend it
    tOwnedSet more = ReadXml(folder, XmlFile(XmlAnimation(kHead, XmlJoint(0, 1000000000, keys))));
    const CModelAnimation::tJointAnimation* track = Find(*more, "Walk")->GetJointAnimation(0);
    ASSERT_EQ(track->GetNumKeys(), 3u);
    CModelAnimation::tModelAnimationKey pose;
    // Past the last key, at 3, Evaluate returns false but still fills in that key's pose.
    EXPECT_FALSE(track->Evaluate(pose, 5.0f));
    EXPECT_EQ(pose.translation.x, 3.0f);
}

// A missing XML file counts as success with nothing in the set, whereas a missing binary file
// makes Create return false.
TEST(XmlAnimationFile, MissingFileGivesAnEmptySet)
{
    CScratchFolder folder;
    const std::string path = folder.Path() + "/none.xml";
    tOwnedSet set = MakeSet(path);
    EXPECT_TRUE(set->Create(path.c_str()));
    EXPECT_TRUE(set->GetAnimations().empty());
}

TEST(XmlAnimationFile, RefusesBrokenFilesWithAnErrorNamingThem)
{
    CScratchFolder folder;
    const std::string key = XmlKey(0.0f, kScaleOne, 1.0f);
    // The cases without a note are an id of -1, a name of 1024 letters and a joint count of -3.
    // The last case ends after 120 characters, which falls inside the text of the Name element.
    const std::string cases[] = {
        XmlFile(XmlAnimation(kHead, XmlJoint(2, 1, key))),                             // id = joint count
        XmlFile(XmlAnimation(kHead, XmlJoint(-1, 1, key))),
        XmlFile(XmlAnimation("<Name>Walk</Name>", XmlJoint(0, 1, key))),               // never created
        XmlFile(XmlAnimation("<Name>" + std::string(1024, 'n') + "</Name>" + kHead, "")),
        XmlFile(XmlAnimation("<TotalModelJoints>-3</TotalModelJoints>", "")),
        XmlFile(XmlAnimation(kHead, "")).substr(0, 120),                                // cut short
    };
    for (const std::string& text : cases) {
        const std::string path = folder.Write("broken.anim.xml", text);
        tOwnedSet set = MakeSet(path);
        // The inner handler checks the message and then throws again, because EXPECT_THROW has to
        // see the exception itself to check its type.
        EXPECT_THROW(
            {
                try {
                    set->Create(path.c_str());
                } catch (const CAnimationException& error) {
                    EXPECT_NE(std::string(error.what()).find("broken.anim.xml"), std::string::npos);
                    throw;
                }
            },
            CAnimationException)
            << text.substr(0, 200);
        EXPECT_TRUE(set->GetAnimations().empty());
    }
}

// --- The DirectX text form --------------------------------------------------------

std::vector<std::string> g_Boxes;

// Stands in for the message box so that a refusal neither waits for a user nor goes unseen.
// Caption and text are joined with a bar, and one string can be checked for both.
void RecordBox(const char* text, const char* caption)
{
    g_Boxes.push_back(std::string(caption) + "|" + text);
}

// Catches message boxes for the length of a test and reads text files built from lines.
class XAnimationFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is global and outlives the fixture, so boxes from an earlier test would
        // otherwise be counted here.
        g_Boxes.clear();
        m_pPrevious = PYX::SetMessageBoxHandler(&RecordBox);
    }
    // Puts back the handler found in SetUp, so that later tests do not write to this recorder.
    void TearDown() override { PYX::SetMessageBoxHandler(m_pPrevious); }

    // The lines joined with the given end, after the format's header line.
    tOwnedSet Read(const std::vector<std::string>& lines, const std::string& end = "\n")
    {
        std::string text = "xof 0303txt 0032" + end;
        for (const std::string& line : lines)
            text += line + end;
        const std::string path = m_Folder.Write("set.x", text);
        tOwnedSet set = MakeSet(path);
        // True is expected for broken files as well; the refusal test relies on this and looks at
        // the boxes and the set instead.
        EXPECT_TRUE(set->Create(path.c_str()));
        return set;
    }

    CScratchFolder m_Folder;
    PYX::MessageBoxHandler m_pPrevious = nullptr;
};

// Frames become joints in the order they are declared: Root is joint 0 and Arm, nested in it, is
// joint 1.
const std::vector<std::string> kFrames = {"Frame Root {", " Frame Arm {", " }", "}"};

// The frame reference comes after the key groups, so the reader has the keys before it knows which
// joint they belong to. A group may hold several lines, with newlines inside the string.
std::vector<std::string> Block(const std::string& frame, const std::vector<std::string>& groups)
{
    std::vector<std::string> lines = {"Animation {"};
    for (const std::string& group : groups)
        lines.push_back(group);
    lines.push_back("{" + frame + "}");
    lines.push_back("}");
    return lines;
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> lines;
    for (const auto& part : parts)
        lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

// After the brace come the key type and the number of rows; a row is tick, number of values,
// values. Type 0 is rotation with w first, 1 is scale and 2 is position. The three groups share
// the ticks 0 and 4800, so they merge into two keys.
const std::string kRotations = "AnimationKey {\n0;\n2;\n0;4;1.0,0.0,0.0,0.0;;,\n4800;4;1,0.5,0.5,0;;;\n}";
const std::string kScales = "AnimationKey {\n1;\n2;\n0;3;1,1,1;;,\n4800;3;2,2,2;;;\n}";
const std::string kPositions = "AnimationKey {\n2;\n2;\n0;3;1,2,3;;,\n4800;3;4,5,6;;;\n}";

// Tick 4800 times 0.033333335 gives 160. The mirroring turns the position 1,2,3 into 1,2,-3 and
// changes the sign of the rotation's x and y, while w and the scale stay as written.
TEST_F(XAnimationFile, ReadsTicksAsThirtiethsAndMirrorsAlongZ)
{
    tOwnedSet set = Read(Join({kFrames, {"AnimationSet Walk {"}, Block("Arm", {kRotations, kScales, kPositions}), {"}"}}));
    const CModelAnimation* walk = Find(*set, "walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetNumJoints(), 2u);
    EXPECT_EQ(walk->GetDuration(), 4800 * 0.033333335f);
    EXPECT_NEAR(walk->GetDuration(), 160.0f, 1e-3f);
    // No block names Root, so it has no track although it counts as a joint.
    EXPECT_EQ(walk->GetJointAnimation(0), nullptr);
    const CModelAnimation::tJointAnimation* arm = walk->GetJointAnimation(1);
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(arm->GetNumKeys(), 2u);
    EXPECT_EQ(arm->GetKey(0).time, 0.0f);
    EXPECT_EQ(arm->GetKey(0).value.translation, (tVector3{1.0f, 2.0f, -3.0f}));
    const CModelAnimation::tModelAnimationKey& last = arm->GetKey(1).value;
    EXPECT_EQ(last.rotation.w, 1.0f);
    EXPECT_EQ(last.rotation.x, -0.5f);
    EXPECT_EQ(last.rotation.y, -0.5f);
    EXPECT_EQ(last.rotation.z, 0.0f);
    EXPECT_EQ(last.scale, (tVector3{2.0f, 2.0f, 2.0f}));
    EXPECT_TRUE(g_Boxes.empty());
}

// Tick 10 appears in the rotations alone. Its position is zero, not the 1,2,3 of tick 0, and its
// scale is zero, not one; nothing is carried over as the XML reader does with a missing Scale.
TEST_F(XAnimationFile, ComponentsMissingAtATickStayZero)
{
    const std::string rotations = "AnimationKey {\n0;\n2;\n0;4;1,0,0,0;;,\n10;4;1,0,0,0;;;\n}";
    const std::string positions = "AnimationKey {\n2;\n1;\n0;3;1,2,3;;;\n}";
    tOwnedSet set = Read(Join({kFrames, {"AnimationSet Walk {"}, Block("Root", {rotations, positions}), {"}"}}));
    const CModelAnimation::tJointAnimation* root = Find(*set, "Walk")->GetJointAnimation(0);
    ASSERT_EQ(root->GetNumKeys(), 2u);
    EXPECT_FLOAT_EQ(root->GetKey(1).time, 0.33333334f);
    EXPECT_EQ(root->GetKey(1).value.translation, (tVector3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(root->GetKey(1).value.scale, (tVector3{0.0f, 0.0f, 0.0f}));
}

TEST_F(XAnimationFile, CarriageReturnsEndLinesAsNewlinesDo)
{
    const std::vector<std::string> lines =
        Join({kFrames, {"AnimationSet Walk {"}, Block("Arm", {kRotations, kScales, kPositions}), {"}"}});
    // The key groups contain newlines of their own, which Read would leave in place. Splitting
    // them first makes the tested line end the only one in the file.
    std::vector<std::string> flat;
    for (const std::string& line : lines) {
        size_t start = 0;
        for (size_t end; (end = line.find('\n', start)) != std::string::npos; start = end + 1)
            flat.push_back(line.substr(start, end - start));
        flat.push_back(line.substr(start));
    }
    for (const char* end : {"\r\n", "\r"}) {
        tOwnedSet set = Read(flat, end);
        const CModelAnimation* walk = Find(*set, "Walk");
        // The second character is a newline for CRLF and the closing zero for a lone carriage
        // return.
        ASSERT_NE(walk, nullptr) << "line end " << (end[1] ? "CRLF" : "CR");
        ASSERT_NE(walk->GetJointAnimation(1), nullptr);
        EXPECT_EQ(walk->GetJointAnimation(1)->GetKey(1).value.translation, (tVector3{4.0f, 5.0f, -6.0f}));
    }
    EXPECT_TRUE(g_Boxes.empty());
}

// The text is put together by hand because Read ends each line. The final line would start a set
// named Walk, so an empty result shows that it was skipped.
TEST_F(XAnimationFile, LastLineWithoutAnEndIsNotRead)
{
    std::string text = "xof 0303txt 0032\nFrame Root {\n}\nAnimationSet Walk {";
    const std::string path = m_Folder.Write("set.x", text);
    tOwnedSet set = MakeSet(path);
    EXPECT_TRUE(set->Create(path.c_str()));
    EXPECT_TRUE(set->GetAnimations().empty());
    EXPECT_FALSE(set->Create(nullptr));
}

TEST_F(XAnimationFile, RefusesBrokenFilesThroughTheMessageBoxAndLeavesTheSetEmpty)
{
    // A good animation whose set is left open, without the closing brace. The cases add their bad
    // part to it and so show that what was read before is dropped too.
    const std::vector<std::string> keep = Join({kFrames, {"AnimationSet Keep {"}, Block("Arm", {kRotations})});
    const std::vector<std::vector<std::string>> cases = {
        Join({{"AnimationSet Walk {"}, kFrames, Block("Arm", {kRotations})}),  // frames declared after the set
        Join({kFrames, Block("Arm", {kRotations})}),                            // block before any set
        Join({keep, {"AnimationSet {"}}),                                       // set without a name
        Join({keep, Block("Arm", {"AnimationKey {\n7;\n1;\n0;1;5;;;\n}"})}),   // unknown key type
        Join({keep, Block("Arm", {"AnimationKey {\n0;\n2;\n0;4;1,0;;;\n}"})}), // short key line
        Join({keep, {"Animation {", "AnimationKey {", "0;", "3;", "0;4;1,0,0,0;;,"}}),  // file ends inside
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        g_Boxes.clear();
        tOwnedSet read = Read(cases[i]);
        EXPECT_TRUE(read->GetAnimations().empty()) << i;
        // Exactly one box for a broken file; a second would mean that reading went on after the
        // first error.
        ASSERT_EQ(g_Boxes.size(), 1u) << i;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // caption as a prefix.
        EXPECT_EQ(g_Boxes[0].rfind("X File Read Error!|", 0), 0u) << g_Boxes[0];
        EXPECT_NE(g_Boxes[0].find("set.x"), std::string::npos) << g_Boxes[0];
    }
}

// The animation is kept even though it has no tracks, whereas the binary reader adds nothing in
// that case.
TEST_F(XAnimationFile, BlockWithoutKeysMakesNoTrack)
{
    tOwnedSet set = Read(Join({kFrames, {"AnimationSet Walk {"}, Block("Arm", {}), {"}"}}));
    const CModelAnimation* walk = Find(*set, "Walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetJointAnimation(1), nullptr);
    EXPECT_TRUE(g_Boxes.empty());
}

// --- The sample data in all three forms -------------------------------------------

TEST(SampleAnimationSets, TheThreeFormsOfEachAnimationGiveTheSamePoses)
{
    // The player bodies stand on the 22-joint humanoid tree.
    const struct {
        const char* body;
        unsigned joints;
    } bodies[] = {{"Wolf", 9}, {"Warrior", 22}, {"Wizard", 22}, {"Druid", 22}};
    const char* const names[] = {"Idle", "Walk", "Attack", "Death", "Hurt", "Stun"};
    const std::string folder = "Resources/Graphics/Animations/";
    for (const auto& entry : bodies) {
        const char* body = entry.body;
        // The XML and text files hold the six animations of a body together; the binary form has
        // one file for each, such as Wolf_Idle.anm.bin.
        tOwnedSet xml = MakeSet(folder + body + ".anim.xml");
        tOwnedSet x = MakeSet(folder + body + ".x");
        ASSERT_TRUE(xml->Create((folder + body + ".anim.xml").c_str()));
        ASSERT_TRUE(x->Create((folder + body + ".x").c_str()));
        for (const char* name : names) {
            const std::string binPath = folder + body + "_" + name + ".anm.bin";
            tOwnedSet bin = MakeSet(binPath);
            ASSERT_TRUE(bin->Create(binPath.c_str())) << binPath;
            const CModelAnimation* forms[] = {Find(*bin, name), Find(*xml, name), Find(*x, name)};
            for (const CModelAnimation* form : forms)
                ASSERT_NE(form, nullptr) << body << " " << name;
            // Durations are compared exactly, so the text forms must arrive at the very same float
            // as the binary one.
            EXPECT_EQ(forms[0]->GetDuration(), forms[1]->GetDuration());
            EXPECT_EQ(forms[0]->GetDuration(), forms[2]->GetDuration());
            ASSERT_EQ(forms[0]->GetNumJoints(), entry.joints);
            for (const CModelAnimation* form : forms)
                EXPECT_EQ(form->GetNumJoints(), entry.joints);
            for (unsigned joint = 0; joint < entry.joints; ++joint) {
                // Starts before the first key and runs past the end, so clamping is compared as
                // well. For a duration of 1 that is about 26 samples, and the uneven step puts
                // most of them between round key times.
                for (float time = -0.1f; time < forms[0]->GetDuration() + 0.2f; time += 0.0517f) {
                    CModelAnimation::tModelAnimationKey poses[3];
                    for (int f = 0; f < 3; ++f) {
                        ASSERT_NE(forms[f]->GetJointAnimation(joint), nullptr);
                        forms[f]->GetJointAnimation(joint)->Evaluate(poses[f], time);
                    }
                    // ExpectSamePose would report just its own lines; the trace adds the body,
                    // animation, joint and time to a failure.
                    SCOPED_TRACE(std::string(body) + " " + name + " joint " + std::to_string(joint) + " at " +
                                 std::to_string(time));
                    // The binary pose is compared with both others, which makes those two equal to
                    // each other as well.
                    ExpectSamePose(poses[0], poses[1]);
                    ExpectSamePose(poses[0], poses[2]);
                }
            }
        }
    }
}

}  // namespace
