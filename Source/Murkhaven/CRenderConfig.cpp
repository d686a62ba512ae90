/*
 * Keeps the render settings in memory, reads and writes them as "key=value" text, and switches the
 * renderer's mode with the stored values kept in step. GetInstance runs Load once; Load cuts the
 * file's bytes into lines, and ReadLine takes a key and a value from each with NextToken. Format
 * writes the same syntax, so a later Load understands what Save stored. SetMode changes only the
 * members, which reach the disk when Save runs, as it does in DeleteInstance.
 */
#include "CRenderConfig.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "IPainter.h"
#include "CRendererFactory.h"
#include "StringCompare.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

CRenderConfig* CRenderConfig::m_pInstance = nullptr;

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The next token from pos, ended by a blank, the line end or (for a key) "=".
std::string NextToken(const std::string& line, size_t& pos, bool stopAtEquals)
{
    // pos is left on the character that ended the token, so the caller can go on from there. For
    // "Width=1024" with stopAtEquals the result is "Width" and pos is 5, on the equals sign. With
    // nothing but blanks left the result is empty.
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    const size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos]) && !(stopAtEquals && line[pos] == '='))
        ++pos;
    return line.substr(start, pos - start);
}

}  // namespace

CRenderConfig::CRenderConfig()
{
    SetDefaults();
}

CRenderConfig* CRenderConfig::GetInstance()
{
    if (m_pInstance == nullptr) {
        m_pInstance = new CRenderConfig;
        m_pInstance->Load();
    }
    return m_pInstance;
}

void CRenderConfig::DeleteInstance()
{
    if (m_pInstance == nullptr)
        return;
    // The values live in the object, so they must be written before it is deleted.
    m_pInstance->Save();
    delete m_pInstance;
    m_pInstance = nullptr;
}

void CRenderConfig::SetDefaults()
{
    m_nWidth = 800;
    m_nHeight = 600;
    m_fGamma = 1.0f;
    m_bWindowed = true;
}

void CRenderConfig::Load(const char* path)
{
    // A second Load starts from the defaults too, so a key absent from the new file does not keep
    // its earlier value.
    SetDefaults();
    std::vector<unsigned char> bytes;
    if (!PYX::ReadWholeFile(path, bytes))
        return;
    std::string line;
    // The loop runs one step past the last byte so that a last line without a line feed is handed
    // on as well: for the 10 bytes "Width=1024" the step with i = 10 does it.
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\n') {
            line += static_cast<char>(bytes[i]);
            continue;
        }
        // With CR LF line ends the CR would stay in the value, and "true" followed by a CR would
        // not match "true". It goes before the length test, so it does not count towards kMaxLine.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() <= kMaxLine)
            ReadLine(line);
        line.clear();
    }
}

void CRenderConfig::ReadLine(const std::string& line)
{
    if (line.empty() || line.compare(0, 2, "--") == 0)
        return;
    size_t pos = 0;
    const std::string key = NextToken(line, pos, true);
    // "Width = 1024" and "Width=1024" both give the value after the equals sign.
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    if (pos < line.size() && line[pos] == '=')
        ++pos;
    // Just one token is taken and the rest of the line is ignored: "Width = 1024 768" gives
    // "1024".
    const std::string value = NextToken(line, pos, false);
    if (key.empty() || value.empty())
        return;
    if (PYX::StrICmp(key.c_str(), "Width") == 0) {
        m_nWidth = std::atoi(value.c_str());
    } else if (PYX::StrICmp(key.c_str(), "Height") == 0) {
        m_nHeight = std::atoi(value.c_str());
    } else if (PYX::StrICmp(key.c_str(), "Gamma") == 0) {
        const float gamma = static_cast<float>(std::atof(value.c_str()));
        // The ramp is ((i + 1) / 256)^gamma: zero, negative or non-finite values wreck it.
        m_fGamma = std::isfinite(gamma) && gamma > 0.0f ? gamma : 1.0f;
    } else if (PYX::StrICmp(key.c_str(), "Windowed") == 0) {
        // Any value but "true", in upper or lower case, means full screen, "1" and "yes" included.
        m_bWindowed = PYX::StrICmp(value.c_str(), "true") == 0;
    }
}

std::string CRenderConfig::Format() const
{
    std::ostringstream out;
    out << "--Rendering options for Murkhaven\n\n";
    out << "Width=" << m_nWidth << "\n";
    out << "Height=" << m_nHeight << "\n";
    // The stream writes up to six significant digits and no trailing zeros, so 1.0 becomes
    // "Gamma=1", which atof reads back as 1.0.
    out << "Gamma=" << m_fGamma << "\n";
    out << "Windowed=" << (m_bWindowed ? "true" : "false") << "\n";
    return out.str();
}

bool CRenderConfig::Save(const char* path) const
{
    return PYX::WriteFileAtomically(PYX::ResolvePath(path), Format());
}

WindowHandle CRenderConfig::SetMode(int width, int height, bool windowed)
{
    return SetMode(CRendererFactory::GetInstance()->GetRenderer(), width, height, windowed);
}

WindowHandle CRenderConfig::SetMode(IPainter* renderer, int width, int height, bool windowed)
{
    const int oldWidth = m_nWidth, oldHeight = m_nHeight;
    const bool oldWindowed = m_bWindowed;
    // This test comes before the renderer is looked at, so asking for the current mode succeeds
    // even without a renderer.
    if (width == m_nWidth && height == m_nHeight && windowed == m_bWindowed)
        return nullptr;
    m_nWidth = width;
    m_nHeight = height;
    m_bWindowed = windowed;
    WindowHandle window = nullptr;
    // ChangeMode is given the members, which is why they already hold the new mode here and the
    // old one waits in the locals. A null renderer counts as a refusal.
    if (renderer == nullptr || !renderer->ChangeMode(window, m_nWidth, m_nHeight, m_bWindowed, tBufferParams())) {
        m_nWidth = oldWidth;
        m_nHeight = oldHeight;
        m_bWindowed = oldWindowed;
        throw CInvalidRenderMode();
    }
    return window;
}
