/*
 * Turns a stream of XML events into animations. A stack holds the meaning of each open element,
 * worked out from its name and its parent, and text is interpreted by the top of that stack.
 * Values collect in members for the current animation, joint and key: a closing Key is queued, a
 * closing Joint turns the queue into a track, and a closing Animation passes the object to the
 * set. TotalModelJoints gives the animation its size, so it has to come before the joints that
 * have keys.
 */
#include "CXMLModelAnimationSetHandler.h"

#include "CXMLModelAnimationSet.h"
#include "StringCompare.h"
#include "TextValues.h"

#include <cstring>

namespace {

// The order matters: TakeText skips everything below ELEMENT_NAME with one comparison. A new
// element that carries text belongs after that value; a new container goes before it or into
// TakeText's list of exceptions.
enum Element {
    ELEMENT_UNKNOWN = -1,
    ELEMENT_HEADER,
    ELEMENT_HEADER_VALUE,
    ELEMENT_SET,
    ELEMENT_ANIMATION,
    ELEMENT_NAME,
    ELEMENT_SPEED,
    ELEMENT_DURATION,
    ELEMENT_TOTAL_JOINTS,
    ELEMENT_JOINT,
    ELEMENT_JOINT_NAME,
    ELEMENT_JOINT_ID,
    ELEMENT_NUMBER_OF_KEYS,
    ELEMENT_KEY,
    ELEMENT_TIME,
    ELEMENT_SCALE,
    ELEMENT_TRANSLATION,
    ELEMENT_ROTATION,
    ELEMENT_SCALE_X,
    ELEMENT_SCALE_Y,
    ELEMENT_SCALE_Z,
    ELEMENT_TRANSLATION_X,
    ELEMENT_TRANSLATION_Y,
    ELEMENT_TRANSLATION_Z,
    ELEMENT_ROTATION_W,
    ELEMENT_ROTATION_X,
    ELEMENT_ROTATION_Y,
    ELEMENT_ROTATION_Z,
};

// A row matches only directly inside its parent, which lets one name have several meanings: X is a
// scale, a translation or a rotation part depending on where it stands.
struct tChild {
    int parent;
    const char* name;
    int element;
};

// Which element a name opens inside which parent.
const tChild kChildren[] = {
    {ELEMENT_HEADER, "Type", ELEMENT_HEADER_VALUE},
    {ELEMENT_HEADER, "Version", ELEMENT_HEADER_VALUE},
    {ELEMENT_SET, "Animation", ELEMENT_ANIMATION},
    {ELEMENT_ANIMATION, "Name", ELEMENT_NAME},
    {ELEMENT_ANIMATION, "Speed", ELEMENT_SPEED},
    {ELEMENT_ANIMATION, "Duration", ELEMENT_DURATION},
    {ELEMENT_ANIMATION, "TotalModelJoints", ELEMENT_TOTAL_JOINTS},
    {ELEMENT_ANIMATION, "Joint", ELEMENT_JOINT},
    {ELEMENT_JOINT, "Name", ELEMENT_JOINT_NAME},
    {ELEMENT_JOINT, "ID", ELEMENT_JOINT_ID},
    {ELEMENT_JOINT, "NumberOfKeys", ELEMENT_NUMBER_OF_KEYS},
    {ELEMENT_JOINT, "Key", ELEMENT_KEY},
    {ELEMENT_KEY, "Time", ELEMENT_TIME},
    {ELEMENT_KEY, "Scale", ELEMENT_SCALE},
    {ELEMENT_KEY, "Translation", ELEMENT_TRANSLATION},
    {ELEMENT_KEY, "Rotation", ELEMENT_ROTATION},
    {ELEMENT_SCALE, "X", ELEMENT_SCALE_X},
    {ELEMENT_SCALE, "Y", ELEMENT_SCALE_Y},
    {ELEMENT_SCALE, "Z", ELEMENT_SCALE_Z},
    {ELEMENT_TRANSLATION, "X", ELEMENT_TRANSLATION_X},
    {ELEMENT_TRANSLATION, "Y", ELEMENT_TRANSLATION_Y},
    {ELEMENT_TRANSLATION, "Z", ELEMENT_TRANSLATION_Z},
    {ELEMENT_ROTATION, "W", ELEMENT_ROTATION_W},
    {ELEMENT_ROTATION, "X", ELEMENT_ROTATION_X},
    {ELEMENT_ROTATION, "Y", ELEMENT_ROTATION_Y},
    {ELEMENT_ROTATION, "Z", ELEMENT_ROTATION_Z},
};

// Header and AnimationSet are accepted under any parent, so they are tested ahead of the table.
// For the rest the parent decides: X inside Scale gives ELEMENT_SCALE_X, but X directly inside Key
// gives ELEMENT_UNKNOWN.
int ElementOf(const char* name, int parent)
{
    if (PYX::StrICmp(name, "Header") == 0)
        return ELEMENT_HEADER;
    if (PYX::StrICmp(name, "AnimationSet") == 0)
        return ELEMENT_SET;
    for (const tChild& child : kChildren)
        if (child.parent == parent && PYX::StrICmp(name, child.name) == 0)
            return child.element;
    return ELEMENT_UNKNOWN;
}

// One less than the size of m_Name, which leaves room for the terminator.
constexpr size_t kMaxText = 1023;

}  // namespace

