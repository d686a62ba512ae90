#pragma once
// The process log: a tree of XML nodes that callers build up and Write out. With
// Init(true) each Write replaces "Murkhaven.log.xml" in the working directory; with
// Init(false) the tree is kept in memory only (tests read it with GetText).

#include <memory>
#include <string>
#include <vector>

struct tXMLNode {
    std::string name;
    std::string text;
    std::vector<std::unique_ptr<tXMLNode>> children;
};

class CLog {
public:
    static CLog* GetInstance();
    static void DeleteInstance();

    void Init(bool bWriteFile);
    // Writes the tree one last time and drops it.
    void Shutdown();

    // A new node under parent (null: top level); the log owns it.
    tXMLNode* CreateNode(const char* name, tXMLNode* parent);
    tXMLNode* CreateNode(const char* name, const char* text, tXMLNode* parent);
    tXMLNode* CreateNode(const char* name, int value, tXMLNode* parent);

    // Serialises the nodes built so far, each level indented by nIndent spaces.
    void Write(int nIndent);

    std::string GetText(int nIndent) const;
    const std::vector<std::unique_ptr<tXMLNode>>& GetRoots() const { return m_Roots; }

private:
    CLog() = default;
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    std::vector<std::unique_ptr<tXMLNode>> m_Roots;
    bool m_bWriteFile = false;
    int m_nLastIndent = 4;

    static CLog* m_pInstance;
};
