/*
 * Turns the XML reader's events into calls on the appearance. startElement classifies a tag by its
 * parent and pushes it, characters stores the value for the tag on top, and endElement pops it and
 * passes on finished colours and materials. Values wait in members between events, so order in the
 * file matters: a mesh's ID and NumberOfSubMeshes come before its first SubMesh, and a sub-mesh's
 * ID and the texture's Unit before the Filename.
 */
#include "CXMLModelAppearanceHandler.h"

#include "CModelAppearanceException.h"
#include "StringCompare.h"
#include "TextValues.h"

#include <string_view>

namespace {

// The order carries meaning: the four material colours must stay adjacent for IsMaterialColor, and
// the component ranges must stay above the named elements.
enum tElement {
    E_SKIPPED = -1,
    E_DOCUMENT,
    E_HEADER,
    E_MODEL_APPEARANCE,
    E_NUM_MESHES,
    E_MESH,
    E_MESH_ID,
    E_NUM_SUBMESHES,
    E_SUBMESH,
    E_SUBMESH_ID,
    E_TEXTURE,
    E_UNIT,
    E_FILENAME,
    E_MATERIAL,
    E_AMBIENT,
    E_DIFFUSE,
    E_EMISSIVE,
    E_SPECULAR,
    E_SHININESS,
    E_PARTICLE_BEGIN,
    E_PARTICLE_END,
    // R, G, B, A of a material colour, of the begin and of the end colour.
    E_COLOR_COMPONENT = 100,
    E_BEGIN_COMPONENT = 110,
    E_END_COMPONENT = 120,
};

struct tChild {
    int parent;
    const char* name;
    int element;
};

// The parent is part of the key, so "ID" is a mesh ID under Mesh and a sub-mesh index under
// SubMesh. Container elements and values are treated alike here.
const tChild kChildren[] = {
    {E_MODEL_APPEARANCE, "NumberOfMeshes", E_NUM_MESHES},
    {E_MODEL_APPEARANCE, "Mesh", E_MESH},
    {E_MODEL_APPEARANCE, "ParticleBegin", E_PARTICLE_BEGIN},
    {E_MODEL_APPEARANCE, "ParticleEnd", E_PARTICLE_END},
    {E_MESH, "ID", E_MESH_ID},
    {E_MESH, "NumberOfSubMeshes", E_NUM_SUBMESHES},
    {E_MESH, "SubMesh", E_SUBMESH},
    {E_SUBMESH, "ID", E_SUBMESH_ID},
    {E_SUBMESH, "Texture", E_TEXTURE},
    {E_SUBMESH, "Material", E_MATERIAL},
    {E_TEXTURE, "Unit", E_UNIT},
    {E_TEXTURE, "Filename", E_FILENAME},
    {E_MATERIAL, "Ambient", E_AMBIENT},
    {E_MATERIAL, "Diffuse", E_DIFFUSE},
    {E_MATERIAL, "Emissive", E_EMISSIVE},
    {E_MATERIAL, "Specular", E_SPECULAR},
    {E_MATERIAL, "Shininess", E_SHININESS},
};

const char* const kComponents[4] = {"R", "G", "B", "A"};

// A range test that holds only while Ambient to Specular are consecutive in tElement.
bool IsMaterialColor(int element)
{
    return element >= E_AMBIENT && element <= E_SPECULAR;
}

int ComponentBase(int parent)
{
    if (IsMaterialColor(parent))
        return E_COLOR_COMPONENT;
    if (parent == E_PARTICLE_BEGIN)
        return E_BEGIN_COMPONENT;
    if (parent == E_PARTICLE_END)
        return E_END_COMPONENT;
    return E_SKIPPED;
}

// Header and ModelAppearance match under any parent, other names only under their own. A skipped
// element is no parent in the table, so names below it are skipped as well. "G" under ParticleEnd
// gives 120 + 1 = 121.
int Classify(int parent, const char* name)
{
    if (PYX::StrICmp(name, "Header") == 0)
        return E_HEADER;
    if (PYX::StrICmp(name, "ModelAppearance") == 0)
        return E_MODEL_APPEARANCE;
    for (const tChild& child : kChildren) {
        if (child.parent == parent && PYX::StrICmp(name, child.name) == 0)
            return child.element;
    }
    const int base = ComponentBase(parent);
    for (int i = 0; base != E_SKIPPED && i < 4; ++i) {
        if (PYX::StrICmp(name, kComponents[i]) == 0)
            return base + i;
    }
    return E_SKIPPED;
}

// The component bases are multiples of ten, so element % 10 is R, G, B or A.
void SetColorComponent(tColorf& color, int element, float value)
{
    // Must be in the order of kComponents: element 123 gives 3, the alpha of the end colour.
    float* const components[4] = {&color.r, &color.g, &color.b, &color.a};
    *components[element % 10] = value;
}

// A negative number becomes a huge one, -1 giving 4294967295, so a single "not below the count"
// test also refuses negative IDs and indices.
uint32_t ToUnsigned(int value)
{
    return static_cast<uint32_t>(value);
}

}  // namespace

