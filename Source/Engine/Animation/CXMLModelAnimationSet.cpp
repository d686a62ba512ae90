#include "CXMLModelAnimationSet.h"

#include "CAnimationException.h"
#include "CXMLModelAnimationSetHandler.h"
#include "CXMLReader.h"

CXMLModelAnimationSet::CXMLModelAnimationSet()
{
}

CXMLModelAnimationSet::~CXMLModelAnimationSet()
{
}

bool CXMLModelAnimationSet::Create(const char* path)
{
    CXMLModelAnimationSetHandler handler;
    handler.SetAnimationSet(this);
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
        ThrowAnimationError("CXMLModelAnimationSet::Create()", path, problem, "CXMLModelAnimationSet", __LINE__);
    }
    return true;
}