CXMLModelAnimationSetHandler::CXMLModelAnimationSetHandler()
    : m_pAnimationSet(nullptr), m_Name(), m_fSpeed(0.0f), m_fDuration(0.0f), m_nNumJoints(0), m_pAnimation(nullptr),
      m_nJoint(0), m_nNumKeys(0), m_nKeyIndex(0), m_Key(), m_bStarted(false), m_bEnded(false)
{
    m_Key.time = 0.0f;
}

CXMLModelAnimationSetHandler::~CXMLModelAnimationSetHandler()
{
    CMemManager::GetInstance()->DeleteObject(m_pAnimation);
}

HRESULT CXMLModelAnimationSetHandler::startDocument()
{
    m_bStarted = true;
    return S_OK;
}

HRESULT CXMLModelAnimationSetHandler::endDocument()
{
    m_bEnded = true;
    return S_OK;
}

HRESULT CXMLModelAnimationSetHandler::Fail(const char* problem)
{
    m_Error = problem;
    return E_FAIL;
}

HRESULT CXMLModelAnimationSetHandler::startElement(const char* name)
{
    const int parent = m_ElementStack.empty() ? ELEMENT_UNKNOWN : m_ElementStack.top();
    const int element = ElementOf(name, parent);
    // Unknown elements are pushed too, because endElement pops one entry per element without
    // looking at the name. Below an unknown element no table row matches, so its content is
    // ignored until a Header or AnimationSet opens.
    m_ElementStack.push(element);
    if (element == ELEMENT_ANIMATION)
        return OpenAnimation();
    if (element == ELEMENT_JOINT) {
        m_nKeyIndex = 0;
        m_JointKeys.clear();
    }
    return S_OK;
}

HRESULT CXMLModelAnimationSetHandler::endElement(const char*)
{
    if (m_ElementStack.empty())
        return S_OK;
    const int element = m_ElementStack.top();
    m_ElementStack.pop();
    switch (element) {
    case ELEMENT_KEY:
        // The queue gets a copy and m_Key keeps its values, so a Key that leaves out Scale takes
        // over the scale of the key read before it.
        m_JointKeys.push_back(m_Key);
        ++m_nKeyIndex;
        return S_OK;
    case ELEMENT_JOINT:
        return CloseJoint();
    case ELEMENT_ANIMATION:
        return CloseAnimation();
    default:
        return S_OK;
    }
}

HRESULT CXMLModelAnimationSetHandler::characters(const char* text, int length)
{
    if (m_ElementStack.empty() || length < 0)
        return S_OK;
    return TakeText(m_ElementStack.top(), text, length);
}

HRESULT CXMLModelAnimationSetHandler::OpenAnimation()
{
    // An Animation nested in another (through an inner AnimationSet) replaces the
    // outer one, which never gets filed.
    CMemManager* memory = CMemManager::GetInstance();
    memory->DeleteObject(m_pAnimation);
    memory->AllocateObjectDirect(m_pAnimation, 1);
    m_nNumJoints = 0;
    return S_OK;
}

HRESULT CXMLModelAnimationSetHandler::CloseAnimation()
{
    // Null here when a nested Animation took this one's place and has already been filed.
    if (!m_pAnimation)
        return S_OK;
    // The name is set by the animation's Create, which runs at TotalModelJoints, so a null name
    // shows that the element never came.
    if (!m_pAnimation->GetName())
        return Fail("Animation without TotalModelJoints");
    m_pAnimationSet->File(m_pAnimation);
    // The set holds the animation now. Without this reset the destructor or the next OpenAnimation
    // would delete an object that the set still points to.
    m_pAnimation = nullptr;
    return S_OK;
}

