/*
 * Collects the file names of a model configuration from XML events. Each opening element is
 * classified by its name and the element around it, and the result goes on a stack. Text is then
 * judged by the top of that stack and passed straight to the configuration, so names read before
 * an error have already been stored there.
 */
#include "CXMLModelConfigurationHandler.h"

#include "CModelConfiguration.h"
#include "StringCompare.h"
#include "TextValues.h"

namespace {

enum Element {
    ELEMENT_UNKNOWN = -1,
    ELEMENT_HEADER,
    ELEMENT_HEADER_VALUE,
    ELEMENT_CONFIGURATION,
    ELEMENT_MODEL,
    ELEMENT_APPEARANCE,
    ELEMENT_ANIMATION_SET,
};

constexpr size_t kMaxText = 1023;

int ElementOf(const char* name, int parent)
{
    if (PYX::StrICmp(name, "Header") == 0)
        return ELEMENT_HEADER;
    if (PYX::StrICmp(name, "ModelConfiguration") == 0)
        return ELEMENT_CONFIGURATION;
    if (parent == ELEMENT_HEADER && (PYX::StrICmp(name, "Type") == 0 || PYX::StrICmp(name, "Version") == 0))
        return ELEMENT_HEADER_VALUE;
    // The names below count only directly inside ModelConfiguration. A Model at the top of the
    // file or inside another Model is unknown, and its text is ignored.
    if (parent != ELEMENT_CONFIGURATION)
        return ELEMENT_UNKNOWN;
    if (PYX::StrICmp(name, "Model") == 0)
        return ELEMENT_MODEL;
    if (PYX::StrICmp(name, "ModelAppearance") == 0)
        return ELEMENT_APPEARANCE;
    if (PYX::StrICmp(name, "AnimationSet") == 0)
        return ELEMENT_ANIMATION_SET;
    return ELEMENT_UNKNOWN;
}

}  // namespace

CXMLModelConfigurationHandler::CXMLModelConfigurationHandler()
    : m_pConfiguration(nullptr), m_bStarted(false), m_bEnded(false)
{
}

CXMLModelConfigurationHandler::~CXMLModelConfigurationHandler()
{
}

HRESULT CXMLModelConfigurationHandler::startDocument()
{
    m_bStarted = true;
    return S_OK;
}

HRESULT CXMLModelConfigurationHandler::endDocument()
{
    m_bEnded = true;
    return S_OK;
}

HRESULT CXMLModelConfigurationHandler::startElement(const char* name)
{
    const int parent = m_ElementStack.empty() ? ELEMENT_UNKNOWN : m_ElementStack.top();
    // Unknown elements are pushed as well, since endElement pops one entry for each element
    // whatever its name.
    m_ElementStack.push(ElementOf(name, parent));
    return S_OK;
}

HRESULT CXMLModelConfigurationHandler::endElement(const char*)
{
    if (!m_ElementStack.empty())
        m_ElementStack.pop();
    return S_OK;
}

HRESULT CXMLModelConfigurationHandler::characters(const char* text, int length)
{
    if (m_ElementStack.empty() || length < 0 || !m_pConfiguration)
        return S_OK;
    const int element = m_ElementStack.top();
    if (element != ELEMENT_MODEL && element != ELEMENT_APPEARANCE && element != ELEMENT_ANIMATION_SET)
        return S_OK;
    // The text comes as a pointer and a length, while the setters need a terminated string, so the
    // token is copied.
    const std::string token(PYX::FirstToken(std::string_view(text, static_cast<size_t>(length))));
    if (token.size() > kMaxText) {
        m_Error = "name longer than 1023 characters";
        return E_FAIL;
    }
    // Without this test, blank text would replace a model name already read by an empty one.
    if (token.empty())
        return S_OK;  // blank text names nothing
    if (element == ELEMENT_MODEL)
        m_pConfiguration->SetModelFilename(token.c_str());
    else if (element == ELEMENT_APPEARANCE)
        m_pConfiguration->SetAppearanceFilename(token.c_str());
    else
        m_pConfiguration->AddAnimationSetFilename(token.c_str());
    return S_OK;
}
