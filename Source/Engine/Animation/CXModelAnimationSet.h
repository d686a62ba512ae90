#pragma once
// The subset of the DirectX text format that modelling tools export: Frame lines
// number the joints in the order they appear, each AnimationSet line starts an
// animation, and each Animation block gives one frame's rotation, scale and
// position keys by tick (30 ticks a second). The file's left-handed coordinates are
// mirrored along z on the way in.

#include "IModelAnimationSet.h"

#include <cstddef>
#include <string>

class CXModelAnimationSet : public IModelAnimationSet {
public:
    CXModelAnimationSet();
    ~CXModelAnimationSet() override;

    // Empties the set and reads the file; false only for a null path. A file that
    // cannot be opened gives an empty set. A file that breaks the format (a frame not
    // below the animation's joint count, an unknown key type, a short key line, an
    // end inside an animation block) is reported in the message box "X File Read
    // Error!" and leaves the set empty; the result is still true.
    bool Create(const char* path) override;

    // Lines end at "\n", "\r" or "\r\n", so files written on any system read alike.
    // A line of 256 characters or more, and a last line without an end, stop the
    // reading.
    class CLineReader {
    public:
        CLineReader(const unsigned char* data, size_t size, size_t start);
        bool Next(std::string& line);

    private:
        const unsigned char* m_pData;
        size_t m_nSize;
        size_t m_nPosition;
    };

private:
    void Parse(CLineReader& lines, const char* path);
};
