/*
 * Builds static helmet models from primitive shapes and saves each in the binary form. A table
 * pairs a file name with a shape function and a colour; Helmet makes the joint and mesh around
 * whatever that function adds. The mesh gets no bones, so it hangs rigidly on its single joint.
 */
#include "Helmets.h"

#include "Shapes.h"

namespace {

// One joint and one mesh (ID 0), as the helmet appearances expect.
tGenModel Helmet(void (*shape)(tGenMesh&, const tGenColor&), const tGenColor& color)
{
    tGenModel model;
    model.joints.push_back(MakeJoint("helmet", 0, -1, Identity()));
    tGenMesh mesh;
    mesh.name = "helmetShape";
    mesh.texSets = 1;
    shape(mesh, color);
    model.meshes.push_back(mesh);
    return model;
}

const tGenColor kTrim = {0.3f, 0.28f, 0.25f, 1};

void Dome(tGenMesh& mesh, const tGenColor& c)
{
    AddSphere(mesh, V(0, 0.05f, 0), 0.2f, c, 6, 10);
}

void Bucket(tGenMesh& mesh, const tGenColor& c)
{
    AddBox(mesh, V(-0.18f, 0, -0.18f), V(0.18f, 0.26f, 0.18f), c);
}

void BrimmedCap(tGenMesh& mesh, const tGenColor& c)
{
    AddCylinder(mesh, 0.17f, 0, 0.16f, c, 12);
    // The brim's inner radius equals the cap's, 0.17, so the two meet without a gap.
    AddRing(mesh, 0.17f, 0.28f, 0.01f, kTrim, 12);
}

void Horned(tGenMesh& mesh, const tGenColor& c)
{
    AddCylinder(mesh, 0.18f, 0, 0.18f, c, 10);
    // The horns start at x = 0.18 on either side, the crown's radius, and mirror each other.
    AddBox(mesh, V(-0.3f, 0.1f, -0.03f), V(-0.18f, 0.16f, 0.03f), kTrim);
    AddBox(mesh, V(0.18f, 0.1f, -0.03f), V(0.3f, 0.16f, 0.03f), kTrim);
}

void Crested(tGenMesh& mesh, const tGenColor& c)
{
    AddBox(mesh, V(-0.17f, 0, -0.17f), V(0.17f, 0.22f, 0.17f), c);
    // The crest starts at the box's top, 0.22, and overhangs it by 0.03 at front and back.
    AddBox(mesh, V(-0.02f, 0.22f, -0.2f), V(0.02f, 0.34f, 0.2f), kTrim);
}

void Spire(tGenMesh& mesh, const tGenColor& c)
{
    // Each tier starts at the height where the one below ends: 0.12, then 0.24.
    AddCylinder(mesh, 0.18f, 0, 0.12f, c, 10);
    AddCylinder(mesh, 0.1f, 0.12f, 0.24f, c, 10);
    AddCylinder(mesh, 0.03f, 0.24f, 0.36f, kTrim, 6);
}

void Visored(tGenMesh& mesh, const tGenColor& c)
{
    AddSphere(mesh, V(0, 0.08f, 0), 0.18f, c, 6, 10);
    // Reaches z = 0.2, just past the sphere's 0.18, so the visor stands out in front.
    AddBox(mesh, V(-0.14f, 0.02f, 0.14f), V(0.14f, 0.1f, 0.2f), kTrim);
}

void Coif(tGenMesh& mesh, const tGenColor& c)
{
    AddCylinder(mesh, 0.2f, -0.1f, 0.14f, c, 8);
    // Centred on the cylinder's top edge, so that its upper half rounds off the crown.
    AddSphere(mesh, V(0, 0.14f, 0), 0.12f, c, 4, 8);
}

// A round block with a stud on top and a wide brim.
void Block(tGenMesh& mesh, const tGenColor& c)
{
    AddCylinder(mesh, 0.16f, 0, 0.2f, c, 16);
    AddCylinder(mesh, 0.06f, 0.2f, 0.26f, c, 12);
    AddRing(mesh, 0.16f, 0.32f, 0.0f, c, 16);
}

}  // namespace

bool WriteHelmets(const std::string& dir)
{
    const struct {
        const char* name;
        void (*shape)(tGenMesh&, const tGenColor&);
        tGenColor color;
    } helmets[] = {
        {"Helmet1", Dome, {0.7f, 0.72f, 0.76f, 1}},       {"Helmet2", Bucket, {0.55f, 0.35f, 0.2f, 1}},
        {"Helmet3", BrimmedCap, {0.3f, 0.45f, 0.25f, 1}}, {"Helmet4", Horned, {0.6f, 0.6f, 0.55f, 1}},
        {"Helmet5", Crested, {0.75f, 0.2f, 0.15f, 1}},    {"Helmet6", Spire, {0.25f, 0.3f, 0.6f, 1}},
        {"Helmet7", Visored, {0.85f, 0.7f, 0.3f, 1}},     {"Helmet8", Coif, {0.45f, 0.45f, 0.5f, 1}},
        {"legoHat", Block, {1.0f, 0.85f, 0.05f, 1}},
    };
    bool ok = true;
    for (const auto& helmet : helmets)
        ok = SaveFile(dir + helmet.name + ".mdl.bin", WriteBinaryModel(Helmet(helmet.shape, helmet.color))) && ok;
    return ok;
}
