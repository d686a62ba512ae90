/*
 * Reads animations from the text form of the X file format, line by line. Create loads the whole
 * file and Parse acts on the first word of each line: frames are numbered in order of appearance,
 * an animation set starts a new animation, and an animation block adds a joint's track to the
 * latest one. Frames must therefore come before the sets that move them. Braces count as blanks,
 * so nesting is not followed. An exception during parsing ends in Create, which empties the set
 * and shows a message.
 */
#include "CXModelAnimationSet.h"

#include "CAnimationException.h"
#include "FileSystem.h"
#include "MessageBox.h"
#include "TextValues.h"

#include <cstdint>
#include <exception>
#include <map>
#include <vector>

namespace {

// Counted without the line end. A longer line makes the reader return false, just as the end of
// the data does.
constexpr size_t kMaxLine = 255;
// The format's header line ("xof 0303txt 0032") and the character after it.
constexpr size_t kHeaderLength = 17;
// One tick of the exporters' clock, 1/30 s as a single.
constexpr float kSecondsPerTick = 0.033333335f;
const char* const kWhere = "CXModelAnimationSet::Create()";

enum KeyType { KEY_ROTATION = 0, KEY_SCALE = 1, KEY_POSITION = 2 };

struct tNameComp {
    bool operator()(const std::string& a, const std::string& b) const { return PYX::StrICmp(a.c_str(), b.c_str()) < 0; }
};
typedef std::map<std::string, unsigned, tNameComp> tFrameMap;
// Ordered by tick, so the first entry is the earliest, and rotation, scale and position keys of
// the same tick meet in one pose.
typedef std::map<int, CModelAnimation::tModelAnimationKey> tPoseMap;

bool IsSeparator(char c)
{
    switch (c) {
    case ' ':
    case '\n':
    case '\r':
    case '\t':
    case ';':
    case ',':
    case '"':
    case '{':
    case '}':
        return true;
    default:
        return false;
    }
}

// A run of separators counts as one, so no token is ever empty: a line with Frame, Hip and an
// opening brace gives two tokens, and a line with only a closing brace gives none.
std::vector<std::string> Tokenize(const std::string& line)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSeparator(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !IsSeparator(line[i]))
            ++i;
        if (i > start)
            tokens.emplace_back(line, start, i - start);
    }
    return tokens;
}

bool Is(const std::string& token, const char* word)
{
    return PYX::StrICmp(token.c_str(), word) == 0;
}

[[noreturn]] void Refuse(const char* path, const char* problem)
{
    ThrowAnimationError(kWhere, path, problem, "CXModelAnimationSet", __LINE__);
}

std::vector<std::string> NextLine(CXModelAnimationSet::CLineReader& lines, const char* path)
{
    std::string line;
    if (!lines.Next(line))
        Refuse(path, "the file ends inside an animation block");
    return Tokenize(line);
}

std::vector<std::string> NextNonBlankLine(CXModelAnimationSet::CLineReader& lines, const char* path)
{
    // Ends at the latest with the file, where NextLine throws. What it returns has at least one
    // token, so callers may read tokens[0] unchecked.
    for (;;) {
        std::vector<std::string> tokens = NextLine(lines, path);
        if (!tokens.empty())
            return tokens;
    }
}

int FirstInt(const std::vector<std::string>& tokens)
{
    return tokens.empty() ? 0 : PYX::ParseInt(tokens[0]);
}

CModelAnimation::tModelAnimationKey ZeroPose()
{
    CModelAnimation::tModelAnimationKey pose;
    pose.rotation.w = 0.0f;
    return pose;
}

// One key line: the tick, the value count (not used) and the values.
void ReadKey(const std::vector<std::string>& tokens, int type, tPoseMap& poses, const char* path)
{
    const size_t values = type == KEY_ROTATION ? 4 : 3;
    // The tick and the value count come first, so a rotation line needs at least 6 tokens and the
    // others 5.
    if (tokens.size() < 2 + values)
        Refuse(path, "key line with too few values");
    float v[4] = {};
    for (size_t i = 0; i < values; ++i)
        v[i] = PYX::ParseFloat(tokens[2 + i]);
    // emplace leaves an existing entry alone, so a scale group adds its part to the pose that a
    // rotation group made for the same tick.
    auto entry = poses.emplace(PYX::ParseInt(tokens[0]), ZeroPose()).first;
    CModelAnimation::tModelAnimationKey& pose = entry->second;
    if (type == KEY_ROTATION) {
        pose.rotation.w = v[0];
        // Mirrors the z axis. A position only changes the sign of z, so (1, 2, 3) becomes (1, 2,
        // -3); the matching rotation changes the signs of x and y and keeps z. The two must stay
        // in step.
        pose.rotation.x = -v[1];
        pose.rotation.y = -v[2];
        pose.rotation.z = v[3];
    } else if (type == KEY_SCALE) {
        pose.scale = tVector3{v[0], v[1], v[2]};
    } else {
        pose.translation = tVector3{v[0], v[1], -v[2]};
    }
}

