#pragma once
// The recording renderer that also keeps every combine state it is given, so a test
// can read the fade of a shadow.

#include "CRecordingPainter.h"

#include <vector>

class CCapturingPainter : public CRecordingPainter {
public:
    bool SetTextureCombineState(int unit, const CTextureCombineState& state, bool force) override
    {
        m_Combines.push_back(state);
        return CRecordingPainter::SetTextureCombineState(unit, state, force);
    }
    std::vector<CTextureCombineState> m_Combines;
};
