#pragma once
// Reads the XML animation file into a set: AnimationSet elements (at any depth)
// holding Animation elements, each with its Joint tracks of Key poses. The handler
// fills the set as the elements close; a file that breaks a limit stops the parse
// and leaves the reason in GetError for the loader to report.

#include "IModelAnimationSet.h"
#include "IPYXSaxHandler.h"

#include <string>
#include <vector>

class CXMLModelAnimationSet;

class CXMLModelAnimationSetHandler : public IPYXSaxHandler {
public:
    CXMLModelAnimationSetHandler();
    // Deletes an animation whose element never closed.
    ~CXMLModelAnimationSetHandler() override;
    CXMLModelAnimationSetHandler(const CXMLModelAnimationSetHandler&) = delete;
    CXMLModelAnimationSetHandler& operator=(const CXMLModelAnimationSetHandler&) = delete;

    void SetAnimationSet(CXMLModelAnimationSet* set) { m_pAnimationSet = set; }
    CXMLModelAnimationSet* GetAnimationSet() const { return m_pAnimationSet; }

    HRESULT startDocument() override;
    HRESULT endDocument() override;
    HRESULT startElement(const char* name) override;
    HRESULT endElement(const char* name) override;
    HRESULT characters(const char* text, int length) override;

    // Whether a document was opened at all (a missing file opens none), and whether
    // it was read to its end.
    bool IsStarted() const { return m_bStarted; }
    bool IsComplete() const { return m_bStarted && m_bEnded; }
    // Empty unless the file broke a limit.
    const std::string& GetError() const { return m_Error; }

private:
    HRESULT Fail(const char* problem);
    HRESULT OpenAnimation();
    HRESULT CloseAnimation();
    HRESULT CloseJoint();
    HRESULT TakeText(int element, const char* text, int length);

    CXMLModelAnimationSet* m_pAnimationSet;
    char m_Name[1024];
    float m_fSpeed;
    float m_fDuration;
    unsigned m_nNumJoints;
    CModelAnimation* m_pAnimation;
    unsigned m_nJoint;
    unsigned m_nNumKeys;
    unsigned m_nKeyIndex;
    CModelAnimation::tKey m_Key;
    // The Key elements of the open Joint; its track is made when the Joint closes,
    // from the keys that are really there.
    std::vector<CModelAnimation::tKey> m_JointKeys;
    bool m_bStarted;
    bool m_bEnded;
    std::string m_Error;
};