CXMLModelAppearanceHandler::CXMLModelAppearanceHandler()
    : m_pAppearance(nullptr),
      m_nMeshID(0),
      m_nNumSubMeshes(0),
      m_pMeshAppearance(nullptr),
      m_nSubMesh(0),
      m_nUnit(0),
      m_bHaveMeshes(false)
{
}

CXMLModelAppearanceHandler::~CXMLModelAppearanceHandler() = default;

// The exception leaves through the running reader; the session object in
// CXMLModelAppearance::Create then resets it.
void CXMLModelAppearanceHandler::Refuse(const std::string& what, long line) const
{
    const std::string message = "CXMLModelAppearance::Create(): " + what + " in " + m_FileName;
    throw PYX::CModelAppearanceException(message.c_str(), "CXMLModelAppearanceHandler", line);
}

HRESULT CXMLModelAppearanceHandler::startElement(const char* name)
{
    const int parent = m_ElementStack.empty() ? E_DOCUMENT : m_ElementStack.top();
    const int element = Classify(parent, name);
    // Skipped elements are pushed too, so that each end tag pops its own start tag. The code below
    // then resets what the element collects: a colour component missing from the file stays 0,
    // alpha included, and a missing material colour keeps its default.
    m_ElementStack.push(element);
    if (element == E_SUBMESH)
        OpenSubMesh();
    else if (element == E_MATERIAL)
        m_Material = CMaterialState();
    else if (IsMaterialColor(element))
        m_Color = tColorf{0, 0, 0, 0};
    return S_OK;
}

HRESULT CXMLModelAppearanceHandler::endElement(const char*)
{
    if (m_ElementStack.empty())
        return S_OK;
    // The stack tells which element ends, so the name passed in is not needed.
    const int element = m_ElementStack.top();
    m_ElementStack.pop();
    switch (element) {
    case E_AMBIENT: m_Material.SetAmbient(m_Color); break;
    case E_DIFFUSE: m_Material.SetDiffuse(m_Color); break;
    case E_EMISSIVE: m_Material.SetEmissive(m_Color); break;
    case E_SPECULAR: m_Material.SetSpecular(m_Color); break;
    case E_MATERIAL:
        // Null when no sub-mesh has been opened in this mesh; the material then has nowhere to go.
        if (m_pMeshAppearance != nullptr)
            m_pMeshAppearance->SetSubMeshMaterial(m_nSubMesh, m_Material);
        break;
    // Makes the first SubMesh of the next Mesh open its own record in OpenSubMesh; otherwise it
    // would write into this mesh.
    case E_MESH: m_pMeshAppearance = nullptr; break;
    default: break;
    }
    return S_OK;
}

