#pragma once
// The global declarations of a GLSL source that the shader layer offers as parameters:
// uniforms (with their struct members) and vertex attributes. Comments and
// preprocessor lines are skipped; function bodies are not looked into.

#include <map>
#include <string>
#include <vector>

namespace PYX {

struct tGlslType {
    int components = 0;  // floats per element (16 for mat4)
    int columns = 0;     // matrices: 2, 3 or 4; 0 otherwise
    bool integer = false;
    bool sampler = false;
};

struct tGlslVariable {
    std::string name;
    tGlslType type;
    std::string structName;  // set when the type is a struct of the source
    int arraySize = 0;       // 0: not an array
    bool attribute = false;
};

struct tGlslDeclarations {
    std::map<std::string, std::vector<tGlslVariable>> structs;
    std::vector<tGlslVariable> variables;
};

// False when the name is no basic type of GLSL.
bool GlslBasicType(const std::string& name, tGlslType& out);
tGlslDeclarations ParseGlslDeclarations(const std::string& source);

}  // namespace PYX
