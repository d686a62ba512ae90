/*
 * Builds the log as a tree of owned nodes and turns it into XML text on demand. CreateNode hangs a
 * node under its parent or in the root list, GetText walks the tree recursively, and Write saves
 * that text when file output is on. Init and Shutdown clear the roots, so node pointers handed out
 * earlier end there.
 */
#include "CLog.h"

#include "AtomicFile.h"

CLog* CLog::m_pInstance = nullptr;

namespace {

const char* const kLogFile = "Murkhaven.log.xml";

std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // A single pass over the input, so the ampersand of an entity just written is not escaped
    // again.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void Serialise(const tXMLNode& node, int depth, int indent, std::string& out)
{
    // The product must not be negative, or the cast would ask for a huge string; GetText raises a
    // negative indent to 0 for this.
    const std::string pad(static_cast<size_t>(depth * indent), ' ');
    const std::string name = Escape(node.name);
    out += pad + "<" + name + ">";
    if (node.children.empty()) {
        out += Escape(node.text) + "</" + name + ">\n";
        return;
    }
    out += Escape(node.text) + "\n";
    for (const auto& child : node.children)
        Serialise(*child, depth + 1, indent, out);
    out += pad + "</" + name + ">\n";
}

}  // namespace

CLog* CLog::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CLog;
    return m_pInstance;
}

void CLog::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

void CLog::Init(bool bWriteFile)
{
    m_bWriteFile = bWriteFile;
    m_Roots.clear();
}

void CLog::Shutdown()
{
    // Has to come before the two resets below, since Write reads both the roots and the flag.
    Write(m_nLastIndent);
    m_Roots.clear();
    m_bWriteFile = false;
}

tXMLNode* CLog::CreateNode(const char* name, tXMLNode* parent)
{
    return CreateNode(name, "", parent);
}

tXMLNode* CLog::CreateNode(const char* name, const char* text, tXMLNode* parent)
{
    auto node = std::make_unique<tXMLNode>();
    node->name = name ? name : "";
    node->text = text ? text : "";
    // Taken before the move empties node. It stays valid when the vector grows, because only the
    // unique_ptr moves, not the node.
    tXMLNode* raw = node.get();
    (parent ? parent->children : m_Roots).push_back(std::move(node));
    return raw;
}

tXMLNode* CLog::CreateNode(const char* name, int value, tXMLNode* parent)
{
    return CreateNode(name, std::to_string(value).c_str(), parent);
}

std::string CLog::GetText(int nIndent) const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Log>\n";
    for (const auto& root : m_Roots)
        Serialise(*root, 1, nIndent < 0 ? 0 : nIndent, out);
    out += "</Log>\n";
    return out;
}

void CLog::Write(int nIndent)
{
    m_nLastIndent = nIndent;
    if (m_bWriteFile)
        PYX::WriteFileAtomically(kLogFile, GetText(nIndent));
}