HRESULT CXMLModelAppearanceHandler::characters(const char* text, int length)
{
    // Also covers the uses of m_pAppearance below and in ParticleColor, which do not test it
    // again.
    if (m_ElementStack.empty() || m_pAppearance == nullptr)
        return S_OK;
    const int element = m_ElementStack.top();
    // The text is bounded by its length, not by a terminator, and only its first token counts.
    // White space between tags arrives here as well, but container elements match no case and
    // ignore it.
    const std::string_view token = PYX::FirstToken(std::string_view(text, static_cast<size_t>(length)));
    const int value = PYX::ParseInt(token);
    switch (element) {
    case E_NUM_MESHES:
        // m_pMeshAppearance may already point into the array that this count sets up, so the count
        // is taken once only.
        if (m_bHaveMeshes)
            Refuse("A second NumberOfMeshes", __LINE__);
        if (value < 0 || ToUnsigned(value) > IModelAppearance::kMaxCount)
            Refuse("Mesh count " + std::to_string(value) + " out of range", __LINE__);
        m_pAppearance->CreateMeshAppearances(ToUnsigned(value));
        m_bHaveMeshes = true;
        break;
    // Stored unchecked; OpenSubMesh compares it with the mesh count when it is needed.
    case E_MESH_ID: m_nMeshID = ToUnsigned(value); break;
    case E_NUM_SUBMESHES:
        if (value < 0 || ToUnsigned(value) > IModelAppearance::kMaxCount)
            Refuse("Sub-mesh count " + std::to_string(value) + " out of range", __LINE__);
        // Takes effect when the mesh's first SubMesh opens; a later value does not resize that
        // mesh.
        m_nNumSubMeshes = ToUnsigned(value);
        break;
    case E_SUBMESH_ID:
        // Without an open mesh there is no count to compare with, so the index is refused as well.
        if (m_pMeshAppearance == nullptr || ToUnsigned(value) >= m_pMeshAppearance->GetNumSubMeshes())
            Refuse("Sub-mesh index " + std::to_string(value) + " is not below the sub-mesh count", __LINE__);
        m_nSubMesh = ToUnsigned(value);
        break;
    case E_UNIT:
        if (value < 0 || ToUnsigned(value) > IModelAppearance::kMaxUnit)
            Refuse("Texture unit " + std::to_string(value) + " is not 0 to 3", __LINE__);
        m_nUnit = ToUnsigned(value);
        break;
    case E_FILENAME:
        if (token.size() > kMaxTextLength)
            Refuse("Texture name longer than 1023 characters", __LINE__);
        // Loads at once, with the sub-mesh and unit known at this point. The token is copied into
        // a string because a view has no terminator.
        if (!token.empty() && m_pMeshAppearance != nullptr)
            m_pAppearance->LoadTexture(*m_pMeshAppearance, m_nSubMesh, m_nUnit, std::string(token).c_str());
        break;
    case E_SHININESS: m_Material.SetShininess(value); break;
    default:
        // E_SKIPPED is -1 and falls outside the three component ranges, so text in unknown
        // elements is dropped here.
        if (element >= E_COLOR_COMPONENT && element < E_COLOR_COMPONENT + 4)
            SetColorComponent(m_Color, element, PYX::ParseFloat(token));
        else if (tColorf* particle = ParticleColor(element))
            SetColorComponent(*particle, element, PYX::ParseFloat(token));
        break;
    }
    return S_OK;
}

void CXMLModelAppearanceHandler::OpenSubMesh()
{
    // Called for each SubMesh, but only the first one in a Mesh gets past this test. Calling
    // Create again would destroy the sub-meshes already filled.
    if (m_pMeshAppearance != nullptr || m_pAppearance == nullptr)
        return;
    if (m_nMeshID >= m_pAppearance->GetNumMeshAppearances())
        Refuse("Mesh id " + std::to_string(m_nMeshID) + " is not below the mesh count " +
                   std::to_string(m_pAppearance->GetNumMeshAppearances()),
               __LINE__);
    m_pMeshAppearance = m_pAppearance->GetMeshAppearance(m_nMeshID);
    m_pMeshAppearance->Create(m_nMeshID, m_nNumSubMeshes);
}

// Returns the address inside the appearance so that the caller writes in place: 112 selects the
// begin colour, and its last digit the blue part. Null means the element is no particle component.
tColorf* CXMLModelAppearanceHandler::ParticleColor(int element)
{
    if (element >= E_BEGIN_COMPONENT && element < E_BEGIN_COMPONENT + 4)
        return &m_pAppearance->ParticleBeginColor();
    if (element >= E_END_COMPONENT && element < E_END_COMPONENT + 4)
        return &m_pAppearance->ParticleEndColor();
    return nullptr;
}
