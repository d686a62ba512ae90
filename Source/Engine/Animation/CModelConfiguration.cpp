#include "CModelConfiguration.h"

#include "CAnimationException.h"
#include "CXMLModelConfigurationHandler.h"
#include "CXMLReader.h"
#include "core/MemManager.h"

#include <cstring>

namespace {

char* CopyName(const char* name)
{
    const size_t length = std::strlen(name);
    char* copy = nullptr;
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
    CXMLReader* reader = CXMLReader::GetInstance();
    reader->LoadHandler(&handler);
    reader->ReadFile(path);
    reader->LoadHandler(nullptr);
    reader->Reset();
    const char* problem = nullptr;
    if (!handler.GetError().empty())
        problem = handler.GetError().c_str();
    else if (handler.IsStarted() && !handler.IsComplete())
        problem = "not a well-formed XML document";
    if (problem) {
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
