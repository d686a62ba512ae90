/*
 * Turns an XML model file into a model: the file's byte size caps the counts the handler accepts,
 * the shared reader feeds the document to a local handler, and Build gets the records only after
 * they passed the handler's checks.
 */
#include "CXMLModel.h"

#include "CRendererFactory.h"
#include "CXMLModelHandler.h"
#include "CXMLReader.h"
#include "FileSystem.h"

#include <cstdio>
#include <string>

namespace {

// The file's size in bytes, or -1 when it cannot be opened.
long FileSize(const char* path)
{
    FILE* file = PYX::OpenFile(path, "rb");
    if (file == nullptr)
        return -1;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    std::fclose(file);
    return size;
}

}  // namespace

CXMLModel::CXMLModel() = default;

CXMLModel::~CXMLModel() = default;

bool CXMLModel::Create(const char* path)
{
    return Create(path, CRendererFactory::GetInstance()->GetRenderer());
}

bool CXMLModel::Create(const char* path, IPainter* renderer)
{
    const long size = path != nullptr ? FileSize(path) : -1;
    if (size < 0)
        return false;
    CXMLModelHandler handler;
    handler.SetCountLimit(static_cast<size_t>(size));
    CXMLReader* reader = CXMLReader::GetInstance();
    reader->LoadHandler(&handler);
    reader->ReadFile(path);
    // The reader outlives this call but the handler is a local, so it is detached before it goes
    // out of scope.
    reader->LoadHandler(nullptr);
    reader->Reset();
    if (!handler.Succeeded()) {
        // The error is empty when the parse ended before endDocument without a failed check.
        const std::string reason = handler.GetError().empty() ? "Malformed document" : handler.GetError();
        ReportRefused(("CXMLModel::Create(): " + reason + " in " + path).c_str());
        return false;
    }
    Build(handler.GetData(), renderer, path);
    return true;
}
