#pragma once
// The names of the files that make up one visible, animated object: its model, its
// appearance and its animation sets, as a small XML file gives them (relative to the
// directories of their resource types). Whoever needs the object loads each name as
// a resource of its own type; a name the file lacks stays null.

#include <vector>

class CModelConfiguration {
public:
    CModelConfiguration();
    ~CModelConfiguration();
    CModelConfiguration(const CModelConfiguration&) = delete;
    CModelConfiguration& operator=(const CModelConfiguration&) = delete;

    // true. A missing file or element leaves its name null (no animation sets); a
    // file that is not well-formed, or a name over 1023 characters, throws a
    // CAnimationException naming the file and leaves nothing read.
    bool Create(const char* path);
    // Frees every name; harmless on a configuration that read nothing. true.
    bool Destroy();

    const char* GetModelFilename() const { return m_pModelFilename; }
    const char* GetAppearanceFilename() const { return m_pAppearanceFilename; }
    unsigned GetNumberAnimationSets() const { return static_cast<unsigned>(m_AnimationSets.size()); }
    // No check of i.
    const char* GetAnimationSetFilename(unsigned i) const { return m_AnimationSets[i]; }

    // For the reader: each replaces the name it had (a repeated element wins).
    void SetModelFilename(const char* name);
    void SetAppearanceFilename(const char* name);
    void AddAnimationSetFilename(const char* name);

private:
    char* m_pModelFilename;
    char* m_pAppearanceFilename;
    std::vector<char*> m_AnimationSets;
};
