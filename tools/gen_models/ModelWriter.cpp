/*
 * Serialises a tGenModel in two forms and stores the bytes on disk. The binary writer emits counts
 * first and then flat lists, with the parent index giving the joint tree; the XML writer starts
 * from each root and recurses, so nesting gives the tree instead, and meshes, emitters and volumes
 * appear inside the frame of their joint. Field order in the binary form is the format itself, as
 * no field is tagged.
 */
#include "ModelWriter.h"

#include "CBinaryWriter.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

void WriteVector(PYX::CBinaryWriter& out, const tVector3& v)
{
    out.WriteFloat(v.x);
    out.WriteFloat(v.y);
    out.WriteFloat(v.z);
}

void WriteMatrix(PYX::CBinaryWriter& out, const tMatrix4x4& m)
{
    for (float element : m.m)
        out.WriteFloat(element);
}

void WriteMesh(PYX::CBinaryWriter& out, const tGenMesh& mesh)
{
    out.WriteString(mesh.name);
    out.WriteU32(mesh.id);
    out.WriteU32(mesh.joint);
    out.WriteU32(static_cast<uint32_t>(mesh.vertices.size()));
    out.WriteU32(static_cast<uint32_t>(mesh.subMeshes.size()));
    out.WriteU32(mesh.texSets);
    for (const tGenVertex& v : mesh.vertices) {
        WriteVector(out, v.position);
        WriteVector(out, v.normal);
        // One coordinate pair is stored per vertex and repeated for each texture set, so two sets
        // write u, v twice and zero sets write nothing.
        for (uint32_t set = 0; set < mesh.texSets; ++set) {
            out.WriteFloat(v.u);
            out.WriteFloat(v.v);
        }
        // Alpha goes first, unlike the r, g, b, a order of the struct.
        out.WriteFloat(v.a);
        out.WriteFloat(v.r);
        out.WriteFloat(v.g);
        out.WriteFloat(v.b);
    }
    // The flag byte tells a reader whether a skin block follows. Without bones, the weights are
    // left out too, even if the mesh has some.
    out.WriteU8(mesh.bones.empty() ? 0 : 1);
    if (!mesh.bones.empty()) {
        out.WriteU32(static_cast<uint32_t>(mesh.bones.size()));
        out.WriteU32(static_cast<uint32_t>(mesh.weights.size()));
        for (const tGenBone& bone : mesh.bones) {
            out.WriteString(bone.name);
            out.WriteU32(bone.joint);
            WriteMatrix(out, bone.inverseBind);
        }
        for (const tGenWeight& w : mesh.weights) {
            out.WriteU32(w.vertex);
            out.WriteU32(w.joint);
            out.WriteFloat(w.weight);
        }
    }
    for (size_t i = 0; i < mesh.subMeshes.size(); ++i) {
        out.WriteU32(static_cast<uint32_t>(i));
        out.WriteU32(static_cast<uint32_t>(mesh.subMeshes[i].size()));
        for (uint32_t index : mesh.subMeshes[i])
            out.WriteU32(index);
    }
}

void XmlMatrix(std::ostringstream& out, const char* element, const tMatrix4x4& m, const std::string& indent)
{
    out << indent << "<" << element << ">";
    // The two tag digits count from 1: element 7 becomes m24, from 7 / 4 + 1 = 2 and 7 % 4 + 1 =
    // 4.
    for (int i = 0; i < 16; ++i)
        out << "<m" << (i / 4 + 1) << (i % 4 + 1) << ">" << m.m[i] << "</m" << (i / 4 + 1) << (i % 4 + 1) << ">";
    out << "</" << element << ">\n";
}

void XmlVector(std::ostringstream& out, const char* element, const tVector3& v)
{
    out << "<" << element << "><X>" << v.x << "</X><Y>" << v.y << "</Y><Z>" << v.z << "</Z></" << element << ">";
}

void XmlMesh(std::ostringstream& out, const tGenMesh& mesh, const std::string& in)
{
    out << in << "<Mesh>\n" << in << "  <ID>" << mesh.id << "</ID>\n" << in << "  <Name>" << mesh.name << "</Name>\n";
    out << in << "  <NumberOfVertices>" << mesh.vertices.size() << "</NumberOfVertices>\n";
    out << in << "  <NumberOfSubMeshes>" << mesh.subMeshes.size() << "</NumberOfSubMeshes>\n";
    for (const tGenVertex& v : mesh.vertices) {
        out << in << "  <Vertex>";
        XmlVector(out, "Position", v.position);
        XmlVector(out, "Normal", v.normal);
        out << "<Diffuse><A>" << v.a << "</A><R>" << v.r << "</R><G>" << v.g << "</G><B>" << v.b << "</B></Diffuse>";
        // Only unit 0 is written, however many texture sets the mesh declares.
        if (mesh.texSets > 0)
            out << "<UV><Unit>0</Unit><U>" << v.u << "</U><V>" << v.v << "</V></UV>";
        out << "</Vertex>\n";
    }
    for (size_t i = 0; i < mesh.subMeshes.size(); ++i) {
        out << in << "  <SubMesh><ID>" << i << "</ID><NumberOfIndices>" << mesh.subMeshes[i].size()
            << "</NumberOfIndices>\n" << in << "    ";
        for (uint32_t index : mesh.subMeshes[i])
            out << "<Index>" << index << "</Index>";
        out << "\n" << in << "  </SubMesh>\n";
    }
    if (!mesh.bones.empty()) {
        // NumberOfJoints counts the mesh's bones, not the model's joints, and WeightsPerVert is a
        // fixed 4, independent of the weights listed below.
        out << in << "  <Skin><NumberOfJoints>" << mesh.bones.size() << "</NumberOfJoints><WeightsPerVert>4</WeightsPerVert>\n";
        for (const tGenBone& bone : mesh.bones) {
            out << in << "    <Joint><Name>" << bone.name << "</Name><ID>" << bone.joint << "</ID>\n";
            XmlMatrix(out, "InvBind", bone.inverseBind, in + "      ");
            out << in << "    </Joint>\n";
        }
        // The inner Weight element holds the number, inside an outer one of the same name.
        for (const tGenWeight& w : mesh.weights)
            out << in << "    <Weight><Vertex>" << w.vertex << "</Vertex><Joint>" << w.joint << "</Joint><Weight>"
                << w.weight << "</Weight></Weight>\n";
        out << in << "  </Skin>\n";
    }
    out << in << "</Mesh>\n";
}

