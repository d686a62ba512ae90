// Writes the sample animation sets of every body in the three forms the game reads:
//   gen_animations <output folder>
// "<body>_<animation>.anm.bin" (one animation each), "<body>.anim.xml" and
// "<body>.x" (all animations of the body). The three forms hold the same poses at
// the same times, to the bit.

#include "AtomicFile.h"
#include "CBinaryWriter.h"
#include "Motions.h"
#include "Skeletons.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One tick of the DirectX text files' clock, 1/30 s as a single; the other forms
// carry the same times.
constexpr float kSecondsPerTick = 0.033333335f;

// The time is in seconds. The DirectX text form leaves it out and writes the key's index as the
// tick instead.
struct tGenKey {
    float time;
    tGenPose pose;
};

// keys[joint][tick] of one animation: a key at every tick from 0 to the end.
typedef std::vector<std::vector<tGenKey>> tGenTracks;

// Runs the motion once per tick and deals each pose vector out to the joints' tracks. Both ends
// are included: 0.8 s gives 24 ticks and 25 keys per joint.
tGenTracks Sample(const tSkeleton& skeleton, const tGenAnimation& animation)
{
    // Rounding keeps a product that lands just below a whole number from losing its last tick. A
    // duration must come to at least one tick, because u is divided by this count.
    const int ticks = static_cast<int>(std::lround(animation.duration * 30.0f));
    tGenTracks tracks(skeleton.count);
    std::vector<tGenPose> poses;
    for (int tick = 0; tick <= ticks; ++tick) {
        // On the last tick the quotient is exactly 1, so the end pose is really sampled.
        animation.motion(skeleton, static_cast<float>(tick) / static_cast<float>(ticks), poses);
        // Each time is a product of the tick rather than a running sum, so rounding errors do not
        // build up along the track.
        for (uint32_t joint = 0; joint < skeleton.count; ++joint)
            tracks[joint].push_back(tGenKey{static_cast<float>(tick) * kSecondsPerTick, poses[joint]});
    }
    return tracks;
}

// The time of the last key, not the duration from the table, since the two may differ in their
// last bits and the files should end exactly on a key. Needs at least one joint with one key;
// Sample gives each joint a key at tick 0.
float DurationOf(const tGenTracks& tracks)
{
    return tracks[0].back().time;
}

