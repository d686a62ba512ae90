/*
 * Holds the file names of one animated object as heap copies of its own. Create runs an XML
 * handler that passes each name back through the setters while the file is being read, and Destroy
 * frees all of them.
 */
#include "CModelConfiguration.h"

#include "CAnimationException.h"
#include "CXMLModelConfigurationHandler.h"
#include "XmlFileRead.h"
#include "core/MemManager.h"

#include <cstring>

namespace {

char* CopyName(const char* name)
{
    const size_t length = std::strlen(name);
    char* copy = nullptr;
    // One byte more than strlen counts, so the terminator is copied too: a name of 3 characters
    // takes 4 bytes.
    CMemManager::GetInstance()->AllocateObjectDirect(copy, static_cast<int>(length + 1));
    std::memcpy(copy, name, length + 1);
    return copy;
}

}  // namespace

CModelConfiguration::CModelConfiguration() : m_pModelFilename(nullptr), m_pAppearanceFilename(nullptr)
{
}

CModelConfiguration::~CModelConfiguration()
{
    Destroy();
}

bool CModelConfiguration::Create(const char* path)
{
    CXMLModelConfigurationHandler handler;
    handler.SetModelConfiguration(this);
    if (const char* problem = ReadXmlFile(handler, path)) {
        // The handler stores names as it meets them, so those read ahead of the problem have to go
        // before the throw.
        Destroy();
        ThrowAnimationError("CModelConfiguration::Create()", path, problem, "CModelConfiguration", __LINE__);
    }
    return true;
}

bool CModelConfiguration::Destroy()
{
    CMemManager* memory = CMemManager::GetInstance();
    memory->DeleteObject(m_pModelFilename);
    memory->DeleteObject(m_pAppearanceFilename);
    for (char*& name : m_AnimationSets)
        memory->DeleteObject(name);
    m_AnimationSets.clear();
    return true;
}

void CModelConfiguration::SetModelFilename(const char* name)
{
    // Copied before the old name is freed, so passing in the current name itself still works.
    char* copy = CopyName(name);
    CMemManager::GetInstance()->DeleteObject(m_pModelFilename);
    m_pModelFilename = copy;
}

void CModelConfiguration::SetAppearanceFilename(const char* name)
{
    char* copy = CopyName(name);
    CMemManager::GetInstance()->DeleteObject(m_pAppearanceFilename);
    m_pAppearanceFilename = copy;
}

void CModelConfiguration::AddAnimationSetFilename(const char* name)
{
    m_AnimationSets.push_back(CopyName(name));
}