// The block after an "animation" line: key groups, then the name of the frame they
// move. The poses become one track with its first key at time 0.
void ReadBlock(CXModelAnimationSet::CLineReader& lines, CModelAnimation& animation, const tFrameMap& frames,
               const char* path)
{
    tPoseMap poses;
    std::vector<std::string> tokens = NextNonBlankLine(lines, path);
    while (Is(tokens[0], "animationkey")) {
        // Type and count stand on the next two lines. Blank lines are not skipped here, unlike
        // between groups.
        const int type = FirstInt(NextLine(lines, path));
        const int count = FirstInt(NextLine(lines, path));
        if (type != KEY_ROTATION && type != KEY_SCALE && type != KEY_POSITION)
            Refuse(path, "unknown key type");
        for (int k = 0; k < count; ++k)
            ReadKey(NextLine(lines, path), type, poses, path);
        tokens = NextNonBlankLine(lines, path);
    }
    const auto frame = frames.find(tokens[0]);
    // A name that matches no frame selects joint 0.
    const unsigned joint = frame == frames.end() ? 0 : frame->second;
    if (poses.empty())
        return;
    if (joint >= animation.GetNumJoints())
        Refuse(path, "animated frame not below the animation's joint count");
    std::vector<CModelAnimation::tKey> keys;
    keys.reserve(poses.size());
    // Held in 64 bits so that the difference of two distant ticks cannot overflow an int. Ticks 10
    // and 40 become 0 and 30, which is 0 and about 1 second.
    const int64_t firstTick = poses.begin()->first;
    for (const auto& pose : poses)
        keys.push_back(CModelAnimation::tKey{static_cast<float>(pose.first - firstTick) * kSecondsPerTick, pose.second});
    animation.SetDuration(keys.back().time);
    animation.CreateJointAnimation(joint, static_cast<unsigned>(keys.size()), keys.data());
}

}  // namespace

// Keeps only a pointer, so the data must outlive the reader. A start beyond the end is cut back to
// the size, and the first Next then returns false.
CXModelAnimationSet::CLineReader::CLineReader(const unsigned char* data, size_t size, size_t start)
    : m_pData(data), m_nSize(size), m_nPosition(start < size ? start : size)
{
}

bool CXModelAnimationSet::CLineReader::Next(std::string& line)
{
    size_t end = m_nPosition;
    while (end < m_nSize && m_pData[end] != '\n' && m_pData[end] != '\r')
        ++end;
    // The position has not moved yet, so once a call returns false, later calls do too.
    if (end >= m_nSize || end - m_nPosition > kMaxLine)
        return false;
    line.assign(reinterpret_cast<const char*>(m_pData) + m_nPosition, end - m_nPosition);
    m_nPosition = end + 1;
    // A carriage return and line feed together end one line; without this step each such pair
    // would add a blank line.
    if (m_pData[end] == '\r' && m_nPosition < m_nSize && m_pData[m_nPosition] == '\n')
        ++m_nPosition;
    return true;
}

CXModelAnimationSet::CXModelAnimationSet()
{
}

CXModelAnimationSet::~CXModelAnimationSet()
{
}

bool CXModelAnimationSet::Create(const char* path)
{
    if (!path)
        return false;
    Destroy();
    std::vector<unsigned char> data;
    // An unreadable file still gives true, with an empty set; false is for a null path.
    if (!PYX::ReadWholeFile(path, data))
        return true;
    CLineReader lines(data.data(), data.size(), kHeaderLength);
    try {
        Parse(lines, path);
    } catch (const std::exception& error) {
        Destroy();
        PYX::ShowMessageBox(error.what(), "X File Read Error!");
    }
    return true;
}

void CXModelAnimationSet::Parse(CLineReader& lines, const char* path)
{
    tFrameMap frames;
    unsigned frameCount = 0;
    CModelAnimation* current = nullptr;
    std::string line;
    while (lines.Next(line)) {
        const std::vector<std::string> tokens = Tokenize(line);
        if (tokens.empty())
            continue;
        if (Is(tokens[0], "frame")) {
            // An unnamed frame still uses up a number, so the joint index stays the frame's
            // position in the file: in Root, an unnamed one and Arm, Arm is 2. A repeated name
            // keeps its latest number.
            if (tokens.size() > 1)
                frames[tokens[1]] = frameCount;
            ++frameCount;
        } else if (Is(tokens[0], "animationset")) {
            if (tokens.size() < 2)
                Refuse(path, "animation set without a name");
            if (frameCount > CModelAnimation::kMaxJoints)
                Refuse(path, "too many frames");
            CModelAnimation* animation = nullptr;
            CMemManager::GetInstance()->AllocateObjectDirect(animation, 1);
            // The joint count is fixed here. A frame that appears later gets a number that is too
            // high for this animation, and ReadBlock refuses keys for it.
            animation->Create(tokens[1].c_str(), frameCount, 0.0f);
            // Added before its tracks are read, so if a block throws, the set already holds the
            // animation and Create's Destroy covers it.
            AddAnimation(animation);
            current = animation;
        } else if (Is(tokens[0], "animation")) {
            if (!current)
                Refuse(path, "animation block before any animation set");
            ReadBlock(lines, *current, frames, path);
        }
    }
}