// Writes the joint with everything attached to it, then its children, found by comparing their
// parent with this joint's id. Ids, not list positions, make the links here, so they must be
// unique or children would appear under each duplicate.
void XmlFrame(std::ostringstream& out, const tGenModel& model, const tGenJoint& joint, const std::string& in)
{
    out << in << "<Frame>\n" << in << "  <Name>" << joint.name << "</Name>\n" << in << "  <ID>" << joint.id << "</ID>\n";
    XmlMatrix(out, "Local", joint.local, in + "  ");
    for (const tGenMesh& mesh : model.meshes)
        if (mesh.joint == joint.id)
            XmlMesh(out, mesh, in + "  ");
    for (const std::string& emitter : joint.emitters)
        out << in << "  <Emitter>" << emitter << "</Emitter>\n";
    for (const tGenVolume& v : model.volumes) {
        if (v.joint != joint.id)
            continue;
        // Unlike in the binary form, boxes and spheres alike carry Min, Max and Radius.
        out << in << "  <Spatial><Name>" << v.name << "</Name><Type>" << (v.box ? "AABB" : "Sphere") << "</Type>";
        XmlVector(out, "Min", v.min);
        XmlVector(out, "Max", v.max);
        out << "<Radius>" << v.radius << "</Radius></Spatial>\n";
    }
    for (const tGenJoint& child : model.joints)
        if (child.parent == static_cast<int32_t>(joint.id))
            XmlFrame(out, model, child, in + "  ");
    out << in << "</Frame>\n";
}

}  // namespace

std::vector<unsigned char> WriteBinaryModel(const tGenModel& model, float version)
{
    PYX::CBinaryWriter out;
    out.WriteBytes("MDL", 3);
    out.WriteFloat(version);
    out.WriteU32(static_cast<uint32_t>(model.joints.size()));
    out.WriteU32(static_cast<uint32_t>(model.meshes.size()));
    // The exact float comparison works because the default argument is the same literal. Any other
    // version drops the count here and the volumes below, so both tests must stay in step.
    if (version == 0.4f)
        out.WriteU32(static_cast<uint32_t>(model.volumes.size()));
    for (const tGenJoint& joint : model.joints) {
        out.WriteString(joint.name);
        out.WriteU32(joint.id);
        out.WriteS32(joint.parent);
        WriteMatrix(out, joint.local);
    }
    for (const tGenMesh& mesh : model.meshes)
        WriteMesh(out, mesh);
    if (version == 0.4f) {
        for (const tGenVolume& v : model.volumes) {
            out.WriteString(v.name);
            out.WriteU32(v.joint);
            // 0 marks a box, followed by six floats, and 1 a sphere, followed by one, so the
            // entry's length depends on this byte.
            out.WriteU8(v.box ? 0 : 1);
            if (v.box) {
                WriteVector(out, v.min);
                WriteVector(out, v.max);
            } else {
                out.WriteFloat(v.radius);
            }
        }
    }
    return out.GetData();
}

std::string WriteXMLModel(const tGenModel& model)
{
    std::ostringstream out;
    // Nine significant digits are enough to read back the exact 32-bit float; the stream's default
    // of six is not.
    out.precision(9);
    out << "<?xml version=\"1.0\"?>\n<Model>\n  <Header><Type>Model</Type><Version>1.0</Version></Header>\n";
    // Only joints with a negative parent start a frame here; one whose parent id matches no joint
    // is never written.
    for (const tGenJoint& joint : model.joints)
        if (joint.parent < 0)
            XmlFrame(out, model, joint, "  ");
    out << "</Model>\n";
    return out.str();
}

bool SaveFile(const std::string& path, const std::vector<unsigned char>& data)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps the newlines of the text overload as single bytes on every platform.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // fclose comes first in the test so that the file is closed even after a short write. Buffered
    // data may fail to reach the disk only at this point, so its result counts as well.
    return std::fclose(file) == 0 && written;
}

bool SaveFile(const std::string& path, const std::string& text)
{
    return SaveFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}