// Keys beyond NumberOfKeys are dropped but still extend the duration; a Joint with
// fewer keys than it announced gets a track of the keys it has.
HRESULT CXMLModelAnimationSetHandler::CloseJoint()
{
    // A Joint without keys makes no track, and its id is not checked either.
    if (m_JointKeys.empty())
        return S_OK;
    // Also refuses a Joint that closes before TotalModelJoints. A negative id needs no test of its
    // own: as unsigned, -1 becomes 4294967295, which is not below the joint count.
    if (!m_pAnimation || !m_pAnimation->GetName() || m_nJoint >= m_pAnimation->GetNumJoints())
        return Fail("joint id not below the joint count");
    // The smaller of the announced and the real count: 5 announced with 3 present keeps 3, and 2
    // announced with 3 present keeps 2. A negative announcement turns into a huge unsigned number
    // and so keeps all the keys.
    const unsigned kept = m_nNumKeys < m_JointKeys.size() ? m_nNumKeys : static_cast<unsigned>(m_JointKeys.size());
    if (kept == 0) {
        // No track to hold them: the keys only extend the duration.
        for (const CModelAnimation::tKey& key : m_JointKeys)
            if (key.time > m_pAnimation->GetDuration())
                m_pAnimation->SetDuration(key.time);
    } else {
        m_pAnimation->CreateJointAnimation(m_nJoint, kept, nullptr);
        // Runs to the full count and not to kept, because keys past the end of the track still
        // have to reach the duration.
        for (unsigned k = 0; k < m_JointKeys.size(); ++k)
            m_pAnimation->SetJointAnimationKey(m_nJoint, k, m_JointKeys[k]);
    }
    m_JointKeys.clear();
    return S_OK;
}

HRESULT CXMLModelAnimationSetHandler::TakeText(int element, const char* text, int length)
{
    if (element < ELEMENT_NAME || element == ELEMENT_JOINT || element == ELEMENT_KEY || element == ELEMENT_SCALE ||
        element == ELEMENT_TRANSLATION || element == ELEMENT_ROTATION)
        return S_OK;  // unknown elements, containers and header values carry nothing
    const std::string_view token = PYX::FirstToken(std::string_view(text, static_cast<size_t>(length)));
    if (token.size() > kMaxText)
        return Fail("text longer than 1023 characters");
    CModelAnimation::tModelAnimationKey& pose = m_Key.value;
    switch (element) {
    case ELEMENT_NAME:
        std::memcpy(m_Name, token.data(), token.size());
        m_Name[token.size()] = '\0';
        break;
    case ELEMENT_SPEED:
        m_fSpeed = PYX::ParseFloat(token);
        break;
    case ELEMENT_DURATION:
        m_fDuration = PYX::ParseFloat(token);
        break;
    case ELEMENT_TOTAL_JOINTS: {
        const int count = PYX::ParseInt(token);
        // The sign is tested first, so the cast that follows only sees values it leaves unchanged.
        if (count < 0 || static_cast<unsigned>(count) > CModelAnimation::kMaxJoints)
            return Fail("joint count out of range");
        m_nNumJoints = static_cast<unsigned>(count);
        // Takes the name and duration read up to this point; a Name or Duration element that
        // follows TotalModelJoints no longer reaches this animation.
        if (m_pAnimation)
            m_pAnimation->Create(m_Name, m_nNumJoints, m_fDuration);
        break;
    }
    case ELEMENT_JOINT_ID:
        m_nJoint = static_cast<unsigned>(PYX::ParseInt(token));
        break;
    case ELEMENT_NUMBER_OF_KEYS:
        m_nNumKeys = static_cast<unsigned>(PYX::ParseInt(token));
        break;
    case ELEMENT_TIME:
        m_Key.time = PYX::ParseFloat(token);
        break;
    case ELEMENT_SCALE_X:
        pose.scale.x = PYX::ParseFloat(token);
        break;
    case ELEMENT_SCALE_Y:
        pose.scale.y = PYX::ParseFloat(token);
        break;
    case ELEMENT_SCALE_Z:
        pose.scale.z = PYX::ParseFloat(token);
        break;
    case ELEMENT_TRANSLATION_X:
        pose.translation.x = PYX::ParseFloat(token);
        break;
    case ELEMENT_TRANSLATION_Y:
        pose.translation.y = PYX::ParseFloat(token);
        break;
    case ELEMENT_TRANSLATION_Z:
        pose.translation.z = PYX::ParseFloat(token);
        break;
    case ELEMENT_ROTATION_W:
        pose.rotation.w = PYX::ParseFloat(token);
        break;
    case ELEMENT_ROTATION_X:
        pose.rotation.x = PYX::ParseFloat(token);
        break;
    case ELEMENT_ROTATION_Y:
        pose.rotation.y = PYX::ParseFloat(token);
        break;
    case ELEMENT_ROTATION_Z:
        pose.rotation.z = PYX::ParseFloat(token);
        break;
    default:
        break;
    }
    return S_OK;
}