// Nine significant digits bring every single back to itself.
std::string Number(float value)
{
    // Ample room: the longest results look like -1.23456789e-38. A negative zero prints as "-0".
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string BinaryFile(const tSkeleton& skeleton, const tGenAnimation& animation, const tGenTracks& tracks)
{
    PYX::CBinaryWriter out;
    // No field carries a label, so the order and width of these writes are the format. A write
    // moved, added or dropped here shifts everything after it.
    out.WriteBytes("ANM", 3);
    out.WriteFloat(0.3f);
    out.WriteString(animation.name);
    out.WriteFloat(1.0f);
    out.WriteFloat(DurationOf(tracks));
    out.WriteU32(skeleton.count);
    out.WriteU32(skeleton.count);
    for (uint32_t joint = 0; joint < skeleton.count; ++joint) {
        out.WriteString(skeleton.joints[joint].name);
        out.WriteU32(joint);
        out.WriteU32(static_cast<uint32_t>(tracks[joint].size()));
        for (const tGenKey& key : tracks[joint]) {
            const tGenPose& p = key.pose;
            // Eleven values per key: time, three of scale, three of translation and four of
            // rotation with w first, the same order as in the XML form.
            for (float value : {key.time, p.scale.x, p.scale.y, p.scale.z, p.translation.x, p.translation.y,
                                p.translation.z, p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z})
                out.WriteFloat(value);
        }
    }
    // The data may contain zero bytes, so the string is built from a range and its length, not a
    // terminator, marks the end.
    return std::string(out.GetData().begin(), out.GetData().end());
}

std::string Vector(const char* element, const tVector3& v)
{
    return "<" + std::string(element) + "><X>" + Number(v.x) + "</X><Y>" + Number(v.y) + "</Y><Z>" + Number(v.z) +
           "</Z></" + element + ">";
}

// Expects sampled to run parallel to animations, one entry for each in the same order. Names go in
// unescaped, so they must not contain & or <.
std::string XmlFile(const tSkeleton& skeleton, const std::vector<tGenAnimation>& animations,
                    const std::vector<tGenTracks>& sampled)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AnimationSet>\n"
                      "  <Header><Type>AnimationSet</Type><Version>1.0</Version></Header>\n";
    for (size_t a = 0; a < animations.size(); ++a) {
        const tGenTracks& tracks = sampled[a];
        out += "  <Animation>\n    <Name>" + std::string(animations[a].name) + "</Name>\n    <Speed>1</Speed>\n" +
               "    <Duration>" + Number(DurationOf(tracks)) + "</Duration>\n    <TotalModelJoints>" +
               std::to_string(skeleton.count) + "</TotalModelJoints>\n";
        for (uint32_t joint = 0; joint < skeleton.count; ++joint) {
            // The ID is the joint's index in the skeleton table, the same number the binary form
            // writes. The key count comes from the track itself and so matches the keys that
            // follow.
            out += "    <Joint>\n      <Name>" + std::string(skeleton.joints[joint].name) + "</Name>\n      <ID>" +
                   std::to_string(joint) + "</ID>\n      <NumberOfKeys>" + std::to_string(tracks[joint].size()) +
                   "</NumberOfKeys>\n";
            for (const tGenKey& key : tracks[joint]) {
                const tQuaternion& r = key.pose.rotation;
                out += "      <Key><Time>" + Number(key.time) + "</Time>" + Vector("Scale", key.pose.scale) +
                       Vector("Translation", key.pose.translation) + "<Rotation><W>" + Number(r.w) + "</W><X>" +
                       Number(r.x) + "</X><Y>" + Number(r.y) + "</Y><Z>" + Number(r.z) + "</Z></Rotation></Key>\n";
            }
            out += "    </Joint>\n";
        }
        out += "  </Animation>\n";
    }
    return out + "</AnimationSet>\n";
}

// The DirectX text form is written with Windows line ends, as the exporters do.
const char* const kEnd = "\r\n";

// Writes a joint's frame with its children nested inside, by calling itself for each joint that
// names this one as parent. Children are found in index order, so with a depth-first table the
// frames appear in order of joint ID: for the wolf Spine 1, Neck 2, Head 3, then Tail 4. The
// recursion ends because a parent precedes its children.
void XFrame(const tSkeleton& skeleton, uint32_t joint, const std::string& indent, std::string& out)
{
    const tSkeletonJoint& j = skeleton.joints[joint];
    out += indent + "Frame " + j.name + " {" + kEnd;
    out += indent + " FrameTransformMatrix {" + kEnd;
    // Left-handed: the file's z is the negated z of the game.
    out += indent + "  1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000," +
           "1.000000,0.000000," + Number(j.x) + "," + Number(j.y) + "," + Number(-j.z) + ",1.000000;;" + kEnd;
    out += indent + " }" + kEnd;
    for (uint32_t child = 0; child < skeleton.count; ++child)
        if (skeleton.joints[child].parent == static_cast<int32_t>(joint))
            XFrame(skeleton, child, indent + " ", out);
    out += indent + "}" + kEnd;
}

