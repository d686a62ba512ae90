/*
 * Fills the set by running an XML handler that files animations here as their elements close, and
 * turns a reported problem into an exception.
 */
#include "CXMLModelAnimationSet.h"

#include "CAnimationException.h"
#include "CXMLModelAnimationSetHandler.h"
#include "XmlFileRead.h"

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
    if (const char* problem = ReadXmlFile(handler, path)) {
        // Animations that closed ahead of the problem are already in the set.
        Destroy();
        ThrowAnimationError("CXMLModelAnimationSet::Create()", path, problem, "CXMLModelAnimationSet", __LINE__);
    }
    return true;
}
