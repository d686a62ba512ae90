/*
 * Loads a binary model in two steps: the whole file is read into memory and checked into a
 * tModelFileData, then Build makes the model from that record.
 */
#include "CBINModel.h"

#include "CBINModelReader.h"
#include "CModelFileException.h"
#include "CRendererFactory.h"
#include "FileSystem.h"

#include <vector>

CBINModel::CBINModel() = default;

CBINModel::~CBINModel() = default;

bool CBINModel::Create(const char* path)
{
    return Create(path, CRendererFactory::GetInstance()->GetRenderer());
}

bool CBINModel::Create(const char* path, IPainter* renderer)
{
    std::vector<unsigned char> bytes;
    if (path == nullptr || !PYX::ReadWholeFile(path, bytes))
        return false;
    tModelFileData data;
    try {
        CBINModelReader::Read(bytes.data(), bytes.size(), path, data);
    } catch (CModelFileException& error) {
        error.Process();
        return false;
    }
    // Reached after the complete file has passed its checks, so a refused file leaves no
    // half-built model.
    Build(data, renderer, path);
    return true;
}