// The values of one key line of the given type, turned into the file's handedness.
std::string XValues(const tGenPose& pose, int type)
{
    // Mirroring z reverses turns about x and y but not those about z, so x and y change sign while
    // w and z stay. A turn of 0.3 rad about y has y = 0.149 and is written as -0.149. The leading
    // 4 or 3 is the number of values that follow.
    if (type == 0)
        return "4;" + Number(pose.rotation.w) + "," + Number(-pose.rotation.x) + "," + Number(-pose.rotation.y) + "," +
               Number(pose.rotation.z);
    // Scale has no direction along its axes, so the mirroring leaves it alone.
    if (type == 1)
        return "3;" + Number(pose.scale.x) + "," + Number(pose.scale.y) + "," + Number(pose.scale.z);
    // The remaining type, 2, is translation; its z is negated just as in the frame matrices, so
    // both agree on the rest pose.
    return "3;" + Number(pose.translation.x) + "," + Number(pose.translation.y) + "," + Number(-pose.translation.z);
}

std::string XFile(const tSkeleton& skeleton, const std::vector<tGenAnimation>& animations,
                  const std::vector<tGenTracks>& sampled)
{
    std::string out = std::string("xof 0303txt 0032") + kEnd + kEnd;
    // The walk starts at joint 0, which must be the root of the whole tree, as a joint not below
    // it would get no frame.
    XFrame(skeleton, 0, "", out);
    for (size_t a = 0; a < animations.size(); ++a) {
        out += std::string(kEnd) + "AnimationSet " + animations[a].name + " {" + kEnd;
        for (uint32_t joint = 0; joint < skeleton.count; ++joint) {
            const std::vector<tGenKey>& keys = sampled[a][joint];
            out += std::string(" Animation {") + kEnd;
            // One block for each key type: 0 rotation, 1 scale, 2 translation. XValues depends on
            // the same numbering.
            for (int type = 0; type < 3; ++type) {
                out += std::string("  AnimationKey {") + kEnd + "   " + std::to_string(type) + ";" + kEnd + "   " +
                       std::to_string(keys.size()) + ";" + kEnd;
                // Keys are separated by a comma and the list is closed by a semicolon, so the last
                // key ends in ";;;" and the others in ";;,".
                for (size_t tick = 0; tick < keys.size(); ++tick)
                    out += "   " + std::to_string(tick) + ";" + XValues(keys[tick].pose, type) +
                           (tick + 1 < keys.size() ? ";;," : ";;;") + kEnd;
                out += std::string("  }") + kEnd;
            }
            // Ties the keys to a frame by name, so this must be the same name that XFrame wrote.
            out += std::string("  {") + skeleton.joints[joint].name + "}" + kEnd + " }" + kEnd;
        }
        out += std::string("}") + kEnd;
    }
    return out;
}

// Reports a failure and returns it instead of stopping, which leaves main free to try the
// remaining files.
bool Write(const std::string& folder, const std::string& name, const std::string& data)
{
    if (PYX::WriteFileAtomically(folder + "/" + name, data))
        return true;
    std::fprintf(stderr, "gen_animations: cannot write %s/%s\n", folder.c_str(), name.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_animations <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool written = true;
    for (const tSkeleton& skeleton : kSkeletons) {
        const std::vector<tGenAnimation>& animations = AnimationsOf(skeleton);
        // Each animation is sampled once and all three writers read these tracks, which is what
        // keeps the forms equal to the bit.
        std::vector<tGenTracks> sampled;
        for (const tGenAnimation& animation : animations) {
            sampled.push_back(Sample(skeleton, animation));
            // &= calls Write even after an earlier failure, unlike &&, so one bad file does not
            // hold back the others; the exit code still becomes 1.
            written &= Write(folder, std::string(skeleton.body) + "_" + animation.name + ".anm.bin",
                             BinaryFile(skeleton, animation, sampled.back()));
        }
        // Written after the loop because this form and the next need the tracks of all the body's
        // animations.
        written &= Write(folder, std::string(skeleton.body) + ".anim.xml", XmlFile(skeleton, animations, sampled));
        written &= Write(folder, std::string(skeleton.body) + ".x", XFile(skeleton, animations, sampled));
    }
    return written ? 0 : 1;
}
