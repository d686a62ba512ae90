/*
 * Scans GLSL text for the uniforms, attributes and structs declared outside braces. The source is
 * first cut into a flat token list, and a single position then moves forward through it: the main
 * loop tracks brace depth and hands over to the struct or variable parser at a keyword, and those
 * leave the position after what they consumed. Structs are recorded as they are met and looked up
 * by later declarations, so a struct has to come before its first use. A declaration whose type is
 * unknown is skipped without an error.
 */
#include "GlslDeclarations.h"

#include <cctype>
#include <cstdlib>

namespace PYX {
namespace {

// Words are runs of letters, digits and underscores; other visible characters become tokens of
// their own. So "b[8];" gives b, [, 8, ] and ;, while a number such as 2.0 falls into three
// tokens, which does no harm because expressions are not parsed.
std::vector<std::string> Tokenise(const std::string& source)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    bool lineStart = true;
    while (i < source.size()) {
        const char c = source[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (lineStart && c == '#') {
            // The newline itself is left in place, so that the next pass sees it and sets
            // lineStart again.
            while (i < source.size() && source[i] != '\n')
                ++i;
        } else if (source.compare(i, 2, "//") == 0) {
            while (i < source.size() && source[i] != '\n')
                ++i;
        } else if (source.compare(i, 2, "/*") == 0) {
            const size_t end = source.find("*/", i + 2);
            // A block comment that is never closed swallows the rest of the source.
            i = end == std::string::npos ? source.size() : end + 2;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            const size_t start = i;
            while (i < source.size() && (std::isalnum(static_cast<unsigned char>(source[i])) || source[i] == '_'))
                ++i;
            tokens.push_back(source.substr(start, i - start));
            lineStart = false;
        } else {
            tokens.emplace_back(1, c);
            lineStart = false;
            ++i;
        }
    }
    return tokens;
}

// These words may stand before a type and are dropped. A qualifier not listed here would be read
// as the type name, and its declaration would be skipped.
bool IsQualifier(const std::string& token)
{
    return token == "lowp" || token == "mediump" || token == "highp" || token == "const" || token == "invariant" ||
           token == "flat" || token == "smooth" || token == "centroid";
}

class CParser {
public:
    explicit CParser(const std::string& source) : m_Tokens(Tokenise(source)) {}

    tGlslDeclarations Run()
    {
        // Words inside function bodies sit at depth 1 or more and are ignored. Struct braces are
        // not counted here, since ParseStruct consumes them itself.
        int depth = 0;
        while (m_nPos < m_Tokens.size()) {
            const std::string& token = m_Tokens[m_nPos];
            if (token == "{") {
                ++depth;
            } else if (token == "}") {
                --depth;
            } else if (depth == 0 && token == "struct") {
                ParseStruct();
                continue;
            } else if (depth == 0 && (token == "uniform" || token == "attribute")) {
                ParseVariables(token == "attribute");
                continue;
            }
            ++m_nPos;
        }
        return m_Result;
    }

private:
    // At the end of the tokens this returns an empty string and does not advance, so callers can
    // read on without a bounds check.
    const std::string& Next()
    {
        static const std::string empty;
        return m_nPos < m_Tokens.size() ? m_Tokens[m_nPos++] : empty;
    }
    const std::string& Peek() const
    {
        static const std::string empty;
        return m_nPos < m_Tokens.size() ? m_Tokens[m_nPos] : empty;
    }

    // Basic types are tried first. A struct type leaves variable.type zeroed and sets structName,
    // which is how users tell the two apart.
    bool Resolve(const std::string& typeName, tGlslVariable& variable)
    {
        if (GlslBasicType(typeName, variable.type))
            return true;
        if (m_Result.structs.count(typeName) == 0)
            return false;
        variable.structName = typeName;
        return true;
    }

    // name ([N])? (, name ([N])?)* ;  — appended to out with the given type.
    void ParseDeclarators(const tGlslVariable& base, std::vector<tGlslVariable>& out)
    {
        while (m_nPos < m_Tokens.size()) {
            // Each name starts from a fresh copy of base, so an array size does not carry over:
            // "vec4 a, b[8], c" gives sizes 0, 8 and 0.
            tGlslVariable variable = base;
            variable.name = Next();
            if (Peek() == "[") {
                ++m_nPos;
                variable.arraySize = std::atoi(Next().c_str());
                if (Peek() == "]")
                    ++m_nPos;
            }
            if (!variable.name.empty() && (std::isalpha(static_cast<unsigned char>(variable.name[0])) ||
                                           variable.name[0] == '_'))
                out.push_back(variable);
            const std::string& separator = Next();
            if (separator != ",")
                return;
        }
    }

    void ParseStruct()
    {
        ++m_nPos;  // struct
        const std::string name = Next();
        if (Next() != "{")
            return;
        std::vector<tGlslVariable> members;
        while (m_nPos < m_Tokens.size() && Peek() != "}") {
            while (IsQualifier(Peek()))
                ++m_nPos;
            tGlslVariable base;
            // A member of unknown type is dropped up to its semicolon, and the other members are
            // still collected.
            if (!Resolve(Next(), base)) {
                SkipPast(";");
                continue;
            }
            ParseDeclarators(base, members);
        }
        ++m_nPos;  // }
        // A second struct of the same name replaces the first.
        m_Result.structs[name] = members;
        if (Peek() == ";")
            ++m_nPos;
    }

    void ParseVariables(bool attribute)
    {
        ++m_nPos;
        while (IsQualifier(Peek()))
            ++m_nPos;
        tGlslVariable base;
        base.attribute = attribute;
        if (!Resolve(Next(), base)) {
            SkipPast(";");
            return;
        }
        ParseDeclarators(base, m_Result.variables);
    }

    void SkipPast(const char* token)
    {
        while (m_nPos < m_Tokens.size() && m_Tokens[m_nPos++] != token) {
        }
    }

    std::vector<std::string> m_Tokens;
    size_t m_nPos = 0;
    tGlslDeclarations m_Result;
};

}  // namespace

// The output is reset first, so it is all zero when the name is rejected. The digit in the name
// gives the size: vec3 has 3 components, mat3 has 3 columns and 9 components.
bool GlslBasicType(const std::string& name, tGlslType& out)
{
    out = tGlslType();
    if (name == "float") {
        out.components = 1;
    } else if (name == "int" || name == "bool") {
        out.components = 1;
        out.integer = true;
    } else if (name.size() == 4 && name.compare(0, 3, "vec") == 0 && name[3] >= '2' && name[3] <= '4') {
        out.components = name[3] - '0';
    } else if (name.size() == 5 && (name.compare(0, 4, "ivec") == 0 || name.compare(0, 4, "bvec") == 0) &&
               name[4] >= '2' && name[4] <= '4') {
        out.components = name[4] - '0';
        out.integer = true;
    } else if (name.size() == 4 && name.compare(0, 3, "mat") == 0 && name[3] >= '2' && name[3] <= '4') {
        out.columns = name[3] - '0';
        out.components = out.columns * out.columns;
    } else if (name.compare(0, 7, "sampler") == 0) {
        out.components = 1;
        out.sampler = true;
    } else {
        return false;
    }
    return true;
}

tGlslDeclarations ParseGlslDeclarations(const std::string& source)
{
    return CParser(source).Run();
}

}  // namespace PYX
